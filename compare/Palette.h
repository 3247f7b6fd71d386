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
// kinds apart as well (MarkShape).
#pragma once

#include "Raster.h"

#include <array>

// The per-pixel map and the wrap picture mark single pixels.
inline constexpr Rgb MarkTBitmapLighter{204, 51, 0}; // red: only TBitmap white; a borrow
inline constexpr Rgb MarkTBitmapDarker{0, 90, 181};  // blue: only Matrix white; a carry
inline constexpr Rgb MarkBoth{255, 170, 0};          // amber: both a borrow and a carry
inline constexpr Rgb MarkNegative{0, 170, 255};      // sky blue: a negative colour, stored black

// The shape a mark carries where it is drawn large: up for lighter, down for
// darker, both for both, a block for a colour stored black.
enum class MarkShape { None, Up, Down, Diamond, Block };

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
