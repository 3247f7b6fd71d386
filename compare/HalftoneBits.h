// A halftone kept at one bit per pixel: what the window holds of each result
// and what the maps and statistics read. Rows are packed most significant bit
// first with 1 for white, each row a whole multiple of 4 bytes: the layout of
// a two-colour bitmap whose colour table is black, white, which the window
// system can draw as it is.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class HalftoneBits {
public:
    HalftoneBits() = default;
    // All black; the size must be checked by the caller (a bitmap's size is).
    HalftoneBits(int width, int height);

    // A halftone command's result (24 bits per pixel; any other depth is
    // converted first): a pixel is white when its blue byte is not 0, as the
    // commands write white as 255, 255, 255 and black as 0, 0, 0.
    static HalftoneBits FromResult(const TBitmap& result);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    std::size_t RowBytes() const { return rowBytes_; }

    bool White(int x, int y) const
    {
        return (Row(y)[static_cast<std::size_t>(x) >> 3] >> (7 - (x & 7))) & 1;
    }
    void SetWhite(int x, int y, bool white);

    const std::uint8_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * rowBytes_; }
    std::uint8_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * rowBytes_; }

    std::int64_t WhiteCount() const;
    std::int64_t PixelCount() const { return static_cast<std::int64_t>(width_) * height_; }

    // Gives bitmap the same pixels in 1 bit per pixel (colour table black,
    // white), or in 24 bits per pixel as the halftone command handed them over.
    void ToBitmap(TBitmap& bitmap) const;
    void ToBitmap24(TBitmap& bitmap) const;

    friend bool operator==(const HalftoneBits& a, const HalftoneBits& b);

private:
    int width_ = 0;
    int height_ = 0;
    std::size_t rowBytes_ = 0;
    // Padding bits after the last pixel of a row stay 0.
    std::vector<std::uint8_t> bits_;
};
