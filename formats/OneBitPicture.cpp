/*
 * Packs a 24-bit bitmap into rows of one bit per pixel by comparing each pixel's grey value with
 * the threshold. Full groups of eight pixels go first, then a partial byte for what is left. Rows
 * are independent, each starting on its own byte.
 */
#include "OneBitPicture.h"

#include "halftone/GreyRule.h"

std::uint8_t WriterGreyOf(const std::uint8_t* bgr)
{
    if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) return bgr[0];
    return GreyValue(bgr[2], bgr[1], bgr[0]);
}

namespace {

bool IsWhite(const std::uint8_t* bgr)
{
    return WriterGreyOf(bgr) >= OneBitBlackBelow;
}

// Eight pixels from x0 on, x0 + 8 <= width.
std::uint8_t PackEight(const std::uint8_t* bgr)
{
    unsigned byte = 0;
    for (int i = 0; i < 8; ++i, bgr += 3) byte = byte << 1 | static_cast<unsigned>(IsWhite(bgr));
    return static_cast<std::uint8_t>(byte);
}

void PackRow(const std::uint8_t* bgr, int width, std::uint8_t* out)
{
    const int whole = width / 8;
    for (int i = 0; i < whole; ++i, bgr += 24) out[i] = PackEight(bgr);
    const int rest = width % 8;
    // At a multiple of 8 there is no partial byte: out[whole] would already lie past this row.
    if (rest == 0) return;
    unsigned byte = 0;
    for (int i = 0; i < rest; ++i, bgr += 3) byte = byte << 1 | static_cast<unsigned>(IsWhite(bgr));
    // Moves the leftover pixels to the high bits: with rest 3, bits 101 become 10100000.
    out[whole] = static_cast<std::uint8_t>(byte << (8 - rest));
}

} // namespace

OneBitPicture PackOneBit(const TBitmap& bitmap24)
{
    OneBitPicture picture;
    picture.width = bitmap24.Width();
    picture.height = bitmap24.Height();
    picture.rowBytes = (static_cast<std::size_t>(picture.width) + 7) / 8;
    picture.bits.resize(picture.rowBytes * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        PackRow(bitmap24.ConstScanLine(y), picture.width,
                picture.bits.data() + static_cast<std::size_t>(y) * picture.rowBytes);
    return picture;
}
