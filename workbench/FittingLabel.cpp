/*
 * Chooses how much of a list of text parts a label shows, and chooses again on every new list and
 * resize.
 */
#include "FittingLabel.h"

#include <QFontMetrics>

FittingLabel::FittingLabel(QWidget* parent)
    : QLabel(parent)
{
    // Ignored lets the layout disregard the width of sizeHint, so a long text cannot push the
    // window wider; only the kept width is a minimum.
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
    const int room = std::max(width(), keptWidth_);
    QString shown;
    for (const QString& part : parts_) {
        // Stops at the first part too wide, so a shorter later part is never shown with a gap
        // before it.
        if (metrics.horizontalAdvance(shown + part) > room) break;
        shown += part;
    }
    if (shown.isEmpty() && !parts_.isEmpty()) shown = metrics.elidedText(parts_.front(), Qt::ElideMiddle, room);
    if (shown != text()) setText(shown);
    setToolTip(shown == FullText() ? QString() : FullText());
}
