// Sizes of memory blocks, computed in one checked way: every pixel, matrix
// and picture buffer is sized through here, so that no product of a width, a
// height and a size per item can wrap around into a small allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// a × b × c + add in bytes, or nothing when a term is negative or the result
// does not fit in half the address space (no block can be larger).
std::optional<std::size_t> CheckedSize(std::int64_t a, std::int64_t b, std::int64_t c = 1,
                                       std::int64_t add = 0) noexcept;

// Bytes per row of a picture of width pixels at bitsPerPixel, padded to a
// whole multiple of 4 as bitmaps store their rows; 0 when it overflows.
std::size_t RowStride(std::int64_t width, int bitsPerPixel) noexcept;

// The same for a block whose size the picture limits already bound; raises
// EOutOfMemory "Out of memory" should it not fit all the same.
std::size_t RequireSize(std::int64_t a, std::int64_t b, std::int64_t c = 1, std::int64_t add = 0);
