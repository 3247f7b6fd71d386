#include "Workbench.h"

#include "workbench/pictures/BackgroundJobs.h"
#include "workbench/saving/ClipboardCopy.h"
#include "workbench/pictures/DisplayImage.h"
#include "workbench/figures/FigureTexts.h"
#include "workbench/pictures/Findings.h"
#include "workbench/figures/FiguresPanel.h"
#include "workbench/stepview/LessonExport.h"
#include "workbench/stepview/LessonExportDialog.h"
#include "workbench/figures/FittingLabel.h"
#include "workbench/pictures/HeldPictures.h"
#include "workbench/pictures/ComparisonPictures.h"
#include "workbench/pictures/FreeMemory.h"
#include "workbench/views/MarkKey.h"
#include "workbench/pictures/PictureLoading.h"
#include "workbench/saving/PictureSaving.h"
#include "workbench/views/PictureViewer.h"
#include "workbench/figures/PixelReadout.h"
#include "workbench/figures/ScreenFacts.h"
#include "workbench/views/SpectrumView.h"
#include "workbench/figures/StatusBarLines.h"
#include "workbench/figures/StatusTexts.h"
#include "workbench/views/ViewPanes.h"
#include "workbench/saving/ViewTaking.h"
#include "workbench/figures/SpotWalk.h"
#include "workbench/stepview/StepView.h"
#include "workbench/views/ToneKey.h"
#include "workbench/base/WaitCursor.h"
#include "WindowHooks.h"
#include "WindowOnScreen.h"
#include "WorkbenchArea.h"
#include "WorkbenchMenus.h"
#include "workbench/base/Zoom.h"

#include "compare/DifferenceSpots.h"
#include "compare/ToneErrors.h"
#include "compare/WrapPicture.h"
#include "halftone/DiffusionSteps.h"
#include "halftone/Wraps.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/OneBitPicture.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TimingLog.h"

#include <QAction>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTimer>
#include <QMenuBar>
#include <QStatusBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <map>
#include <algorithm>
#include <optional>

namespace {

// The zoom 到最大差異處 shows a spot at, at least: 800 %.
constexpr double SpotZoomSteps = 8;

} // namespace

struct Workbench::Impl {
    explicit Impl(const WorkbenchParts& parts);
    ~Impl();

    void AddMenus();
    void AddStatusBar();
    void FitWindowToScreen();
    void HookWindow();

    // Listening to the specified commands.
    void AfterLoad(const std::string& path);
    void AfterCommand(Command command);

    // Views.
    void Show(View view);
    // The spectra page, or the form's own area (given back after the presentation).
    void ShowOutsidePage(View view);
    // A view that waited for the trace, once it is there.
    void ShowAwaited();
    void EnterViewer();
    std::vector<ViewerPane> PanesOf(View view) { return panes.Of(view, area.viewer->DevicePixelRatio()); }
    void Zoom(const std::function<void()>& step);

    // The findings of the picture loaded now and of its results.
    void RequestTrace()
    {
        if (held.loaded) findings.RequestTrace(*held.loaded);
    }
    void RequestTone()
    {
        if (held.BothCurrent()) findings.RequestTone(*held.loaded, *held.matrix, *held.pixelColor);
    }
    bool TraceReady() const { return findings.TraceReadyFor(held); }
    bool ToneReady() const { return findings.ToneReadyFor(held); }
    const Findings::Traced& Traced() const { return findings.Trace(); }
    void FindingsArrived();
    // The keys below the picture area: whether the view is reduced, and how
    // common each wrap mark is.
    void UpdateKeys();

    // The step view, at its anchor; pinning a pixel.
    void ShowSteps();
    // Anchors the step view as its anchor rule says, and goes there if go.
    void AnchorSteps(bool go);
    // The pin's crosshair on the viewer, when its view shows pictures.
    void ShowPinOnViewer();
    void Pin(std::optional<RasterPlace> pixel, QSize size, int generation = 0);

    // 到最大差異處 and the figures panel.
    void GoToNextSpot();
    void ToggleFigures();
    // The presentation, and what it hid to give back when it ends.
    void TogglePresentation();
    struct Hidden {
        Qt::WindowStates windowState;
        bool menuBar = false, statusBar = false, figures = false;
        View view = View::Specified;
    };
    std::optional<Hidden> presentation;
    void UpdateFigures();
    void UpdateReadout();

