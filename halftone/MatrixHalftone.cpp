#include "MatrixHalftone.h"

#include "HalftoneFrame.h"
#include "MatrixDiffusion.h"

namespace {

// The grey pass and the output pass follow the diffusion band by band: a band
// is made grey a little ahead of the diffusion, on a helper thread for a
// large picture, and written out as soon as it is decided, while its bitmap
// and matrix rows are still in the cache. Every cell and pixel goes through
// the same steps in the same order as with three whole passes, so the result
// and the matrices' contents are the same; only each row is fetched from
// memory once instead of three times. The helper thread writes its own row
// pointer, never CurrentRow, so CurrentRow ends as the output pass leaves it.
class GreyAndOutputRows final : public RowSteps {
public:
    explicit GreyAndOutputRows(TBitmap& working) : working_(working), input_(working) {}
    void PrepareRows(int first, int end, std::uint8_t*& rowPointer) override
    {
        GreyPassRows(working_, input_, store_, first, end, rowPointer);
    }
    void FinishRows(int first, int end) override { OutputRows(working_, first, end); }

private:
    TBitmap& working_;
    GreyPassInput input_;
    InMatrixStore store_;
};

void HalftoneThroughMatrices(TBitmap& working)
{
    const int width = working.Width();
    const int height = working.Height();
    Matrices.FitPicture(width, height);
    GreyAndOutputRows rows(working);
    QuantError = DiffuseInBands(width, height, rows);
}

// InMatrix and OutMatrix: one cell of each for every pixel (the rows'
// margins are within the budget's slack).
constexpr std::uint64_t MatrixBytesPerPixel = sizeof(InMatrixCell) + sizeof(OutMatrixCell);

} // namespace

bool MatrixHalftone(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, HalftoneThroughMatrices, MatrixBytesPerPixel);
}
