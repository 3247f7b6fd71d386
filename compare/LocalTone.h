// Local tone: a picture's values in [0, 1] (a halftone: white 1, black 0; the
// original: its grey value by the commands' grey rule / 255) smoothed by a
// Gaussian of sigma LocalToneSigma pixels, cut at LocalToneRadius (3 sigma),
// and renormalised at the picture's edges over the taps that fall inside it,
// so that a flat picture stays flat up to its border. The tone map, the tone
// errors and the worst spot all use this one definition.
//
// The Gaussian is separable and its taps are whole numbers (LocalToneTaps),
// so every sum is an exact integer: the same in every build and for every
// order or width of vector the compiler picks. Only the last step, the sum
// divided by the weights of the taps inside and the full level, is a
// floating-point division, one per pixel. Because the picture is a rectangle,
// the weight inside is the product of the row's and the column's.
//
// The plain version of the same sum, tap by tap over the square, is the
// tests' reference (LocalToneTest).
#pragma once

#include "platform/graphics/picture/OneBitPicture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

inline constexpr int LocalToneSigma = 4;                   // pixels
inline constexpr int LocalToneRadius = 3 * LocalToneSigma;  // 12: the taps reach 3 sigma either way

// Tap i (0 .. radius) of the Gaussian: round(4096 exp(-i^2 / (2 sigma^2))).
inline constexpr std::array<std::int32_t, LocalToneRadius + 1> LocalToneTaps{
    4096, 3970, 3615, 3092, 2484, 1875, 1330, 886, 554, 326, 180, 93, 46};

namespace local_tone_detail {

constexpr std::int64_t TapSum()
{
    std::int64_t sum = LocalToneTaps[0];
    for (int i = 1; i <= LocalToneRadius; ++i) sum += 2 * LocalToneTaps[static_cast<std::size_t>(i)];
    return sum;
}

// The sum of the taps of a line of `length` pixels that land inside it, for
// each position.
inline std::vector<std::int64_t> InsideWeights(int length)
{
    std::vector<std::int64_t> weights(static_cast<std::size_t>(length));
    for (int p = 0; p < length; ++p) {
        std::int64_t sum = 0;
        for (int i = -LocalToneRadius; i <= LocalToneRadius; ++i)
            if (p + i >= 0 && p + i < length) sum += LocalToneTaps[static_cast<std::size_t>(i < 0 ? -i : i)];
        weights[static_cast<std::size_t>(p)] = sum;
    }
    return weights;
}

} // namespace local_tone_detail

// Levels of one row, unpacked from a halftone: white 1, black 0.
inline void UnpackWhite(const OneBitPicture& halftone, int y, std::int32_t* levels)
{
    const std::uint8_t* const row = halftone.Row(y);
    for (int x = 0; x < halftone.Width(); ++x) levels[x] = (row[static_cast<std::size_t>(x) >> 3] >> (7 - (x & 7))) & 1;
}

