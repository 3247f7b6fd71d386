// How each halftone command renders a flat grey: for every grey level 0-255,
// the share of white pixels that the command gives on a flat patch of that
// grey, measured by running the commands themselves, and a plot of the two
// responses against the ideal line (share = grey / 255).
#pragma once

#include "Palette.h"
#include "Raster.h"
#include "WrapBand.h"

#include "halftone/Wraps.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/Picture.h"

#include <array>
#include <string>
#include <vector>

// The patches of the wrap band (WrapBand.h): one measuring, two uses.
inline constexpr int ToneResponsePatchSide = WrapBandPatchSide;

struct ToneResponse {
    std::array<double, 256> matrix{}; // share of white, 0..1
    std::array<double, 256> pixelColor{};
    // The same diffusion as the matrix command's, on the same patches and
    // grey values, with every share added whole instead of truncated: what
    // the two commands would give without the share rule's truncation.
    std::array<double, 256> untruncated{};
    // Of the pixel-colour command's patch, the share of pixels that received
    // a share which borrowed, and one which carried: where its curve departs
    // and why (WrapBand.h).
    FlatPatchWraps wraps;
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
// 64 x 64 picture of (g, g, g) for each g, and observes the pixel-colour
// command's wraps there (ObserveWraps). Uses the commands' program-wide
// state, so it runs where the commands may run (one at a time).
ToneResponse MeasureToneResponse(HalftoneCommand matrix, HalftoneCommand pixelColor, WrapObserver observe);

// The plot's colours: the commands take the ends of the tone map's scale;
// the ideal line is dashed, the untruncated one thin and dark; the grey
// levels where the pixel-colour command wraps on a flat patch lie on a band
// (WrapBand.h).
inline constexpr Rgb PlotMatrixColor = ScaleDarker;
inline constexpr Rgb PlotPixelColorColor = ScaleLighter;
inline constexpr Rgb PlotIdealColor{120, 120, 120};
inline constexpr Rgb PlotUntruncatedColor{20, 20, 20};

// Where the plot's parts lie in a plot drawn at scale (device pixels per
// window point): grey g at x = X(g), share s at y = Y(s).
struct PlotFrame {
    double scale = 1;
    int left = 0, top = 0, width = 0, height = 0, bottom = 0;
    int pictureWidth = 0, pictureHeight = 0;
    int X(double grey) const;
    int Y(double share) const;
};
PlotFrame PlotFrameAt(double scale, int lineHeight);

// Draws the plot at scale, its words in the window's font at its text size
// times scale: axes with ticks and labels, the band of grey levels where
// the pixel-colour command wraps (each stretch named: borrow or carry), the
// ideal line, the untruncated reference, the two responses, a key, and
// below the axis why the matrix line runs under the ideal and why the
// pixel-colour line departs. The window draws it at its screen's device
// pixel ratio; saved and written, at 1.
void DrawToneResponsePlot(const ToneResponse& response, TBitmap& plot, double scale = 1);

// The notes below the axis, a line each: why the matrix line runs under the
// ideal, with the figures of grey 64, and why the pixel-colour line departs.
std::vector<std::string> ToneResponseNotes(const ToneResponse& response);
