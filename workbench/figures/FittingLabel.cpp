/*
 * Keeps the whole text as parts and puts into the label only what FitParts finds room for, again
 * at each SetParts and each resize. The label's own text() may therefore be shortened; FullText()
 * is the source for the whole. FitParts knows no fonts or widgets and measures through the
 * functions it is given.
 */
#include "FittingLabel.h"

#include <QFontMetrics>

FittingLabel::FittingLabel(QWidget* parent)
    : QLabel(parent)
{
    // The width hint is ignored by layouts, so a long text cannot push the window wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
}

void FittingLabel::SetParts(const QStringList& parts)
{
    parts_ = parts;
    Fit();
}

void FittingLabel::KeepRoomFor(const QString& text)
{
    keptWidth_ = fontMetrics().horizontalAdvance(text) + 2;
    // As the policy ignores width hints, this explicit minimum is what holds the room.
    setMinimumWidth(keptWidth_);
    updateGeometry();
}

QSize FittingLabel::minimumSizeHint() const
{
    return {keptWidth_, fontMetrics().height()};
}

QSize FittingLabel::sizeHint() const
{
    return {std::max(keptWidth_, fontMetrics().horizontalAdvance(FullText()) + 2), fontMetrics().height()};
}

void FittingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Fit();
}

void FittingLabel::Fit()
{
    const QFontMetrics metrics = fontMetrics();
    const QString shown = FitParts(
        parts_, std::max(width(), keptWidth_), [&](const QString& text) { return metrics.horizontalAdvance(text); },
        [&](const QString& text, int room) { return metrics.elidedText(text, Qt::ElideMiddle, room); });
    // Setting the text can ask for a new layout, so it is done only on a change.
    if (shown != text()) setText(shown);
    setToolTip(shown == FullText() ? QString() : FullText());
}

QString FitParts(const QStringList& parts, int room, const std::function<int(const QString&)>& width,
                 const std::function<QString(const QString&, int)>& elide)
{
    const QString whole = parts.join(QString());
    if (parts.isEmpty() || width(whole) <= room) return whole;
    const QString mark{QChar(GaveWay)};
    QString shown;
    for (const QString& part : parts) {
        // The mark is measured along with the parts. With parts "ab", "cd", "ef", one unit a
        // character and room 5, "abcd…" fits exactly and is shown.
        if (width(shown + part + mark) > room) break;
        shown += part;
    }
    if (shown.isEmpty()) return elide(parts.front(), room);
    return shown + mark;
}
