/*
 * Reduces a halftone and its original to one number each on the same scale from 0 to 1, so that
 * the two can be compared directly.
 */
#include "ToneStatistics.h"

#include "halftone/GreyRow.h"

#include <cstdint>
#include <vector>

double WhiteShare(const OneBitPicture& halftone)
{
    if (halftone.Empty()) return 0;
    return static_cast<double>(halftone.WhiteCount()) / static_cast<double>(halftone.PixelCount());
}

double MeanGreyShare(const TBitmap& original)
{
    if (original.Empty()) return 0;
    const auto width = static_cast<std::size_t>(original.Width());
    const TColor unwritten = original.UnwrittenColor();
    std::vector<std::uint8_t> scratch(3 * width);
    std::vector<std::int16_t> greys(width);
    // The whole picture needs 64 bits: a full row can reach 65535 x 254 = 16,645,890, and 32 bits
    // hold only 258 such rows.
    std::uint64_t sum = 0;
    for (int y = 0; y < original.Height(); ++y) {
        WriteGreyCells(original.RowAs24Bit(y, scratch.data(), unwritten), greys.data(), original.Width());
        std::uint32_t rowSum = 0; // at most 65535 x 254
        for (const std::int16_t grey : greys) rowSum += static_cast<std::uint16_t>(grey);
        sum += rowSum;
    }
    const double pixels = static_cast<double>(original.Width()) * original.Height();
    return static_cast<double>(sum) / pixels / 255.0;
}
