// A halftone command's result kept at one bit per pixel.
#pragma once

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

// The result (24 bits per pixel; any other depth is converted first) packed:
// a pixel is white when its blue byte is not 0, as the commands write white
// as 255, 255, 255 and black as 0, 0, 0. Empty for an empty result.
OneBitPicture PackHalftone(const TBitmap& result);
