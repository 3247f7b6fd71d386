#include "MatrixHalftone.h"

#include "HalftoneFrame.h"
#include "MatrixDiffusion.h"

namespace {

// The grey pass and the output pass follow the diffusion band by band: a band
// is made grey a little ahead of the diffusion, on a helper thread for a
// large picture, and written out as soon as it is decided, while its bitmap
// and matrix rows are still in the cache. Every cell goes through the same
// steps in the same order as with three whole passes, so the result and the
// matrices' contents are the same; only each row is fetched from memory once
// instead of three times.
//
// The grey pass writes its values into InMatrix only, not into the working
// bitmap's pixels as well: here the output pass overwrites every one of
// them before anything reads them, so those writes could not be seen, and
// each page of the working bitmap is written once instead of twice. It still
// fetches each row through ScanLine into the row pointer. The helper thread
// writes its own row pointer, never CurrentRow, so CurrentRow ends as the
// output pass leaves it.
class GreyAndOutputRows final : public RowSteps {
public:
    explicit GreyAndOutputRows(TBitmap& working) : working_(working), input_(working) {}
    void PrepareRows(int first, int end, std::uint8_t*& rowPointer) override
    {
        const int width = working_.Width();
        for (int y = first; y < end; ++y) {
            rowPointer = working_.ScanLine(y);
            WriteGreyCells(input_.Row(y, rowPointer), InMatrix.Row(y), width);
        }
    }
    void FinishRows(int first, int end) override
    {
        OutputRows(working_, first, end);
        for (int y = first; y < end; ++y) input_.CopyRowPadding(y, working_.ScanLine(y), working_.Width());
    }

private:
    TBitmap& working_;
    GreyPassInput input_;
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