    // The status bar.
    void UpdateStatus();
    // The pixel under the pointer of a picture of pictureSize made from the
    // load generation (0: none).
    void ShowPointer(std::optional<PointedPixel> pixel, const QSize& pictureSize, int generation);
    // The load whose pictures are on screen (0: none).
    int ScreenGeneration() const;

    // What Save and Copy take from the view on screen, and why they have
    // nothing to take (their items are then disabled; their keys say why).
    ViewOnScreen Screen() const
    {
        return {view, held, comparisons, findings, *area.viewer, *area.stepView, *area.spectrum, parts};
    }
    View StoodFor() const { return Screen().StoodFor(); }
    std::optional<QString> NothingToTake() const { return ::NothingToTake(Screen()); }
    // Every item's state from its row: the one place that enables and disables them.
    bool Enabled(WhenEnabled when) const;
    void UpdateActions();
    void Save();
    void Copy();
    // 匯出逐步…: asks, then writes off the window's thread with a progress bar and a cancel.
    void ExportLesson();
    std::unique_ptr<LessonExport> lessonExport;
    void Done(QString note);

    WorkbenchParts parts;
    QMainWindow* window = nullptr;
    WorkbenchArea area;
    std::unique_ptr<StatusBarLines> statusBar;
    std::map<View, QAction*> viewActions;
    std::map<Action, QAction*> actions;

    View view = View::Specified;
    HeldPictures held;
    ComparisonPictures comparisons;
    // The view whose first paint the timing log waits for.
    std::optional<std::string> pendingPaint;
    // Worked out off the main thread (its jobs are the ones below).
    Findings findings{jobs};
    ClipboardCopier copier{jobs};
    ViewPanes panes{held, comparisons, findings};
    // The load whose wrap marks the key counts (0: none).
    int wrapCountsGeneration = 0;
    // 到最大差異處: the spot on screen (-1 before the first), what the status
    // bar says of it, and whether to go once the figures are ready.
    SpotWalk spotWalk;
    // What Save or Copy did, or why not, until the next view, load or command.
    std::optional<QString> doneNote;
    // Save's and Copy's keys while their items are disabled.
    std::map<Action, QAction*> refused;
    // The picture point a view that waits for the trace is to show once its
    // picture is there (meanwhile its pane has no picture to hold it).
    std::optional<QPointF> awaitedCentre;
    // The pixel under the pointer, and the one pinned by a click or Enter
    // (the panel and crosshair stay on it; the step view's anchor).
    std::optional<PlaceOnPicture> pointed, pinned;
    // What the workbench put into the window's objects, taken out again when
    // it goes (the window lives on until the application ends).
    std::unique_ptr<WindowHooks> hooks;
    std::unique_ptr<WindowOnScreen> onScreen;
    // The context of delayed calls: they die with the workbench.
    QObject lifetime;
    // Last, so that it goes first: waits for the jobs still running.
    BackgroundJobs jobs;
};

Workbench::Impl::~Impl()
{
    // Its work stops with the window: only the value in hand is waited for.
    delete area.spectrum;
    hooks.reset();
    area.viewer->OnPointer = nullptr;
    area.viewer->OnZoomChanged = nullptr;
    area.viewer->OnPainted = nullptr;
    area.viewer->OnPin = nullptr;
    area.stepView->OnPin = nullptr;
    area.stepView->OnUnpin = nullptr;
    area.stepView->OnPointer = nullptr;
    area.stepView->OnPainted = nullptr;
    for (auto& [v, action] : viewActions) delete action;
    for (auto& [a, action] : actions) delete action;
    for (auto& [a, action] : refused) delete action;
}

