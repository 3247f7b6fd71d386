#include "FuzzBody.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/PixelCodec.h"

#include <cstdlib>

namespace {

// Small enough that every input runs in milliseconds; the limit is a
// parameter of the reader, so the checks before it are the real ones.
constexpr std::int64_t FuzzMaxPixels = std::int64_t{1} << 20;
// Pictures up to this size are converted whole; larger ones are sampled.
constexpr std::int64_t ConvertWholeBelow = 4096;

void Require(bool condition)
{
    if (!condition) std::abort();
}

void ExerciseImage(const std::shared_ptr<BitmapImage>& image)
{
    Require(image->width > 0 && image->height > 0);
    Require(image->stride == BitmapImage::StrideFor(image->width, image->bitsPerPixel));
    Require(image->bits.size() == image->stride * static_cast<std::size_t>(image->height));
    Require(image->colorTable.size() <= 256);

    TBitmap bitmap;
    bitmap.SetImage(image);
    const int w = bitmap.Width(), h = bitmap.Height();
    TCanvas* canvas = bitmap.Canvas();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2}, std::pair{w, h}}) {
        const TColor c = canvas->Pixels[x][y];
        Require(x < w && y < h ? (c & ~0xFFFFFF) == 0 : c == -1);
    }
    if (static_cast<std::int64_t>(w) * h <= ConvertWholeBelow) {
        canvas->Pixels[0][0] = 0x123456;
        bitmap.ConvertTo24Bit();
        Require(bitmap.BitsPerPixel() == 24);
    }
}

} // namespace

void FuzzOneInput(std::span<const std::uint8_t> bytes)
{
    try {
        if (const auto image = ReadBmp(bytes, FuzzMaxPixels)) ExerciseImage(image);
        else Require(bytes.empty());
    } catch (const Exception&) {
    }
    try {
        TIcon icon;
        icon.LoadFromBytes(bytes);
        Require(!icon.Empty());
    } catch (const EInvalidGraphic&) {
    }
    try {
        TMetafile metafile;
        metafile.LoadFromBytes(bytes);
        Require(!metafile.Empty());
    } catch (const EInvalidGraphic&) {
    }
}
