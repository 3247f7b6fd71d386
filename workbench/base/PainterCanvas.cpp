/*
 * Draws plot primitives (rectangles, polylines, polygons, text and grey pictures) through a
 * QPainter it borrows, which must outlive the canvas. Text calls first derive a font, either from
 * a named size or from a pixel height, and then meet in DrawText for anchoring. Methods that
 * change the painter's pen, brush, font or hints save and restore its state, so calls do not
 * affect one another.
 */
#include "PainterCanvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor ColorOf(Rgb color)
{
    return QColor(color.red, color.green, color.blue);
}

} // namespace

PainterCanvas::PainterCanvas(QPainter& painter, const QFont& font)
    : painter_(painter)
    , font_(font)
{
}

QFont PainterCanvas::FontOf(TextSize size) const
{
    QFont font = font_;
    // A font sized in pixels reports -1 points, so 9 stands in. From 10 points, Small gives 9 and
    // Heading 11.5 in bold; Normal keeps the font untouched.
    const double points = font_.pointSizeF() > 0 ? font_.pointSizeF() : 9;
    switch (size) {
    case TextSize::Small: font.setPointSizeF(points * 0.9); break;
    case TextSize::Normal: break;
    case TextSize::Heading:
        font.setPointSizeF(points * 1.15);
        font.setBold(true);
        break;
    }
    return font;
}

void PainterCanvas::Fill(double left, double top, double width, double height, Rgb color)
{
    painter_.fillRect(QRectF(left, top, width, height), ColorOf(color));
}

void PainterCanvas::Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style)
{
    if (points.empty()) return;
    QPen pen(ColorOf(color), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    // Qt counts dashes in pen widths, so dividing keeps them 5 long and 4 apart at any width: at
    // width 2 the pattern is 2.5 and 2. A dashed line therefore needs a width above 0.
    if (style == LineStyle::Dashed) pen.setDashPattern({5 / width, 4 / width});
    // A dot (one point twice) needs a round cap to show.
    if (points.size() == 2 && points[0].x == points[1].x && points[0].y == points[1].y) pen.setCapStyle(Qt::RoundCap);
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(pen);
    // One path for all points, so corners get the round join and dashes run on across them.
    QPainterPath path(QPointF(points[0].x, points[0].y));
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
    painter_.drawPath(path);
    painter_.restore();
}

// Text centred on at's height, anchored at at's x.
void PainterCanvas::DrawText(PlotPoint at, const QString& text, const QFont& font, Rgb color, TextAnchor anchor)
{
    const QFontMetricsF metrics(font);
    double left = at.x;
    const double width = metrics.horizontalAdvance(text);
    // Text 30 wide at x 100 starts at 85 when centred and at 70 when right-anchored; otherwise it
    // starts at 100.
    if (anchor == TextAnchor::Centre) left -= width / 2;
    if (anchor == TextAnchor::Right) left -= width;
    painter_.save();
    painter_.setFont(font);
    painter_.setPen(ColorOf(color));
    // drawText takes the baseline. With ascent 12 and descent 4 it sits 4 below at.y, so the text
    // spans 8 above to 8 below.
    painter_.drawText(QPointF(left, at.y + (metrics.ascent() - metrics.descent()) / 2), text);
    painter_.restore();
}

void PainterCanvas::Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor)
{
    DrawText(at, QString::fromStdString(words.text), FontOf(size), color, anchor);
}

void PainterCanvas::Picture(double left, double top, const GreyPicture& picture)
{
    // The image wraps the levels without copying them, so they must stay in place until it is
    // drawn. The row length is passed because QImage otherwise expects rows padded to 4 bytes: a
    // width of 5 would be read as 8.
    const QImage image(picture.levels.data(), picture.width, picture.height, picture.width, QImage::Format_Grayscale8);
    painter_.save();
    // Each pixel a sharp square, however many device pixels a point has.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.drawImage(QRectF(left, top, picture.width, picture.height), image);
    painter_.restore();
}

QFont PainterCanvas::FontOfPixels(double pixels) const
{
    QFont font = font_;
    // Rounds to whole pixels, 11.5 to 12, and holds at 1 because Qt rejects a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

void PainterCanvas::WriteSized(PlotPoint at, std::string_view utf8, Rgb color, double pixels, TextAnchor anchor)
{
    DrawText(at, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), FontOfPixels(pixels), color,
             anchor);
}

double PainterCanvas::TextWidth(std::string_view utf8, double pixels)
{
    // Uses the same font as WriteSized, so a measured width matches what is drawn for the same
    // text and size.
    return QFontMetricsF(FontOfPixels(pixels))
        .horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void PainterCanvas::Polygon(std::span<const PlotPoint> points, Rgb color)
{
    QPolygonF polygon;
    for (const PlotPoint& p : points) polygon << QPointF(p.x, p.y);
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    // Without a pen the fill alone sets the shape's extent. drawPolygon joins the last point to
    // the first, so the first need not be repeated.
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ColorOf(color));
    painter_.drawPolygon(polygon);
    painter_.restore();
}
