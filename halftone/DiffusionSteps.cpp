#include "DiffusionSteps.h"

#include "Diffusion.h"
#include "GreyRule.h"
#include "SourceRows.h"

#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <algorithm>
#include <array>

namespace {

int CheckpointAtOrAbove(int y)
{
    return y / DecisionCheckpointSpacing * DecisionCheckpointSpacing;
}

// The grey value of pixel x of a row of SourceRows (blue, green, red).
int GreyOf(const std::uint8_t* row, int x)
{
    const std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
    return GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
}

// Both diffusions on two plain rows each (the row in turn and the one below,
// all that a step reaches), from a checkpoint row onwards. A step does what
// the commands do at one pixel: the matrix command's threshold and shares on
// InMatrix values, the pixel-colour command's on whole packed colours, each
// written through ColorToRGB and kept to 24 bits as the canvas keeps it.
// The source is read as the commands read it once their frame has made it
// 24 bits per pixel, whatever depth it was loaded with.
class TwoDiffusions {
public:
    TwoDiffusions(const DecisionTrace& trace, int firstRow)
        : source_(trace.Source())
        , width_(trace.Width())
        , height_(trace.Height())
        , current_{0, firstRow}
    {
        for (int slot = 0; slot < 2; ++slot) {
            matrix_[slot].resize(static_cast<std::size_t>(width_));
            colors_[slot].resize(static_cast<std::size_t>(width_));
        }
        const std::int16_t* const cells = trace.MatrixCheckpoint(firstRow);
        const TColor* const colors = trace.PixelColorCheckpoint(firstRow);
        std::copy(cells, cells + width_, matrix_[firstRow & 1].begin());
        std::copy(colors, colors + width_, colors_[firstRow & 1].begin());
        if (firstRow + 1 < height_) FillWithGreys(firstRow + 1);
    }

    RasterPlace Current() const noexcept { return current_; }
    bool Done() const noexcept { return current_.y >= height_; }

    // Row y of the source as the commands read it, valid until the next
    // call of SourceRow or Step.
    const std::uint8_t* SourceRow(int y) const { return source_.Row(y, 0); }
    int Grey(RasterPlace p) const { return GreyOf(SourceRow(p.y), p.x); }

    // What a pixel not yet decided, in the row in turn or the one below,
    // holds now.
    int MatrixValue(RasterPlace p) const { return matrix_[p.y & 1][static_cast<std::size_t>(p.x)]; }
    TColor Color(RasterPlace p) const { return colors_[p.y & 1][static_cast<std::size_t>(p.x)]; }

    // Decides the pixel in turn and gives its shares. Watch has
    //   Decides(place, matrix value, matrix decision, packed colour, its decision)
    //   Gives(matrix share, pixel-colour share), once for each direction given.
    template <class Watch>
    void Step(Watch& watch)
    {
        const int x = current_.x, y = current_.y;
        int& cell = Matrix(x, y);
        TColor& color = Colors(x, y);
        const Decision matrix = Threshold(cell);
        const Decision pixelColor = Threshold(color & 0xFF);
        watch.Decides(current_, cell, matrix, color, pixelColor);
        cell = matrix.white ? WhiteLevel : 0;
        color = pixelColor.white ? clWhite : clBlack;
        for (const DiffusionNeighbour& target : DiffusionNeighbours) {
            if (x + target.dx < 0) continue; // no lower-left share at column 0
            const RasterPlace to{x + target.dx, y + target.dy};
            MatrixShare toCell{target.direction, to};
            PixelColorShare toColor{target.direction, to};
            if (to.x >= width_ || to.y >= height_) {
                toCell.outside = toColor.outside = true;
            } else {
                int& receiving = Matrix(to.x, to.y);
                toCell.before = receiving;
                toCell.after = receiving = ShareRule(receiving, target.weight, matrix.error);
                TColor& packed = Colors(to.x, to.y);
                toColor.before = packed;
                const TColor value = ShareRule(packed, target.weight, pixelColor.error);
                toColor.written = value;
                toColor.wrap = ClassifyShare(packed, value);
                toColor.after = packed = ColorToRGB(value) & 0xFFFFFF;
            }
            watch.Gives(toCell, toColor);
        }
        Advance();
    }

    // Decides the pixels of the row in turn from the one in turn up to
    // column until (at most the width), watched by nothing: each diffusion
    // in a loop of its own, in the same order as Step (the two share
    // nothing), which a compiler keeps tight.
    void SkipTo(int until) { SkipTo<false>(until, nullptr, nullptr); }

