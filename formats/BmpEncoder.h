// Windows BMP files as this program writes them: uncompressed, a 40-byte
// information header, bottom row first, 96 pixels per inch.
#pragma once

#include "ByteSink.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

// 24 bits per pixel, the bitmap's exact bytes. bitmap24 has 24 bits per pixel.
void EncodeBmp24(const TBitmap& bitmap24, ByteSink& sink);

// 1 bit per pixel with the colour table black, white.
void EncodeBmp1(const OneBitPicture& picture, ByteSink& sink);
