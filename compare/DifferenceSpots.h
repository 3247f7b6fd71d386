// The spots to visit, one after another, where the two halftones' local tones
// differ most: the first is the worst spot (ToneErrors.h); each next one is
// the pixel of largest absolute difference that lies at least
// SpotSeparation pixels away, in x or in y, from every spot before it. Ties
// go to the first pixel in raster order. At most MaxDifferenceSpots; none
// when the two halftones never differ in local tone.
#pragma once

#include "ToneErrors.h"

#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <vector>

inline constexpr int SpotSeparation = 64;
inline constexpr int MaxDifferenceSpots = 20;

// One smoothing pass that keeps the largest difference of each 8 x 8 block
// (a 40-byte candidate per block, 0.625 bytes per pixel while it runs), then
// a search that recomputes only the blocks that earlier spots cut into: about
// one tone-map pass in all (0.27 s at 4096 x 4096). Keeps nothing afterwards;
// the list itself is all a caller needs to keep. Reads only its arguments, so
// it may run on another thread.
std::vector<ToneSpot> FindDifferenceSpots(const OneBitPicture& matrix, const OneBitPicture& pixelColor);

// What FindDifferenceSpots allocates while it runs for width x height
// halftones: a candidate for each 8 x 8 block, and at most as many again in
// its queue.
MemoryNeed DifferenceSpotsNeed(std::int64_t width, std::int64_t height);

// The tone figures and the spots of one pair of halftones.
struct ToneFindings {
    ToneErrors errors;
    std::vector<ToneSpot> spots;
};

// MeasureToneErrors and FindDifferenceSpots at once: the difference of the
// two local tones is smoothed once, for the figures and the spots' search
// both. The same figures and spots as the two apart.
ToneFindings MeasureToneFindings(const TBitmap& original, const OneBitPicture& matrix, const OneBitPicture& pixelColor);
