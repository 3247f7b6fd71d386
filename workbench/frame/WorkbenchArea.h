// The workbench's place in the main window. The specified client area and
// the workbench's page share the place below the menu bar, the specified one
// shown first; the page holds the picture viewer (or, in its view, the step
// view) with a key below; the spectra have a page of their own; the figures
// panel stands beside them all. The widgets belong to the window.
#pragma once

#include "workbench/base/Views.h"

class FiguresPanel;
class MarkKey;
class PictureViewer;
class QMainWindow;
class QStackedWidget;
class QWidget;
class SpectrumView;
class StepView;
class ToneKey;

struct WorkbenchArea {
    // Takes the window's central widget as the specified area.
    explicit WorkbenchArea(QMainWindow& window);

    // Shows the key a view's row names below the picture area, the others hidden.
    void ShowKeyBelow(KeyBelow key);
    // Whether the workbench's page is on screen (not the specified area or the spectra page).
    bool PageShown() const;
    // Whether the page of a view of its own (the spectra) is on screen.
    bool OwnPageShown() const;

    QStackedWidget* stack = nullptr;
    QWidget* specified = nullptr;
    QWidget* page = nullptr;
    PictureViewer* viewer = nullptr;
    StepView* stepView = nullptr;
    ToneKey* toneKey = nullptr;
    MarkKey* differenceKey = nullptr;
    MarkKey* wrapKey = nullptr;
    SpectrumView* spectrum = nullptr; // the 頻譜 view's page
    FiguresPanel* figures = nullptr;
};
