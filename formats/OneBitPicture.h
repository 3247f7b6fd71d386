// A black-and-white picture packed eight pixels to a byte: the form that the
// 1-bit BMP, 1-bit PNG and PBM writers share.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct OneBitPicture {
    int width = 0;
    int height = 0;
    // Bytes per row: (width + 7) / 8, no padding.
    std::size_t rowBytes = 0;
    // Rows top row first; in each byte the first pixel is the high bit, and a
    // set bit is white. Bits past the row's last pixel are 0.
    std::vector<std::uint8_t> bits;

    const std::uint8_t* Row(int y) const { return bits.data() + static_cast<std::size_t>(y) * rowBytes; }
};

// A pixel is black when its grey value lies below this: a grey pixel (three
// equal bytes) is its own grey value, a colour pixel gets the halftone
// commands' grey value. Halftones (exactly 0 and 255) keep every pixel.
inline constexpr int OneBitBlackBelow = 128;

// Packs a 24-bit bitmap by that rule.
OneBitPicture PackOneBit(const TBitmap& bitmap24);

// The grey value of a pixel as the grey writers see it (blue, green, red).
std::uint8_t WriterGreyOf(const std::uint8_t* bgr);