Workbench::Impl::Impl(const WorkbenchParts& parts)
    : parts(parts)
    , window(qobject_cast<QMainWindow*>(parts.form.Window()))
    , area(*window)
{
    area.spectrum->OnChanged = [this] { UpdateStatus(); };
    area.viewer->OnZoomChanged = [this] {
        UpdateStatus();
        UpdateKeys();
    };
    area.viewer->OnPointer = [this](std::optional<PointedPixel> pixel) {
        QSize size;
        int generation = 0;
        if (pixel) {
            const ViewerPane& pane = area.viewer->Panes()[static_cast<std::size_t>(pixel->pane)];
            size = QSize(pane.image->Width(), pane.image->Height());
            generation = pane.generation;
        }
        ShowPointer(pixel, size, generation);
    };
    area.viewer->OnPainted = [this] {
        // A view that waits for the trace is on screen once its picture is.
        if (!pendingPaint || (RowOf(view).awaits == Awaits::Trace && findings.Tracing())) return;
        timing::Log("view-paint-end:" + *pendingPaint);
        pendingPaint.reset();
    };
    area.viewer->OnPin = [this](std::optional<PointedPixel> pixel) {
        if (!pixel) return Pin(std::nullopt, {});
        const ViewerPane& pane = area.viewer->Panes()[static_cast<std::size_t>(pixel->pane)];
        Pin(pixel->pixel, QSize(pane.image->Width(), pane.image->Height()), pane.generation);
    };
    // The step view shows the traced picture.
    area.stepView->OnPin = [this](RasterPlace p) {
        Pin(p, QSize(area.stepView->Trace()->Width(), area.stepView->Trace()->Height()), Traced().generation);
    };
    area.stepView->OnUnpin = [this] { Pin(std::nullopt, {}); };
    area.stepView->OnLeavePresentation = [this] {
        if (presentation) TogglePresentation();
    };
    area.stepView->OnPointer = [this](std::optional<RasterPlace> p) {
        if (!p) return ShowPointer(std::nullopt, {}, 0);
        ShowPointer(PointedPixel{0, *p}, QSize(area.stepView->Trace()->Width(), area.stepView->Trace()->Height()),
                    Traced().generation);
    };
    area.stepView->OnPainted = [this] {
        // The step view is on screen once its cells are.
        if (!pendingPaint || RowOf(view).placement != Placement::Cells || !area.stepView->Trace()) return;
        timing::Log("view-paint-end:" + *pendingPaint);
        pendingPaint.reset();
    };
    findings.OnTraced = [this] { FindingsArrived(); };
    findings.OnToned = [this] {
        FindingsArrived();
        if (!spotWalk.Waiting()) return;
        spotWalk.PutOff();
        RunGuarded(nullptr, [this] { GoToNextSpot(); });
    };
    findings.OnToneFailed = [this] { spotWalk.PutOff(); };
    AddMenus();
    AddStatusBar();
    FitWindowToScreen();
    HookWindow();
    UpdateStatus();
}

void Workbench::Impl::AddMenus()
{
    MenuHandlers handlers;
    handlers.save = [this] { Save(); };
    handlers.copy = [this] { Copy(); };
    handlers.exportLesson = [this] { ExportLesson(); };
    handlers.refused = [this] {
        if (const auto why = NothingToTake()) Done(*why);
    };
    handlers.show = [this](View target) { Show(target); };
    handlers.zoomIn = [this] { Zoom([this] { area.viewer->ZoomIn(); }); };
    handlers.zoomOut = [this] { Zoom([this] { area.viewer->ZoomOut(); }); };
    handlers.naturalSize = [this] { Zoom([this] { area.viewer->NaturalSize(); }); };
    handlers.fit = [this] { Zoom([this] { area.viewer->FitToWindow(); }); };
    handlers.worstSpot = [this] { GoToNextSpot(); };
    handlers.figuresPanel = [this] { ToggleFigures(); };
    handlers.presentation = [this] { TogglePresentation(); };
    handlers.sampleLoaded = [this](const std::string& name) { AfterLoad(name); };
    MenuActions made = AddWorkbenchMenus(*window, parts, handlers);
    actions = std::move(made.actions);
    viewActions = std::move(made.views);
    refused = std::move(made.refused);
}

void Workbench::Impl::AddStatusBar()
{
    statusBar = std::make_unique<StatusBarLines>(*window);
    // The client area keeps its specified size: the window grows by the bar.
    parts.form.SetBounds(parts.form.Left(), parts.form.Top(), parts.form.Width(),
                         parts.form.Height() + statusBar->Height());
}

void Workbench::Impl::FitWindowToScreen()
{
    onScreen = std::make_unique<WindowOnScreen>(
        parts.form, RectI{parts.form.Left(), parts.form.Top(), parts.form.Width(), parts.form.Height()});
}

