/*
 * Turns a drawing in fractional units into whole pixels of a 24-bit bitmap. Shapes are rounded
 * here and handed to the raster functions, which drop what falls outside. Both ways of writing
 * text meet in WriteWith, which places a line by its anchor; they differ only in how the painter
 * is found. Painters are made on first use and kept as long as the canvas, and the bitmap is held
 * by reference, so it must outlive the canvas.
 */
#include "RasterCanvas.h"

#include "FontFiles.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Pixel(double unit)
{
    return static_cast<int>(std::lround(unit));
}

// Dashes of 6 pixels with gaps of 4, along the line.
constexpr double Dash = 6, DashGap = 4;

} // namespace

RasterCanvas::RasterCanvas(TBitmap& bitmap, int width, int height)
    : bitmap_(bitmap)
{
    SetFilled(bitmap_, width, height, RgbWhite);
}

RasterCanvas::RasterCanvas(TBitmap& bitmap)
    : bitmap_(bitmap)
{
}

void RasterCanvas::Fill(double left, double top, double width, double height, Rgb color)
{
    // The size comes from the rounded edges, not from a rounded width, so fills that share an edge
    // meet without gap or overlap: 0.4 to 1.6 covers pixels 0 and 1, and a neighbour from 1.6
    // starts at 2. The minimum of 1 keeps a thin bar visible.
    FillRectangle(bitmap_, Pixel(left), Pixel(top), std::max(1, Pixel(left + width) - Pixel(left)),
                  std::max(1, Pixel(top + height) - Pixel(top)), color);
}

void RasterCanvas::Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style)
{
    const int thickness = std::max(1, Pixel(width));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PlotPoint a = points[i - 1], b = points[i];
        if (style == LineStyle::Solid) {
            DrawLine(bitmap_, Pixel(a.x), Pixel(a.y), Pixel(b.x), Pixel(b.y), color, thickness);
            continue;
        }
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Each segment starts with a fresh dash: length 25 gives dashes 0 to 6, 10 to 16 and 20 to
        // 25. A segment of no length skips the loop, so at() never divides by 0.
        for (double from = 0; from < length; from += Dash + DashGap) {
            const double to = std::min(length, from + Dash);
            const auto at = [&](double d) {
                return PlotPoint{a.x + (b.x - a.x) * d / length, a.y + (b.y - a.y) * d / length};
            };
            const PlotPoint p = at(from), q = at(to);
            DrawLine(bitmap_, Pixel(p.x), Pixel(p.y), Pixel(q.x), Pixel(q.y), color, thickness);
        }
    }
}

const TextPainter& RasterCanvas::PainterFor(TextSize size)
{
    // The enumerator's value is the index, so painters_ needs a place for each TextSize.
    auto& painter = painters_[static_cast<std::size_t>(size)];
    if (!painter) {
        // The window's text size, a little smaller or larger.
        const int pixels = size == TextSize::Small ? WindowFontPixels - 1
            : size == TextSize::Heading            ? WindowFontPixels + 2
                                                   : WindowFontPixels;
        painter = std::make_unique<TextPainter>(pixels);
    }
    return *painter;
}

void RasterCanvas::Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor)
{
    WriteWith(PainterFor(size), at, words.text, color, anchor);
}

void RasterCanvas::WriteWith(const TextPainter& text, PlotPoint at, std::string_view utf8, Rgb color, TextAnchor anchor)
{
    const int width = text.Width(utf8);
    int left = Pixel(at.x);
    if (anchor == TextAnchor::Centre) left -= width / 2;
    if (anchor == TextAnchor::Right) left -= width;
    // Draw gets the top of the line, so half the line height is taken off to put its middle at the
    // point.
    text.Draw(bitmap_, left, Pixel(at.y) - text.LineHeight() / 2, utf8, color, textLevels_);
}

const TextPainter& RasterCanvas::PainterOfPixels(int pixels)
{
    // The key is the rounded height, at least 1, so heights 11.6 and 12.4 share one painter. A
    // missing key first inserts a null pointer, which the next line fills.
    auto& painter = sized_[std::max(1, pixels)];
    if (!painter) painter = std::make_unique<TextPainter>(std::max(1, pixels));
    return *painter;
}

void RasterCanvas::WriteSized(PlotPoint at, std::string_view utf8, Rgb color, double pixels, TextAnchor anchor)
{
    WriteWith(PainterOfPixels(Pixel(pixels)), at, utf8, color, anchor);
}

double RasterCanvas::TextWidth(std::string_view utf8, double pixels)
{
    // Measured with the very painter WriteSized would use, so the width matches the drawn text
    // even where the height was rounded.
    return PainterOfPixels(Pixel(pixels)).Width(utf8);
}

void RasterCanvas::Polygon(std::span<const PlotPoint> points, Rgb color)
{
    if (points.size() < 3) return;
    double top = points[0].y, bottom = points[0].y, left = points[0].x, right = points[0].x;
    for (const PlotPoint& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // Every pixel whose centre lies inside, by the even-odd rule.
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y)
        for (int x = static_cast<int>(std::floor(left)); x <= static_cast<int>(std::ceil(right)); ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            bool inside = false;
            // j trails i by one and starts at the last point, so the closing edge is tested too.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const PlotPoint a = points[i], b = points[j];
                // An edge counts when its ends lie on different sides of the pixel's centre line
                // and it crosses to the right of the centre. From (0, 0) to (4, 4) at cy 1.5 the
                // crossing is at 1.5, so cx 0.5 flips inside and 1.5 does not. A level edge fails
                // the first test, which also keeps the division from a zero height.
                if ((a.y > cy) != (b.y > cy) && cx < (b.x - a.x) * (cy - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            if (inside) PutPixel(bitmap_, x, y, color);
        }
}

void RasterCanvas::Picture(double left, double top, const GreyPicture& picture)
{
    // The corner is rounded once and whole steps are added, so the picture's pixels stay adjacent.
    const int x0 = Pixel(left), y0 = Pixel(top);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t level =
                picture.levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                               static_cast<std::size_t>(x)];
            PutPixel(bitmap_, x0 + x, y0 + y, Rgb{level, level, level});
        }
}
