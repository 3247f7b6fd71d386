#include "DifferenceSpots.h"

#include "LocalTone.h"

#include "platform/graphics/foundation/CheckedSize.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <queue>

namespace {

constexpr int BlockSide = 8;

// A candidate: the largest |difference| of a block among the pixels that no
// spot had excluded when it was computed (after `spotsKnown` spots).
struct Candidate {
    double size;
    std::int64_t index; // y x width + x of the pixel
    int block;
    std::size_t spotsKnown;
    double difference;
};

// Larger first; for equal sizes the earlier pixel first.
struct LaterFirst {
    bool operator()(const Candidate& a, const Candidate& b) const
    {
        if (a.size != b.size) return a.size < b.size;
        return a.index > b.index;
    }
};

bool Excluded(int x, int y, const std::vector<ToneSpot>& spots)
{
    for (const ToneSpot& spot : spots)
        if (std::abs(x - spot.x) < SpotSeparation && std::abs(y - spot.y) < SpotSeparation) return true;
    return false;
}

// Whether a spot from spots[since] on excludes any pixel of the block whose
// top-left pixel is (left, upper).
bool CutsInto(const std::vector<ToneSpot>& spots, std::size_t since, int left, int upper)
{
    for (std::size_t s = since; s < spots.size(); ++s) {
        const ToneSpot& spot = spots[s];
        const bool acrossReach = spot.x - left > -SpotSeparation && spot.x - (left + BlockSide - 1) < SpotSeparation;
        const bool downReach = spot.y - upper > -SpotSeparation && spot.y - (upper + BlockSide - 1) < SpotSeparation;
        if (acrossReach && downReach) return true;
    }
    return false;
}

// The differences of one block, computed by the same whole-number sums as the
// smoothing pass (so to the last bit the same values), from the halftones
// around it.
class BlockDifferences {
public:
    BlockDifferences(const OneBitPicture& matrix, const OneBitPicture& pixelColor)
        : matrix_(matrix)
        , pixelColor_(pixelColor)
        , weightX_(local_tone_detail::InsideWeights(matrix.Width()))
        , weightY_(local_tone_detail::InsideWeights(matrix.Height()))
    {
    }

    double At(int x, int y) const
    {
        constexpr int r = LocalToneRadius;
        std::int64_t sum = 0;
        for (int j = -r; j <= r; ++j) {
            const int row = y + j;
            if (row < 0 || row >= matrix_.Height()) continue;
            std::int64_t across = 0;
            for (int i = -r; i <= r; ++i) {
                const int column = x + i;
                if (column < 0 || column >= matrix_.Width()) continue;
                across += LocalToneTaps[static_cast<std::size_t>(std::abs(i))] *
                    (int{pixelColor_.White(column, row)} - int{matrix_.White(column, row)});
            }
            sum += LocalToneTaps[static_cast<std::size_t>(std::abs(j))] * across;
        }
        // As the smoothing pass divides.
        return static_cast<double>(sum) /
            (static_cast<double>(weightX_[static_cast<std::size_t>(x)]) *
             (static_cast<double>(weightY_[static_cast<std::size_t>(y)]) * 1.0));
    }

private:
    const OneBitPicture& matrix_;
    const OneBitPicture& pixelColor_;
    std::vector<std::int64_t> weightX_, weightY_;
};

std::int64_t BlocksFor(std::int64_t side)
{
    return (side + BlockSide - 1) / BlockSide;
}

} // namespace

MemoryNeed DifferenceSpotsNeed(std::int64_t width, std::int64_t height)
{
    return MemoryNeed()
        .AddPerPixel(BlocksFor(width), BlocksFor(height), sizeof(Candidate))
        .AddPerPixel(BlocksFor(width), BlocksFor(height), sizeof(Candidate));
}

