// The figures panel (數據) beside the picture area: what each decision saw
// at the pixel under the pointer, and the figures of the current picture.
// Hidden until asked for, so the window looks as its form describes it.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;

class FiguresPanel final : public QFrame {
public:
    explicit FiguresPanel(QWidget* parent = nullptr);

    void SetReadout(const QString& text);
    void SetFigures(const QString& text);
    QString ReadoutText() const;
    QString FiguresText() const;

private:
    QLabel* readout_ = nullptr;
    QLabel* figures_ = nullptr;
};
