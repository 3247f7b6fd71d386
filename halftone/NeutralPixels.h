// Writing neutral pixels (the same level in blue, green and red) into a row of
// 3-byte pixels sixteen at a time: 48 bytes as three 16-byte stores, each
// byte picked from the sixteen levels by one shuffle. The passes that write
// whole rows of such pixels are bound by their stores, not their arithmetic.
#pragma once

#include <cstdint>

using SixteenLevels = std::uint8_t __attribute__((vector_size(16)));

// Writes levels[0..15] into the sixteen pixels that start at pixels.
[[gnu::always_inline]] inline void StoreSixteenNeutralPixels(const SixteenLevels& levels, std::uint8_t* pixels)
{
    typedef SixteenLevels Unaligned __attribute__((aligned(1))); // as a typedef, so that clang honours aligned(1)
    *reinterpret_cast<Unaligned*>(pixels) =
        __builtin_shufflevector(levels, levels, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    *reinterpret_cast<Unaligned*>(pixels + 16) =
        __builtin_shufflevector(levels, levels, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    *reinterpret_cast<Unaligned*>(pixels + 32) =
        __builtin_shufflevector(levels, levels, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
}
