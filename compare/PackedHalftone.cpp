#include "PackedHalftone.h"

OneBitPicture PackHalftone(const TBitmap& result)
{
    if (result.Empty()) return {};
    TBitmap rgb;
    rgb.Assign(result);
    rgb.ConvertTo24Bit();
    OneBitPicture bits(rgb.Width(), rgb.Height());
    const int width = rgb.Width();
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t* const source = rgb.ConstScanLine(y);
        std::uint8_t* const row = bits.Row(y);
        // Eight pixels a byte, without a branch on the pixel: a halftone's
        // pattern would defeat any prediction.
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            unsigned byte = 0;
            for (int i = 0; i < 8; ++i) byte = (byte << 1) | (source[3 * static_cast<std::size_t>(x + i)] != 0);
            row[x >> 3] = static_cast<std::uint8_t>(byte);
        }
        for (; x < width; ++x)
            row[x >> 3] |= static_cast<std::uint8_t>((source[3 * static_cast<std::size_t>(x)] != 0) << (7 - (x & 7)));
    }
    return bits;
}
