// Decoding of run-length-encoded (RLE8 and RLE4) bitmap pixel data.
#pragma once

#include "BitmapImage.h"
#include "BmpHeader.h"
#include "platform/graphics/foundation/FileBytes.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

// The codes of a file from their start on, read a block at a time as the
// decoder asks for them, so that decoding that stops early reads no further.
class RleCodes {
public:
    RleCodes(const ByteSource& file, std::uint64_t start)
        : file_(file)
        , next_(start)
    {
    }

    // True when at least count (at most BlockBytes) more bytes follow.
    bool Has(std::size_t count);
    std::uint8_t U8();
    // Up to count bytes (at most BlockBytes): fewer when the codes end first.
    std::span<const std::uint8_t> TakeUpTo(std::size_t count);

    static constexpr std::size_t BlockBytes = std::size_t{64} << 10;

private:
    const ByteSource& file_;
    std::uint64_t next_; // file offset of the first byte not yet buffered
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
};

// Decodes codes into image, a zeroed 32-bit image (blue, green, red, 0 per
// pixel, top row first) of the layout's size, or of every step-th row and
// column of it. The codes paint from the bottom row up. Pixels the codes skip
// or never reach stay 0; pixels aimed outside the picture are dropped;
// decoding stops at the end of the bitmap, at the end of the codes, or above
// the top row. Indices beyond the table give black. Gives the number of rows
// the codes ended before finishing (0 when they end with the end-of-bitmap
// code or pass the top row). Checks cancel at each row's end and every few
// thousand codes, raising LoadCancelled when it is set.
int DecodeRle(RleCodes& codes, const BmpLayout& layout, BitmapImage& image, int step = 1,
              const std::atomic<bool>* cancel = nullptr);
