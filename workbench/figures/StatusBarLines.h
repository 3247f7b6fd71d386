// The status bar's two lines, sized once so that no text ever changes the
// client area: what is loaded, the view and the zoom; the figures and what
// lies under the pointer. Each label shows what fits of its text.
#pragma once

#include "StatusTexts.h"

#include <QStringList>

#include <vector>

class FittingLabel;
class QMainWindow;

class StatusBarLines {
public:
    // Puts the lines into the window's status bar.
    explicit StatusBarLines(QMainWindow& window);

    // The height the bar takes.
    int Height() const { return height_; }
    void Show(const StatusTexts& texts);
    void ShowZoom(const QStringList& parts);
    void ShowPointer(const QStringList& parts);
    // File, view, figures, pointer, zoom.
    std::vector<const FittingLabel*> Labels() const;

private:
    FittingLabel* file_ = nullptr;
    FittingLabel* view_ = nullptr;
    FittingLabel* figures_ = nullptr;
    FittingLabel* pointer_ = nullptr;
    FittingLabel* zoom_ = nullptr;
    int height_ = 0;
};
