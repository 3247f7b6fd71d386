// The packing of a picture into one bit per pixel for the 1-bit BMP, 1-bit
// PNG and PBM writers.
#pragma once

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <cstdint>

// A pixel is black when its grey value lies below this: a grey pixel (three
// equal bytes) is its own grey value, a colour pixel gets the halftone
// commands' grey value. Halftones (exactly 0 and 255) keep every pixel.
inline constexpr int OneBitBlackBelow = 128;

// Packs a 24-bit bitmap by that rule.
OneBitPicture PackOneBit(const TBitmap& bitmap24);

// The grey value of a pixel as the grey writers see it (blue, green, red).
std::uint8_t WriterGreyOf(const std::uint8_t* bgr);