void Workbench::Impl::HookWindow()
{
    WindowHooks::Handlers handlers;
    handlers.loaded = [this](const std::string& path) { AfterLoad(path); };
    handlers.commanded = [this](Command command) { AfterCommand(command); };
    handlers.pointer = [this](std::optional<RasterPlace> pixel, QSize size) {
        if (!pixel) return ShowPointer(std::nullopt, {}, 0);
        const int generation =
            held.shownCommand && held.Result(*held.shownCommand) ? held.Result(*held.shownCommand)->generation : 0;
        ShowPointer(PointedPixel{0, *pixel}, size, generation);
    };
    handlers.dropped = [this](const std::string& path) {
        LoadPicture(parts, path, [this](const std::string& p) { AfterLoad(p); });
    };
    hooks = std::make_unique<WindowHooks>(parts, *window, *area.specified, std::move(handlers));
}

void Workbench::Impl::AfterLoad(const std::string& path)
{
    held.Load(path, dynamic_cast<const TBitmap*>(parts.source.Picture()->Graphic()));
    // The spectra depend on no picture; their curve waits while the person
    // works on the new one, unless the spectra page is what they look at.
    const bool spectraShown = area.OwnPageShown();
    if (!spectraShown) area.spectrum->PauseCurve();
    findings.Release();
    spotWalk.Forget();
    doneNote.reset();
    Pin(std::nullopt, {});
    // The maps compare results of the picture loaded before: none is shown
    // again, so their memory goes back now, as do the reduced copies of the
    // earlier results that are not on screen.
    comparisons.ReleaseMaps();
    // The trace of the earlier picture (a 24-bit copy of it and more) and the
    // pictures of panes nobody sees go too: a view shown again takes its
    // pictures afresh.
    if (!area.PageShown()) area.viewer->Clear();
    // The step view on screen stops playing the earlier picture and starts
    // on the new one (its trace is asked for, below), so that nothing it
    // plays or pins belongs to a picture no longer loaded.
    const bool stepsShown = area.PageShown() && RowOf(view).placement == Placement::Cells;
    if (!stepsShown) area.stepView->Clear(QString());
    for (const std::optional<KeptResult>* result : {&held.matrix, &held.pixelColor}) {
        if (!*result) continue;
        const auto& panes = area.viewer->Panes();
        const bool onScreen = std::any_of(panes.begin(), panes.end(),
                                          [&](const ViewerPane& pane) { return pane.image == (*result)->display; });
        if (!onScreen) (*result)->display->ReleaseReduced();
    }
    ReturnFreeMemory();
    if (stepsShown) {
        held.shownGeneration = held.loaded ? held.loaded->generation : 0;
        held.shownPath = held.loaded ? held.loaded->path : std::string();
        ShowSteps();
    }
    // Otherwise a load changes nothing on screen but the status bar (and the
    // figures panel, when it is open).
    UpdateStatus();
    UpdateFigures();
    timing::Log("load-end");
}

void Workbench::Impl::AfterCommand(Command command)
{
    auto* handed = dynamic_cast<const TBitmap*>(parts.result.Picture()->Graphic());
    if (!handed) return;
    // The one kept before goes first, so that a large picture never needs both.
    held.Result(command).reset();
    held.Result(command) = KeepResult(*handed, held.loaded ? &*held.loaded : nullptr);
    held.shownCommand = command;
    spotWalk.Forget();
    doneNote.reset();
    if (command == Command::PixelColor) findings.ForgetWrapDisplay();
    findings.ForgetTone();
    ReturnFreeMemory();
    // The tone figures lead the status bar: worked out as soon as both results are there.
    RequestTone();
    UpdateFigures();
    // A command shows its own result: in the workbench's area when that is
    // on screen, at the zoom and centre it had.
    if (RowOf(view).placement == Placement::FormArea)
        UpdateStatus();
    else
        Show(ViewOf(command));
}

void Workbench::Impl::EnterViewer()
{
    if (area.PageShown()) return;
    // The workbench's area takes over the point the specified view showed.
    if (auto* scroll = qobject_cast<QScrollArea*>(area.specified);
        scroll && area.stack->currentWidget() == area.specified) {
        const QPointF centre(
            scroll->horizontalScrollBar()->value() + scroll->viewport()->width() / 2.0 - PictureViewer::Margin,
            scroll->verticalScrollBar()->value() + scroll->viewport()->height() / 2.0 - PictureViewer::Margin);
        area.viewer->SetCentre(centre);
    }
    area.stack->setCurrentWidget(area.page);
    area.viewer->setFocus();
}

