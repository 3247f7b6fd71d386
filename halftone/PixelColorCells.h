// The pixel-colour diffusion on 16-bit cells instead of whole packed colours,
// for the passes that run it a band of rows at a time (BandDiffusion.h).
//
// The decision reads only the red byte, and a share only ever adds to the
// whole packed colour a whole number between -56 and 56 (floor(k x error /
// 16), the error within -126..128). So what a pixel's decision sees depends on
// its red byte and on one more thing: whether its green and blue bytes are
// both 0, for then a share that takes red below 0 gives a negative colour,
// which is stored black (0), instead of borrowing from green. A pixel takes at
// most four shares, and each moves green-and-blue by at most one, so counting
// green-and-blue only up to UpperCap (4) tells every such case apart:
//
//   cell = red + 256 x min(green + 256 x blue, UpperCap)
//
// and a share turns a cell c into max(0, c + floor(k x error / 16)), exactly
// as the packed colour turns into its stored value (a sum that is negative
// before truncation stores black, a zero one too). Shares never take a cell
// of grey g >= 1 near 0, and no colour the grey pass leaves can reach
// 0xFFFFFF, so the cell and the colour stay in step: colour = cell + 256 x
// (green-and-blue of the grey - UpperCap) when g >= 1, colour = cell for g = 0.
// The plain, whole-colour pass (PixelColorDiffusion.h) is this one's reference
// in the tests.
#pragma once

#include "Diffusion.h"

#include "platform/graphics/foundation/Colors.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using PixelColorCell = std::int16_t;

inline constexpr int UpperCap = 4;
inline constexpr int RedBits = 8;
inline constexpr int RedMask = 0xFF;

// A pixel receives one share from each neighbour, and a share moves
// green-and-blue by at most one: floor(k x error / 16) lies within a byte.
static_assert(UpperCap >= static_cast<int>(DiffusionNeighbours.size()), "a pixel takes at most UpperCap shares");
static_assert(MaxShare / WeightDenominator + 1 < 1 << RedBits, "a share moves the red byte by less than a whole byte");
// The largest cell, a pixel of grey 255 that took every share at its largest,
// and the sum before the shift stay inside the cells.
static_assert((1 << RedBits) - 1 + (UpperCap << RedBits) + UpperCap * (MaxShare / WeightDenominator + 1) <=
              std::numeric_limits<PixelColorCell>::max());

// The cell of a pixel that holds grey value g in all three bytes.
constexpr PixelColorCell PixelColorCellOfGrey(int grey) noexcept
{
    return static_cast<PixelColorCell>(grey == 0 ? 0 : grey + (UpperCap << RedBits));
}

// The packed colour a cell stands for, given the pixel's grey value.
constexpr TColor PixelColorOfCell(int cell, int grey) noexcept
{
    const TColor greyColor = static_cast<TColor>(grey) * 0x010101;
    return grey == 0 ? cell : cell + greyColor - PixelColorCellOfGrey(grey);
}

// A share: the stored value of trunc(colour + k x error / 16), on cells.
constexpr int PixelColorShare(int cell, DiffusionWeight weight, int error) noexcept
{
    return std::max(0, cell + (weight.sixteenths * error >> WeightShift));
}

// The decision on the red byte, and its error.
constexpr Decision DecideOnRed(int cell) noexcept
{
    return Threshold(cell & RedMask);
}