namespace {

// The first part of the search: the largest difference of each block, taken
// from the smoothing pass's rows as they come.
class BlockCandidates {
public:
    BlockCandidates(int width, int height)
        : width_(width)
        , blocksAcross_(static_cast<int>(BlocksFor(width)))
        , candidates_(RequireSize(blocksAcross_, BlocksFor(height)), Candidate{-1, 0, 0, 0, 0})
    {
    }
    void TakeRow(int y, const std::vector<double>& differences)
    {
        Candidate* const row =
            candidates_.data() + static_cast<std::size_t>(y / BlockSide) * static_cast<std::size_t>(blocksAcross_);
        for (int x = 0; x < width_; ++x) {
            const double difference = differences[static_cast<std::size_t>(x)];
            Candidate& best = row[x / BlockSide];
            if (std::abs(difference) > best.size)
                best = {std::abs(difference), static_cast<std::int64_t>(y) * width_ + x, 0, 0, difference};
        }
    }
    // The second part: the spots, one after another, each block recomputed
    // only when an earlier spot cuts into it.
    std::vector<ToneSpot> Search(const OneBitPicture& matrix, const OneBitPicture& pixelColor);

private:
    int width_, blocksAcross_;
    std::vector<Candidate> candidates_;
};

std::vector<ToneSpot> BlockCandidates::Search(const OneBitPicture& matrix, const OneBitPicture& pixelColor)
{
    std::vector<ToneSpot> spots;
    const int width = matrix.Width(), height = matrix.Height();
    std::priority_queue<Candidate, std::vector<Candidate>, LaterFirst> queue;
    for (std::size_t b = 0; b < candidates_.size(); ++b) {
        candidates_[b].block = static_cast<int>(b);
        if (candidates_[b].size > 0) queue.push(candidates_[b]);
    }

    const BlockDifferences differences(matrix, pixelColor);
    while (!queue.empty() && spots.size() < MaxDifferenceSpots) {
        const Candidate top = queue.top();
        queue.pop();
        if (top.spotsKnown == spots.size()) {
            spots.push_back({static_cast<int>(top.index % width), static_cast<int>(top.index / width), top.difference});
            continue; // the spot's own block lies wholly within its reach now
        }
        const int left = top.block % blocksAcross_ * BlockSide, upper = top.block / blocksAcross_ * BlockSide;
        if (!CutsInto(spots, top.spotsKnown, left, upper)) {
            Candidate same = top;
            same.spotsKnown = spots.size();
            queue.push(same);
            continue;
        }
        // Spots found since cut into this block: its best among the pixels
        // left, if any, goes back into the queue.
        Candidate fresh{-1, 0, top.block, spots.size(), 0};
        for (int y = upper; y < std::min(upper + BlockSide, height); ++y) {
            for (int x = left; x < std::min(left + BlockSide, width); ++x) {
                if (Excluded(x, y, spots)) continue;
                const double difference = differences.At(x, y);
                if (std::abs(difference) > fresh.size)
                    fresh = {std::abs(difference), static_cast<std::int64_t>(y) * width + x, top.block, spots.size(),
                             difference};
            }
        }
        if (fresh.size > 0) queue.push(fresh);
    }
    return spots;
}

} // namespace

std::vector<ToneSpot> FindDifferenceSpots(const OneBitPicture& matrix, const OneBitPicture& pixelColor)
{
    if (matrix.Empty()) return {};
    BlockCandidates candidates(matrix.Width(), matrix.Height());
    ForEachLocalToneDifferenceRow(
        matrix, pixelColor, [&](int y, const std::vector<double>& differences) { candidates.TakeRow(y, differences); });
    return candidates.Search(matrix, pixelColor);
}

ToneFindings MeasureToneFindings(const TBitmap& original, const OneBitPicture& matrix, const OneBitPicture& pixelColor)
{
    ToneFindings findings;
    if (original.Empty() || matrix.Empty()) return findings;
    BlockCandidates candidates(matrix.Width(), matrix.Height());
    findings.errors =
        MeasureToneErrors(original, matrix, pixelColor,
                          [&](int y, const std::vector<double>& differences) { candidates.TakeRow(y, differences); });
    findings.spots = candidates.Search(matrix, pixelColor);
    return findings;
}
