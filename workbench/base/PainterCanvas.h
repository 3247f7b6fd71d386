// A PlotCanvas on Qt's painter: the window's drawing of plots, in window
// points, at whatever resolution the painter's device has (a widget on a
// screen of device pixel ratio 2 gets lines and text at twice the pixels),
// with the window's font and words.
#pragma once

#include "compare/PlotCanvas.h"

#include <QFont>
#include <QPainter>

class PainterCanvas final : public PlotCanvas {
public:
    // Draws with painter, writing in font (the window's) and its sizes.
    PainterCanvas(QPainter& painter, const QFont& font);

    void Fill(double left, double top, double width, double height, Rgb color) override;
    void Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style) override;
    void Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor) override;
    void Picture(double left, double top, const GreyPicture& picture) override;
    void WriteSized(PlotPoint at, std::string_view utf8, Rgb color, double pixels, TextAnchor anchor) override;
    double TextWidth(std::string_view utf8, double pixels) override;
    void Polygon(std::span<const PlotPoint> points, Rgb color) override;

private:
    QFont FontOf(TextSize size) const;
    QFont FontOfPixels(double pixels) const;
    void DrawText(PlotPoint at, const QString& text, const QFont& font, Rgb color, TextAnchor anchor);

    QPainter& painter_;
    QFont font_;
};
