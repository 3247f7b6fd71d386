// Why the two halftones place a dot differently at one pixel: the pixel's own
// wrapped share, a wrap upstream of it, or (never seen for these commands)
// neither. The window's figures panel and halftone-cli inspect say it from
// this one rule.
//
// A pixel's error reaches the pixels after it in the commands' order through
// the shares: on its own row every pixel to its right, and k rows below every
// pixel at most k columns to its left (and any to its right). So the pixels
// whose errors can reach (x, y) are, on its row, every pixel to its left and,
// k rows above, every pixel at most k columns to its right and any to its
// left: its upstream.
#pragma once

#include "RasterOrder.h"
#include "Wraps.h"

#include "platform/graphics/picture/OneBitPicture.h"

#include <cstdint>
#include <optional>

enum class CauseKind {
    Same,         // both decisions agree
    OwnWrap,      // they differ and a share the pixel received wrapped
    UpstreamWrap, // they differ, the pixel received no wrapped share, and one upstream did
    History,      // they differ and nothing upstream received a wrapped share
};

struct DivergenceCause {
    CauseKind kind = CauseKind::Same;
    // For UpstreamWrap: the nearest upstream pixel that received a wrapped
    // share, by Chebyshev distance, of equals the first in the commands' order.
    std::optional<RasterPlace> wrapped;
    bool operator==(const DivergenceCause&) const = default;
};

// "same", "own_wrap", "upstream_wrap", "history": the words of halftone-cli's JSON.
const char* CauseWord(CauseKind kind);

// The cause at pixel at, given both decisions there and the wrap
// observation of the picture.
DivergenceCause CauseAt(const WrapObservation& wraps, RasterPlace at, bool matrixWhite, bool pixelColorWhite);

struct CauseCounts {
    std::int64_t same = 0, ownWrap = 0, upstreamWrap = 0, history = 0;
    bool operator==(const CauseCounts&) const = default;
};

// The kind of every pixel, counted, from both halftones and the wraps of
// their picture (all of one size). One pass, keeping a row of "a wrap lies
// upstream or here" flags.
CauseCounts CountCauses(const OneBitPicture& matrix, const OneBitPicture& pixelColor, const WrapObservation& wraps);
