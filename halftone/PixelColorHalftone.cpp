#include "PixelColorHalftone.h"

#include "GreyPass.h"
#include "HalftoneFrame.h"
#include "PixelColorDiffusion.h"

#include "platform/graphics/picture/Canvas.h"

namespace {

void HalftoneThroughPixelColors(TBitmap& working)
{
    GreyPass(working);
    DiffuseOnPixelColors(working);
}

} // namespace

MemoryNeed PixelColorHalftoneNeed(std::int64_t width, std::int64_t height)
{
    return HalftoneFrameNeed(width, height);
}

bool PixelColorHalftone(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, HalftoneThroughPixelColors);
}
