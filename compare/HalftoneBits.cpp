/*
 * Holds a halftone as packed bits and converts it from and to bitmaps. FromResult reduces a
 * command's picture to bits, and the two ToBitmap methods write them out again at 1 or 24 bits per
 * pixel. Counting and comparing work on whole bytes, padding included, so they are right only
 * while the padding bits stay 0.
 */
#include "HalftoneBits.h"

#include "platform/graphics/CheckedSize.h"

#include <bit>
#include <cstring>

// The vector starts zeroed, which makes each pixel black and the padding 0. rowBytes_ must stay
// declared before bits_, whose size is computed from it.
HalftoneBits::HalftoneBits(int width, int height)
    : width_(width), height_(height), rowBytes_(BitmapImage::StrideFor(width, 1)),
      bits_(RequireSize(static_cast<std::int64_t>(rowBytes_), height))
{
}

HalftoneBits HalftoneBits::FromResult(const TBitmap& result)
{
    if (result.Empty()) return {};
    TBitmap rgb;
    rgb.Assign(result);
    rgb.ConvertTo24Bit();
    HalftoneBits bits(rgb.Width(), rgb.Height());
    const int width = rgb.Width();
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t* const source = rgb.ConstScanLine(y);
        std::uint8_t* const row = bits.Row(y);
        // Eight pixels a byte, without a branch on the pixel: a halftone's
        // pattern would defeat any prediction.
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            unsigned byte = 0;
            for (int i = 0; i < 8; ++i) byte = (byte << 1) | (source[3 * static_cast<std::size_t>(x + i)] != 0);
            row[x >> 3] = static_cast<std::uint8_t>(byte);
        }
        // The last width % 8 pixels are ORed into a byte that is still 0. With width 10, pixels 8
        // and 9 land in bits 7 and 6 of byte 1 and its other six bits stay 0.
        for (; x < width; ++x)
            row[x >> 3] |= static_cast<std::uint8_t>((source[3 * static_cast<std::size_t>(x)] != 0) << (7 - (x & 7)));
    }
    return bits;
}

// For x = 10 the mask is 0x80 >> 2 = 0x20 in byte 1. x must be below the width: a bit set in the
// padding would upset WhiteCount and equality.
void HalftoneBits::SetWhite(int x, int y, bool white)
{
    std::uint8_t& byte = Row(y)[static_cast<std::size_t>(x) >> 3];
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    byte = white ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

std::int64_t HalftoneBits::WhiteCount() const
{
    std::int64_t count = 0;
    for (const std::uint8_t byte : bits_) count += std::popcount(byte);
    return count;
}

void HalftoneBits::ToBitmap(TBitmap& bitmap) const
{
    bitmap.SetSize(0, 0);
    if (Empty()) return;
    bitmap.SetSize(width_, height_, TPixelFormat::pf1bit);
    for (int y = 0; y < height_; ++y) std::memcpy(bitmap.ScanLine(y), Row(y), rowBytes_);
}

void HalftoneBits::ToBitmap24(TBitmap& bitmap) const
{
    bitmap.SetSize(0, 0);
    if (Empty()) return;
    bitmap.SetSize(width_, height_);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* const row = bitmap.ScanLine(y);
        for (int x = 0; x < width_; ++x) {
            // Only white pixels are written, so black ones rely on SetSize handing over zeroed
            // rows.
            if (White(x, y)) std::memset(row + 3 * static_cast<std::size_t>(x), 255, 3);
        }
    }
}

bool operator==(const HalftoneBits& a, const HalftoneBits& b)
{
    return a.width_ == b.width_ && a.height_ == b.height_ && a.bits_ == b.bits_;
}