void Workbench::Impl::Show(View target)
{
    WaitCursor wait;
    const ViewRow& row = RowOf(target);
    if (row.placement == Placement::OwnPage || row.placement == Placement::FormArea) {
        ShowOutsidePage(target);
        return;
    }
    if (timing::Enabled()) {
        timing::Log(std::string("view-start:") + row.fileWord);
        pendingPaint = row.fileWord;
    }
    view = target;
    // A choice of view puts off a jump 到最大差異處 still waiting for its figures.
    spotWalk.PutOff();
    doneNote.reset();
    held.shownGeneration = held.loaded ? held.loaded->generation : 0;
    held.shownPath = held.loaded ? held.loaded->path : std::string();
    EnterViewer();
    awaitedCentre.reset();
    area.ShowKeyBelow(row.keyBelow);
    const bool cells = row.placement == Placement::Cells;
    const bool stepsHadFocus = area.stepView->hasFocus();
    area.viewer->setVisible(!cells);
    area.stepView->setVisible(cells);
    if (cells) {
        ShowSteps();
        area.stepView->setFocus();
    } else {
        if (stepsHadFocus) area.viewer->setFocus();
        if (row.awaits != Awaits::Nothing && !TraceReady()) awaitedCentre = area.viewer->Centre();
        area.viewer->SetPanes(PanesOf(view), row.placement);
        ShowPinOnViewer();
    }
    UpdateKeys();
    UpdateStatus();
    UpdateFigures();
}

void Workbench::Impl::ShowOutsidePage(View target)
{
    view = target;
    spotWalk.PutOff();
    doneNote.reset();
    pendingPaint.reset();
    area.ShowKeyBelow(KeyBelow::None);
    if (RowOf(target).placement == Placement::OwnPage) {
        area.stack->setCurrentWidget(area.spectrum);
        area.spectrum->Open();
    } else {
        area.stack->setCurrentWidget(area.specified);
        area.specified->setFocus();
    }
    UpdateStatus();
    UpdateFigures();
}

void Workbench::Impl::Zoom(const std::function<void()>& step)
{
    // The step view sizes its cells by the same keys itself (StepView).
    if (RowOf(view).placement == Placement::Cells) return;
    // Zooming from the specified view shows what it showed.
    if (RowOf(view).placement == Placement::FormArea)
        Show(held.shownCommand ? ViewOf(*held.shownCommand) : View::Original);
    WaitCursor wait;
    step();
}

void Workbench::Impl::UpdateKeys()
{
    const bool reduced = Reduces(area.viewer->Zoom());
    area.differenceKey->SetReduced(reduced);
    area.wrapKey->SetReduced(reduced);
    // The marks are the pixel-colour command's: counted once it has run.
    const bool counted = TraceReady() && held.Current(held.pixelColor);
    if (counted && wrapCountsGeneration != Traced().generation) {
        const WrapMarkCounts counts = CountWrapMarks(*Traced().wraps);
        wrapCountsGeneration = Traced().generation;
        area.wrapKey->SetEntries(WrapKeyEntries(&counts));
    } else if (!counted && wrapCountsGeneration != 0) {
        wrapCountsGeneration = 0;
        area.wrapKey->SetEntries(WrapKeyEntries(nullptr));
    }
}

void Workbench::Impl::ShowSteps()
{
    if (!held.PictureLoaded()) return area.stepView->Clear(MissingOriginalText());
    if (!TraceReady()) {
        RequestTrace();
        return area.stepView->Clear(QString::fromUtf8("計算兩種擴散的軌跡中…"));
    }
    area.stepView->SetPicture(Traced().trace, Traced().wraps, Traced().decisions, Traced().causes);
    AnchorSteps(true);
}

void Workbench::Impl::AnchorSteps(bool go)
{
    // The anchor: the pinned pixel, else the one under the pointer, else the
    // spot 到最大差異處 went to, else the first step that wraps.
    const QSize size(Traced().trace->Width(), Traced().trace->Height());
    if (pinned && pinned->size == size) return area.stepView->SetAnchor(pinned->pixel, AnchorSource::Pinned, go);
    if (pointed && pointed->size == size) return area.stepView->SetAnchor(pointed->pixel, AnchorSource::Pointer, go);
    if (spotWalk.Index() >= 0 && ToneReady()) {
        const ToneSpot& spot = findings.Tone().spots[static_cast<std::size_t>(spotWalk.Index())];
        return area.stepView->SetAnchor({spot.x, spot.y}, AnchorSource::Spot, go);
    }
    if (const auto wrap = FirstWrapStep(*Traced().trace, *Traced().wraps))
        return area.stepView->SetAnchor(*wrap, AnchorSource::FirstWrap, go);
    area.stepView->SetAnchor({0, 0}, AnchorSource::FirstPixel, go);
}

