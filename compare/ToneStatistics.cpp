#include "ToneStatistics.h"

#include "halftone/GreyRule.h"

double WhiteShare(const OneBitPicture& halftone)
{
    if (halftone.Empty()) return 0;
    return static_cast<double>(halftone.WhiteCount()) / static_cast<double>(halftone.PixelCount());
}

double MeanGreyShare(const TBitmap& original)
{
    if (original.Empty()) return 0;
    TBitmap rgb;
    rgb.Assign(original);
    rgb.ConvertTo24Bit();
    std::uint64_t sum = 0;
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t* const row = rgb.ConstScanLine(y);
        for (int x = 0; x < rgb.Width(); ++x) {
            const std::uint8_t* const p = row + 3 * static_cast<std::size_t>(x);
            sum += GreyValue(p[2], p[1], p[0]);
        }
    }
    const double pixels = static_cast<double>(rgb.Width()) * rgb.Height();
    return static_cast<double>(sum) / pixels / 255.0;
}
