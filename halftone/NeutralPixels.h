// Writing neutral pixels (the same level in blue, green and red) into a row of
// 3-byte pixels four at a time: three 4-byte stores instead of twelve 1-byte
// ones. The passes that write whole rows of such pixels are bound by their
// stores, not by their arithmetic.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Whether the word stores below lay the bytes out as the row expects.
inline constexpr bool NeutralPixelWordsFit = std::endian::native == std::endian::little;

// Writes levels[0..3] into the four pixels that start at bytes (12 bytes).
inline void WriteFourNeutralPixels(std::uint8_t* bytes, const std::uint8_t levels[4])
{
    std::uint32_t fill[4];
    for (int i = 0; i < 4; ++i) fill[i] = levels[i] * 0x01010101u;
    const std::uint32_t first = (fill[0] & 0x00FFFFFFu) | (fill[1] & 0xFF000000u);
    const std::uint32_t second = (fill[1] & 0x0000FFFFu) | (fill[2] & 0xFFFF0000u);
    const std::uint32_t third = (fill[2] & 0x000000FFu) | (fill[3] & 0xFFFFFF00u);
    // Three stores of their own: one 12-byte copy would go through the stack.
    std::memcpy(bytes, &first, 4);
    std::memcpy(bytes + 4, &second, 4);
    std::memcpy(bytes + 8, &third, 4);
}
