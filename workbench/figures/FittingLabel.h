// A status-bar label that never grows the window: it shows as many of its
// text's parts as fit its width, the last ones giving way first, and marks
// with an ellipsis that some gave way (the whole text is its tool tip); the
// first part is cut short only when nothing else is left.
#pragma once

#include <QLabel>
#include <QStringList>

#include <functional>

// The mark after the parts shown when later ones gave way.
inline constexpr char16_t GaveWay = u'…';

// What of parts fits room, measured by width: all of them, or the longest
// run of whole parts from the first with the mark after it, or when not even
// the first part fits with the mark, the first part elided to fit (elide).
QString FitParts(const QStringList& parts, int room, const std::function<int(const QString&)>& width,
                 const std::function<QString(const QString&, int)>& elide);

class FittingLabel final : public QLabel {
public:
    explicit FittingLabel(QWidget* parent = nullptr);

    void SetParts(const QStringList& parts);
    const QStringList& Parts() const { return parts_; }
    // The whole text, whether or not it is shown whole.
    QString FullText() const { return parts_.join(QString()); }
    // Keeps room for text at all times.
    void KeepRoomFor(const QString& text);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();

    QStringList parts_;
    int keptWidth_ = 0;
};
