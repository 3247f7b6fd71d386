#include "PixelColorHalftone.h"

#include "BandDiffusion.h"
#include "GreyPass.h"
#include "GreyRow.h"
#include "HalftoneFrame.h"
#include "HalftoneState.h"
#include "MatrixDiffusion.h"

#include "platform/graphics/picture/OneBitPicture.h"

#include <memory>

namespace {

// The grey pass feeds the diffusion band by band, a little ahead of it (on a
// helper thread for a large picture), and each band's decisions go into the
// working bitmap as soon as the band is decided, while its rows are still in
// the cache. The grey values go into the cells only: every pixel of the
// working bitmap is overwritten with its decision before anything reads it,
// so writing them into the pixels as well could not be seen.
class GreyAndDecidedRows final : public RowSteps {
public:
    GreyAndDecidedRows(TBitmap& working, BandRing& ring, OneBitPicture& packed)
        : working_(working)
        , input_(working)
        , ring_(ring)
        , packed_(packed)
    {
    }
    void PrepareRows(int first, int end, bool onCommandsThread) override
    {
        const int width = working_.Width();
        for (int y = first; y < end; ++y) {
            WritePixelColorCells(input_.Fetch(working_, y, onCommandsThread), ring_.In(y), width);
        }
    }
    void FinishRows(int first, int end) override
    {
        const int width = working_.Width();
        for (int y = first; y < end; ++y) {
            std::uint8_t* const row = working_.ScanLine(y);
            WriteDecisionRow(ring_.Out(y), row, width);
            input_.CopyRowPadding(y, row, width);
            PackDecisionRow(ring_.Out(y), packed_.Row(y), width);
        }
    }

private:
    TBitmap& working_;
    GreyPassInput input_;
    BandRing& ring_;
    OneBitPicture& packed_; // the result's packed copy
};

} // namespace

void HalftoneThroughPixelColors(TBitmap& working)
{
    const int width = working.Width();
    const int height = working.Height();
    if (width <= 0 || height <= 0) return;
    BandRing ring(width);
    auto packed = std::make_shared<OneBitPicture>(width, height);
    GreyAndDecidedRows rows(working, ring, *packed);
    QuantError = DiffuseInBands(DiffusionRule::PixelColor, width, height, ring, rows);
    // The grey pass fetched the last row last; the diffusion fetches none.
    CurrentRow = working.ScanLine(height - 1);
    // The result is black and white, and here it is packed.
    working.SetBlackAndWhite(std::move(packed));
}

namespace {

MemoryNeed PixelColorStepsNeed(std::int64_t width, std::int64_t height)
{
    return BandRing::Need(width)
        .Add(BandDiffusionNeed(width, height))
        .AddBitmap(width, height, 1); // the packed copy of the result
}

bool RunPixelColorHalftone(TPicture& source, TPicture& result, SourceUse use)
{
    return RunHalftoneFrame(source, result, HalftoneThroughPixelColors, PixelColorStepsNeed, use);
}

} // namespace

MemoryNeed PixelColorHalftoneNeed(std::int64_t width, std::int64_t height, SourceUse use)
{
    return HalftoneFrameNeed(width, height, PixelColorStepsNeed, use);
}

bool PixelColorHalftone(TPicture& source, TPicture& result)
{
    return RunPixelColorHalftone(source, result, SourceUse::Kept);
}

bool PixelColorHalftoneTakingSource(TPicture& source, TPicture& result)
{
    return RunPixelColorHalftone(source, result, SourceUse::HandedOver);
}
