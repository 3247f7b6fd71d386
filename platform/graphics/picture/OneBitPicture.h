// A black-and-white picture packed eight pixels to a byte: how the window
// keeps each halftone, what the maps and statistics read, and what the 1-bit
// BMP, PNG and PBM writers write. Rows are packed most significant bit first
// with 1 for white, each row a whole multiple of 4 bytes: the layout of a
// two-colour bitmap whose colour table is black, white, which the window
// system can draw as it is and a 1-bit BMP file holds.
#pragma once

#include "Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class OneBitPicture {
public:
    OneBitPicture() = default;
    // All black; the size must be checked by the caller (a bitmap's size is).
    OneBitPicture(int width, int height);
    // A copy takes large pages as a new picture does.
    OneBitPicture(const OneBitPicture& other);
    OneBitPicture& operator=(const OneBitPicture& other);
    OneBitPicture(OneBitPicture&&) noexcept = default;
    OneBitPicture& operator=(OneBitPicture&&) noexcept = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Bytes from one row to the next.
    std::size_t RowBytes() const { return rowBytes_; }
    // Bytes of a row that hold pixels: (width + 7) / 8.
    std::size_t PixelBytes() const { return (static_cast<std::size_t>(width_) + 7) / 8; }

    bool White(int x, int y) const { return (Row(y)[static_cast<std::size_t>(x) >> 3] >> (7 - (x & 7))) & 1; }
    void SetWhite(int x, int y, bool white);

    // Rows top row first. Bits after a row's last pixel stay 0.
    const std::uint8_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * rowBytes_; }
    std::uint8_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * rowBytes_; }

    std::int64_t WhiteCount() const;
    std::int64_t PixelCount() const { return static_cast<std::int64_t>(width_) * height_; }

    // Gives bitmap the same pixels in 1 bit per pixel (colour table black,
    // white), or in 24 bits per pixel as a halftone command hands them over.
    void ToBitmap(TBitmap& bitmap) const;
    void ToBitmap24(TBitmap& bitmap) const;

    friend bool operator==(const OneBitPicture& a, const OneBitPicture& b);

private:
    int width_ = 0;
    int height_ = 0;
    std::size_t rowBytes_ = 0;
    PixelStorage bits_;
};
