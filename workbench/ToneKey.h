// The tone map's key, drawn in the window's own font below the picture area,
// outside what scrolls: the colour scale from one end to the other with its
// ticks and what the colours mean. (A saved tone map carries the key that
// halftone-cli draws below the map.)
#pragma once

#include <QWidget>

class ToneKey final : public QWidget {
public:
    explicit ToneKey(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
