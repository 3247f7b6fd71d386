#include "PixelColorHalftone.h"

#include "GreyPass.h"
#include "HalftoneFrame.h"
#include "PixelColorDiffusion.h"

#include "platform/graphics/Canvas.h"

namespace {

void HalftoneThroughPixelColors(TBitmap& working)
{
    GreyPass(working);
    DiffuseOnPixelColors(working);
}

} // namespace

bool PixelColorHalftone(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, HalftoneThroughPixelColors);
}
