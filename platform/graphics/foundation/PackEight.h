// Eight one-bit answers, one a byte, into the byte of a two-colour bitmap's
// row: the first in the highest bit. The one packing of the diffusion's
// decisions, the halftones' results and the 1-bit writers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Bytes eight[0..7], each answering by its lowest bit (a decision's 255 or 0,
// a comparison's all-ones or 0), packed. The bytes are copied into an integer
// and masked there: the same in every compiler and on every target (clang 14
// compiling for WebAssembly's vectors never finishes on the masked 8-byte
// vector copied whole into an integer).
[[gnu::always_inline]] inline std::uint8_t PackEight(const void* eight)
{
    std::uint64_t lanes;
    std::memcpy(&lanes, eight, sizeof lanes);
    if constexpr (std::endian::native == std::endian::big) lanes = __builtin_bswap64(lanes); // eight[i] at byte i
    lanes &= 0x0101010101010101u; // 0 or 1 in each byte, the first answer's lowest
    // Byte i of lanes lands on bit 7 - i of the top byte, without carries.
    return static_cast<std::uint8_t>((lanes * 0x8040201008040201u) >> 56);
}
