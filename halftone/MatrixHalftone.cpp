#include "MatrixHalftone.h"

#include "HalftoneFrame.h"
#include "MatrixDiffusion.h"

namespace {

// The grey pass and the output pass follow the diffusion row by row: a row is
// made grey just before it takes its first share and written out as soon as
// it is decided, while its bitmap and matrix rows are still in the cache.
// Every cell and pixel goes through the same steps in the same order as with
// three whole passes, so the result and the matrices' contents are the same;
// only each row is fetched from memory once instead of three times.
class GreyAndOutputRows final : public RowSteps {
public:
    explicit GreyAndOutputRows(TBitmap& working) : working_(working) {}
    void BeforeRow(int y) override { GreyPassRows(working_, store_, y, y + 1); }
    void AfterRow(int y) override { OutputRows(working_, y, y + 1); }

private:
    TBitmap& working_;
    InMatrixStore store_;
};

void HalftoneThroughMatrices(TBitmap& working)
{
    const int width = working.Width();
    const int height = working.Height();
    Matrices.FitPicture(width, height);
    GreyAndOutputRows rows(working);
    QuantError = DiffuseAsWavefront(width, height, rows);
}

// InMatrix and OutMatrix: one cell of each for every pixel.
constexpr std::uint64_t MatrixBytesPerPixel = 2 * sizeof(*Matrices.InRow(0));

} // namespace

bool MatrixHalftone(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, HalftoneThroughMatrices, MatrixBytesPerPixel);
}
