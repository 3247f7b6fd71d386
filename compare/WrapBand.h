// The band of grey levels where the pixel-colour command wraps on a flat
// patch: for each colour (g, g, g), the share of a 64 x 64 patch of it that
// received a share whose red byte went below 0 (borrowed) or past 255
// (carried). The tone-response plot and the spectra page's low-frequency
// chart both lay it under their curves, drawn by the same code, so that one
// band means one thing on both.
#pragma once

#include "PlotCanvas.h"

#include "halftone/Wraps.h"

#include "platform/graphics/picture/Bitmap.h"

#include <array>
#include <functional>
#include <string>

inline constexpr int WrapBandPatchSide = 64;

struct FlatPatchWraps {
    std::array<double, 256> borrowed{};
    std::array<double, 256> carried{};
};

// The observation of the pixel-colour command's wraps (ObserveWraps, handed
// in by a caller that links it).
using WrapObserver = WrapObservation (*)(const TBitmap& source, PixelColorCheckpoints* checkpoints);

// Observes the wraps on the 64 x 64 patch of every colour (g, g, g).
FlatPatchWraps MeasureFlatPatchWraps(WrapObserver observe);

inline constexpr Rgb PlotWrapBandColor{255, 236, 204};
// A grey level is on the band where this share of its patch received a
// wrapped share, or more.
inline constexpr double PlotWrapBandShare = 0.01;
// The band's word in a key.
inline constexpr const char* WrapBandWords = "TBitmap 紅色位元組越界";

bool OnWrapBand(const FlatPatchWraps& wraps, int grey);

// Where a plot lays the band: x(g) is the left edge of grey level g's
// column and x(g + 1) its right edge; the band spans top to top + height;
// each stretch's word is written at a character height of textPixels, inset
// from the band's edge, near the top or the bottom as wordsAtTop(stretch's
// first and last levels) says.
struct WrapBandPlace {
    std::function<double(int grey)> x;
    double top = 0, height = 0;
    double textPixels = 0, inset = 0;
    std::function<bool(int first, int last)> wordsAtTop;
    // Where other words of the plot lie (left, top, right, bottom), if any:
    // a stretch's word that would touch them is left unnamed.
    std::function<bool(double left, double top, double right, double bottom)> taken{};
};

// Fills each grey level's column on the band, then names each stretch of
// five levels or more (gaps of a few levels closed) by what it does most:
// 借位, 進位 or 借位＋進位, centred over it and kept inside the band; a
// stretch whose words would run into the previous one's, or into the
// plot's own words, is left unnamed.
void DrawWrapBand(PlotCanvas& canvas, const FlatPatchWraps& wraps, const WrapBandPlace& place);