void Workbench::Impl::ShowPinOnViewer()
{
    // Crosshairs belong on pictures, never on the plot's axes.
    const bool picture = RowOf(view).pointerReadout;
    area.viewer->SetPinned(pinned && picture ? std::optional<RasterPlace>(pinned->pixel) : std::nullopt);
}

void Workbench::Impl::Pin(std::optional<RasterPlace> pixel, QSize size, int generation)
{
    pinned.reset();
    if (pixel) pinned = PlaceOnPicture{*pixel, size, generation};
    ShowPinOnViewer();
    const DecisionTrace* trace = area.stepView->Trace();
    if (pixel && trace && QSize(trace->Width(), trace->Height()) == size)
        area.stepView->SetAnchor(*pixel, AnchorSource::Pinned, false);
    // Let go, the anchor falls back as though nothing had been pinned.
    if (!pixel && trace && trace == Traced().trace.get()) AnchorSteps(false);
    UpdateReadout();
}

void Workbench::Impl::FindingsArrived()
{
    if (RowOf(view).awaits == Awaits::Trace && area.PageShown()) ShowAwaited();
    UpdateStatus();
    UpdateFigures();
    UpdateReadout();
    UpdateKeys();
}

void Workbench::Impl::ShowAwaited()
{
    const ViewRow& row = RowOf(view);
    // The step view's cells are the trace's.
    if (row.placement == Placement::Cells) {
        if (TraceReady() && area.stepView->Trace() != Traced().trace.get()) ShowSteps();
        return;
    }
    // A picture's panes, at the point the view showed while it waited.
    if (!held.loaded || held.shownGeneration != held.loaded->generation) return;
    area.viewer->SetPanes(PanesOf(view), row.placement);
    if (awaitedCentre && TraceReady()) area.viewer->SetCentre(*awaitedCentre);
    awaitedCentre.reset();
}

void Workbench::Impl::GoToNextSpot()
{
    const std::vector<ToneSpot>* spots = ToneReady() ? &findings.Tone().spots : nullptr;
    const std::optional<ToneSpot> spot = spotWalk.Next(held.BothCurrent(), spots);
    if (spotWalk.Waiting()) RequestTone();
    if (spot) {
        if (!RowOf(view).showsSpots || !area.PageShown() || held.shownGeneration != held.loaded->generation)
            Show(SpotsView());
        const double atLeast = SpotZoomSteps * NaturalZoom(area.viewer->DevicePixelRatio());
        if (area.viewer->Zoom() < atLeast) area.viewer->SetZoom(atLeast);
        area.viewer->SetCentre(QPointF(spot->x + 0.5, spot->y + 0.5));
        spotWalk.NoteShown(*spots);
    }
    UpdateStatus();
}

void Workbench::Impl::TogglePresentation()
{
    QWidget* status = window->statusBar();
    if (presentation) {
        const Hidden was = *presentation;
        presentation.reset();
        area.stepView->SetPresenting(false);
        window->menuBar()->setVisible(was.menuBar);
        status->setVisible(was.statusBar);
        area.figures->setVisible(was.figures);
        if (RowOf(was.view).placement != Placement::Cells) Show(was.view);
        window->setWindowState(was.windowState);
        actions[Action::Presentation]->setChecked(false);
        return;
    }
    presentation = Hidden{window->windowState(), window->menuBar()->isVisible(), status->isVisible(),
                          area.figures->isVisible(), view};
    if (RowOf(view).placement != Placement::Cells) Show(View::Steps);
    window->menuBar()->hide();
    status->hide();
    area.figures->hide();
    area.ShowKeyBelow(KeyBelow::None);
    area.stepView->SetPresenting(true);
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
    area.stepView->setFocus();
    actions[Action::Presentation]->setChecked(true);
}

void Workbench::Impl::ToggleFigures()
{
    const bool show = area.figures->isHidden();
    area.figures->setVisible(show);
    actions[Action::FiguresPanel]->setChecked(show);
    if (!show) return;
    RequestTrace();
    RequestTone();
    UpdateFigures();
    UpdateReadout();
}

