// Moving through a picture by why its two halftones differ: both decisions
// of every pixel (replayed from the decision trace, so they are there before
// either command has run), the pixels where they differ before and after a
// place in the commands' order, and where the cause of a difference lies.
#pragma once

#include "DecisionTrace.h"
#include "DiffusionSteps.h"
#include "DivergenceCause.h"
#include "RasterOrder.h"

#include "platform/graphics/picture/OneBitPicture.h"

#include <optional>

// Both decisions of every pixel, as the two commands make them (white set).
struct TracedDecisions {
    OneBitPicture matrix, pixelColor;
};

// Replays the whole picture from the trace: about the cost of both commands.
TracedDecisions ReplayDecisions(const DecisionTrace& trace);

// The first pixel after (before) place in the commands' order where the two
// decisions differ, or nothing. place inside the pictures.
std::optional<RasterPlace> NextDifference(const TracedDecisions& decisions, RasterPlace place);
std::optional<RasterPlace> PreviousDifference(const TracedDecisions& decisions, RasterPlace place);

// Where the cause of the pixel in turn's state lies, one step up the chain:
// for a difference downstream of a wrap, the nearest pixel that received a
// wrapped share (cause.wrapped); for a pixel that received a wrapped share
// itself (whether or not its decisions differ), the pixel whose step gave
// it, the first such share if several did; otherwise nothing.
std::optional<RasterPlace> CauseStep(const StepState& state, const DivergenceCause& cause);
