// The wrap picture's key, drawn in the window's own font below the picture
// area, outside what scrolls: each mark and the faded black with what it
// means. (A saved wrap picture carries the key that halftone-cli draws below
// the picture.)
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class WrapKey final : public QWidget {
public:
    explicit WrapKey(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The words of each swatch, in the order drawn.
    static std::vector<QString> Entries();
    static QString Title();

protected:
    void paintEvent(QPaintEvent* event) override;
};
