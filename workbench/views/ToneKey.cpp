/*
 * Paints the tone scale as a title, a colour bar, ticks with labels and a line of words, stacked
 * from top to bottom. The bar's left edge and width are worked out in paintEvent and handed to
 * ToneKeyTicks, so ticks and colours share one scale.
 */
#include "ToneKey.h"

#include "compare/KeyWords.h"
#include "compare/ToneMap.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int BarHeight = 12;
constexpr int Padding = 6;
constexpr int TickLength = 4;
constexpr int TickSteps = 4; // ticks at the ends, halfway and at 0

QString TickLabel(double share)
{
    return QString::fromStdString(ToneTickLabel(share));
}

} // namespace

// Five ticks from the bar's first pixel to its last: left 10 and width 201 give x 10, 60, 110, 160
// and 210, the middle one labelled for 0.
std::vector<KeyTick> ToneKeyTicks(int left, int barWidth)
{
    std::vector<KeyTick> ticks;
    for (int i = 0; i <= TickSteps; ++i)
        ticks.push_back({left + (barWidth - 1) * i / TickSteps, TickLabel((2.0 * i / TickSteps - 1) * ToneScaleLimit)});
    return ticks;
}

ToneKey::ToneKey(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

QSize ToneKey::sizeHint() const
{
    const int line = fontMetrics().height();
    // Must add up to what paintEvent stacks: padding, title, bar, ticks, labels, words, padding. A
    // line height of 16 gives 76.
    return {200, 2 * Padding + line + BarHeight + TickLength + 2 * line};
}

void ToneKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    painter.setPen(QColor(40, 40, 40));
    const QRect title(Padding, Padding, width() - 2 * Padding, line);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(key_words::ToneTitle) + QStringLiteral("　") +
                         QString::fromStdString(ToneSmoothingWords()));
    // Half a label's width is kept free at each end, because the end labels are centred on the
    // bar's edges.
    const int labelRoom = metrics.horizontalAdvance(TickLabel(-ToneScaleLimit));
    const int left = Padding + labelRoom / 2, right = width() - Padding - labelRoom / 2;
    const int barTop = title.bottom() + 1;
    const int barWidth = std::max(right - left, 1);
    for (int x = 0; x < barWidth; ++x) {
        // Runs from minus to plus ToneScaleLimit; the inner max avoids dividing by zero when the
        // bar is one pixel wide.
        const double share = (2.0 * x / std::max(barWidth - 1, 1) - 1) * ToneScaleLimit;
        const Rgb color = ToneScaleColor(share);
        painter.fillRect(left + x, barTop, 1, BarHeight, QColor(color.red, color.green, color.blue));
    }
    // drawRect's outline reaches one pixel beyond the size given, hence the minus ones.
    painter.drawRect(left, barTop, barWidth - 1, BarHeight - 1);
    for (const auto& [x, label] : ToneKeyTicks(left, barWidth)) {
        painter.drawLine(x, barTop + BarHeight, x, barTop + BarHeight + TickLength - 1);
        const int labelWidth = metrics.horizontalAdvance(label);
        painter.drawText(QRect(x - labelWidth / 2 - 1, barTop + BarHeight + TickLength, labelWidth + 2, line),
                         Qt::AlignCenter, label);
    }
    const QRect ends(left, barTop + BarHeight + TickLength + line, barWidth, line);
    painter.drawText(ends, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(key_words::ToneDarker));
    painter.drawText(ends, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromUtf8(key_words::ToneSame));
    painter.drawText(ends, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(key_words::ToneLighter));
}
