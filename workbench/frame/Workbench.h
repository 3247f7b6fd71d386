// The window's additions beyond its specified form: the 檢視(&V) menu with
// its views, zoom, the way to the largest difference and the figures panel,
// the save and copy items of 檔案(&F), the status bar,
// files named on the command line or dropped on the window, and the wait
// cursor. The specified window stays as it is until the user reaches for one
// of these: the workbench only listens to the specified commands (it keeps
// each result at one bit per pixel as it is handed over) and adds its own
// picture area beside the specified one, shown once a view or zoom is asked
// for.
#pragma once

#include "workbench/base/Views.h"
#include "workbench/base/WindowKeys.h"
#include "workbench/base/WorkbenchParts.h"

#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class PictureViewer;
class StepView;
class FittingLabel;
class FiguresPanel;
class MarkKey;
class SpectrumView;
class QAction;

class Workbench {
public:
    using View = ::View;
    using Action = WorkbenchAction;

    // Attaches to a built form that is not shown yet; the window grows by the
    // status bar's height, as far as the screen has room (see PlaceWindow).
    explicit Workbench(const WorkbenchParts& parts);
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // Loads path into the source view as the load command would, a failure
    // shown in the error box. PNG and JPEG files are read too.
    void LoadFile(const std::string& path);
    // LoadFile once the message loop runs.
    void LoadFileSoon(const std::string& path);

    View CurrentView() const;
    void ShowView(View view);
    PictureViewer& Viewer();
    // The step view (逐步擴散), which stands in for the picture area in its view.
    StepView& Steps();
    QAction* ActionFor(Action action) const;
    QAction* ActionFor(View view) const;
    // The status bar's texts in full, joined by " | ".
    QString StatusText() const;
    // Its labels, each showing what fits of its text.
    std::vector<const FittingLabel*> StatusLabels() const;
    // The tone map's key, below the picture area.
    const QWidget& ToneKeyWidget() const;
    // The keys of the wrap picture and of the per-pixel difference, below the picture area.
    const MarkKey& WrapKeyWidget() const;
    const MarkKey& DifferenceKeyWidget() const;
    // The figures panel beside the picture area (數據).
    const FiguresPanel& Figures() const;
    // Whether work for the figures, the wrap view or the spectra runs off the main thread.
    bool Working() const;
    // The 頻譜 view's page.
    SpectrumView& Spectrum();
    // The step view alone, full screen and large (F5, 簡報模式); again, or
    // Esc, gives the window back as it was.
    void TogglePresentation();
    bool Presenting() const;
    // What the view shows, as Copy takes it and Save writes it (natural size).
    QImage ViewPicture() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
