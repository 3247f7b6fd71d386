#include "DecisionTrace.h"

#include "BandDiffusion.h"
#include "Diffusion.h"
#include "GreyRow.h"
#include "GreyRule.h"
#include "PixelColorDiffusion.h"
#include "PlainPixelColors.h"
#include "SourceRows.h"

#include "platform/graphics/foundation/Cancellation.h"
#include "platform/graphics/foundation/CheckedSize.h"

#include <algorithm>
#include <utility>

namespace {

void GreyRow(const SourceRows& rgb, int y, std::vector<int>& values)
{
    const std::uint8_t* const row = rgb.Row(y, 0);
    for (int x = 0; x < rgb.Width(); ++x) {
        const std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
        values[static_cast<std::size_t>(x)] = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
    }
}

// The matrix command's diffusion on two plain rows instead of InMatrix and
// OutMatrix, for a replay of a few rows: the same threshold, shares and
// order, so every cell takes the same values. Runs rows [first, last]; row
// first starts as start, or as its greys. rowStarts(y, values) is called as
// each row comes up, decided(x, y, value, decision) for each pixel.
template <class RowStarts, class Decided>
void DiffuseMatrixRows(const SourceRows& rgb, int first, int last, const std::int16_t* start, RowStarts rowStarts,
                       Decided decided)
{
    const int width = rgb.Width(), height = rgb.Height();
    std::vector<int> row(static_cast<std::size_t>(width)), below(static_cast<std::size_t>(width));
    if (start)
        row.assign(start, start + width);
    else
        GreyRow(rgb, first, row);
    for (int y = first; y <= last; ++y) {
        StopIfCancelled();
        rowStarts(y, row);
        const bool hasBelow = y + 1 < height;
        if (hasBelow) GreyRow(rgb, y + 1, below);
        for (int x = 0; x < width; ++x) {
            const int value = row[static_cast<std::size_t>(x)];
            const Decision decision = Threshold(value);
            decided(x, y, value, decision);
            const int error = decision.error;
            for (const DiffusionNeighbour& n : DiffusionNeighbours) {
                const int to = x + n.dx;
                if (to < 0 || to >= width || (n.dy > 0 && !hasBelow)) continue; // a share aimed outside is lost
                int& cell = (n.dy == 0 ? row : below)[static_cast<std::size_t>(to)];
                cell = ShareRule(cell, n.weight, error);
            }
        }
        std::swap(row, below);
    }
}

// Watches one pixel of a replay.
class OnePixelWatcher : public PixelColorWatcherBase {
public:
    OnePixelWatcher(int x, int y)
        : x_(x)
        , y_(y)
    {
    }
    void Share(int x, int y, TColor before, TColor after) noexcept
    {
        if (x == x_ && y == y_) seen.received.Add(ClassifyShare(before, after));
    }
    void Decides(int x, int y, TColor color) noexcept
    {
        if (x != x_ || y != y_) return;
        seen.color = color;
        seen.red = color & 0xFF;
        const Decision decision = Threshold(seen.red);
        seen.white = decision.white;
        seen.error = decision.error;
    }
    PixelColorDecisionSeen seen;

private:
    int x_, y_;
};

// Feeds the matrix command's diffusion the source's grey values, band by
// band, into rows of its own (never InMatrix), and keeps each band's first
// row as the diffusion comes to it.
class MatrixCheckpointRows final : public RowSteps {
public:
    MatrixCheckpointRows(const SourceRows& rows, BandRing& ring, std::vector<std::int16_t>& checkpoints)
        : rows_(rows)
        , ring_(ring)
        , checkpoints_(checkpoints)
    {
    }
    void PrepareRows(int first, int end, bool onCommandsThread) override
    {
        const int reader = onCommandsThread ? 0 : 1;
        for (int y = first; y < end; ++y) WriteGreyCells(rows_.Row(y, reader), ring_.In(y), rows_.Width());
    }
    void BandStarts(int first) override
    {
        const InMatrixCell* const cells = ring_.In(first);
        checkpoints_.insert(checkpoints_.end(), cells, cells + rows_.Width());
    }
    void FinishRows(int, int) override { }

private:
    const SourceRows& rows_;
    BandRing& ring_;
    std::vector<std::int16_t>& checkpoints_;
};

static_assert(DecisionCheckpointSpacing == BandRows, "a checkpoint is the first row of each band");

std::size_t CheckpointRows(int rows)
{
    return static_cast<std::size_t>((rows + DecisionCheckpointSpacing - 1) / DecisionCheckpointSpacing);
}

} // namespace

