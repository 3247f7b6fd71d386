// Where the pixel-colour halftone shifts the tone: each halftone smoothed to
// its local tone (white 1, black 0) with a Gaussian, and the difference of the
// two drawn on a fixed, symmetric diverging colour scale. On photographs the
// two patterns differ in about a third of all pixels, so the per-pixel map
// reads as noise; this map shows where the difference adds up to a tone.
#pragma once

#include "Raster.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/OneBitPicture.h"

inline constexpr double ToneSmoothingSigma = 4.0;    // pixels
inline constexpr double ToneScaleLimit = 0.25;       // of full tone, either way
// Gaussian taps reach 3 sigma either side.
inline constexpr int ToneSmoothingRadius = 12;

// The scale: blue where the pixel-colour halftone is darker than the matrix
// halftone, red where it is lighter (the colours of the per-pixel map), the
// neutral colour where they agree; at and beyond the limit, the end colours.
inline constexpr Rgb ToneNeutral{247, 247, 247};
Rgb ToneScaleColor(double pixelColorMinusMatrix);

// The local tone of the pixel-colour halftone minus that of the matrix
// halftone, row by row: calls row(y, values) for y from 0 with the row's
// width values. Near the edges the Gaussian is renormalised over the pixels
// inside the picture, so a flat tone stays flat up to the edge.
template <class RowSink>
void ForEachToneDifferenceRow(const OneBitPicture& matrix, const OneBitPicture& pixelColor, RowSink row);

// Draws the map alone (24 bits per pixel, the halftones' size).
void DrawToneMap(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture);

// Draws the legend: the colour bar from -25 % to +25 % with its ticks and
// labels, on a white ground.
void DrawToneLegend(TBitmap& legend);

// The map with its legend below it, as halftone-cli writes it and the window
// shows it. The map keeps its place at (0, 0); the picture is at least as
// wide as the legend.
void DrawToneMapWithLegend(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture);

#include "ToneMapRows.h"
