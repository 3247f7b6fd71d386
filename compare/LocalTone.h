// Local tone: a picture's values in [0, 1] (a halftone: white 1, black 0; the
// original: its grey value by the commands' grey rule / 255) smoothed by a
// Gaussian of sigma LocalToneSigma pixels, cut at LocalToneRadius (3 sigma),
// and renormalised at the picture's edges over the taps that fall inside it,
// so that a flat picture stays flat up to its border. The tone map, the tone
// errors and the worst spot all use this one definition.
//
// The Gaussian is separable and its taps are whole numbers (LocalToneTaps),
// so every sum is an exact integer: the same in every build, for every order
// or width of vector the compiler picks and for any split of the rows between
// threads. Only the last step, the sum divided by the weights of the taps
// inside and the full level, is a floating-point division, one per pixel.
// Because the picture is a rectangle, the weight inside is the product of the
// row's and the column's.
//
// A halftone is smoothed across straight from its packed bits, a byte of
// eight pixels at a time through a table (LocalTone.cpp); other levels tap by
// tap. The plain version of the same sum, tap by tap over the square, is the
// tests' reference (LocalToneTest).
#pragma once

#include "platform/graphics/foundation/Cancellation.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

inline constexpr int LocalToneSigma = 4;                   // pixels
inline constexpr int LocalToneRadius = 3 * LocalToneSigma; // 12: the taps reach 3 sigma either way

// Tap i (0 .. radius) of the Gaussian: round(4096 exp(-i^2 / (2 sigma^2))).
inline constexpr std::array<std::int32_t, LocalToneRadius + 1> LocalToneTaps{4096, 3970, 3615, 3092, 2484, 1875, 1330,
                                                                             886,  554,  326,  180,  93,   46};

namespace local_tone_detail {

inline constexpr int Span = 2 * LocalToneRadius + 1; // rows a pixel's sum reaches

constexpr std::int64_t TapSum()
{
    std::int64_t sum = LocalToneTaps[0];
    for (int i = 1; i <= LocalToneRadius; ++i) sum += 2 * LocalToneTaps[static_cast<std::size_t>(i)];
    return sum;
}

// The sum of the taps of a line of `length` pixels that land inside it, for
// each position.
std::vector<std::int64_t> InsideWeights(int length);

// Levels of one row (width of them, between LocalToneRadius zeros either
// side) smoothed across into out.
void SmoothAcross(const std::int32_t* levels, int width, std::int32_t* out);

// Row y of a halftone, or of the difference minuend - subtrahend of two,
// smoothed across straight from the packed bits. Writes the row's width
// rounded up to 8 values (RowStride).
class PackedRowsAcross {
public:
    PackedRowsAcross(const OneBitPicture& minuend, const OneBitPicture* subtrahend);
    void operator()(int y, std::int32_t* out);
    static std::size_t RowStride(int width) { return (static_cast<std::size_t>(width) + 7) / 8 * 8; }

private:
    const OneBitPicture& minuend_;
    const OneBitPicture* subtrahend_;
    std::vector<std::uint8_t> minuendBytes_, subtrahendBytes_; // a row between zero bytes
};

// The pass down: sums[x] = the taps times rows[0 .. Span - 1][x], rows[k]
// being the row LocalToneRadius - k above the pixel's, smoothed across.
void SumDown(const std::int32_t* const* rows, std::size_t width, std::int32_t* sums);
void SumDown(const std::int32_t* const* rows, std::size_t width, double* sums);
// The same for two rows, one below the other, from rows[0 .. Span]: each
// row smoothed across is read once for both.
void SumDownTwo(const std::int32_t* const* rows, std::size_t width, std::int32_t* upper, std::int32_t* lower);
void SumDownTwo(const std::int32_t* const* rows, std::size_t width, double* upper, double* lower);

// tone[x] = sums[x] / (weightX[x] x rowWeight).
void DivideByWeights(const std::int32_t* sums, const double* weightX, double rowWeight, std::size_t width,
                     double* tone);
void DivideByWeights(const double* sums, const double* weightX, double rowWeight, std::size_t width, double* tone);

// Rows first .. last - 1 of the local tone of a picture width x height
// whose rows smoothed across come from across(y, out) (out has
// PackedRowsAcross::RowStride(width) places): rowTone(y, tone) for each, in
// order. Sum holds a sum down. Memory: Span + 1 rows.
template <class Sum, class Across, class RowTone>
void SmoothRows(int width, int height, int first, int last, double fullLevel, Across&& across, RowTone&& rowTone)
{
    constexpr int r = LocalToneRadius;
    const auto w = static_cast<std::size_t>(width);
    const std::size_t stride = PackedRowsAcross::RowStride(width);
    const std::vector<std::int64_t> weightY = InsideWeights(height);
    std::vector<double> weightX(w);
    {
        const std::vector<std::int64_t> whole = InsideWeights(width);
        std::transform(whole.begin(), whole.end(), weightX.begin(),
                       [](std::int64_t v) { return static_cast<double>(v); });
    }
    constexpr int ringRows = Span + 1;                 // the rows two rows below each other reach
    std::vector<std::int32_t> ring(ringRows * stride); // rows smoothed across, by row % ringRows
    const std::vector<std::int32_t> zeros(stride, 0);  // rows outside the picture
    std::vector<Sum> upper(w), lower(w);
    std::vector<double> upperTone(w), lowerTone(w);
    const auto slot = [&](int y) { return ring.data() + static_cast<std::size_t>(y % ringRows) * stride; };
    const auto rowWeight = [&](int y) { return static_cast<double>(weightY[static_cast<std::size_t>(y)]) * fullLevel; };

    int acrossEnd = std::max(0, first - r); // rows smoothed across so far end here
    for (int y = first; y < last; y += 2) {
        StopIfCancelled();
        const bool two = y + 1 < last;
        for (const int end = std::min(y + r + (two ? 2 : 1), height); acrossEnd < end; ++acrossEnd)
            across(acrossEnd, slot(acrossEnd));
        const std::int32_t* rows[ringRows];
        for (int k = 0; k < ringRows; ++k) {
            const int row = y - r + k;
            rows[k] = row < 0 || row >= height ? zeros.data() : slot(row);
        }
        if (!two) {
            SumDown(rows, w, upper.data());
            DivideByWeights(upper.data(), weightX.data(), rowWeight(y), w, upperTone.data());
            rowTone(y, static_cast<const std::vector<double>&>(upperTone));
            continue;
        }
        SumDownTwo(rows, w, upper.data(), lower.data());
        DivideByWeights(upper.data(), weightX.data(), rowWeight(y), w, upperTone.data());
        rowTone(y, static_cast<const std::vector<double>&>(upperTone));
        DivideByWeights(lower.data(), weightX.data(), rowWeight(y + 1), w, lowerTone.data());
        rowTone(y + 1, static_cast<const std::vector<double>&>(lowerTone));
    }
}

// Runs band(first, last) for `bands` bands of rows of nearly equal height
// covering 0 .. height - 1, the first band on this thread and each other on
// its own; returns when all are done (rethrowing the first band's failure, or
// else another's).
void ForEachBand(int height, int bands, const std::function<void(int first, int last)>& band);

} // namespace local_tone_detail