MemoryNeed DecisionTraceNeed(std::int64_t width, std::int64_t height)
{
    const std::int64_t checkpointRows = (height + DecisionCheckpointSpacing - 1) / DecisionCheckpointSpacing;
    // The matrix pass runs first and lets go of its rows; the pixel-colour
    // pass's are as large. A look-up replays on two rows of each kind and
    // reads the source through rows of its own.
    return MemoryNeed()
        .AddPerPixel(width, checkpointRows, sizeof(std::int16_t) + sizeof(TColor))
        .Add(PixelColorPassNeed(width, height))
        .AddPerPixel(width, 2, sizeof(int) + sizeof(TColor))
        .Add(SourceRows::Need(width))
        .Add(SourceRows::Need(width));
}

DecisionTrace::DecisionTrace(const TBitmap& source, WrapObservation* wraps)
{
    if (wraps) *wraps = WrapObservation{};
    Trace(source, source.Height(), wraps);
}

DecisionTrace DecisionTrace::UpToRow(const TBitmap& source, int lastRow, WrapObservation* wraps)
{
    DecisionTrace trace;
    if (wraps) *wraps = WrapObservation{};
    trace.Trace(source, std::clamp(lastRow + 1, 0, source.Height()), wraps);
    return trace;
}

void DecisionTrace::Trace(const TBitmap& source, int rows, WrapObservation* wraps)
{
    if (source.Empty() || rows <= 0) return;
    auto shared = std::make_shared<TBitmap>();
    shared->Assign(source);
    source_ = shared;
    width_ = source.Width();
    height_ = rows;

    matrixRows_.reserve(RequireSize(static_cast<std::int64_t>(CheckpointRows(rows)), width_));
    {
        const SourceRows sourceRows(*source_);
        BandRing ring(width_);
        MatrixCheckpointRows steps(sourceRows, ring, matrixRows_);
        DiffuseInBands(DiffusionRule::Matrix, width_, rows, ring, steps);
    }
    // The wrap observation's pass keeps the pixel-colour checkpoints as it goes.
    RunPixelColorPass(*source_, rows, wraps, &pixelColorRows_);
}

const std::int16_t* DecisionTrace::MatrixCheckpoint(int y) const noexcept
{
    return matrixRows_.data() +
        static_cast<std::size_t>(y / DecisionCheckpointSpacing) * static_cast<std::size_t>(width_);
}

const TColor* DecisionTrace::PixelColorCheckpoint(int y) const noexcept
{
    return pixelColorRows_.rows.data() +
        static_cast<std::size_t>(y / DecisionCheckpointSpacing) * static_cast<std::size_t>(width_);
}

MatrixDecisionSeen DecisionTrace::MatrixAt(int x, int y) const
{
    const int first = y / DecisionCheckpointSpacing * DecisionCheckpointSpacing;
    const std::int16_t* const start = matrixRows_.data() +
        static_cast<std::size_t>(first / DecisionCheckpointSpacing) * static_cast<std::size_t>(width_);
    MatrixDecisionSeen seen;
    const SourceRows rows(*source_);
    DiffuseMatrixRows(
        rows, first, y, start, [](int, const std::vector<int>&) {},
        [&](int px, int py, int value, Decision decision) {
            if (px == x && py == y) seen = {value, decision.white, decision.error};
        });
    return seen;
}

PixelColorDecisionSeen DecisionTrace::PixelColorAt(int x, int y) const
{
    // The replay starts at least one row above y, so that it sees every share
    // the pixel receives; row 0 receives none from above.
    const int first = y == 0 ? 0 : (y - 1) / DecisionCheckpointSpacing * DecisionCheckpointSpacing;
    const TColor* const start = pixelColorRows_.rows.data() +
        static_cast<std::size_t>(first / DecisionCheckpointSpacing) * static_cast<std::size_t>(width_);
    OnePixelWatcher watcher(x, y - first);
    const SourceRows rows(*source_);
    PlainPixelColors<OnePixelWatcher> pixels(rows, first, y - first + 1, watcher, start);
    DiffuseOnPixelColors(pixels);
    return watcher.seen;
}

DecisionsAtPixel DecisionTrace::At(int x, int y) const
{
    DecisionsAtPixel at;
    at.x = x;
    at.y = y;
    const SourceRows rows(*source_);
    const std::uint8_t* const pixel = rows.Row(y, 0) + 3 * static_cast<std::size_t>(x);
    at.blue = pixel[0];
    at.green = pixel[1];
    at.red = pixel[2];
    at.grey = GreyValue(at.red, at.green, at.blue);
    at.matrix = MatrixAt(x, y);
    at.pixelColor = PixelColorAt(x, y);
    return at;
}
