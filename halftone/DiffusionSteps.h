// The two diffusions followed one pixel at a time, for the window's step view
// (逐步擴散) and halftone-cli steps: what each decision read, what it decided,
// and the four shares it gave with the receiving values before and after;
// and the state of a small area of cells when the diffusions come to a pixel.
//
// Every state is a fresh replay from the decision trace's row checkpoints
// (DecisionTrace.h), never one carried over from the step before, so going
// back is exact by construction: the state at a pixel is the same whichever
// way one came to it. A replay runs both diffusions on two plain rows each
// with the commands' own threshold, share rule and ColorToRGB, starting at
// the nearest checkpoint at least one row above what it must see: at most 33
// rows plus the area's height, a few milliseconds at 4096 pixels wide.
#pragma once

#include "DecisionTrace.h"
#include "Diffusion.h"
#include "RasterOrder.h"
#include "Wraps.h"

#include "platform/graphics/picture/OneBitPicture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One share of the matrix command: the receiving InMatrix cell before and after.
struct MatrixShare {
    ShareDirection direction = ShareDirection::Right;
    RasterPlace to;
    bool outside = false; // aimed outside the picture: it changes nothing
    int before = 0, after = 0;
    bool operator==(const MatrixShare&) const = default;
};

// One share of the pixel-colour command: the receiving packed colour as read,
// and as stored after the share rule (a negative value is stored black, 0).
struct PixelColorShare {
    ShareDirection direction = ShareDirection::Right;
    RasterPlace to;
    bool outside = false;
    TColor before = 0, after = 0;
    TColor written = 0;             // the share rule's value, before ColorToRGB stores a negative one black
    WrapKind wrap = WrapKind::None; // as the wrap counting classifies it (Wraps.h)
    bool operator==(const PixelColorShare&) const = default;
};

struct MatrixStep {
    int value = 0; // what the decision read: the grey plus every share received
    bool white = false;
    int error = 0;
    // Right, lower-left (not listed at x = 0, where it is never given), below,
    // lower-right.
    std::vector<MatrixShare> shares;
    bool operator==(const MatrixStep&) const = default;
};

struct PixelColorStep {
    TColor color = 0; // what the decision read
    int red = 0;      // its red byte, which the decision compares
    bool white = false;
    int error = 0;
    std::vector<PixelColorShare> shares; // in the order of MatrixStep::shares
    bool operator==(const PixelColorStep&) const = default;
};

// What deciding one pixel does, in both commands.
struct DiffusionStep {
    RasterPlace at;
    int grey = 0; // the value both started from
    MatrixStep matrix;
    PixelColorStep pixelColor;

    bool Differs() const noexcept { return matrix.white != pixelColor.white; }
    bool GivesWrap() const noexcept;
    bool operator==(const DiffusionStep&) const = default;
};

// A rectangle of pixels.
struct StepArea {
    int left = 0, top = 0, width = 0, height = 0;
    bool Contains(RasterPlace p) const noexcept
    {
        return p.x >= left && p.y >= top && p.x < left + width && p.y < top + height;
    }
    bool operator==(const StepArea&) const = default;
};

// A cell of the area as the diffusions hold it when they come to the pixel in
// turn. A decided cell keeps what its decision read.
struct StepCell {
    bool decided = false;
    int matrixValue = 0;
    bool matrixWhite = false; // decided cells only
    TColor color = 0;
    bool pixelColorWhite = false;
    WrapMarks received = 0; // the kinds of wrapped share it has received so far
    bool operator==(const StepCell&) const = default;
};

struct StepState {
    DiffusionStep step;          // the pixel in turn and what deciding it does
    StepArea area;               // as asked, held inside the picture
    std::vector<StepCell> cells; // row by row
    // The shares the pixel in turn has received, in the order they were given.
    std::vector<MatrixShare> matrixReceived;
    std::vector<PixelColorShare> pixelColorReceived;

    // p inside area.
    const StepCell& CellAt(RasterPlace p) const { return cells[CellIndex(p)]; }
    StepCell& CellAt(RasterPlace p) { return cells[CellIndex(p)]; }
    bool operator==(const StepState&) const = default;

private:
    std::size_t CellIndex(RasterPlace p) const
    {
        return static_cast<std::size_t>(p.y - area.top) * static_cast<std::size_t>(area.width) +
            static_cast<std::size_t>(p.x - area.left);
    }
};

// Cells an area may hold: the step view's largest, with room to spare.
inline constexpr int MaxStepAreaCells = 64 * 48;

// The state when both diffusions come to pixel at (inside the trace's
// picture), with the cells of area (held inside the picture, at most
// MaxStepAreaCells).
StepState StateAt(const DecisionTrace& trace, RasterPlace at, StepArea area);

// The steps from pixel from onwards in the commands' order, count of them or
// fewer when the picture's last pixel comes first, each handed to step as it
// is made.
void ForEachStep(const DecisionTrace& trace, RasterPlace from, std::int64_t count,
                 const std::function<void(const DiffusionStep&)>& step);

// The first pixel after (before) place in the commands' order whose own step
// gives a share that carries, borrows or makes a negative colour. wraps is
// the observation of the trace's picture (DecisionTrace's second argument):
// its marks let the search pass over rows where nothing wrapped.
// The first pixel in the commands' order whose step gives a wrapped share.
std::optional<RasterPlace> FirstWrapStep(const DecisionTrace& trace, const WrapObservation& wraps);
std::optional<RasterPlace> NextWrapStep(const DecisionTrace& trace, const WrapObservation& wraps, RasterPlace place);
std::optional<RasterPlace> PreviousWrapStep(const DecisionTrace& trace, const WrapObservation& wraps,
                                            RasterPlace place);

// Both decisions of every pixel, replayed from the first row: the white
// pixels of each set in matrix and pixelColor (all black, the trace's size).
// About the cost of both commands, on one thread.
void ReplayDecisionRows(const DecisionTrace& trace, OneBitPicture& matrix, OneBitPicture& pixelColor);

// The first pixel in the commands' order where the two decisions differ, or
// nothing. Before the first pixel that receives a wrapped share every value
// of the two diffusions is the same, so the replay starts at the checkpoint
// above it.
std::optional<RasterPlace> FirstDivergence(const DecisionTrace& trace, const WrapObservation& wraps);
