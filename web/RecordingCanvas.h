// A canvas that draws nothing itself: it writes down what a drawing asks of
// it as a compact list of commands, which the page plays on its own canvas
// with the browser's fonts. So the page shows the window's drawing of the
// step view (its layout, arrows, marks and lines) without a second copy of
// it in JavaScript.
//
// The list is JSON, one array a command, lengths in the drawing's units
// with two decimals, colours as "#rrggbb":
//   ["F", left, top, width, height, colour]                  a filled rectangle
//   ["L", colour, width, dashed, x0, y0, x1, y1, …]          a line through points
//   ["P", colour, x0, y0, x1, y1, …]                         a filled polygon
//   ["T", x, y, text, colour, pixels, anchor]                text, anchor 0 left,
//                                                            1 centre, 2 right; its
//                                                            middle at y
//   ["I", left, top, width, height, [level, …]]              grey pixels, row by row
#pragma once

#include "compare/PlotCanvas.h"

#include <functional>
#include <string>
#include <string_view>

class RecordingCanvas : public PlotCanvas {
public:
    // measure gives the width of a line of text at a character height of
    // pixels, as the surface that plays the list will draw it.
    using Measure = std::function<double(std::string_view utf8, double pixels)>;
    explicit RecordingCanvas(Measure measure);

    void Fill(double left, double top, double width, double height, Rgb color) override;
    void Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style) override;
    void Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor) override;
    void Picture(double left, double top, const GreyPicture& picture) override;
    void WriteSized(PlotPoint at, std::string_view utf8, Rgb color, double pixels, TextAnchor anchor) override;
    double TextWidth(std::string_view utf8, double pixels) override;
    void Polygon(std::span<const PlotPoint> points, Rgb color) override;

    // The commands so far, as a JSON array.
    std::string Json() const { return commands_ + "]"; }

private:
    void Begin(const char* kind);
    void Add(double length);
    void Add(Rgb color);
    void Add(std::string_view text);
    void AddPoints(std::span<const PlotPoint> points);

    Measure measure_;
    std::string commands_ = "[";
};

// The character height Write's sizes stand for (the window's font is about
// 11 units tall, a small text a tenth smaller, a heading larger).
double WrittenPixels(TextSize size);
