#include "BmpReader.h"

#include "BmpRle.h"
#include "ByteReader.h"
#include "Exceptions.h"
#include "Messages.h"
#include "TextRules.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace {

// The pixel storage, zeroed. Allocation failure is the system's refusal to
// create the bitmap, reported with its error code.
PixelStorage AllocatePixels(std::size_t bytes)
{
    try {
        return PixelStorage(bytes);  // zeroed: pixels the file lacks stay 0
    } catch (const std::bad_alloc&) {
        // "%s" first: the code's text then fills the "%d".
        const std::string withText = FormatMessage(SOSError, std::strerror(ENOMEM));
        throw EOSError(FormatMessage(withText, std::to_string(ENOMEM)));
    }
}

std::shared_ptr<BitmapImage> NewImage(const BmpLayout& layout, int bitsPerPixel)
{
    auto image = std::make_shared<BitmapImage>();
    image->width = layout.width;
    image->height = layout.height;
    image->bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
    image->stride = BitmapImage::StrideFor(layout.width, bitsPerPixel);
    image->bits = AllocatePixels(image->stride * static_cast<std::size_t>(layout.height));
    return image;
}

// Rows as stored, each a whole multiple of 4 bytes; rows the file lacks, in
// whole or in part, stay 0.
void CopyRows(ByteReader& reader, const BmpLayout& layout, BitmapImage& image)
{
    for (int fileRow = 0; fileRow < layout.height && reader.Remaining() > 0; ++fileRow) {
        const int row = layout.topDown ? fileRow : layout.height - 1 - fileRow;
        const auto bytes = reader.TakeUpTo(image.stride);
        std::copy(bytes.begin(), bytes.end(), image.bits.begin() + static_cast<std::ptrdiff_t>(row * image.stride));
    }
}

} // namespace

std::shared_ptr<BitmapImage> ReadBmp(std::span<const std::uint8_t> file, std::int64_t maxPixels)
{
    if (file.empty()) return nullptr;
    ByteReader reader(file);
    const BmpLayout layout = ReadBmpLayout(reader, maxPixels);

    if (layout.RunLengthEncoded()) {
        auto image = NewImage(layout, 32);
        DecodeRle(file.subspan(reader.Position()), layout.bitsPerPixel, layout.colorTable, *image);
        return image;
    }
    auto image = NewImage(layout, layout.bitsPerPixel);
    image->colorTable = layout.colorTable;
    image->masks = layout.masks;
    CopyRows(reader, layout, *image);
    return image;
}