// Smooths a picture of whole-number levels, -maxLevel .. maxLevel, whose full
// tone is fullLevel: rowLevels(y, levels) writes row y's width levels;
// rowTone(y, tone) then takes row y's local tone, tone[x] = the smoothed level
// / fullLevel, for y from 0 in order. Memory: 2 radius + 1 rows.
template <std::int32_t maxLevel, class RowLevels, class RowTone>
void ForEachLocalToneRow(int width, int height, double fullLevel, RowLevels rowLevels, RowTone rowTone)
{
    using namespace local_tone_detail;
    // Across a row the sum is at most maxLevel x TapSum (in 32 bits for any
    // level of a byte); down the columns TapSum times that: in 32 bits for a
    // halftone's levels, else in a double, which holds every whole number
    // below 2^53 exactly, so the sum is still exact in any order.
    static_assert(maxLevel * TapSum() < (std::int64_t{1} << 31));
    static_assert(maxLevel * TapSum() * TapSum() < (std::int64_t{1} << 53));
    using Sum = std::conditional_t<(maxLevel * TapSum() * TapSum() < (std::int64_t{1} << 31)), std::int32_t, double>;
    if (width <= 0 || height <= 0) return;
    std::vector<std::int32_t> padded(static_cast<std::size_t>(width) + 2 * LocalToneRadius, 0); // levels between zeros
    SmoothRows<Sum>(
        width, height, 0, height, fullLevel,
        [&](int y, std::int32_t* out) {
            rowLevels(y, padded.data() + LocalToneRadius);
            SmoothAcross(padded.data() + LocalToneRadius, width, out);
        },
        rowTone);
}

// Levels of one row, unpacked from a halftone: white 1, black 0.
inline void UnpackWhite(const OneBitPicture& halftone, int y, std::int32_t* levels)
{
    const std::uint8_t* const row = halftone.Row(y);
    for (int x = 0; x < halftone.Width(); ++x) levels[x] = (row[static_cast<std::size_t>(x) >> 3] >> (7 - (x & 7))) & 1;
}

// The local tone of one halftone.
template <class RowTone>
void ForEachHalftoneToneRow(const OneBitPicture& halftone, RowTone rowTone)
{
    if (halftone.Empty()) return;
    local_tone_detail::SmoothRows<std::int32_t>(halftone.Width(), halftone.Height(), 0, halftone.Height(), 1.0,
                                                local_tone_detail::PackedRowsAcross(halftone, nullptr), rowTone);
}

// The local tone of `minuend` minus that of `subtrahend` (same size), in
// `bands` bands of rows on as many threads: rowTone(y, tone) is called for
// the rows of each band in order, for different bands at the same time. The
// values are the same for any number of bands.
template <class RowTone>
void ForEachLocalToneDifferenceRowInBands(const OneBitPicture& subtrahend, const OneBitPicture& minuend, int bands,
                                          RowTone rowTone)
{
    using namespace local_tone_detail;
    if (subtrahend.Empty()) return;
    const int width = subtrahend.Width(), height = subtrahend.Height();
    ForEachBand(height, bands, [&](int first, int last) {
        SmoothRows<std::int32_t>(width, height, first, last, 1.0, PackedRowsAcross(minuend, &subtrahend), rowTone);
    });
}

// The local tone of `minuend` minus that of `subtrahend` (same size), row by
// row from the top on this thread.
template <class RowTone>
void ForEachLocalToneDifferenceRow(const OneBitPicture& subtrahend, const OneBitPicture& minuend, RowTone rowTone)
{
    if (subtrahend.Empty()) return;
    local_tone_detail::SmoothRows<std::int32_t>(subtrahend.Width(), subtrahend.Height(), 0, subtrahend.Height(), 1.0,
                                                local_tone_detail::PackedRowsAcross(minuend, &subtrahend), rowTone);
}

// How many bands (threads) the smoothing of a picture width x height is worth
// on this machine: one per processor, each band at least LocalToneBandRows
// rows, and one for a small picture.
inline constexpr int LocalToneBandRows = 128;
int LocalToneBands(int width, int height);
