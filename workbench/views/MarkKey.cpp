/*
 * Draws a title, then swatches with their words flowing over as many rows as the width needs, then
 * an optional note. Layout() alone decides where entries go, and both heightForWidth and
 * paintEvent use it, so the height asked for fits what is painted. A change to the spacing in one
 * of them must be matched in the others. The functions at the end turn the shared key lines into
 * entries.
 */
#include "MarkKey.h"

#include "compare/MarkKeys.h"
#include "compare/MarkShapes.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int Padding = 6;
constexpr int SwatchGap = 5;
constexpr int EntryGap = 18;

QColor ToQColor(Rgb color)
{
    return {color.red, color.green, color.blue};
}

} // namespace

MarkKey::MarkKey(QString title, std::vector<Entry> entries, QString reducedNote, QWidget* parent)
    : QWidget(parent)
    , title_(std::move(title))
    , note_(std::move(reducedNote))
    , entries_(std::move(entries))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Qt's layouts ask a plain widget for heightForWidth only when its size policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAutoFillBackground(true);
}

void MarkKey::SetEntries(std::vector<Entry> entries)
{
    entries_ = std::move(entries);
    // New entries may need another number of rows, so the parent layout must ask for the height
    // again.
    updateGeometry();
    update();
}

void MarkKey::SetReduced(bool reduced)
{
    if (reduced == reduced_) return;
    reduced_ = reduced;
    // A repaint is enough, as the note's line is part of the height in both cases.
    update();
}

int MarkKey::LineHeight() const
{
    return fontMetrics().height();
}

int MarkKey::EntryWidth(const Entry& entry) const
{
    return LineHeight() + SwatchGap + fontMetrics().horizontalAdvance(entry.words);
}

std::vector<QPoint> MarkKey::Layout(int width) const
{
    std::vector<QPoint> places;
    int x = Padding, y = Padding + LineHeight();
    for (const Entry& entry : entries_) {
        const int room = EntryWidth(entry);
        // At width 200, two entries of 90 start at 6 and 114; the second would end at 204, past
        // 194, and goes to the next row. The first test keeps an entry wider than the key from
        // leaving an empty row before it.
        if (x > Padding && x + room > width - Padding) {
            x = Padding;
            y += LineHeight() + 2;
        }
        places.emplace_back(x, y);
        x += room + EntryGap;
    }
    return places;
}

int MarkKey::heightForWidth(int width) const
{
    const std::vector<QPoint> places = Layout(width);
    const int entriesBottom = places.empty() ? Padding + LineHeight() : places.back().y() + LineHeight();
    // The note's line is kept whether it shows or not, so that zooming never
    // moves the picture area.
    return entriesBottom + 2 + LineHeight() + Padding;
}

QSize MarkKey::sizeHint() const
{
    const int width = std::max(this->width(), 200);
    return {200, heightForWidth(width)};
}

void MarkKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QFontMetrics metrics = fontMetrics();
    const int line = LineHeight();
    painter.setPen(ToQColor(LegendInk));
    painter.drawText(QRect(Padding, Padding, width() - 2 * Padding, line), Qt::AlignLeft | Qt::AlignVCenter, title_);
    const std::vector<QPoint> places = Layout(width());
    // Two less than the line leaves a gap between rows, but never below the smallest size at which
    // a shape is drawn.
    const int swatch = std::max(line - 2, ShapeMinimumSize);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const QPoint at = places[i];
        const QRect box(at.x(), at.y() + (line - swatch) / 2, swatch, swatch);
        painter.fillRect(box, ToQColor(entry.color));
        const QColor ink = ToQColor(ShapeInk(entry.color));
        for (int y = 0; y < swatch; ++y)
            for (int x = 0; x < swatch; ++x)
                if (ShapeCovers(entry.shape, swatch, x, y)) painter.fillRect(box.x() + x, box.y() + y, 1, 1, ink);
        painter.setPen(ToQColor(LegendInk));
        // A one-pixel pen draws the right and bottom edges one past the rectangle, so it is shrunk
        // to stay on the swatch.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(QRect(at.x() + swatch + SwatchGap, at.y(), metrics.horizontalAdvance(entry.words) + 2, line),
                         Qt::AlignLeft | Qt::AlignVCenter, entry.words);
    }
    if (reduced_) {
        // Has to agree with heightForWidth: in the example there the note runs from 40 to 56, with
        // the padding of 6 below it.
        const int top = places.empty() ? Padding + line : places.back().y() + line + 2;
        // A note too long for the line is cut with an ellipsis, since only one line is reserved.
        painter.drawText(QRect(Padding, top, width() - 2 * Padding, line), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(note_, Qt::ElideRight, width() - 2 * Padding));
    }
}

namespace {

std::vector<MarkKey::Entry> ToEntries(const std::vector<KeyEntry>& lines)
{
    std::vector<MarkKey::Entry> entries;
    for (const KeyEntry& line : lines)
        entries.push_back({line.color, line.shape, QString::fromStdString(line.words), line.mark});
    return entries;
}

} // namespace

std::vector<MarkKey::Entry> WrapKeyEntries(const WrapMarkCounts* counts)
{
    return ToEntries(WrapKeyLines(counts));
}

std::vector<MarkKey::Entry> DifferenceKeyEntries()
{
    return ToEntries(DifferenceKeyLines());
}
