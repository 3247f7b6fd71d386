// A status-bar label that never grows the window: it shows as many of its
// text's parts as fit its width, the last ones giving way first, and the
// first part cut short with an ellipsis only when nothing else is left.
#pragma once

#include <QLabel>
#include <QStringList>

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
