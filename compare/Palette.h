// The colours of every picture compare/ draws, stated once. Red always means
// that the pixel-colour (TBitmap) halftone is the lighter one there, blue
// that it is the darker one.
//
// Every colour of a key stays apart from the others and from the ground it
// lies on for the three common colour-vision deficiencies too: simulated by
// the matrices of Machado, Oliveira and Fernandes (2009) at severity 1.0 for
// protanopia, deuteranopia and tritanopia, two colours of a key differ by a
// CIEDE2000 colour difference of at least 20 (tests/compare/PaletteTest.cpp
// holds them to it). Where a mark is large on screen, a shape tells the
// kinds apart as well (Marks.h).
#pragma once

#include "Marks.h"
#include "Raster.h"

#include <array>

// The per-pixel map and the wrap picture mark single pixels, in the marks'
// colours (Marks.h).
inline constexpr Rgb MarkTBitmapLighter = MarkOf(Mark::Lighter).color; // red: only TBitmap white
inline constexpr Rgb MarkTBitmapDarker = MarkOf(Mark::Darker).color;   // blue: only Matrix white
inline constexpr Rgb MarkBoth = MarkOf(Mark::CarryAndBorrow).color;    // amber: a borrow and a carry
inline constexpr Rgb MarkNegative = MarkOf(Mark::Negative).color;      // sky blue: stored black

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