    // Decides the rest of the row in turn as SkipTo does, setting the bits
    // of the white pixels in matrixRow and pixelColorRow (a one-bit row of
    // each, the leftmost pixel in the high bit).
    void DecideRow(std::uint8_t* matrixRow, std::uint8_t* pixelColorRow)
    {
        SkipTo<true>(width_, matrixRow, pixelColorRow);
    }

private:
    template <bool Record>
    void SkipTo(int until, std::uint8_t* matrixRow, std::uint8_t* pixelColorRow)
    {
        const int y = current_.y, from = current_.x;
        until = std::min(until, width_);
        if (from >= until) return;
        const bool hasBelow = y + 1 < height_;
        int* const cells = matrix_[y & 1].data();
        int* const cellsBelow = matrix_[(y + 1) & 1].data();
        // A share aimed outside the picture is lost.
        const auto inside = [&](int x, const DiffusionNeighbour& n) {
            return x + n.dx >= 0 && x + n.dx < width_ && (n.dy == 0 || hasBelow);
        };
        for (int x = from; x < until; ++x) {
            const Decision decision = Threshold(cells[x]);
            if constexpr (Record)
                if (decision.white) matrixRow[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            for (const DiffusionNeighbour& n : DiffusionNeighbours) {
                if (!inside(x, n)) continue;
                int& receiving = (n.dy == 0 ? cells : cellsBelow)[x + n.dx];
                receiving = ShareRule(receiving, n.weight, decision.error);
            }
        }
        TColor* const colors = colors_[y & 1].data();
        TColor* const colorsBelow = colors_[(y + 1) & 1].data();
        for (int x = from; x < until; ++x) {
            const Decision decision = Threshold(colors[x] & 0xFF);
            if constexpr (Record)
                if (decision.white) pixelColorRow[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            for (const DiffusionNeighbour& n : DiffusionNeighbours) {
                if (!inside(x, n)) continue;
                TColor& receiving = (n.dy == 0 ? colors : colorsBelow)[x + n.dx];
                receiving = ColorToRGB(ShareRule(receiving, n.weight, decision.error)) & 0xFFFFFF;
            }
        }
        current_.x = until - 1;
        Advance();
    }

    int& Matrix(int x, int y) { return matrix_[y & 1][static_cast<std::size_t>(x)]; }
    TColor& Colors(int x, int y) { return colors_[y & 1][static_cast<std::size_t>(x)]; }

    void Advance()
    {
        if (++current_.x < width_) return;
        current_.x = 0;
        ++current_.y;
        // The row below comes into reach with its grey values.
        if (current_.y + 1 < height_) FillWithGreys(current_.y + 1);
    }

    void FillWithGreys(int y)
    {
        const std::uint8_t* const row = SourceRow(y);
        int* const cells = matrix_[y & 1].data();
        TColor* const colors = colors_[y & 1].data();
        for (int x = 0; x < width_; ++x) {
            const int grey = GreyOf(row, x);
            cells[x] = grey;
            colors[x] = static_cast<TColor>(grey) * 0x010101;
        }
    }

    const SourceRows source_;
    int width_, height_;
    RasterPlace current_;
    std::vector<int> matrix_[2];
    std::vector<TColor> colors_[2];
};

// Keeps the whole step.
struct StepRecorder {
    DiffusionStep step;
    void Decides(RasterPlace at, int value, Decision matrix, TColor color, Decision pixelColor)
    {
        step.at = at;
        step.matrix.value = value;
        step.matrix.white = matrix.white;
        step.matrix.error = matrix.error;
        step.pixelColor.color = color;
        step.pixelColor.red = color & 0xFF;
        step.pixelColor.white = pixelColor.white;
        step.pixelColor.error = pixelColor.error;
    }
    void Gives(const MatrixShare& toCell, const PixelColorShare& toColor)
    {
        step.matrix.shares.push_back(toCell);
        step.pixelColor.shares.push_back(toColor);
    }
};

// Whether the step gave a wrapped share.
struct WrapSpotter {
    bool wrapped = false;
    void Decides(RasterPlace, int, Decision, TColor, Decision) { }
    void Gives(const MatrixShare&, const PixelColorShare& toColor) { wrapped |= toColor.wrap != WrapKind::None; }
};

// Whether the two decisions differ.
struct DivergenceSpotter {
    bool differs = false;
    void Decides(RasterPlace, int, Decision matrix, TColor, Decision pixelColor)
    {
        differs = matrix.white != pixelColor.white;
    }
    void Gives(const MatrixShare&, const PixelColorShare&) { }
};

// What the area's cells see while the replay comes to the pixel in turn.
class AreaWatch {
public:
    AreaWatch(StepState& state)
        : state_(state)
    {
    }
    void Decides(RasterPlace p, int value, Decision matrix, TColor color, Decision pixelColor)
    {
        if (!state_.area.Contains(p)) return;
        StepCell& cell = Cell(p);
        cell.decided = true;
        cell.matrixValue = value;
        cell.matrixWhite = matrix.white;
        cell.color = color;
        cell.pixelColorWhite = pixelColor.white;
    }
    void Gives(const MatrixShare& toCell, const PixelColorShare& toColor)
    {
        if (toCell.outside) return;
        if (state_.area.Contains(toColor.to)) Cell(toColor.to).received |= static_cast<WrapMarks>(toColor.wrap);
        if (toCell.to == state_.step.at) {
            state_.matrixReceived.push_back(toCell);
            state_.pixelColorReceived.push_back(toColor);
        }
    }

private:
    StepCell& Cell(RasterPlace p) { return state_.CellAt(p); }
    StepState& state_;
};

StepArea HeldInside(StepArea area, int width, int height)
{
    const int left = std::clamp(area.left, 0, width), top = std::clamp(area.top, 0, height);
    const int right = std::clamp(area.left + std::max(area.width, 0), left, width);
    const int bottom = std::clamp(area.top + std::max(area.height, 0), top, height);
    return {left, top, right - left, bottom - top};
}

void RequireInside(const DecisionTrace& trace, RasterPlace p)
{
    if (!trace.Contains(p.x, p.y)) throw Exception("Pixel outside the traced picture");
}

// Whether any pixel of rows first..last (held inside the picture) received a
// wrapped share.
bool AnyWrapInRows(const WrapObservation& wraps, int first, int last)
{
    last = std::min(last, wraps.height - 1);
    if (first > last) return false;
    const auto begin = wraps.marks.begin() + static_cast<std::ptrdiff_t>(first) * wraps.width;
    const auto end = wraps.marks.begin() + static_cast<std::ptrdiff_t>(last + 1) * wraps.width;
    return std::any_of(begin, end, [](WrapMarks m) { return m != 0; });
}

void RequireSameSize(const DecisionTrace& trace, const WrapObservation& wraps)
{
    if (wraps.width != trace.Width() || wraps.height != trace.Height())
        throw Exception("The wraps observed are of another picture than the trace");
}

} // namespace

bool DiffusionStep::GivesWrap() const noexcept
{
    return std::any_of(pixelColor.shares.begin(), pixelColor.shares.end(),
                       [](const PixelColorShare& s) { return s.wrap != WrapKind::None; });
}

StepState StateAt(const DecisionTrace& trace, RasterPlace at, StepArea area)
{
    RequireInside(trace, at);
    StepState state;
    state.area = HeldInside(area, trace.Width(), trace.Height());
    if (static_cast<std::int64_t>(state.area.width) * state.area.height > MaxStepAreaCells)
        throw Exception("The step area is larger than the step view shows");
    state.cells.resize(RequireSize(state.area.width, state.area.height));
    state.step.at = at;

    // From a row above the area's top, so that its cells see every share
    // they receive, and above the pixel's row for the same reason.
    const int top = state.area.height > 0 ? std::min(state.area.top, at.y) : at.y;
    const int first = CheckpointAtOrAbove(std::max(top - 1, 0));
    TwoDiffusions replay(trace, first);
    // Only the steps whose decision lies in the area or whose shares reach
    // it or the pixel in turn are watched: from the row above the area's
    // top, the columns from one left of the area (and of the pixel) to one
    // right of them.
    const int watchLeft = std::max(std::min(state.area.left, at.x) - 1, 0);
    const int watchRight = std::max(state.area.left + state.area.width, at.x + 1);
    AreaWatch watch(state);
    while (replay.Current() != at) {
        const RasterPlace p = replay.Current();
        const int end = p.y == at.y ? at.x : trace.Width();
        if (p.y < top - 1 || p.x > watchRight) {
            replay.SkipTo(end);
        } else if (p.x < watchLeft) {
            replay.SkipTo(std::min(watchLeft, end));
        } else {
            replay.Step(watch);
        }
    }

    const std::int64_t now = RasterIndex(at, trace.Width());
    for (int y = state.area.top; y < state.area.top + state.area.height; ++y) {
        // Rows below the reach of the shares hold their grey values still.
        const std::uint8_t* const untouched = y > at.y + 1 ? replay.SourceRow(y) : nullptr;
        for (int x = state.area.left; x < state.area.left + state.area.width; ++x) {
            const RasterPlace p{x, y};
            if (RasterIndex(p, trace.Width()) < now) continue;
            StepCell& cell = state.CellAt(p);
            if (untouched) {
                cell.matrixValue = GreyOf(untouched, x);
                cell.color = static_cast<TColor>(cell.matrixValue) * 0x010101;
            } else {
                cell.matrixValue = replay.MatrixValue(p);
                cell.color = replay.Color(p);
            }
        }
    }

    const int grey = replay.Grey(at);
    StepRecorder recorder;
    replay.Step(recorder);
    state.step = std::move(recorder.step);
    state.step.grey = grey;
    return state;
}

void ForEachStep(const DecisionTrace& trace, RasterPlace from, std::int64_t count,
                 const std::function<void(const DiffusionStep&)>& step)
{
    RequireInside(trace, from);
    TwoDiffusions replay(trace, CheckpointAtOrAbove(from.y));
    while (replay.Current() != from) replay.SkipTo(replay.Current().y < from.y ? trace.Width() : from.x);
    for (std::int64_t i = 0; i < count && !replay.Done(); ++i) {
        StepRecorder recorder;
        recorder.step.grey = replay.Grey(replay.Current());
        replay.Step(recorder);
        step(recorder.step);
    }
}

namespace {

// The first step after the one numbered after (-1: from the first pixel) that gives a wrapped share.
std::optional<RasterPlace> WrapStepAfter(const DecisionTrace& trace, const WrapObservation& wraps, std::int64_t after)
{
    RequireSameSize(trace, wraps);
    const int row = after < 0 ? 0 : RasterPlaceOf(after, trace.Width()).y;
    for (int first = CheckpointAtOrAbove(row); first < trace.Height(); first += DecisionCheckpointSpacing) {
        const int last = std::min(first + DecisionCheckpointSpacing, trace.Height()) - 1;
        // The band's shares land in its rows and the one below it.
        if (!AnyWrapInRows(wraps, first, last + 1)) continue;
        TwoDiffusions replay(trace, first);
        while (replay.Current().y <= last) {
            const RasterPlace at = replay.Current();
            WrapSpotter spotter;
            replay.Step(spotter);
            if (spotter.wrapped && RasterIndex(at, trace.Width()) > after) return at;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<RasterPlace> FirstWrapStep(const DecisionTrace& trace, const WrapObservation& wraps)
{
    return WrapStepAfter(trace, wraps, -1);
}

std::optional<RasterPlace> NextWrapStep(const DecisionTrace& trace, const WrapObservation& wraps, RasterPlace place)
{
    RequireInside(trace, place);
    return WrapStepAfter(trace, wraps, RasterIndex(place, trace.Width()));
}

std::optional<RasterPlace> PreviousWrapStep(const DecisionTrace& trace, const WrapObservation& wraps, RasterPlace place)
{
    RequireInside(trace, place);
    RequireSameSize(trace, wraps);
    const std::int64_t before = RasterIndex(place, trace.Width());
    for (int first = CheckpointAtOrAbove(place.y); first >= 0; first -= DecisionCheckpointSpacing) {
        const int last = std::min(first + DecisionCheckpointSpacing, trace.Height()) - 1;
        if (!AnyWrapInRows(wraps, first, last + 1)) continue;
        TwoDiffusions replay(trace, first);
        std::optional<RasterPlace> latest;
        while (replay.Current().y <= last && RasterIndex(replay.Current(), trace.Width()) < before) {
            const RasterPlace at = replay.Current();
            WrapSpotter spotter;
            replay.Step(spotter);
            if (spotter.wrapped) latest = at;
        }
        if (latest) return latest;
    }
    return std::nullopt;
}

void ReplayDecisionRows(const DecisionTrace& trace, OneBitPicture& matrix, OneBitPicture& pixelColor)
{
    if (trace.Empty()) return;
    if (matrix.Width() != trace.Width() || matrix.Height() != trace.Height() || pixelColor.Width() != trace.Width() ||
        pixelColor.Height() != trace.Height())
        throw Exception("The decisions replayed and the trace are of different sizes");
    TwoDiffusions replay(trace, 0);
    while (!replay.Done()) {
        const int y = replay.Current().y;
        replay.DecideRow(matrix.Row(y), pixelColor.Row(y));
    }
}

std::optional<RasterPlace> FirstDivergence(const DecisionTrace& trace, const WrapObservation& wraps)
{
    RequireSameSize(trace, wraps);
    const auto firstWrap = std::find_if(wraps.marks.begin(), wraps.marks.end(), [](WrapMarks m) { return m != 0; });
    if (firstWrap == wraps.marks.end()) return std::nullopt;
    const RasterPlace wrapped = RasterPlaceOf(firstWrap - wraps.marks.begin(), wraps.width);
    TwoDiffusions replay(trace, CheckpointAtOrAbove(wrapped.y));
    while (!replay.Done()) {
        const RasterPlace at = replay.Current();
        DivergenceSpotter spotter;
        replay.Step(spotter);
        if (spotter.differs) return at;
    }
    return std::nullopt;
}
