// Where the two halftones of one picture part, pixel by pixel: a picture that
// is black or white where they agree and coloured where only one of them is
// white, with the counts that halftone-cli compare prints.
#pragma once

#include "Palette.h"

#include "halftone/RasterOrder.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <cstdint>
#include <optional>

// Red where only the pixel-colour halftone is white, blue where only the
// matrix halftone is (Palette.h: the pure marks of single pixels, with the
// meaning red and blue have on the tone map's scale).
inline constexpr Rgb OnlyPixelColorWhite = MarkTBitmapLighter;
inline constexpr Rgb OnlyMatrixWhite = MarkTBitmapDarker;

struct HalftoneComparison {
    std::int64_t matrixWhite = 0; // white pixels of the matrix halftone
    std::int64_t pixelWhite = 0;  // white pixels of the pixel-colour halftone
    std::int64_t differing = 0;   // pixels where the two differ
};

// Both halftones must have the same size.
HalftoneComparison CountDifferences(const OneBitPicture& matrix, const OneBitPicture& pixelColor);

// The first pixel in the commands' order (rows from the top, each from the
// left) where the two halftones differ, or nothing.
std::optional<RasterPlace> FirstDifference(const OneBitPicture& matrix, const OneBitPicture& pixelColor);

// Draws the per-pixel map into picture (24 bits per pixel, the halftones' size).
void DrawDifferenceMap(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture);

// The map and the counts straight from the two commands' results (same
// size, as the halftone commands make them).
HalftoneComparison CompareHalftones(const TBitmap& matrixResult, const TBitmap& pixelColorResult, TBitmap& picture);