// Smooths a picture of whole-number levels, -maxLevel .. maxLevel, whose full
// tone is fullLevel: rowLevels(y, levels) writes row y's width levels;
// rowTone(y, tone) then takes row y's local tone, tone[x] = the smoothed level
// / fullLevel, for y from 0 in order. Memory: 2 radius + 1 rows.
template <std::int32_t maxLevel, class RowLevels, class RowTone>
void ForEachLocalToneRow(int width, int height, double fullLevel, RowLevels rowLevels, RowTone rowTone)
{
    using namespace local_tone_detail;
    constexpr int r = LocalToneRadius, span = 2 * r + 1;
    // Across a row the sum is at most maxLevel x TapSum (in 32 bits for any
    // level of a byte); down the columns TapSum times that: in 32 bits for a
    // halftone's levels, else in a double, which holds every whole number
    // below 2^53 exactly, so the sum is still exact in any order.
    static_assert(maxLevel * TapSum() < (std::int64_t{1} << 31));
    static_assert(maxLevel * TapSum() * TapSum() < (std::int64_t{1} << 53));
    using Sum = std::conditional_t<(maxLevel * TapSum() * TapSum() < (std::int64_t{1} << 31)), std::int32_t, double>;
    if (width <= 0 || height <= 0) return;
    const auto w = static_cast<std::size_t>(width);

    const std::vector<std::int64_t> weightX = InsideWeights(width), weightY = InsideWeights(height);
    std::vector<std::int32_t> padded(w + 2 * r, 0);  // a row of levels between zeros
    std::vector<std::int32_t> ring(span * w);        // rows smoothed across, by row % span
    const std::vector<std::int32_t> zeros(w, 0);     // rows outside the picture
    std::vector<Sum> sums(w);
    std::vector<double> tone(w);

    const auto smoothAcross = [&](int y) {
        rowLevels(y, padded.data() + r);
        std::int32_t* const out = ring.data() + static_cast<std::size_t>(y % span) * w;
        const std::int32_t* const in = padded.data() + r;
        // Tap by tap over the whole row, so that the loop over x vectorises.
        for (std::size_t x = 0; x < w; ++x) out[x] = LocalToneTaps[0] * in[x];
        for (int i = 1; i <= r; ++i) {
            const std::int32_t tap = LocalToneTaps[static_cast<std::size_t>(i)];
            const std::int32_t* const left = in - i;
            const std::int32_t* const right = in + i;
            for (std::size_t x = 0; x < w; ++x) out[x] += tap * (left[x] + right[x]);
        }
    };
    const auto across = [&](int y) -> const std::int32_t* {
        if (y < 0 || y >= height) return zeros.data();
        return ring.data() + static_cast<std::size_t>(y % span) * w;
    };

    for (int y = 0; y < std::min(r, height); ++y) smoothAcross(y);
    for (int y = 0; y < height; ++y) {
        if (y + r < height) smoothAcross(y + r);
        const std::int32_t* const centre = across(y);
        for (std::size_t x = 0; x < w; ++x) sums[x] = static_cast<Sum>(LocalToneTaps[0]) * centre[x];
        for (int i = 1; i <= r; ++i) {
            const std::int32_t* const above = across(y - i);
            const std::int32_t* const below = across(y + i);
            const Sum tap = LocalToneTaps[static_cast<std::size_t>(i)];
            for (std::size_t x = 0; x < w; ++x) sums[x] += tap * (static_cast<Sum>(above[x]) + below[x]);
        }
        const double rowWeight = static_cast<double>(weightY[static_cast<std::size_t>(y)]) * fullLevel;
        for (std::size_t x = 0; x < w; ++x)
            tone[x] = static_cast<double>(sums[x]) / (static_cast<double>(weightX[x]) * rowWeight);
        rowTone(y, static_cast<const std::vector<double>&>(tone));
    }
}

// The local tone of one halftone.
template <class RowTone>
void ForEachHalftoneToneRow(const OneBitPicture& halftone, RowTone rowTone)
{
    ForEachLocalToneRow<1>(
        halftone.Width(), halftone.Height(), 1.0, [&](int y, std::int32_t* levels) { UnpackWhite(halftone, y, levels); },
        rowTone);
}

// The local tone of `minuend` minus that of `subtrahend` (same size).
template <class RowTone>
void ForEachLocalToneDifferenceRow(const OneBitPicture& subtrahend, const OneBitPicture& minuend, RowTone rowTone)
{
    std::vector<std::int32_t> other(static_cast<std::size_t>(subtrahend.Width()));
    ForEachLocalToneRow<1>(
        subtrahend.Width(), subtrahend.Height(), 1.0,
        [&](int y, std::int32_t* levels) {
            UnpackWhite(minuend, y, levels);
            UnpackWhite(subtrahend, y, other.data());
            for (std::size_t x = 0; x < other.size(); ++x) levels[x] -= other[x];
        },
        rowTone);
}
