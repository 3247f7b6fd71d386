// Where the pixel-colour halftone's shares overran the red byte. A share
// inside the picture reads the neighbour's packed colour (`before`) and
// computes `after` by the share rule; it
//   carried   when after >> 8 is greater than before >> 8 (red went past 255
//             into green),
//   borrowed  when after >> 8 is smaller and after is not negative (red went
//             below 0 and took from green),
//   made a negative colour when after is negative (stored black, 0).
// Every share aimed inside the picture counts, a zero share too; shares
// aimed outside it do not.
//
// The command itself is not watched: the observation runs the same
// diffusion once more, a band of rows at a time as the command does
// (BandDiffusion.h), classifying every share as it goes; the plain pass on a
// two-row stand-in (PlainPixelColors.h) is its reference in the tests and
// replays single pixels for the decision trace.
#pragma once

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/foundation/Colors.h"
#include "platform/graphics/foundation/MemoryBudget.h"

#include <cstdint>
#include <vector>

enum class WrapKind : std::uint8_t { None = 0, Carried = 1, Borrowed = 2, Negative = 4 };

constexpr WrapKind ClassifyShare(TColor before, TColor after) noexcept
{
    if (after < 0) return WrapKind::Negative;
    if ((after >> 8) > (before >> 8)) return WrapKind::Carried;
    if ((after >> 8) < (before >> 8)) return WrapKind::Borrowed;
    return WrapKind::None;
}

// Counts of one run, or of what one pixel received.
struct WrapCounts {
    std::int64_t shares = 0; // shares aimed inside the picture
    std::int64_t carried = 0;
    std::int64_t borrowed = 0;
    std::int64_t negative = 0;

    void Add(WrapKind kind) noexcept
    {
        ++shares;
        carried += kind == WrapKind::Carried;
        borrowed += kind == WrapKind::Borrowed;
        negative += kind == WrapKind::Negative;
    }
    friend bool operator==(const WrapCounts&, const WrapCounts&) = default;
};

// A pixel's marks: the WrapKind bits of every share it received, or'ed.
using WrapMarks = std::uint8_t;

constexpr bool HasMark(WrapMarks marks, WrapKind kind) noexcept
{
    return (marks & static_cast<WrapMarks>(kind)) != 0;
}

struct WrapObservation {
    int width = 0, height = 0;
    WrapCounts counts;
    // Pixels that received at least one share of each kind.
    std::int64_t pixelsCarried = 0, pixelsBorrowed = 0, pixelsNegative = 0;
    // One WrapMarks per pixel, row by row (width x height); empty for an
    // empty picture.
    std::vector<WrapMarks> marks;

    WrapMarks MarksAt(int x, int y) const noexcept
    {
        return marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Memory the observation keeps for each pixel of the picture, in bytes (the
// marks); the pass itself needs two rows besides.
inline constexpr std::uint64_t WrapObservationBytesPerPixel = sizeof(WrapMarks);

// The packed colours of every CheckpointSpacing-th row as the pixel-colour
// diffusion found them when it came to that row: what a replay of a few rows
// starts from (DecisionTrace.h).
struct PixelColorCheckpoints {
    static constexpr int Spacing = 32;
    int width = 0;
    std::vector<TColor> rows; // row k x Spacing at [k x width, (k + 1) x width)
};

// Runs the pixel-colour diffusion on source (any depth; the command's grey
// values, as its frame makes them) and observes every share. Keeps the row
// checkpoints too when checkpoints is given. Cost: about as much as the
// command itself (bench/HalftoneBench); memory: the marks, a few bands of
// rows (and the checkpoints). It touches none of the commands' program-wide
// state, so it may run on another thread while they run; it only reads
// source, a row at a time, so other threads may read it meanwhile.
WrapObservation ObserveWraps(const TBitmap& source, PixelColorCheckpoints* checkpoints = nullptr);

// What ObserveWraps allocates for a width x height source: the marks it
// keeps and the pass's own rows (PixelColorPassNeed).
MemoryNeed WrapObservationNeed(std::int64_t width, std::int64_t height);

// The pass under ObserveWraps and the decision trace: the pixel-colour
// diffusion over rows 0 .. rows - 1 of source, which fills observation (the
// marks and counts of those rows) and checkpoints, each when given.
void RunPixelColorPass(const TBitmap& source, int rows, WrapObservation* observation,
                       PixelColorCheckpoints* checkpoints);

// What the pass allocates for rows of width pixels besides what it fills: a
// few bands of rows, a helper thread, a row or two of the source converted.
MemoryNeed PixelColorPassNeed(std::int64_t width, std::int64_t height);

// Sets the pixel counts from the marks.
void CountMarkedPixels(WrapObservation& observation);
