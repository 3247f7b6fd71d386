#include "BitmapImages.h"

#include "platform/graphics/Bitmap.h"

#include <cstring>

namespace {

QImage TwoColourImage(const TBitmap& rgb)
{
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_Indexed8);
    if (image.isNull()) return {};
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t* const source = rgb.ConstScanLine(y);
        uchar* const row = image.scanLine(y);
        for (int x = 0; x < rgb.Width(); ++x) row[x] = source[3 * static_cast<std::size_t>(x)] != 0;
    }
    return image;
}

QImage ColourImage(const TBitmap& rgb)
{
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_BGR888);
    if (image.isNull()) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.Width()) * 3;
    for (int y = 0; y < rgb.Height(); ++y) std::memcpy(image.scanLine(y), rgb.ConstScanLine(y), rowBytes);
    return image;
}

} // namespace

bool IsBlackAndWhite(const TBitmap& rgb)
{
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.Width()) * 3;
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t* const row = rgb.ConstScanLine(y);
        for (std::size_t i = 0; i < rowBytes; i += 3) {
            const std::uint8_t v = row[i];
            if ((v != 0 && v != 255) || row[i + 1] != v || row[i + 2] != v) return false;
        }
    }
    return true;
}

QImage ToQImage(const TGraphic* graphic)
{
    const auto* bitmap = dynamic_cast<const TBitmap*>(graphic);
    if (!bitmap || bitmap->Empty()) return {};
    // A copy shares the pixels; only a bitmap of another depth is converted.
    TBitmap rgb;
    rgb.Assign(*bitmap);
    rgb.ConvertTo24Bit();
    return IsBlackAndWhite(rgb) ? TwoColourImage(rgb) : ColourImage(rgb);
}