void Workbench::Impl::UpdateFigures()
{
    if (area.figures->isHidden()) return;
    RequestTrace();
    // The panel describes the picture on screen.
    const PanelFacts facts = PanelFactsOf(held, findings, ScreenGeneration(), jobs.Busy());
    QStringList lines = PanelFigureLines(facts);
    if (!held.loaded) lines << QString::fromUtf8("尚未載入圖檔");
    area.figures->SetFigures(lines.join(u'\n'));
}

void Workbench::Impl::UpdateReadout()
{
    if (area.figures->isHidden()) return;
    ReadoutFacts facts;
    facts.pinned = pinned;
    facts.pointed = pointed;
    facts.pictureLoaded = held.PictureLoaded();
    if (TraceReady()) facts.traced = &Traced();
    facts.fileOf = [this](int generation) { return held.FileOfGeneration(generation); };
    area.figures->SetReadout(PixelReadout(facts));
}

void Workbench::Impl::UpdateStatus()
{
    StatusFacts facts = StatusFactsOf(held, findings, view);
    facts.spot = spotWalk.Note();
    facts.done = doneNote;
    const View stood = StoodFor();
    const StatusTexts texts = MakeStatusTexts(facts, stood);
    UpdateActions();
    for (auto& [itsView, action] : viewActions) action->setChecked(itsView == stood);
    statusBar->Show(texts);
    // The step view has cells, not a zoom.
    if (RowOf(view).placement == Placement::Cells) return statusBar->ShowZoom({});
    const bool ownSize = RowOf(view).placement != Placement::Zoomed;
    statusBar->ShowZoom(
        {ownSize ? QStringLiteral("100%")
                 : QString::number(ZoomPercent(area.viewer->Zoom(), area.viewer->DevicePixelRatio())) + u'%'});
}

int Workbench::Impl::ScreenGeneration() const
{
    if (!area.PageShown()) {
        if (held.shownCommand && held.Result(*held.shownCommand)) return held.Result(*held.shownCommand)->generation;
        return held.loaded ? held.loaded->generation : 0;
    }
    for (const ViewerPane& pane : area.viewer->Panes())
        if (pane.image && pane.generation != 0) return pane.generation;
    return held.loaded ? held.loaded->generation : 0;
}

void Workbench::Impl::ShowPointer(std::optional<PointedPixel> pixel, const QSize& size, int generation)
{
    // The plot's pixels are no picture's.
    if (!pixel || (!RowOf(view).pointerReadout && area.PageShown())) {
        statusBar->ShowPointer({});
        pointed.reset();
        UpdateReadout();
        return;
    }
    pointed = PlaceOnPicture{pixel->pixel, size, generation};
    // The real-window tests read the pixel named from here.
    if (timing::Enabled())
        timing::Log("pointer:" + std::to_string(pixel->pixel.x) + "," + std::to_string(pixel->pixel.y));
    UpdateReadout();
    statusBar->ShowPointer(PointerText(PointerFactsOf(held, *pointed)).parts);
}

bool Workbench::Impl::Enabled(WhenEnabled when) const
{
    switch (when) {
    case WhenEnabled::Always: return true;
    case WhenEnabled::SomethingToTake: return !NothingToTake();
    case WhenEnabled::PictureZooms: return RowOf(view).zooms;
    }
    return true;
}

void Workbench::Impl::UpdateActions()
{
    for (const WindowActionRow& row : WindowActions()) {
        const bool enabled = Enabled(row.enabled);
        if (const auto item = actions.find(row.action); item != actions.end()) item->second->setEnabled(enabled);
        if (const auto key = refused.find(row.action); key != refused.end()) key->second->setEnabled(!enabled);
    }
}

void Workbench::Impl::Done(QString note)
{
    doneNote = std::move(note);
    UpdateStatus();
}

