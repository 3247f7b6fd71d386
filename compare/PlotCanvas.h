// What a drawing of plots and small pictures needs of a surface, so that one
// drawing serves the window (Qt's painter, at the screen's resolution, in
// the window's font) and halftone-cli (a 24-bit bitmap, one pixel a unit).
// Coordinates are the drawing's own units: window points, bitmap pixels.
#pragma once

#include "Raster.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct PlotPoint {
    double x = 0, y = 0;
};

enum class LineStyle { Solid, Dashed };
enum class TextSize { Small, Normal, Heading };
// Where a text stands against its point: its left end, middle or right end
// there; vertically, its middle.
enum class TextAnchor { Left, Centre, Right };

// A text in the window's language. (capitals: the same in capitals, for the
// built-in font that surfaces once had; every surface now draws text.)
struct Words {
    std::string text;
    std::string capitals;
};

// Grey levels row by row, one a pixel (0 black, 255 white).
struct GreyPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> levels;
};

class PlotCanvas {
public:
    virtual ~PlotCanvas() = default;
    virtual void Fill(double left, double top, double width, double height, Rgb color) = 0;
    // A line through points, width units wide.
    virtual void Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style) = 0;
    virtual void Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor) = 0;
    // picture with its top-left corner at (left, top), one unit a pixel,
    // each pixel a sharp square.
    virtual void Picture(double left, double top, const GreyPicture& picture) = 0;

    // For drawings that size their own text (the step view, which grows
    // with its page): the window's font at a character height of pixels
    // units, anchored as Write anchors; the width of a line of it.
    virtual void WriteSized(PlotPoint at, std::string_view utf8, Rgb color, double pixels, TextAnchor anchor) = 0;
    virtual double TextWidth(std::string_view utf8, double pixels) = 0;
    // A filled polygon through points.
    virtual void Polygon(std::span<const PlotPoint> points, Rgb color) = 0;
};
