/*
 * Paints a legend: a title line, then colour swatches with their words, flowing left to right and
 * wrapping at the widget's edge. One constant table supplies the colours, the painted words and
 * the list Entries() returns, so the three stay in step and in the same order.
 */
#include "WrapKey.h"

#include "compare/WrapPicture.h"

#include <QPainter>

#include <array>

namespace {

constexpr int Padding = 6;
constexpr int Swatch = 12;
constexpr int SwatchGap = 5;
constexpr int EntryGap = 18;

struct Entry {
    WrapMarks marks; // none: the faded black
    const char* words;
};

constexpr std::array<Entry, 5> Swatches{{
    {static_cast<WrapMarks>(WrapKind::Borrowed), "紅＝借位：紅色位元組低於 0，暗點變亮"},
    {static_cast<WrapMarks>(WrapKind::Carried), "藍＝進位：超過 255，亮點變暗"},
    {static_cast<WrapMarks>(static_cast<int>(WrapKind::Borrowed) | static_cast<int>(WrapKind::Carried)), "紫＝兩者"},
    {static_cast<WrapMarks>(WrapKind::Negative), "橙＝負色，存成黑"},
    {0, "淺灰＝TBitmap 結果的黑點"},
}};

// Marks of 0 take the faded black without a lookup. The lookup's result is dereferenced unchecked,
// so a new row needs marks that WrapMarkColor has a colour for.
QColor ColorOf(const Entry& entry)
{
    const Rgb color = entry.marks ? *WrapMarkColor(entry.marks) : FadedBlack;
    return {color.red, color.green, color.blue};
}

} // namespace

WrapKey::WrapKey(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

QString WrapKey::Title()
{
    return QString::fromUtf8("TBitmap 分送誤差時紅色位元組越界之處，標在收到那一份誤差的點上：");
}

std::vector<QString> WrapKey::Entries()
{
    std::vector<QString> words;
    for (const Entry& entry : Swatches) words.push_back(QString::fromUtf8(entry.words));
    return words;
}

QSize WrapKey::sizeHint() const
{
    // Two lines of swatches below the title, so the key fits a narrow window.
    const int line = fontMetrics().height();
    // With a line height of 16 this gives 12 + 48 = 60; the fixed vertical policy holds the widget
    // to it.
    return {200, 2 * Padding + 3 * line};
}

void WrapKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(QRect(Padding, Padding, width() - 2 * Padding, line), Qt::AlignLeft | Qt::AlignVCenter, Title());
    int x = Padding, y = Padding + line;
    for (const Entry& entry : Swatches) {
        const QString words = QString::fromUtf8(entry.words);
        const int room = Swatch + SwatchGap + metrics.horizontalAdvance(words);
        // At width 200 with words 80 wide, room is 97: the first entry starts at 6, the next would
        // start at 121 and end at 218, past 194, so it wraps. The x > Padding test keeps an entry
        // too wide for any line from leaving an empty line above it.
        if (x > Padding && x + room > width() - Padding) {
            x = Padding;
            y += line;
        }
        const QRect swatch(x, y + (line - Swatch) / 2, Swatch, Swatch);
        painter.fillRect(swatch, ColorOf(entry));
        // A one-pixel outline reaches one pixel beyond the rectangle's size, so the rectangle is
        // shrunk to keep it on the swatch.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.drawText(QRect(x + Swatch + SwatchGap, y, room, line), Qt::AlignLeft | Qt::AlignVCenter, words);
        x += room + EntryGap;
    }
}
