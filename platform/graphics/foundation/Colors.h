// Packed colours: red + 256 * green + 65536 * blue, top byte 0. A negative
// value names a system colour by its low byte.
#pragma once

#include <cstdint>

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr std::uint32_t CLR_INVALID = 0xFFFFFFFFu;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnText = clSystemColor | 18;

// Number of entries of the system colour table that hold named colours.
inline constexpr int SystemColorCount = 31;

// The system colour table: indices 0 to 30 give the named system colours,
// every other index gives 0 (black).
std::uint32_t GetSysColor(int index) noexcept;

// A system colour (negative value) is replaced by its table entry; any other
// value passes unchanged.
inline TColor ColorToRGB(TColor color) noexcept
{
    return color < 0 ? static_cast<TColor>(GetSysColor(color & 0xFF)) : color;
}
