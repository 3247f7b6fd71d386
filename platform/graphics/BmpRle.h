// Decoding of run-length-encoded (RLE8 and RLE4) bitmap pixel data.
#pragma once

#include "Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

// Decodes codes into image, a zeroed 32-bit image (blue, green, red, 0 per
// pixel, top row first) of the file's size. The codes paint from the bottom
// row up. Pixels the codes skip or never reach stay 0; pixels aimed outside
// the image are dropped; decoding stops at the end of the bitmap, at the end
// of the codes, or above the top row. Indices beyond the table give black.
void DecodeRle(std::span<const std::uint8_t> codes, int bitsPerPixel, const std::vector<TRGBQuad>& colorTable,
               BitmapImage& image);
