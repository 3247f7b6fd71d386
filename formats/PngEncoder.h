// PNG files through libspng: 8-bit RGB, or 1-bit grey for black and white.
#pragma once

#include "ByteSink.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/OneBitPicture.h"

// 8 bits per channel, RGB. bitmap24 has 24 bits per pixel.
void EncodePng24(const TBitmap& bitmap24, ByteSink& sink);

// 1-bit greyscale, 0 black and 1 white, exactly the packed picture's bits.
void EncodePng1(const OneBitPicture& picture, ByteSink& sink);
