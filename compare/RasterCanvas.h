// A PlotCanvas on a 24-bit bitmap, one pixel a unit: how halftone-cli draws
// the pages the window draws with its painter. Its text is the built-in font
// of Raster.h, which has capitals only, so it writes each text's capitals.
#pragma once

#include "PlotCanvas.h"

class RasterCanvas final : public PlotCanvas {
public:
    // Gives bitmap a white 24-bit image of width x height to draw on.
    RasterCanvas(TBitmap& bitmap, int width, int height);

    void Fill(double left, double top, double width, double height, Rgb color) override;
    void Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style) override;
    void Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor) override;
    void Picture(double left, double top, const GreyPicture& picture) override;

private:
    TBitmap& bitmap_;
};
