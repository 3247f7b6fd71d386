// The tone map's key, drawn in the window's own font below the picture area,
// outside what scrolls: the colour scale from one end to the other with its
// ticks and what the colours mean. (A saved tone map carries the key that
// halftone-cli draws below the map.)
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

// A tick of the key's scale: where it stands and what it says.
struct KeyTick {
    int x = 0;
    QString label;
};

// The ticks of a scale bar barWidth pixels wide from left: its ends, halfway
// to them and 0, labelled with the tone difference each stands for.
std::vector<KeyTick> ToneKeyTicks(int left, int barWidth);

class ToneKey final : public QWidget {
public:
    explicit ToneKey(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
