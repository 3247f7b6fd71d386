// A PlotCanvas on a 24-bit bitmap, one pixel a unit: how halftone-cli draws
// the pages the window draws with its painter. Its words are the window's,
// drawn by FreeType in the window's font (Text.h).
#pragma once

#include "PlotCanvas.h"
#include "Text.h"

#include <array>
#include <map>
#include <memory>

class RasterCanvas final : public PlotCanvas {
public:
    // Gives bitmap a white 24-bit image of width x height to draw on.
    RasterCanvas(TBitmap& bitmap, int width, int height);
    // Draws over bitmap as it is (a 24-bit picture).
    explicit RasterCanvas(TBitmap& bitmap);

    void Fill(double left, double top, double width, double height, Rgb color) override;
    void Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style) override;
    void Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor) override;
    void Picture(double left, double top, const GreyPicture& picture) override;
    void WriteSized(PlotPoint at, std::string_view utf8, Rgb color, double pixels, TextAnchor anchor) override;
    double TextWidth(std::string_view utf8, double pixels) override;
    void Polygon(std::span<const PlotPoint> points, Rgb color) override;
    // The text's edges in this many shades (256 unless set): the step
    // view's frames keep to a GIF's 256 colours with 16.
    void SetTextLevels(int levels) { textLevels_ = levels; }

private:
    const TextPainter& PainterFor(TextSize size);
    const TextPainter& PainterOfPixels(int pixels);
    void WriteWith(const TextPainter& text, PlotPoint at, std::string_view utf8, Rgb color, TextAnchor anchor);

    TBitmap& bitmap_;
    std::array<std::unique_ptr<TextPainter>, 3> painters_; // by TextSize, made when first needed
    std::map<int, std::unique_ptr<TextPainter>> sized_;    // by character height, made when first needed
    int textLevels_ = 256;
};
