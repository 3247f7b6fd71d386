#include "DecisionTrace.h"

#include "Diffusion.h"
#include "GreyRule.h"
#include "PixelColorDiffusion.h"
#include "PlainPixelColors.h"

#include "platform/graphics/foundation/Cancellation.h"
#include "platform/graphics/foundation/CheckedSize.h"

#include <utility>

namespace {

void GreyRow(const TBitmap& rgb, int y, std::vector<int>& values)
{
    const std::uint8_t* const row = rgb.ConstScanLine(y);
    for (int x = 0; x < rgb.Width(); ++x) {
        const std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
        values[static_cast<std::size_t>(x)] = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
    }
}

// The matrix command's diffusion on two plain rows instead of InMatrix and
// OutMatrix: the same threshold, shares and order, so every cell takes the
// same values. Runs rows [first, last]; row first starts as start, or as its
// greys. rowStarts(y, values) is called as each row comes up, decided(x, y,
// value, decision) for each pixel.
template <class RowStarts, class Decided>
void DiffuseMatrixRows(const TBitmap& rgb, int first, int last, const std::int16_t* start, RowStarts rowStarts,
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
            const auto at = [](std::vector<int>& cells, int i) -> int& { return cells[static_cast<std::size_t>(i)]; };
            if (x + 1 < width) at(row, x + 1) = ShareRule(at(row, x + 1), DiffusionWeights.right, error);
            if (!hasBelow) continue;
            if (x > 0) at(below, x - 1) = ShareRule(at(below, x - 1), DiffusionWeights.lowerLeft, error);
            at(below, x) = ShareRule(at(below, x), DiffusionWeights.below, error);
            if (x + 1 < width) at(below, x + 1) = ShareRule(at(below, x + 1), DiffusionWeights.lowerRight, error);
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

} // namespace

MemoryNeed DecisionTraceNeed(std::int64_t width, std::int64_t height)
{
    const std::int64_t checkpointRows = (height + DecisionCheckpointSpacing - 1) / DecisionCheckpointSpacing;
    return MemoryNeed()
        .AddBitmap(width, height, 24)
        .AddPerPixel(width, checkpointRows, sizeof(std::int16_t) + sizeof(TColor));
}

DecisionTrace::DecisionTrace(const TBitmap& source, WrapObservation* wraps)
{
    if (wraps) *wraps = WrapObservation{};
    if (source.Empty()) return;
    auto rgb = std::make_shared<TBitmap>();
    rgb->Assign(source);
    rgb->ConvertTo24Bit();
    width_ = rgb->Width();
    height_ = rgb->Height();
    source_ = rgb;

    const std::size_t checkpoints =
        static_cast<std::size_t>((height_ + DecisionCheckpointSpacing - 1) / DecisionCheckpointSpacing);
    matrixRows_.reserve(RequireSize(static_cast<std::int64_t>(checkpoints), width_));
    DiffuseMatrixRows(
        *rgb, 0, height_ - 1, nullptr,
        [&](int y, const std::vector<int>& row) {
            if (y % DecisionCheckpointSpacing == 0) matrixRows_.insert(matrixRows_.end(), row.begin(), row.end());
        },
        [](int, int, int, Decision) {});

    // The wrap observation's run keeps the pixel-colour checkpoints as it goes.
    WrapObservation observed = ObserveWraps(*rgb, &pixelColorRows_);
    if (wraps) *wraps = std::move(observed);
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
    DiffuseMatrixRows(
        *source_, first, y, start, [](int, const std::vector<int>&) {},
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
    PlainPixelColors<OnePixelWatcher> pixels(*source_, first, y - first + 1, watcher, start);
    DiffuseOnPixelColors(pixels);
    return watcher.seen;
}

DecisionsAtPixel DecisionTrace::At(int x, int y) const
{
    DecisionsAtPixel at;
    at.x = x;
    at.y = y;
    const std::uint8_t* const pixel = source_->ConstScanLine(y) + 3 * static_cast<std::size_t>(x);
    at.blue = pixel[0];
    at.green = pixel[1];
    at.red = pixel[2];
    at.grey = GreyValue(at.red, at.green, at.blue);
    at.matrix = MatrixAt(x, y);
    at.pixelColor = PixelColorAt(x, y);
    return at;
}
