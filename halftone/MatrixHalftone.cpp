#include "MatrixHalftone.h"

#include "GreyPass.h"
#include "GreyRow.h"
#include "HalftoneFrame.h"
#include "HalftoneState.h"
#include "MatrixDiffusion.h"

#include "platform/graphics/picture/OneBitPicture.h"

#include <cstring>
#include <memory>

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
// each page of the working bitmap is written once instead of twice. On the
// command's thread it still fetches each row through ScanLine into
// CurrentRow; the helper thread writes neither, so CurrentRow ends as the
// output pass leaves it.
class GreyAndOutputRows final : public RowSteps {
public:
    explicit GreyAndOutputRows(TBitmap& working)
        : working_(working)
        , input_(working)
    {
    }
    void PrepareRows(int first, int end, bool onCommandsThread) override
    {
        const int width = working_.Width();
        for (int y = first; y < end; ++y) {
            WriteGreyCells(input_.Fetch(working_, y, onCommandsThread), InMatrix.Row(y), width);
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
    QuantError = DiffuseMatrices(width, height, rows);
    // The result is black and white: OutMatrix's bits are its packed copy.
    auto packed = std::make_shared<OneBitPicture>(width, height);
    for (int y = 0; y < height; ++y) std::memcpy(packed->Row(y), OutMatrix.Row(y), packed->PixelBytes());
    working.SetBlackAndWhite(std::move(packed));
}

MemoryNeed MatrixStepsNeed(std::int64_t width, std::int64_t height)
{
    return MatricesNeed(width, height)
        .Add(MatrixDiffusionNeed(width, height))
        .AddBitmap(width, height, 1); // the packed copy of the result
}

bool RunMatrixHalftone(TPicture& source, TPicture& result, SourceUse use)
{
    return RunHalftoneFrame(source, result, HalftoneThroughMatrices, MatrixStepsNeed, use);
}

} // namespace

MemoryNeed MatrixHalftoneNeed(std::int64_t width, std::int64_t height, SourceUse use)
{
    return HalftoneFrameNeed(width, height, MatrixStepsNeed, use);
}

bool MatrixHalftone(TPicture& source, TPicture& result)
{
    return RunMatrixHalftone(source, result, SourceUse::Kept);
}

bool MatrixHalftoneTakingSource(TPicture& source, TPicture& result)
{
    return RunMatrixHalftone(source, result, SourceUse::HandedOver);
}
