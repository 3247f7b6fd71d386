/*
 * Packs a command's result to one bit per pixel and notes its white share and the load behind it.
 * A load's mean grey and display image are worked out on first use and then kept.
 */
#include "KeptResult.h"

#include "compare/PackedHalftone.h"
#include "compare/ToneStatistics.h"
#include "platform/graphics/foundation/MemoryBudget.h"

double LoadedPicture::MeanGrey()
{
    if (!meanGrey_) meanGrey_ = MeanGreyShare(*bitmap);
    return *meanGrey_;
}

std::shared_ptr<const DisplayImage> LoadedPicture::Display()
{
    // An empty bitmap gives null and nothing is kept, so callers must expect a null display.
    if (!display_ && !bitmap->Empty()) display_ = std::make_shared<DisplayImage>(*bitmap);
    return display_;
}

KeptResult KeepResult(const TBitmap& handed, LoadedPicture* loaded)
{
    RequireMemory(MemoryNeed().AddBitmap(handed.Width(), handed.Height(), 1));
    KeptResult result;
    // A command's result comes packed already: kept as it is.
    std::shared_ptr<const OneBitPicture> bits = handed.BlackAndWhite();
    if (!bits) bits = std::make_shared<const OneBitPicture>(PackHalftone(handed));
    result.bits = bits;
    result.display = std::make_shared<DisplayImage>(bits);
    result.whiteShare = WhiteShare(*bits);
    if (loaded) {
        result.generation = loaded->generation;
        result.path = loaded->path;
        result.meanGrey = loaded->MeanGrey();
    }
    return result;
}
