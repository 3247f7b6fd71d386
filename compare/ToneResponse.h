// How each halftone command renders a flat grey: for every grey level 0-255,
// the share of white pixels that the command gives on a flat patch of that
// grey, measured by running the commands themselves, and a plot of the two
// responses against the ideal line (share = grey / 255).
#pragma once

#include "Palette.h"
#include "Raster.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/Picture.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int ToneResponsePatchSide = 64;

struct ToneResponse {
    std::array<double, 256> matrix{}; // share of white, 0..1
    std::array<double, 256> pixelColor{};
    // The same diffusion as the matrix command's, on the same patches and
    // grey values, with every share added whole instead of truncated: what
    // the two commands would give without the share rule's truncation.
    std::array<double, 256> untruncated{};
};

// The untruncated diffusion's share of white on a side x side patch of one
// grey value (as the grey rule gives it): Floyd-Steinberg in exact
// sixteenths, the matrix command's threshold, shares aimed outside lost.
double UntruncatedWhiteShare(int greyValue, int side);

// A halftone command as the menus run it: false, and result untouched, when
// there was nothing to halftone.
using HalftoneCommand = bool (*)(TPicture& source, TPicture& result);

// Runs both halftone commands (MatrixHalftone and PixelColorHalftone, handed
// in by the caller, which links them), through their whole frame, on a
// 64 x 64 picture of (g, g, g) for each g. Uses the commands' program-wide
// state, so it runs where the commands may run (one at a time).
ToneResponse MeasureToneResponse(HalftoneCommand matrix, HalftoneCommand pixelColor);

// The plot's colours: the commands take the ends of the tone map's scale.
inline constexpr Rgb PlotMatrixColor = ScaleDarker;
inline constexpr Rgb PlotPixelColorColor = ScaleLighter;
inline constexpr Rgb PlotIdealColor{120, 120, 120};
inline constexpr Rgb PlotUntruncatedColor{20, 20, 20};

// Where the plot's data area lies in the plot picture: grey g at
// x = left + g * 2, share s at y = bottom - round(s * height).
struct PlotFrame {
    static constexpr int width = 512, height = 400;
    static constexpr int left = 78, top = 56;
    static constexpr int bottom = top + height;
    static constexpr int pictureWidth = left + width + 28;
    static constexpr int pictureHeight = bottom + 64 + 52; // the axis, then the notes
    static int X(int grey) { return left + grey * width / 256; }
    static int Y(double share);
};

// Draws the plot: axes with ticks and labels, the ideal line, the two
// responses, the untruncated reference as a thin line, a key, and below the
// axis why the matrix line runs under the ideal.
void DrawToneResponsePlot(const ToneResponse& response, TBitmap& plot);

// The notes below the axis, a line each: why the matrix line runs under the
// ideal, with the figures of grey 64.
std::vector<std::string> ToneResponseNotes(const ToneResponse& response);
