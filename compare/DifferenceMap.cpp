/*
 * Compares two halftones of one picture, packed at one bit per pixel, and shows where they part.
 * Counting and the search for the first difference XOR the packed rows, so a byte of 0 settles
 * eight pixels at once; the map goes pixel by pixel, since each one needs its own colour.
 * CompareHalftones packs both results once and feeds the same pair to the map and the counts. Loop
 * bounds come from matrix alone, so pixelColor must be at least as large.
 */
#include "DifferenceMap.h"

#include "PackedHalftone.h"

#include <bit>

HalftoneComparison CountDifferences(const OneBitPicture& matrix, const OneBitPicture& pixelColor)
{
    HalftoneComparison counts;
    counts.matrixWhite = matrix.WhiteCount();
    counts.pixelWhite = pixelColor.WhiteCount();
    for (int y = 0; y < matrix.Height(); ++y) {
        const std::uint8_t* const a = matrix.Row(y);
        const std::uint8_t* const b = pixelColor.Row(y);
        // The padding bits after a row's last pixel are 0 in both.
        for (std::size_t i = 0; i < matrix.RowBytes(); ++i)
            counts.differing += std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
    }
    return counts;
}

std::optional<RasterPlace> FirstDifference(const OneBitPicture& matrix, const OneBitPicture& pixelColor)
{
    for (int y = 0; y < matrix.Height(); ++y) {
        const std::uint8_t* const a = matrix.Row(y);
        const std::uint8_t* const b = pixelColor.Row(y);
        for (std::size_t i = 0; i < matrix.PixelBytes(); ++i) {
            const unsigned differing = static_cast<unsigned>(a[i] ^ b[i]);
            // The first pixel of a byte is its most significant bit.
            if (differing) return RasterPlace{static_cast<int>(8 * i) + std::countl_zero(differing) - 24, y};
        }
    }
    return std::nullopt;
}

void DrawDifferenceMap(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture)
{
    picture.SetSize(0, 0);
    // Two empty halftones leave a 0 x 0 picture, not the map of an earlier pair.
    if (matrix.Empty()) return;
    picture.SetSize(matrix.Width(), matrix.Height());
    for (int y = 0; y < matrix.Height(); ++y) {
        std::uint8_t* const row = picture.Row24Bit(y);
        for (int x = 0; x < matrix.Width(); ++x) {
            const bool matrixWhite = matrix.White(x, y);
            const bool pixelWhite = pixelColor.White(x, y);
            Rgb color = matrixWhite ? RgbWhite : RgbBlack;
            if (matrixWhite != pixelWhite) color = pixelWhite ? OnlyPixelColorWhite : OnlyMatrixWhite;
            std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
            // Bytes go in blue, green, red order, as 24-bit bitmap rows store them.
            pixel[0] = color.blue;
            pixel[1] = color.green;
            pixel[2] = color.red;
        }
    }
}

HalftoneComparison CompareHalftones(const TBitmap& matrixResult, const TBitmap& pixelColorResult, TBitmap& picture)
{
    const OneBitPicture matrix = PackHalftone(matrixResult);
    const OneBitPicture pixelColor = PackHalftone(pixelColorResult);
    DrawDifferenceMap(matrix, pixelColor, picture);
    return CountDifferences(matrix, pixelColor);
}
