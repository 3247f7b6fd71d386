// Where the two halftones of one picture part: a picture that is black or
// white where they agree and coloured where only one of them is white, with
// the counts that halftone-cli compare prints.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Colors.h"

#include <cstdint>

// Packed colours (red + 256 green + 65536 blue) of the comparison picture.
inline constexpr TColor OnlyPixelColourWhite = 0x0000FF; // red
inline constexpr TColor OnlyMatrixWhite = 0xFF0000;      // blue

struct HalftoneComparison {
    std::int64_t matrixWhite = 0;   // white pixels of the matrix halftone
    std::int64_t pixelWhite = 0;    // white pixels of the pixel-colour halftone
    std::int64_t differing = 0;     // pixels where the two differ
};

// Draws the comparison into picture (24 bits per pixel, the halftones' size).
// Both halftones must have the same size and 24 bits per pixel, as the
// halftone commands make them.
HalftoneComparison CompareHalftones(const TBitmap& matrixResult, const TBitmap& pixelColourResult, TBitmap& picture);
