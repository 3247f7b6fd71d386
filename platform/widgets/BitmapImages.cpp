#include "BitmapImages.h"

#include "platform/graphics/picture/Bitmap.h"

#include <cstring>

namespace {

// One bit a pixel with the colour table black, white; a null image as soon
// as a pixel is neither black nor white. One pass, eight pixels a byte, with
// no branch on a pixel's colour.
QImage TwoColorImage(const TBitmap& rgb)
{
    const int width = rgb.Width();
    QImage image(width, rgb.Height(), QImage::Format_Mono);
    if (image.isNull()) return {};
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t* const source = rgb.ConstRow24Bit(y);
        uchar* const row = image.scanLine(y);
        unsigned blackOrWhite = 1;
        unsigned byte = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* const p = source + 3 * static_cast<std::size_t>(x);
            const unsigned v = p[0];
            blackOrWhite &= static_cast<unsigned>((v == 0) | (v == 255)) & (p[1] == v) & (p[2] == v);
            byte = (byte << 1) | (v != 0);
            if ((x & 7) == 7) {
                row[x >> 3] = static_cast<uchar>(byte);
                byte = 0;
            }
        }
        if (width & 7) row[width >> 3] = static_cast<uchar>(byte << (8 - (width & 7)));
        if (!blackOrWhite) return {};
    }
    return image;
}

QImage ColorImage(const TBitmap& rgb)
{
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_BGR888);
    if (image.isNull()) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.Width()) * 3;
    for (int y = 0; y < rgb.Height(); ++y) std::memcpy(image.scanLine(y), rgb.ConstRow24Bit(y), rowBytes);
    return image;
}

} // namespace

QImage ToQImage(const TGraphic* graphic)
{
    const auto* bitmap = dynamic_cast<const TBitmap*>(graphic);
    if (!bitmap || bitmap->Empty()) return {};
    // A copy shares the pixels; only a bitmap of another depth is converted.
    TBitmap rgb;
    rgb.Assign(*bitmap);
    rgb.ConvertTo24Bit();
    QImage twoColors = TwoColorImage(rgb);
    return twoColors.isNull() ? ColorImage(rgb) : twoColors;
}
