/*
 * Encodes a picture as an uncompressed BMP in one forward pass. Both encoders first send a block
 * from Headers, whose size fields are computed from the dimensions before any pixel is read, then
 * let WriteRowsBottomUp fetch the rows through a callback and append them. The sink can only
 * append, so the headers must be right at once and the rows must come last row first.
 */
#include "BmpEncoder.h"

#include "platform/graphics/foundation/ByteWriter.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/Messages.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr std::uint32_t FileHeaderBytes = 14;
constexpr std::uint32_t InfoHeaderBytes = 40;
// 96 dots per inch divided by 0.0254 metres per inch is 3779.5, rounded up.
constexpr std::uint32_t PixelsPerMetre96Dpi = 3780;

// The file and information headers, then the colour table.
std::vector<std::uint8_t> Headers(int width, int height, int bitsPerPixel, std::size_t stride,
                                  const std::vector<TRGBQuad>& colors)
{
    // The sums are done in 64 bits so that the check below sees the true size rather than a
    // wrapped one.
    const std::uint64_t tableBytes = 4 * std::uint64_t{colors.size()};
    // Pixels start right after the table: at 14 + 40 = 54 without colours, at 62 with two.
    const std::uint64_t offset = FileHeaderBytes + InfoHeaderBytes + tableBytes;
    const std::uint64_t imageBytes = std::uint64_t{stride} * static_cast<std::uint64_t>(height);
    // The file's size field has 32 bits; the loader's limits keep pictures far below.
    if (offset + imageBytes > std::numeric_limits<std::uint32_t>::max()) throw EInvalidGraphic(SInvalidBitmap);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, static_cast<std::uint32_t>(offset + imageBytes));
    PutLe32(out, 0);
    PutLe32(out, static_cast<std::uint32_t>(offset));
    PutLe32(out, InfoHeaderBytes);
    PutLe32(out, static_cast<std::uint32_t>(width));
    PutLe32(out, static_cast<std::uint32_t>(height)); // positive: bottom row first
    PutLe16(out, 1);
    PutLe16(out, static_cast<std::uint32_t>(bitsPerPixel));
    PutLe32(out, 0); // BI_RGB
    PutLe32(out, static_cast<std::uint32_t>(imageBytes));
    PutLe32(out, PixelsPerMetre96Dpi);
    PutLe32(out, PixelsPerMetre96Dpi);
    // 0 for 24-bit pictures, which have no table, and 2 for black and white.
    PutLe32(out, static_cast<std::uint32_t>(colors.size()));
    PutLe32(out, 0);
    for (const TRGBQuad& c : colors) {
        out.push_back(c.rgbBlue);
        out.push_back(c.rgbGreen);
        out.push_back(c.rgbRed);
        out.push_back(0);
    }
    return out;
}

// Writes height rows bottom row first, each rowBytes from rowAt(y) and then
// zeros up to stride.
template <class RowAt>
void WriteRowsBottomUp(int height, std::size_t rowBytes, std::size_t stride, RowAt rowAt, ByteSink& sink)
{
    // One buffer serves every row. The copy touches only the first rowBytes, so the padding keeps
    // its zeros; rowBytes must not exceed stride. A 24-bit row of 5 pixels has 15 bytes and one of
    // padding.
    std::vector<std::uint8_t> row(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* source = rowAt(y);
        std::copy(source, source + rowBytes, row.begin());
        sink.Write(row);
    }
}

} // namespace

void EncodeBmp24(const TBitmap& bitmap24, ByteSink& sink)
{
    const int width = bitmap24.Width();
    const int height = bitmap24.Height();
    const std::size_t stride = BitmapImage::StrideFor(width, 24);
    sink.Write(Headers(width, height, 24, stride, {}));
    WriteRowsBottomUp(
        height, 3 * static_cast<std::size_t>(width), stride, [&](int y) { return bitmap24.ConstRow24Bit(y); }, sink);
}

void EncodeBmp1(const OneBitPicture& picture, ByteSink& sink)
{
    // The picture's rows are laid out as the file's: whole multiples of 4
    // bytes, padding bits 0.
    const std::vector<TRGBQuad> blackWhite{TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
    sink.Write(Headers(picture.Width(), picture.Height(), 1, picture.RowBytes(), blackWhite));
    WriteRowsBottomUp(
        picture.Height(), picture.RowBytes(), picture.RowBytes(), [&](int y) { return picture.Row(y); }, sink);
}
