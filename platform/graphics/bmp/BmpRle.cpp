#include "BmpRle.h"

#include "BmpReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t Escape = 0;
constexpr std::uint8_t EndOfLine = 0;
constexpr std::uint8_t EndOfBitmap = 1;
constexpr std::uint8_t Delta = 2;
// Codes between two looks at the cancel flag when no row ends.
constexpr int CodesPerCancelCheck = 4096;

// Paints decoded pixels at a cursor that moves right along a row; rows count
// from the bottom of the picture, as the codes do. Only pixels on every
// step-th row and column from the top left are kept.
class RlePainter {
public:
    RlePainter(const BmpLayout& layout, BitmapImage& image, int step)
        : table_(layout.colorTable)
        , image_(image)
        , width_(layout.width)
        , height_(layout.height)
        , step_(step)
    {
    }

    void Put(std::uint32_t index)
    {
        if (x_ < width_ && y_ < height_) {
            const std::int64_t row = height_ - 1 - y_;
            if (row % step_ == 0 && x_ % step_ == 0 && index < table_.size()) {
                std::uint8_t* pixel = image_.bits.data() + static_cast<std::size_t>(row / step_) * image_.stride +
                    4 * static_cast<std::size_t>(x_ / step_);
                pixel[0] = table_[index].rgbBlue;
                pixel[1] = table_[index].rgbGreen;
                pixel[2] = table_[index].rgbRed;
            }
        }
        if (x_ < width_) ++x_;
    }
    void NextLine()
    {
        x_ = 0;
        ++y_;
    }
    void Move(int dx, int dy)
    {
        x_ = std::min<std::int64_t>(x_ + dx, width_);
        y_ += dy;
    }
    bool AboveTop() const { return y_ >= height_; }
    // Rows from the cursor's row up, which the codes have not finished.
    int UnfinishedRows() const { return AboveTop() ? 0 : static_cast<int>(height_ - y_); }

private:
    const std::vector<TRGBQuad>& table_;
    BitmapImage& image_;
    std::int64_t width_, height_;
    int step_;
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
        const std::uint32_t index = bitsPerPixel == 8 ? value : i % 2 == 0 ? value >> 4 : value & 0xF;
        painter.Put(index);
    }
}

std::size_t AbsoluteRunBytes(int count, int bitsPerPixel)
{
    const std::size_t bytes =
        bitsPerPixel == 8 ? static_cast<std::size_t>(count) : (static_cast<std::size_t>(count) + 1) / 2;
    return bytes + bytes % 2; // absolute runs end on a 16-bit boundary
}

void ThrowIfCancelled(const std::atomic<bool>* cancel)
{
    if (cancel && cancel->load(std::memory_order_relaxed)) throw LoadCancelled();
}

} // namespace

bool RleCodes::Has(std::size_t count)
{
    if (buffer_.size() - begin_ >= count) return true;
    // Keep what is left, then fill up the block from the file.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(begin_));
    begin_ = 0;
    const std::size_t kept = buffer_.size();
    if (next_ < file_.Size()) {
        buffer_.resize(BlockBytes);
        const std::size_t got = file_.ReadAt(next_, buffer_.data() + kept, BlockBytes - kept);
        buffer_.resize(kept + got);
        next_ += got;
    }
    return buffer_.size() >= count;
}

std::uint8_t RleCodes::U8()
{
    Has(1);
    return buffer_.at(begin_++);
}

std::span<const std::uint8_t> RleCodes::TakeUpTo(std::size_t count)
{
    Has(count);
    const std::size_t taken = std::min(count, buffer_.size() - begin_);
    const std::span<const std::uint8_t> bytes(buffer_.data() + begin_, taken);
    begin_ += taken;
    return bytes;
}

int DecodeRle(RleCodes& codes, const BmpLayout& layout, BitmapImage& image, int step, const std::atomic<bool>* cancel)
{
    RlePainter painter(layout, image, std::max(step, 1));
    int untilCancelCheck = CodesPerCancelCheck;
    while (!painter.AboveTop() && codes.Has(2)) {
        if (--untilCancelCheck == 0) {
            ThrowIfCancelled(cancel);
            untilCancelCheck = CodesPerCancelCheck;
        }
        const std::uint8_t count = codes.U8();
        const std::uint8_t value = codes.U8();
        if (count != Escape) {
            PutRun(painter, count, value, layout.bitsPerPixel);
        } else if (value == EndOfLine) {
            painter.NextLine();
            ThrowIfCancelled(cancel);
        } else if (value == EndOfBitmap) {
            return 0;
        } else if (value == Delta) {
            if (!codes.Has(2)) break;
            const std::uint8_t dx = codes.U8();
            const std::uint8_t dy = codes.U8();
            painter.Move(dx, dy);
        } else {
            const auto bytes = codes.TakeUpTo(AbsoluteRunBytes(value, layout.bitsPerPixel));
            PutPacked(painter, bytes, value, layout.bitsPerPixel);
        }
    }
    return painter.UnfinishedRows();
}
