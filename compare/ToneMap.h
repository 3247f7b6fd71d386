// Where the pixel-colour halftone shifts the tone: each halftone smoothed to
// its local tone (white 1, black 0) with a Gaussian, and the difference of the
// two drawn on a fixed, symmetric diverging colour scale. On photographs the
// two patterns differ in about a third of all pixels, so the per-pixel map
// reads as noise; this map shows where the difference adds up to a tone.
#pragma once

#include "LocalTone.h"
#include "Palette.h"
#include "Raster.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <string>

// The scale runs from -ToneScaleLimitPercent to +ToneScaleLimitPercent of
// full tone; at and beyond the limit, the end colours.
inline constexpr int ToneScaleLimitPercent = 25;
inline constexpr double ToneScaleLimit = ToneScaleLimitPercent / 100.0;

// The scale (Palette.h): blue where the pixel-colour halftone is darker than
// the matrix halftone, red where it is lighter, the neutral colour where they
// agree.
Rgb ToneScaleColor(double pixelColorMinusMatrix);

// The local tone (LocalTone.h) of the pixel-colour halftone minus that of the
// matrix halftone, row by row: calls row(y, values) for y from 0 with the
// row's width values (a std::vector<double>).
template <class RowSink>
void ForEachToneDifferenceRow(const OneBitPicture& matrix, const OneBitPicture& pixelColor, RowSink row)
{
    ForEachLocalToneDifferenceRow(matrix, pixelColor, row);
}

// The smoothing in the legend's words: "兩個半色調各以 σ = 4 px 的高斯平滑（截於 12 px）後相減".
std::string ToneSmoothingWords();
// A tick of the scale: "−25 %", "−12.5 %", "0", "+12.5 %", "+25 %".
std::string ToneTickLabel(double share);

// Draws the map alone (24 bits per pixel, the halftones' size).
void DrawToneMap(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture);

// Draws the legend: what the map shows, the colour bar from -limit to +limit
// with its ticks and labels and what its ends mean, in the window's font and
// words (KeyWords.h), on a white ground.
void DrawToneLegend(TBitmap& legend);

// The map with its legend below it, as halftone-cli writes it and the window
// shows it. The map keeps its place at (0, 0); the picture is at least as
// wide as the legend.
void DrawToneMapWithLegend(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture);
