/*
 * Walks two black-and-white pictures row by row in step, counts the white pixels of each and the
 * places where they part, and paints a third picture from what it finds. The loop takes its bounds
 * from matrixResult alone and steps three bytes a pixel, so pixelColourResult has to match it in
 * size and depth.
 */
#include "HalftoneComparison.h"

namespace {

bool IsWhite(const std::uint8_t* pixel)
{
    // Black and white have three equal bytes, so the first one decides.
    return pixel[0] != 0;
}

void StoreColour(std::uint8_t* pixel, TColor colour)
{
    // Blue is stored first: 0xFF0000 gives the bytes FF, 00, 00.
    pixel[0] = static_cast<std::uint8_t>(colour >> 16);
    pixel[1] = static_cast<std::uint8_t>(colour >> 8);
    pixel[2] = static_cast<std::uint8_t>(colour);
}

} // namespace

HalftoneComparison CompareHalftones(const TBitmap& matrixResult, const TBitmap& pixelColourResult, TBitmap& picture)
{
    HalftoneComparison comparison;
    const int width = matrixResult.Width();
    const int height = matrixResult.Height();
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* const matrixRow = matrixResult.ConstScanLine(y);
        const std::uint8_t* const pixelRow = pixelColourResult.ConstScanLine(y);
        std::uint8_t* const row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = 3 * static_cast<std::size_t>(x);
            const bool matrixWhite = IsWhite(matrixRow + at);
            const bool pixelWhite = IsWhite(pixelRow + at);
            comparison.matrixWhite += matrixWhite;
            comparison.pixelWhite += pixelWhite;
            comparison.differing += matrixWhite != pixelWhite;
            TColor colour = matrixWhite ? clWhite : clBlack;
            if (matrixWhite != pixelWhite) colour = pixelWhite ? OnlyPixelColourWhite : OnlyMatrixWhite;
            StoreColour(row + at, colour);
        }
    }
    return comparison;
}
