// The colours of every picture compare/ draws, stated once. Red always means
// that the pixel-colour (TBitmap) halftone is the lighter one there, blue
// that it is the darker one.
#pragma once

#include "Raster.h"

#include <array>

// The per-pixel map and the wrap picture mark single pixels, so they use the
// pure colours, which stand out from black and white at any zoom.
inline constexpr Rgb MarkTBitmapLighter{255, 0, 0}; // only TBitmap white; a borrow
inline constexpr Rgb MarkTBitmapDarker{0, 0, 255};  // only Matrix white; a carry
inline constexpr Rgb MarkBoth{160, 0, 200};         // both a borrow and a carry
inline constexpr Rgb MarkNegative{255, 150, 0};     // a negative colour, stored black

// The smooth pictures (the tone map's scale, the tone-response plot) use a
// diverging scale from blue through a light neutral grey to red, after
// ColorBrewer's RdBu: stops at -1, -0.5, 0, 0.5 and 1 of the scale's limit.
inline constexpr Rgb ScaleDarker{33, 102, 172};
inline constexpr Rgb ScaleLighter{178, 24, 43};
inline constexpr Rgb ToneNeutral{247, 247, 247};
inline constexpr std::array<Rgb, 5> ToneScaleStops{
    ScaleDarker, Rgb{146, 197, 222}, ToneNeutral, Rgb{244, 165, 130}, ScaleLighter,
};

// Text and lines of legends, keys and plots.
inline constexpr Rgb LegendInk{40, 40, 40};
