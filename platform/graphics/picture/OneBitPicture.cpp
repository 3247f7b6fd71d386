/*
 * Holds black-and-white pixels one bit each, counts them and writes them out to bitmaps. The
 * sizing constructor makes the zeroed rows that the copy constructor then fills. Both bitmap
 * conversions start from a black image of the right size; the 24-bit one therefore writes the
 * white pixels alone.
 */
#include "OneBitPicture.h"

#include "platform/graphics/foundation/CheckedSize.h"

#include <bit>
#include <cstring>

OneBitPicture::OneBitPicture(int width, int height)
    : width_(width)
    , height_(height)
    , rowBytes_(BitmapImage::StrideFor(width, 1))
{
    // A fresh block's zeros, not written again; a picture's rows are
    // written whole, soon, so large pages may hold them.
    const std::size_t bytes = RequireSize(static_cast<std::int64_t>(rowBytes_), height);
    // Reserved before the resize, so that the block has its rounded size from the start while
    // bits_.size() counts the rows alone.
    bits_.reserve(LargePageRounded(bytes));
    bits_.resize(bytes);
    PreferLargePagesForWhole(bits_.data(), bytes);
}

OneBitPicture::OneBitPicture(const OneBitPicture& other)
    : OneBitPicture(other.width_, other.height_)
{
    std::memcpy(bits_.data(), other.bits_.data(), bits_.size());
}

OneBitPicture& OneBitPicture::operator=(const OneBitPicture& other)
{
    // The copy is finished before it is moved in, so a failed allocation leaves this picture as it
    // was.
    if (this != &other) *this = OneBitPicture(other);
    return *this;
}

void OneBitPicture::SetWhite(int x, int y, bool white)
{
    std::uint8_t& byte = Row(y)[static_cast<std::size_t>(x) >> 3];
    // The leftmost pixel is the highest bit: x = 10 lies in byte 1, with mask 0x80 >> 2 = 0x20.
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    byte = white ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

std::int64_t OneBitPicture::WhiteCount() const
{
    std::int64_t count = 0;
    // Padding is counted too, so the result holds only while the bits after each row's last pixel
    // are 0.
    for (const std::uint8_t byte : bits_) count += std::popcount(byte);
    return count;
}

void OneBitPicture::ToBitmap(TBitmap& bitmap) const
{
    bitmap.SetSize(0, 0);
    if (Empty()) return;
    bitmap.SetSize(width_, height_, TPixelFormat::pf1bit);
    // Copies padding and all, so a row of the 1-bit bitmap must have room for rowBytes_ bytes.
    for (int y = 0; y < height_; ++y) std::memcpy(bitmap.ScanLine(y), Row(y), rowBytes_);
}

void OneBitPicture::ToBitmap24(TBitmap& bitmap) const
{
    bitmap.SetSize(0, 0);
    if (Empty()) return;
    bitmap.SetSize(width_, height_);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* const row = bitmap.ScanLine(y);
        for (int x = 0; x < width_; ++x) {
            if (White(x, y)) std::memset(row + 3 * static_cast<std::size_t>(x), 255, 3);
        }
    }
}

bool operator==(const OneBitPicture& a, const OneBitPicture& b)
{
    return a.width_ == b.width_ && a.height_ == b.height_ && a.bits_ == b.bits_;
}
