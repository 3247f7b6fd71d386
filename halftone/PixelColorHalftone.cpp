#include "PixelColorHalftone.h"

#include "HalftoneFrame.h"
#include "PixelColorDiffusion.h"

#include "platform/graphics/Canvas.h"

bool PixelColorHalftone(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, [](TBitmap& working) {
        NoGreyStore store;
        GreyPass(working, store);
        DiffuseOnPixelColors(working);
    });
}