void Workbench::Impl::ExportLesson()
{
    if (lessonExport) return;
    if (RowOf(view).placement != Placement::Cells) Show(View::Steps);
    const StepView& steps = *area.stepView;
    if (!steps.Trace() || !TraceReady())
        return Done(QString::fromUtf8("匯出逐步：先載入圖檔，等逐步擴散（Ctrl+9）算好軌跡"));
    const std::optional<LessonExportChoice> choice =
        AskForLesson(window, steps.Current(), steps.width(), steps.height());
    if (!choice) return;
    lessonExport = std::make_unique<LessonExport>(Traced().trace, Traced().wraps, *choice);
    lessonExport->Start();
    auto* progress = new QProgressDialog(QString::fromUtf8("匯出逐步…"), QString::fromUtf8("取消"), 0,
                                         static_cast<int>(lessonExport->Total()), window);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(300);
    auto* timer = new QTimer(progress);
    QObject::connect(progress, &QProgressDialog::canceled, progress, [this] { lessonExport->Cancel(); });
    QObject::connect(timer, &QTimer::timeout, progress, [this, progress, path = choice->path] {
        progress->setValue(static_cast<int>(lessonExport->Done()));
        if (!lessonExport->Finished()) return;
        const std::optional<std::string> failure = lessonExport->Failure();
        const bool cancelled = lessonExport->Cancelled();
        const std::int64_t total = lessonExport->Total();
        lessonExport.reset();
        progress->deleteLater();
        if (failure) return Done(QString::fromUtf8("匯出逐步失敗：") + QString::fromStdString(*failure));
        Done(cancelled ? QString::fromUtf8("匯出逐步已取消，沒有留下檔案")
                       : QString::fromUtf8("已匯出 %1 步到 ").arg(total) + QString::fromStdString(path));
    });
    timer->start(50);
}

void Workbench::Impl::Copy()
{
    if (const std::optional<QString> nothing = NothingToTake()) return Done(*nothing);
    copier.Copy(PictureTaker(Screen()), [this](std::optional<QString> note) {
        doneNote = std::move(note);
        UpdateStatus();
    });
}

void Workbench::Impl::Save()
{
    const SaveRequest request = SaveRequestOf(Screen());
    if (!request.halftone && request.picture.isNull())
        return Done(NothingToTake().value_or(NothingToTakeText(QString())));
    if (const std::optional<SavedFile> saved = SavePicture(request)) Done(SavedFileText(*saved));
}

Workbench::Workbench(const WorkbenchParts& parts)
    : impl_(std::make_unique<Impl>(parts))
{
}

Workbench::~Workbench() = default;

void Workbench::LoadFile(const std::string& path)
{
    LoadPicture(impl_->parts, path, [this](const std::string& p) { impl_->AfterLoad(p); });
}

void Workbench::LoadFileSoon(const std::string& path)
{
    QTimer::singleShot(0, &impl_->lifetime, [this, path] { LoadFile(path); });
}

Workbench::View Workbench::CurrentView() const
{
    return impl_->view;
}

void Workbench::ShowView(View view)
{
    impl_->Show(view);
}

PictureViewer& Workbench::Viewer()
{
    return *impl_->area.viewer;
}

StepView& Workbench::Steps()
{
    return *impl_->area.stepView;
}

QAction* Workbench::ActionFor(Action action) const
{
    return impl_->actions.at(action);
}

QAction* Workbench::ActionFor(View view) const
{
    const auto found = impl_->viewActions.find(view);
    return found != impl_->viewActions.end() ? found->second : nullptr;
}

QString Workbench::StatusText() const
{
    QStringList texts;
    for (const FittingLabel* label : StatusLabels())
        if (!label->FullText().isEmpty()) texts << label->FullText();
    return texts.join(QStringLiteral(" | "));
}

std::vector<const FittingLabel*> Workbench::StatusLabels() const
{
    return impl_->statusBar->Labels();
}

const QWidget& Workbench::ToneKeyWidget() const
{
    return *impl_->area.toneKey;
}

const MarkKey& Workbench::WrapKeyWidget() const
{
    return *impl_->area.wrapKey;
}

const MarkKey& Workbench::DifferenceKeyWidget() const
{
    return *impl_->area.differenceKey;
}

const FiguresPanel& Workbench::Figures() const
{
    return *impl_->area.figures;
}

bool Workbench::Working() const
{
    return impl_->jobs.Busy() || impl_->area.spectrum->Working();
}

SpectrumView& Workbench::Spectrum()
{
    return *impl_->area.spectrum;
}

QImage Workbench::ViewPicture() const
{
    WaitCursor wait;
    return PictureTaker(impl_->Screen())(NaturalSize);
}

void Workbench::TogglePresentation()
{
    impl_->TogglePresentation();
}

bool Workbench::Presenting() const
{
    return impl_->presentation.has_value();
}
