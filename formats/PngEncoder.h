// PNG files through libspng: 8-bit RGB or a palette, or 1-bit grey for black
// and white.
#pragma once

#include "ByteSink.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

// bitmap24 (24 bits per pixel) with its exact colours: a picture of at most
// 256 colours (a difference map has four) as palette indices of the fewest
// bits that hold them, any other as 8-bit RGB.
void EncodePng24(const TBitmap& bitmap24, ByteSink& sink);

// 1-bit greyscale, 0 black and 1 white, exactly the packed picture's bits.
void EncodePng1(const OneBitPicture& picture, ByteSink& sink);
