#include "BitmapImages.h"

#include "platform/graphics/Bitmap.h"

#include <cstring>

QImage ToQImage(const TGraphic* graphic)
{
    const auto* bitmap = dynamic_cast<const TBitmap*>(graphic);
    if (!bitmap || bitmap->Empty()) return {};
    // A copy shares the pixels; only a bitmap of another depth is converted.
    TBitmap rgb;
    rgb.Assign(*bitmap);
    rgb.ConvertTo24Bit();
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_BGR888);
    if (image.isNull()) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.Width()) * 3;
    for (int y = 0; y < rgb.Height(); ++y) std::memcpy(image.scanLine(y), rgb.ConstScanLine(y), rowBytes);
    return image;
}
