/*
 * Hands the frame two steps for its working bitmap, grey pass first, as the diffusion receives
 * only that bitmap.
 */
#include "PixelColourHalftone.h"

#include "HalftoneFrame.h"
#include "PixelColourDiffusion.h"

#include "platform/graphics/Canvas.h"

bool PixelColourHalftone(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, [](TBitmap& working) {
        NoGreyStore store;
        GreyPass(working, store);
        DiffuseOnPixelColours(working);
    });
}
