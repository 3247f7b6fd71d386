#include "DifferenceMap.h"

#include <bit>

HalftoneComparison CountDifferences(const HalftoneBits& matrix, const HalftoneBits& pixelColour)
{
    HalftoneComparison counts;
    counts.matrixWhite = matrix.WhiteCount();
    counts.pixelWhite = pixelColour.WhiteCount();
    for (int y = 0; y < matrix.Height(); ++y) {
        const std::uint8_t* const a = matrix.Row(y);
        const std::uint8_t* const b = pixelColour.Row(y);
        // The padding bits after a row's last pixel are 0 in both.
        for (std::size_t i = 0; i < matrix.RowBytes(); ++i) counts.differing += std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
    }
    return counts;
}

void DrawDifferenceMap(const HalftoneBits& matrix, const HalftoneBits& pixelColour, TBitmap& picture)
{
    picture.SetSize(0, 0);
    if (matrix.Empty()) return;
    picture.SetSize(matrix.Width(), matrix.Height());
    for (int y = 0; y < matrix.Height(); ++y) {
        std::uint8_t* const row = picture.ScanLine(y);
        for (int x = 0; x < matrix.Width(); ++x) {
            const bool matrixWhite = matrix.White(x, y);
            const bool pixelWhite = pixelColour.White(x, y);
            Rgb colour = matrixWhite ? RgbWhite : RgbBlack;
            if (matrixWhite != pixelWhite) colour = pixelWhite ? OnlyPixelColourWhite : OnlyMatrixWhite;
            std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
            pixel[0] = colour.blue;
            pixel[1] = colour.green;
            pixel[2] = colour.red;
        }
    }
}

HalftoneComparison CompareHalftones(const TBitmap& matrixResult, const TBitmap& pixelColourResult, TBitmap& picture)
{
    const HalftoneBits matrix = HalftoneBits::FromResult(matrixResult);
    const HalftoneBits pixelColour = HalftoneBits::FromResult(pixelColourResult);
    DrawDifferenceMap(matrix, pixelColour, picture);
    return CountDifferences(matrix, pixelColour);
}
