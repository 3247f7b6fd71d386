/*
 * Expands RLE8 or RLE4 codes into 32-bit pixels. The decoding loop reads codes two bytes at a time
 * and either moves the painter's cursor or passes a run to a helper that splits it into colour
 * indices. The painter looks each index up in the colour table and writes it at the cursor, which
 * it alone holds. The cursor never goes back, so a pixel is painted at most once.
 */
#include "BmpRle.h"

#include "ByteReader.h"

#include <algorithm>

namespace {

constexpr std::uint8_t Escape = 0;
constexpr std::uint8_t EndOfLine = 0;
constexpr std::uint8_t EndOfBitmap = 1;
constexpr std::uint8_t Delta = 2;

// Paints decoded pixels at a cursor that moves right along a row; rows count
// from the bottom of the picture, as the codes do.
class RlePainter {
public:
    RlePainter(const std::vector<TRGBQuad>& colorTable, BitmapImage& image)
        : table_(colorTable), image_(image) {}

    void Put(std::uint32_t index)
    {
        if (x_ < image_.width && y_ < image_.height) {
            const std::size_t row = static_cast<std::size_t>(image_.height - 1 - y_);
            std::uint8_t* pixel = image_.bits.data() + row * image_.stride + 4 * static_cast<std::size_t>(x_);
            // An index beyond the table writes nothing; the pixel keeps the zeros the image came
            // with, and the cursor still advances.
            if (index < table_.size()) {
                pixel[0] = table_[index].rgbBlue;
                pixel[1] = table_[index].rgbGreen;
                pixel[2] = table_[index].rgbRed;
            }
        }
        // Stops at the width instead of wrapping, so the excess of a long run is dropped and the
        // next row starts only on a code.
        if (x_ < image_.width) ++x_;
    }
    void NextLine()
    {
        x_ = 0;
        ++y_;
    }
    void Move(int dx, int dy)
    {
        // Clamped like Put: at x 8 in a row of 10, a dx of 5 gives 10, not 13.
        x_ = std::min<std::int64_t>(x_ + dx, image_.width);
        y_ += dy;
    }
    bool AboveTop() const { return y_ >= image_.height; }

private:
    const std::vector<TRGBQuad>& table_;
    BitmapImage& image_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
};

// The pixel indices of count pixels packed in bytes: one per byte (RLE8) or
// two per byte, high nibble first (RLE4).
void PutPacked(RlePainter& painter, std::span<const std::uint8_t> bytes, int count, int bitsPerPixel)
{
    for (int i = 0; i < count; ++i) {
        if (bitsPerPixel == 8) {
            if (static_cast<std::size_t>(i) >= bytes.size()) return;
            painter.Put(bytes[static_cast<std::size_t>(i)]);
        } else {
            const std::size_t at = static_cast<std::size_t>(i) / 2;
            if (at >= bytes.size()) return;
            painter.Put(i % 2 == 0 ? bytes[at] >> 4 : bytes[at] & 0xF);
        }
    }
}

void PutRun(RlePainter& painter, int count, std::uint8_t value, int bitsPerPixel)
{
    for (int i = 0; i < count; ++i) {
        // An RLE4 run alternates the two nibbles: value 0x12 with count 3 paints 1, 2, 1.
        const std::uint32_t index = bitsPerPixel == 8 ? value : i % 2 == 0 ? value >> 4 : value & 0xF;
        painter.Put(index);
    }
}

std::size_t AbsoluteRunBytes(int count, int bitsPerPixel)
{
    // Five RLE4 pixels need (5 + 1) / 2 = 3 bytes, padded to 4.
    const std::size_t bytes = bitsPerPixel == 8 ? static_cast<std::size_t>(count) : (static_cast<std::size_t>(count) + 1) / 2;
    return bytes + bytes % 2;  // absolute runs end on a 16-bit boundary
}

} // namespace

void DecodeRle(std::span<const std::uint8_t> codes, int bitsPerPixel, const std::vector<TRGBQuad>& colorTable,
               BitmapImage& image)
{
    ByteReader reader(codes);
    RlePainter painter(colorTable, image);
    while (reader.Remaining() >= 2 && !painter.AboveTop()) {
        const std::uint8_t count = reader.U8();
        const std::uint8_t value = reader.U8();
        if (count != Escape) {
            PutRun(painter, count, value, bitsPerPixel);
        } else if (value == EndOfLine) {
            painter.NextLine();
        } else if (value == EndOfBitmap) {
            return;
        } else if (value == Delta) {
            if (reader.Remaining() < 2) return;
            const std::uint8_t dx = reader.U8();
            const std::uint8_t dy = reader.U8();
            painter.Move(dx, dy);
        } else {
            // Here value is 3 to 255, a pixel count. The padding is taken too, so that the next
            // code is read from its true start.
            const auto bytes = reader.TakeUpTo(AbsoluteRunBytes(value, bitsPerPixel));
            PutPacked(painter, bytes, value, bitsPerPixel);
        }
    }
}
