// Halftones made by the real commands on pictures built in code.
#pragma once

#include "compare/PackedHalftone.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "platform/graphics/picture/Picture.h"

#include <cstdint>
#include <functional>

struct HalftonePair {
    OneBitPicture matrix;
    OneBitPicture pixelColor;
};

// Both commands' results for the neutral picture whose pixel (x, y) is
// (v, v, v) with v = levelAt(x, y).
inline HalftonePair HalftonesOfGreys(int width, int height, const std::function<int(int x, int y)>& levelAt)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* const row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<std::uint8_t>(levelAt(x, y));
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    TPicture source, matrix, pixelColor;
    source.Assign(&bitmap);
    MatrixHalftone(source, matrix);
    PixelColorHalftone(source, pixelColor);
    return {PackHalftone(*matrix.Bitmap()), PackHalftone(*pixelColor.Bitmap())};
}

// Bits from rows of '#' (white) and '.' (black).
inline OneBitPicture BitsFromRows(const std::vector<std::string>& rows)
{
    OneBitPicture bits(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bits.Height(); ++y)
        for (int x = 0; x < bits.Width(); ++x)
            bits.SetWhite(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
    return bits;
}
