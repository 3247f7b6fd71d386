#include "Workbench.h"

#include "BackgroundJobs.h"
#include "ClipboardCopy.h"
#include "DisplayImage.h"
#include "FigureTexts.h"
#include "FiguresPanel.h"
#include "FittingLabel.h"
#include "KeptPictures.h"
#include "MarkKey.h"
#include "PictureLoading.h"
#include "PictureSaving.h"
#include "PictureViewer.h"
#include "SpectrumView.h"
#include "StatusTexts.h"
#include "StepTexts.h"
#include "StepView.h"
#include "StoredDepth.h"
#include "ToneKey.h"
#include "WaitCursor.h"
#include "WindowKeys.h"
#include "WindowOnScreen.h"
#include "Zoom.h"

#include "compare/DifferenceMap.h"
#include "compare/DifferenceSpots.h"
#include "compare/ToneErrors.h"
#include "compare/KeyWords.h"
#include "compare/WrapPicture.h"
#include "compare/ToneStatistics.h"
#include "halftone/DecisionTrace.h"
#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"
#include "halftone/GreyRule.h"
#include "halftone/Wraps.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/OneBitPicture.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/OpenPictureDialog.h"
#include "platform/widgets/TimingLog.h"
#include "samples/SamplePictures.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

#include <map>
#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// A menu item's keys from the table the help lists them from.
QList<QKeySequence> KeysOf(WindowKey key)
{
    QList<QKeySequence> keys;
    for (const char* sequence : RowOf(key).sequences)
        if (sequence) keys << QKeySequence(QString::fromLatin1(sequence));
    return keys;
}

// Calls a function for the events of another object.
class EventHook final : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    EventHook(QObject* watched, Handler handler)
        : QObject(watched)
        , handler_(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

private:
    Handler handler_;
};

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// What the decisions of both commands saw at every pixel of one load's
// picture, and where the pixel-colour command's shares wrapped.
struct TraceFindings {
    std::shared_ptr<const DecisionTrace> trace;
    std::shared_ptr<const WrapObservation> wraps;
};

// The zoom 到最大差異處 shows a spot at, at least: 800 %.
constexpr double SpotZoomSteps = 8;

} // namespace

struct Workbench::Impl {
    explicit Impl(const WorkbenchParts& parts);
    ~Impl();

    void AddMenus();
    void AddSampleMenu();
    void AddStatusBar();
    void FitWindowToScreen();
    void HookCommands();
    void HookSpecifiedView();
    void HookDrops();

    // Listening to the specified commands.
    void AfterLoad(const std::string& path);
    void AfterCommand(Command command);

    // Views.
    void Show(View view);
    void ShowOwnPage(View view);
    void EnterViewer();
    std::vector<ViewerPane> PanesOf(View view);
    // A result's pane: of any load or of the current one only; captioned with
    // the view's name and file, or with the command's caption.
    enum class FromLoad { Any, CurrentOnly };
    enum class Captioned { ByView, ByCommand };
    ViewerPane ResultPane(Command command, FromLoad from, Captioned captioned);
    ViewerPane OriginalPane();
    QString CaptionOf(const ViewRow& row) const;
    std::optional<KeptResult>& Result(Command command) { return command == Command::Matrix ? matrix : pixelColor; }
    const std::optional<KeptResult>& Result(Command command) const
    {
        return command == Command::Matrix ? matrix : pixelColor;
    }
    bool CurrentResult(const std::optional<KeptResult>& result) const
    {
        return result && loaded && result->generation == loaded->generation;
    }
    bool BothCurrent() const { return CurrentResult(matrix) && CurrentResult(pixelColor); }
    void Zoom(const std::function<void()>& step);

    // The findings worked out off the main thread, each once for its picture
    // or pair of results.
    void RequestTrace();
    void RequestTone();
    bool TraceReady() const { return loaded && traced.trace && traced.generation == loaded->generation; }
    bool ToneReady() const
    {
        return BothCurrent() && toned.errors && toned.matrix == matrix->bits && toned.pixelColor == pixelColor->bits;
    }
    void ReleaseFindings();
    // Stops the jobs whose findings nobody waits for any more.
    void CancelTrace();
    void CancelTone();
    void FindingsArrived();
    // The keys below the picture area: whether the view is reduced, and how
    // common each wrap mark is.
    void UpdateKeys();
    ViewerPane WrapPane();

    // The step view, at its anchor; pinning a pixel.
    void ShowSteps();
    void Pin(std::optional<PixelPlace> pixel, QSize size, int generation = 0);

    // 到最大差異處 and the figures panel.
    void GoToNextSpot();
    void ForgetSpots();
    void ToggleFigures();
    void UpdateFigures();
    void UpdateReadout();

    // The status bar.
    void UpdateStatus();
    // The pixel under the pointer of a picture of pictureSize made from the
    // load generation (0: none).
    void ShowPointer(std::optional<PointedPixel> pixel, const QSize& pictureSize, int generation);
    // The load whose pictures are on screen (0: none).
    int ScreenGeneration() const;
    // The file of load generation, as its results or the view remember it.
    std::string FileOfGeneration(int generation) const;
    std::optional<std::int64_t> Differing();

    // What Save and Copy take from the view on screen, and why they have
    // nothing to take (their items are then disabled; their keys say why).
    View StoodFor() const { return ViewStoodFor(view, shownCommand); }
    QImage TakenPicture() const
    {
        WaitCursor wait;
        return PictureTaker()();
    }
    // The view's picture, made when the function is called, on any thread:
    // what only the main thread can reach is taken now.
    std::function<QImage()> PictureTaker() const;
    std::optional<QString> NothingToTake() const;
    void UpdateTakeActions();
    void Save();
    void Copy();
    void Done(QString note);

    WorkbenchParts parts;
    QMainWindow* window = nullptr;
    QStackedWidget* stack = nullptr;
    QWidget* specified = nullptr;
    QWidget* page = nullptr; // the picture area and the tone map's key
    PictureViewer* viewer = nullptr;
    StepView* stepView = nullptr;
    ToneKey* toneKey = nullptr;
    MarkKey* differenceKey = nullptr;
    MarkKey* wrapKey = nullptr;
    SpectrumView* spectrum = nullptr; // the 頻譜 view's page
    FiguresPanel* figures = nullptr;
    FittingLabel* fileLabel = nullptr;
    FittingLabel* viewLabel = nullptr;
    FittingLabel* figuresLabel = nullptr;
    FittingLabel* pointerLabel = nullptr;
    FittingLabel* zoomLabel = nullptr;
    std::map<View, QAction*> viewActions;
    std::map<Action, QAction*> actions;

    View view = View::Specified;
    std::optional<Command> shownCommand; // whose result Image1 shows
    int generations = 0;
    // The load whose pictures the workbench's views show (0 for none).
    int shownGeneration = 0;
    std::string shownPath;
    std::optional<LoadedPicture> loaded;
    std::optional<KeptResult> matrix, pixelColor;
    ComparisonPictures comparisons;
    // The count of differing pixels, kept for the results it was counted on.
    std::shared_ptr<const OneBitPicture> countedMatrix, countedPixelColor;
    std::optional<std::int64_t> differing;
    // The view whose first paint the timing log waits for.
    std::optional<std::string> pendingPaint;
    // The trace and wraps of one load (0: none), the tone figures of one pair
    // of results, and which of them are being worked out.
    struct {
        int generation = 0;
        std::shared_ptr<const DecisionTrace> trace;
        std::shared_ptr<const WrapObservation> wraps;
    } traced;
    int tracing = 0; // the load being traced
    std::optional<BackgroundJobs::JobId> traceJob, toneJob;
    struct {
        std::shared_ptr<const OneBitPicture> matrix, pixelColor;
        std::optional<ToneErrors> errors;
        std::vector<ToneSpot> spots;
    } toned;
    std::shared_ptr<const OneBitPicture> toningMatrix, toningPixelColor;
    // The wrap picture of the kept pixel-colour result and the traced wraps,
    // and its marks counted for the key (of the load traced; 0: none).
    std::shared_ptr<const DisplayImage> wrapDisplay;
    std::optional<WrapMarkCounts> wrapCounts;
    int wrapCountsGeneration = 0;
    // 到最大差異處: the spot on screen (-1 before the first), what the status
    // bar says of it, and whether to go once the figures are ready.
    int spotIndex = -1;
    std::optional<QString> spotNote;
    int copies = 0; // the latest Copy; an earlier one still encoding is dropped
    std::optional<BackgroundJobs::JobId> copyJob;
    bool goWhenReady = false;
    // What Save or Copy did, or why not, until the next view, load or command.
    std::optional<QString> doneNote;
    // Save's and Copy's keys while their items are disabled.
    QAction* saveRefused = nullptr;
    QAction* copyRefused = nullptr;
    // The picture point the wrap view is to show once its marks are there
    // (meanwhile its pane has no picture to hold it).
    std::optional<QPointF> wrapCentre;
    std::optional<PointedPixel> pointed;
    QSize pointedSize;
    int pointedGeneration = 0;
    // The pixel pinned by a click or Enter (the panel and crosshair stay on
    // it; the step view's anchor), and the size of the picture it was pinned on.
    std::optional<PixelPlace> pinned;
    QSize pinnedSize;
    int pinnedGeneration = 0;
    // What the workbench put into the window's objects, taken out again when
    // it goes (the window lives on until the application ends).
    std::vector<EventHook*> hooks;
    std::unique_ptr<WindowOnScreen> onScreen;
    std::vector<std::pair<TMenuItem*, TNotifyEvent>> wrappedHandlers;
    // The context of delayed calls: they die with the workbench.
    QObject lifetime;
    // Last, so that it goes first: waits for the jobs still running.
    BackgroundJobs jobs;
};

Workbench::Impl::~Impl()
{
    // Its work stops with the window: only the value in hand is waited for.
    delete spectrum;
    for (EventHook* hook : hooks) delete hook;
    for (auto& [item, handler] : wrappedHandlers) item->OnClick = std::move(handler);
    viewer->OnPointer = nullptr;
    viewer->OnZoomChanged = nullptr;
    viewer->OnPainted = nullptr;
    viewer->OnPin = nullptr;
    stepView->OnPin = nullptr;
    stepView->OnUnpin = nullptr;
    stepView->OnPointer = nullptr;
    stepView->OnPainted = nullptr;
    for (auto& [v, action] : viewActions) delete action;
    for (auto& [a, action] : actions) delete action;
    delete saveRefused;
    delete copyRefused;
}

Workbench::Impl::Impl(const WorkbenchParts& parts)
    : parts(parts)
{
    window = qobject_cast<QMainWindow*>(parts.form.Window());
    // The specified client area and the workbench's picture area share the
    // place below the menu bar; the specified one shows first.
    specified = window->takeCentralWidget();
    auto* central = new QWidget;
    auto* beside = new QHBoxLayout(central);
    beside->setContentsMargins(0, 0, 0, 0);
    beside->setSpacing(0);
    stack = new QStackedWidget;
    stack->addWidget(specified);
    page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    viewer = new PictureViewer;
    viewer->setPalette(specified->palette());
    column->addWidget(viewer, 1);
    stepView = new StepView;
    stepView->hide();
    column->addWidget(stepView, 1);
    toneKey = new ToneKey;
    toneKey->hide();
    column->addWidget(toneKey);
    differenceKey = new MarkKey(QString::fromUtf8(key_words::DifferenceTitle), DifferenceKeyEntries(),
                                QString::fromUtf8(key_words::DifferenceReduced));
    differenceKey->hide();
    column->addWidget(differenceKey);
    wrapKey = new MarkKey(QString::fromUtf8(key_words::WrapTitle), WrapKeyEntries(nullptr),
                          QString::fromUtf8(key_words::WrapReduced));
    wrapKey->hide();
    column->addWidget(wrapKey);
    stack->addWidget(page);
    spectrum = new SpectrumView;
    spectrum->OnChanged = [this] { UpdateStatus(); };
    stack->addWidget(spectrum);
    stack->setCurrentWidget(specified);
    beside->addWidget(stack, 1);
    figures = new FiguresPanel;
    figures->hide();
    beside->addWidget(figures);
    window->setCentralWidget(central);
    viewer->OnZoomChanged = [this] {
        UpdateStatus();
        UpdateKeys();
    };
    viewer->OnPointer = [this](std::optional<PointedPixel> pixel) {
        QSize size;
        int generation = 0;
        if (pixel) {
            const ViewerPane& pane = viewer->Panes()[static_cast<std::size_t>(pixel->pane)];
            size = QSize(pane.image->Width(), pane.image->Height());
            generation = pane.generation;
        }
        ShowPointer(pixel, size, generation);
    };
    viewer->OnPainted = [this] {
        // The wrap view is on screen once its picture is.
        if (!pendingPaint || (view == View::Wraps && tracing != 0)) return;
        timing::Log("view-paint-end:" + *pendingPaint);
        pendingPaint.reset();
    };
    viewer->OnPin = [this](std::optional<PointedPixel> pixel) {
        if (!pixel) return Pin(std::nullopt, {});
        const ViewerPane& pane = viewer->Panes()[static_cast<std::size_t>(pixel->pane)];
        Pin(PixelPlace{pixel->x, pixel->y}, QSize(pane.image->Width(), pane.image->Height()), pane.generation);
    };
    // The step view shows the traced picture.
    stepView->OnPin = [this](RasterPlace p) {
        Pin(PixelPlace{p.x, p.y}, QSize(stepView->Trace()->Width(), stepView->Trace()->Height()), traced.generation);
    };
    stepView->OnUnpin = [this] { Pin(std::nullopt, {}); };
    stepView->OnPointer = [this](std::optional<RasterPlace> p) {
        if (!p) return ShowPointer(std::nullopt, {}, 0);
        ShowPointer(PointedPixel{0, p->x, p->y}, QSize(stepView->Trace()->Width(), stepView->Trace()->Height()),
                    traced.generation);
    };
    stepView->OnPainted = [this] {
        // The step view is on screen once its cells are.
        if (!pendingPaint || view != View::Steps || !stepView->Trace()) return;
        timing::Log("view-paint-end:" + *pendingPaint);
        pendingPaint.reset();
    };
    AddMenus();
    AddSampleMenu();
    AddStatusBar();
    FitWindowToScreen();
    HookCommands();
    HookSpecifiedView();
    HookDrops();
    UpdateStatus();
}

void Workbench::Impl::AddMenus()
{
    const auto add = [this](const QString& caption, QList<QKeySequence> keys, auto slot) {
        auto* item = new QAction(caption, window);
        item->setShortcuts(keys);
        item->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(item, &QAction::triggered, window,
                         [this, slot] { RunGuarded(nullptr, [this, slot] { slot(); }); });
        window->addAction(item);
        return item;
    };

    QMenu* file = parts.fileMenu.Action()->menu();
    QAction* before = parts.fileSeparator.Action();
    actions[Action::Save] = add(QString::fromUtf8("另存結果(&S)…"), {QKeySequence::Save}, [this] { Save(); });
    actions[Action::Copy] = add(QString::fromUtf8("複製畫面(&C)"), {QKeySequence::Copy}, [this] { Copy(); });
    file->insertAction(before, actions[Action::Save]);
    file->insertAction(before, actions[Action::Copy]);
    // While an item cannot act it is disabled; its key then says why.
    const auto refuse = [this] {
        if (const auto why = NothingToTake()) Done(*why);
    };
    saveRefused = add(QString(), {QKeySequence::Save}, refuse);
    copyRefused = add(QString(), {QKeySequence::Copy}, refuse);

    auto* menu = new QMenu(QString::fromUtf8("檢視(&V)"), window);
    // One item and one key for each view; the view on screen is the checked one.
    auto* views = new QActionGroup(menu);
    views->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const ViewRow& row : MenuViews()) {
        const View target = row.view;
        QAction* item = add(QString::fromUtf8(row.menuCaption), {QKeySequence(QString::fromLatin1(row.key))},
                            [this, target] { Show(target); });
        item->setCheckable(true);
        views->addAction(item);
        menu->addAction(item);
        viewActions[target] = item;
    }
    menu->addSeparator();
    actions[Action::ZoomIn] =
        add(QString::fromUtf8("放大(&I)"), KeysOf(WindowKey::ZoomIn), [this] { Zoom([this] { viewer->ZoomIn(); }); });
    actions[Action::ZoomOut] =
        add(QString::fromUtf8("縮小(&U)"), KeysOf(WindowKey::ZoomOut), [this] { Zoom([this] { viewer->ZoomOut(); }); });
    actions[Action::NaturalSize] = add(QString::fromUtf8("原始大小(&N)"), KeysOf(WindowKey::NaturalSize),
                                       [this] { Zoom([this] { viewer->NaturalSize(); }); });
    actions[Action::Fit] =
        add(QString::fromUtf8("符合視窗(&W)"), {}, [this] { Zoom([this] { viewer->FitToWindow(); }); });
    for (Action action : {Action::ZoomIn, Action::ZoomOut, Action::NaturalSize, Action::Fit})
        menu->addAction(actions[action]);
    menu->addSeparator();
    actions[Action::WorstSpot] =
        add(QString::fromUtf8("到最大差異處(&J)"), KeysOf(WindowKey::WorstSpot), [this] { GoToNextSpot(); });
    actions[Action::FiguresPanel] =
        add(QString::fromUtf8("數據(&S)"), KeysOf(WindowKey::FiguresPanel), [this] { ToggleFigures(); });
    actions[Action::FiguresPanel]->setCheckable(true);
    menu->addAction(actions[Action::WorstSpot]);
    menu->addAction(actions[Action::FiguresPanel]);
    // Right after Processing in the menu bar.
    QMenuBar* bar = window->menuBar();
    const QList<QAction*> entries = bar->actions();
    const int processing = static_cast<int>(entries.indexOf(parts.processingMenu.Action()));
    QAction* after = processing >= 0 && processing + 1 < entries.size() ? entries[processing + 1] : nullptr;
    bar->insertMenu(after, menu);
}

void Workbench::Impl::AddSampleMenu()
{
    // Pictures drawn in code, loaded as a file would be; after the load item.
    auto* samples = new QMenu(QString::fromUtf8("示範圖(&D)"), window);
    for (const SamplePicture& sample : SamplePictures()) {
        QAction* item = samples->addAction(QString::fromUtf8(sample.menuCaption));
        QObject::connect(item, &QAction::triggered, window, [this, &sample] {
            LoadSamplePicture(parts, sample, [this](const std::string& name) { AfterLoad(name); });
        });
    }
    parts.fileMenu.Action()->menu()->insertMenu(actions[Action::Save], samples);
}

void Workbench::Impl::AddStatusBar()
{
    // Two lines, sized once here so that no text ever changes the client
    // area: what is loaded, the view and the zoom; the figures and what lies
    // under the pointer. Each label shows what fits of its text.
    QStatusBar* bar = window->statusBar();
    bar->setSizeGripEnabled(true);
    auto* lines = new QWidget;
    auto* rows = new QVBoxLayout(lines);
    rows->setContentsMargins(4, 1, 4, 1);
    rows->setSpacing(0);
    fileLabel = new FittingLabel;
    viewLabel = new FittingLabel;
    figuresLabel = new FittingLabel;
    pointerLabel = new FittingLabel;
    zoomLabel = new FittingLabel;
    for (FittingLabel* label : {fileLabel, viewLabel, figuresLabel, pointerLabel, zoomLabel})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = zoomLabel->font();
    bold.setBold(true);
    viewLabel->setFont(bold);
    zoomLabel->setFont(bold);
    zoomLabel->KeepRoomFor(QStringLiteral("6400%"));
    zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The decisions under the pointer are always shown whole; the rest of
    // its text where there is room.
    pointerLabel->KeepRoomFor(WidestPointerDecisions());
    pointerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pointerLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto row = [&](std::initializer_list<std::pair<QWidget*, int>> labels) {
        auto* line = new QHBoxLayout;
        line->setSpacing(16);
        for (const auto& [label, stretch] : labels) line->addWidget(label, stretch);
        rows->addLayout(line);
    };
    row({{fileLabel, 2}, {viewLabel, 3}, {zoomLabel, 0}});
    row({{figuresLabel, 1}, {pointerLabel, 0}});
    bar->addWidget(lines, 1);
    bar->setFixedHeight(bar->sizeHint().height());
    // The client area keeps its specified size: the window grows by the bar.
    const int grow = bar->sizeHint().height();
    parts.form.SetBounds(parts.form.Left(), parts.form.Top(), parts.form.Width(), parts.form.Height() + grow);
}

void Workbench::Impl::FitWindowToScreen()
{
    onScreen = std::make_unique<WindowOnScreen>(
        parts.form, RectI{parts.form.Left(), parts.form.Top(), parts.form.Width(), parts.form.Height()});
}

void Workbench::Impl::HookCommands()
{
    const auto wrap = [this](TMenuItem& item, std::function<void(const TNotifyEvent&, TObject*)> around) {
        TNotifyEvent original = item.OnClick;
        wrappedHandlers.emplace_back(&item, original);
        item.OnClick = [original, around](TObject* sender) { around(original, sender); };
    };
    wrap(parts.loadItem, [this](const TNotifyEvent& load, TObject* sender) {
        const std::uint64_t before = parts.source.PictureGeneration();
        WaitCursor wait;
        if (load) load(sender);
        if (parts.source.PictureGeneration() != before) AfterLoad(parts.openDialog.FileName());
    });
    for (const Command command : {Command::Matrix, Command::PixelColor}) {
        wrap(command == Command::Matrix ? parts.matrixItem : parts.pixelColorItem,
             [this, command](const TNotifyEvent& handler, TObject* sender) {
                 const std::uint64_t before = parts.result.PictureGeneration();
                 WaitCursor wait;
                 if (handler) handler(sender);
                 if (parts.result.PictureGeneration() != before) AfterCommand(command);
             });
    }
}

void Workbench::Impl::HookSpecifiedView()
{
    // Home and End scroll the specified view too; arrows and pages it takes itself.
    auto* area = qobject_cast<QScrollArea*>(specified);
    hooks.push_back(new EventHook(specified, [area](QEvent* event) {
        if (event->type() != QEvent::KeyPress || !area) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Home && key != Qt::Key_End) return false;
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            bar->setValue(key == Qt::Key_Home ? bar->minimum() : bar->maximum());
        return true;
    }));
    // The pointer over the specified view's picture.
    QWidget* image = parts.result.View();
    image->setMouseTracking(true);
    hooks.push_back(new EventHook(image, [this](QEvent* event) {
        if (event->type() == QEvent::Leave) ShowPointer(std::nullopt, {}, 0);
        if (event->type() != QEvent::MouseMove) return false;
        // The picture at natural size, one picture pixel per window point:
        // the fractional point Qt delivers names the pixel drawn there.
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        const QSize size(parts.result.Picture()->Width(), parts.result.Picture()->Height());
        ViewGeometry geometry;
        geometry.ratio = parts.result.View()->devicePixelRatioF();
        geometry.zoom = NaturalZoom(geometry.ratio);
        geometry.margin = 0;
        const int generation = shownCommand && Result(*shownCommand) ? Result(*shownCommand)->generation : 0;
        if (const auto pixel = geometry.PixelAt(PointF{at.x(), at.y()}, size.width(), size.height()))
            ShowPointer(PointedPixel{0, pixel->x, pixel->y}, size, generation);
        else
            ShowPointer(std::nullopt, {}, 0);
        return false;
    }));
}

void Workbench::Impl::HookDrops()
{
    window->setAcceptDrops(true);
    hooks.push_back(new EventHook(window, [this](QEvent* event) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls() && drag->mimeData()->urls().constFirst().isLocalFile()) {
                drag->acceptProposedAction();
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::Drop) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls()) return false;
        const QUrl url = drop->mimeData()->urls().constFirst();
        if (!url.isLocalFile()) return false;
        drop->acceptProposedAction();
        // Loaded once the drop has ended, so that a failure is an ordinary box.
        const std::string path = url.toLocalFile().toStdString();
        QTimer::singleShot(0, &lifetime,
                           [this, path] { LoadPicture(parts, path, [this](const std::string& p) { AfterLoad(p); }); });
        return true;
    }));
}

void Workbench::Impl::AfterLoad(const std::string& path)
{
    LoadedPicture picture;
    picture.generation = ++generations;
    picture.path = path;
    picture.bitmap = std::make_shared<TBitmap>();
    if (auto* bitmap = dynamic_cast<const TBitmap*>(parts.source.Picture()->Graphic())) picture.bitmap->Assign(*bitmap);
    picture.storedBitsPerPixel = StoredBitsPerPixel(path);
    loaded = std::move(picture);
    // The spectra depend on no picture; their curve waits while the person
    // works on the new one.
    spectrum->PauseCurve();
    ReleaseFindings();
    ForgetSpots();
    doneNote.reset();
    Pin(std::nullopt, {});
    // The maps compare results of the picture loaded before: none is shown
    // again, so their memory goes back now, as do the reduced copies of the
    // earlier results that are not on screen.
    comparisons.ReleaseMaps();
    // The trace of the earlier picture (a 24-bit copy of it and more) and the
    // pictures of panes nobody sees go too: a view shown again takes its
    // pictures afresh.
    if (stack->currentWidget() != page) viewer->Clear();
    if (stack->currentWidget() != page || view != View::Steps) stepView->Clear(QString());
    for (const std::optional<KeptResult>* result : {&matrix, &pixelColor}) {
        if (!*result) continue;
        const auto& panes = viewer->Panes();
        const bool onScreen = std::any_of(panes.begin(), panes.end(),
                                          [&](const ViewerPane& pane) { return pane.image == (*result)->display; });
        if (!onScreen) (*result)->display->ReleaseReduced();
    }
    ReturnFreeMemory();
    // A load changes nothing on screen but the status bar (and the figures
    // panel, when it is open).
    UpdateStatus();
    UpdateFigures();
    timing::Log("load-end");
}

void Workbench::Impl::AfterCommand(Command command)
{
    auto* handed = dynamic_cast<const TBitmap*>(parts.result.Picture()->Graphic());
    if (!handed) return;
    // The one kept before goes first, so that a large picture never needs both.
    Result(command).reset();
    Result(command) = KeepResult(*handed, loaded ? &*loaded : nullptr);
    shownCommand = command;
    ForgetSpots();
    doneNote.reset();
    if (command == Command::PixelColor) wrapDisplay.reset();
    CancelTone();
    toned = {};
    ReturnFreeMemory();
    // The tone figures lead the status bar: worked out as soon as both results are there.
    RequestTone();
    UpdateFigures();
    // A command shows its own result: in the workbench's area when that is
    // on screen, at the zoom and centre it had.
    if (view == View::Specified)
        UpdateStatus();
    else
        Show(ViewOf(command));
}

void Workbench::Impl::EnterViewer()
{
    if (stack->currentWidget() == page) return;
    // The workbench's area takes over the point the specified view showed.
    if (auto* area = qobject_cast<QScrollArea*>(specified); area && stack->currentWidget() == specified) {
        const QPointF centre(
            area->horizontalScrollBar()->value() + area->viewport()->width() / 2.0 - PictureViewer::Margin,
            area->verticalScrollBar()->value() + area->viewport()->height() / 2.0 - PictureViewer::Margin);
        viewer->SetCentre(centre);
    }
    stack->setCurrentWidget(page);
    viewer->setFocus();
}

void Workbench::Impl::Show(View target)
{
    WaitCursor wait;
    const ViewRow& row = RowOf(target);
    if (row.placement == Placement::OwnPage) {
        ShowOwnPage(target);
        return;
    }
    if (timing::Enabled()) {
        timing::Log(std::string("view-start:") + row.fileWord);
        pendingPaint = row.fileWord;
    }
    view = target;
    spotNote.reset();
    doneNote.reset();
    // A choice of view puts off a jump 到最大差異處 still waiting for its figures.
    goWhenReady = false;
    shownGeneration = loaded ? loaded->generation : 0;
    shownPath = loaded ? loaded->path : std::string();
    EnterViewer();
    wrapCentre.reset();
    if (target == View::Wraps && !TraceReady()) wrapCentre = viewer->Centre();
    toneKey->setVisible(row.keyBelow == KeyBelow::ToneScale);
    differenceKey->setVisible(row.keyBelow == KeyBelow::DifferenceMarks);
    wrapKey->setVisible(row.keyBelow == KeyBelow::WrapMarks);
    const bool cells = row.placement == Placement::Cells;
    const bool stepsHadFocus = stepView->hasFocus();
    viewer->setVisible(!cells);
    stepView->setVisible(cells);
    if (cells) {
        ShowSteps();
        stepView->setFocus();
    } else {
        if (stepsHadFocus) viewer->setFocus();
        viewer->SetPanes(PanesOf(view), row.placement);
    }
    UpdateKeys();
    UpdateStatus();
    UpdateFigures();
}

void Workbench::Impl::ShowOwnPage(View target)
{
    view = target;
    spotNote.reset();
    doneNote.reset();
    goWhenReady = false;
    pendingPaint.reset();
    toneKey->hide();
    differenceKey->hide();
    wrapKey->hide();
    stack->setCurrentWidget(spectrum);
    spectrum->Open();
    UpdateStatus();
    UpdateFigures();
}

void Workbench::Impl::Zoom(const std::function<void()>& step)
{
    // The step view sizes its cells by the same keys itself (StepView).
    if (view == View::Steps) return;
    // Zooming from the specified view shows what it showed.
    if (view == View::Specified) Show(shownCommand ? ViewOf(*shownCommand) : View::Original);
    WaitCursor wait;
    step();
}

QString Workbench::Impl::CaptionOf(const ViewRow& row) const
{
    const QString name = QString::fromUtf8(row.name);
    if (!loaded) return name;
    const QString file = QString::fromStdString(FileNameOf(loaded->path));
    return name + (name.contains(QChar(0xFF1A)) ? QString::fromUtf8("　") : QString::fromUtf8("：")) + file;
}

ViewerPane Workbench::Impl::ResultPane(Command command, FromLoad from, Captioned captioned)
{
    const std::optional<KeptResult>& result = Result(command);
    const bool isMatrix = command == Command::Matrix;
    ViewerPane pane;
    if (captioned == Captioned::ByCommand) {
        pane.caption = QString::fromUtf8(isMatrix ? MatrixCaption : PixelColorCaption);
    } else {
        const QString name = QString::fromUtf8(RowOf(ViewOf(command)).name);
        const QString file = result ? QString::fromStdString(FileNameOf(result->path)) : QString();
        if (!result || file.isEmpty())
            pane.caption = name;
        else if (CurrentResult(result))
            pane.caption = name + QString::fromUtf8("：") + file;
        else
            pane.caption = name + QString::fromUtf8("（先前載入的 ") + file + QString::fromUtf8("）");
    }
    if (result && (from == FromLoad::Any || CurrentResult(result))) {
        pane.image = result->display;
        pane.generation = result->generation;
    } else
        pane.emptyText = MissingResultText(isMatrix);
    return pane;
}

ViewerPane Workbench::Impl::OriginalPane()
{
    ViewerPane pane;
    pane.caption = CaptionOf(RowOf(View::Original));
    if (loaded && !loaded->bitmap->Empty()) {
        pane.image = loaded->Display();
        pane.generation = loaded->generation;
    } else
        pane.emptyText = MissingOriginalText();
    return pane;
}

// Each view's drawing: the panes it shows.
std::vector<ViewerPane> Workbench::Impl::PanesOf(View target)
{
    const ViewRow& row = RowOf(target);
    const auto comparison = [&](std::shared_ptr<const DisplayImage> display) -> std::vector<ViewerPane> {
        if (display) return {ViewerPane{CaptionOf(row), std::move(display), QString(), loaded->generation}};
        // What exists of the current load, the missing one named.
        std::vector<ViewerPane> panes;
        for (const Command command : {Command::Matrix, Command::PixelColor})
            if (CurrentResult(Result(command)))
                panes.push_back(ResultPane(command, FromLoad::CurrentOnly, Captioned::ByCommand));
        if (panes.empty()) panes.push_back(ViewerPane{CaptionOf(row), nullptr, MissingBothText()});
        return panes;
    };
    switch (target) {
    case View::Specified:
    case View::Original: return {OriginalPane()};
    case View::Matrix: return {ResultPane(Command::Matrix, FromLoad::Any, Captioned::ByView)};
    case View::PixelColor: return {ResultPane(Command::PixelColor, FromLoad::Any, Captioned::ByView)};
    case View::Difference: return comparison(BothCurrent() ? comparisons.Difference(*matrix, *pixelColor) : nullptr);
    case View::ToneMap: return comparison(BothCurrent() ? comparisons.ToneMap(*matrix, *pixelColor) : nullptr);
    case View::ToneResponse: {
        // Drawn at the screen's resolution, its words at the window's text size.
        const double ratio = viewer->DevicePixelRatio();
        return {ViewerPane{QString::fromUtf8(row.name), comparisons.ToneResponse(ratio), QString(), 0, ratio}};
    }
    case View::Wraps: return {WrapPane()};
    case View::Steps: return {};
    case View::Spectra: return {}; // a page of its own (SpectrumView)
    case View::SideBySide:
        return {OriginalPane(), ResultPane(Command::Matrix, FromLoad::CurrentOnly, Captioned::ByCommand),
                ResultPane(Command::PixelColor, FromLoad::CurrentOnly, Captioned::ByCommand)};
    }
    return {};
}

ViewerPane Workbench::Impl::WrapPane()
{
    ViewerPane pane;
    pane.caption = CaptionOf(RowOf(View::Wraps));
    if (!loaded || loaded->bitmap->Empty()) {
        pane.emptyText = MissingOriginalText();
    } else if (!CurrentResult(pixelColor)) {
        pane.emptyText = MissingResultText(false);
    } else if (!TraceReady()) {
        RequestTrace();
        pane.emptyText = QString::fromUtf8("計算溢位中…");
    } else {
        if (!wrapDisplay) wrapDisplay = std::make_shared<DisplayImage>(pixelColor->bits, traced.wraps);
        pane.image = wrapDisplay;
        pane.generation = traced.generation;
    }
    return pane;
}

void Workbench::Impl::RequestTrace()
{
    if (!loaded || loaded->bitmap->Empty() || TraceReady() || tracing == loaded->generation) return;
    const TBitmap& bitmap = *loaded->bitmap;
    RequireMemory(MemoryNeed()
                      .Add(WrapObservationNeed(bitmap.Width(), bitmap.Height()))
                      .Add(DecisionTraceNeed(bitmap.Width(), bitmap.Height())));
    // The job gets its own bitmap: using one marks it (see ObserveWraps).
    auto source = std::make_shared<TBitmap>();
    source->Assign(bitmap);
    const int generation = loaded->generation;
    tracing = generation;
    traceJob = jobs.Start<TraceFindings>(
        [source] {
            auto wraps = std::make_shared<WrapObservation>();
            auto trace = std::make_shared<const DecisionTrace>(*source, wraps.get());
            return TraceFindings{std::move(trace), std::move(wraps)};
        },
        [this, generation](TraceFindings found) {
            if (tracing == generation) tracing = 0;
            if (!loaded || loaded->generation != generation) return;
            traced.generation = generation;
            traced.trace = std::move(found.trace);
            traced.wraps = std::move(found.wraps);
            FindingsArrived();
        },
        [this, generation](std::exception_ptr failure) {
            if (tracing == generation) tracing = 0;
            RunGuarded(nullptr, [failure] { std::rethrow_exception(failure); });
        });
}

void Workbench::Impl::RequestTone()
{
    if (!BothCurrent() || ToneReady()) return;
    const std::shared_ptr<const OneBitPicture> m = matrix->bits, p = pixelColor->bits;
    if (toningMatrix == m && toningPixelColor == p) return;
    const TBitmap& bitmap = *loaded->bitmap;
    if (m->Width() != p->Width() || m->Height() != p->Height() || bitmap.Width() != m->Width() ||
        bitmap.Height() != m->Height())
        return;
    // The tone figures keep a few dozen rows; the spots' search more.
    RequireMemory(DifferenceSpotsNeed(m->Width(), m->Height()));
    auto source = std::make_shared<TBitmap>();
    source->Assign(bitmap);
    toningMatrix = m;
    toningPixelColor = p;
    toneJob = jobs.Start<ToneFindings>([source, m, p] { return MeasureToneFindings(*source, *m, *p); },
                                       [this, m, p](ToneFindings found) {
                                           if (toningMatrix == m && toningPixelColor == p)
                                               toningMatrix = toningPixelColor = nullptr;
                                           if (!BothCurrent() || matrix->bits != m || pixelColor->bits != p) return;
                                           toned.matrix = m;
                                           toned.pixelColor = p;
                                           toned.errors = found.errors;
                                           toned.spots = std::move(found.spots);
                                           FindingsArrived();
                                           if (goWhenReady) {
                                               goWhenReady = false;
                                               RunGuarded(nullptr, [this] { GoToNextSpot(); });
                                           }
                                       },
                                       [this, m, p](std::exception_ptr failure) {
                                           if (toningMatrix == m && toningPixelColor == p)
                                               toningMatrix = toningPixelColor = nullptr;
                                           goWhenReady = false;
                                           RunGuarded(nullptr, [failure] { std::rethrow_exception(failure); });
                                       });
}

void Workbench::Impl::ReleaseFindings()
{
    CancelTrace();
    CancelTone();
    traced = {};
    toned = {};
    wrapDisplay.reset();
}

void Workbench::Impl::CancelTrace()
{
    if (traceJob) jobs.Cancel(*traceJob);
    traceJob.reset();
    tracing = 0;
}

void Workbench::Impl::CancelTone()
{
    if (toneJob) jobs.Cancel(*toneJob);
    toneJob.reset();
    toningMatrix = toningPixelColor = nullptr;
}

void Workbench::Impl::UpdateKeys()
{
    const bool reduced = Reduces(viewer->Zoom());
    differenceKey->SetReduced(reduced);
    wrapKey->SetReduced(reduced);
    if (TraceReady() && wrapCountsGeneration != traced.generation) {
        wrapCounts = CountWrapMarks(*traced.wraps);
        wrapCountsGeneration = traced.generation;
        wrapKey->SetEntries(WrapKeyEntries(&*wrapCounts));
    } else if (!TraceReady() && wrapCountsGeneration != 0) {
        wrapCounts.reset();
        wrapCountsGeneration = 0;
        wrapKey->SetEntries(WrapKeyEntries(nullptr));
    }
}

void Workbench::Impl::ShowSteps()
{
    if (!loaded || loaded->bitmap->Empty()) return stepView->Clear(MissingOriginalText());
    if (!TraceReady()) {
        RequestTrace();
        return stepView->Clear(QString::fromUtf8("計算兩種擴散的軌跡中…"));
    }
    stepView->SetPicture(traced.trace, traced.wraps);
    // The anchor: the pinned pixel, else the one under the pointer, else the
    // spot 到最大差異處 went to, else the first step that wraps.
    const QSize size(traced.trace->Width(), traced.trace->Height());
    if (pinned && pinnedSize == size) return stepView->SetAnchor({pinned->x, pinned->y}, AnchorSource::Pinned, true);
    if (pointed && pointedSize == size)
        return stepView->SetAnchor({pointed->x, pointed->y}, AnchorSource::Pointer, true);
    if (spotIndex >= 0 && ToneReady()) {
        const ToneSpot& spot = toned.spots[static_cast<std::size_t>(spotIndex)];
        return stepView->SetAnchor({spot.x, spot.y}, AnchorSource::Spot, true);
    }
    if (const auto wrap = FirstWrapStep(*traced.trace, *traced.wraps))
        return stepView->SetAnchor(*wrap, AnchorSource::FirstWrap, true);
    stepView->SetAnchor({0, 0}, AnchorSource::FirstPixel, true);
}

void Workbench::Impl::Pin(std::optional<PixelPlace> pixel, QSize size, int generation)
{
    pinned = pixel;
    pinnedSize = size;
    pinnedGeneration = generation;
    viewer->SetPinned(pixel);
    const DecisionTrace* trace = stepView->Trace();
    if (pixel && trace && QSize(trace->Width(), trace->Height()) == size)
        stepView->SetAnchor({pixel->x, pixel->y}, AnchorSource::Pinned, false);
    UpdateReadout();
}

void Workbench::Impl::FindingsArrived()
{
    // The wrap view waits for its marks.
    if (view == View::Wraps && stack->currentWidget() == page && loaded && shownGeneration == loaded->generation) {
        viewer->SetPanes(PanesOf(view), RowOf(view).placement);
        if (wrapCentre && TraceReady()) viewer->SetCentre(*wrapCentre);
        wrapCentre.reset();
    }
    // The step view waits for the trace.
    if (view == View::Steps && stack->currentWidget() == page && TraceReady() &&
        stepView->Trace() != traced.trace.get())
        ShowSteps();
    UpdateStatus();
    UpdateFigures();
    UpdateReadout();
    UpdateKeys();
}

void Workbench::Impl::ForgetSpots()
{
    spotIndex = -1;
    spotNote.reset();
    goWhenReady = false;
}

void Workbench::Impl::GoToNextSpot()
{
    if (!BothCurrent()) {
        ForgetSpots();
        spotNote = NoSpotText(false);
        UpdateStatus();
        return;
    }
    if (!ToneReady()) {
        // Goes once the figures are worked out.
        goWhenReady = true;
        RequestTone();
        spotNote = QString::fromUtf8("尋找差異處…");
        UpdateStatus();
        return;
    }
    if (toned.spots.empty()) {
        ForgetSpots();
        spotNote = NoSpotText(true);
        UpdateStatus();
        return;
    }
    const int count = static_cast<int>(toned.spots.size());
    spotIndex = (spotIndex + 1) % count;
    const ToneSpot spot = toned.spots[static_cast<std::size_t>(spotIndex)];
    if (view != View::SideBySide || stack->currentWidget() != page || shownGeneration != loaded->generation)
        Show(View::SideBySide);
    const double atLeast = SpotZoomSteps * NaturalZoom(viewer->DevicePixelRatio());
    if (viewer->Zoom() < atLeast) viewer->SetZoom(atLeast);
    viewer->SetCentre(QPointF(spot.x + 0.5, spot.y + 0.5));
    spotNote = SpotText(spotIndex, count, spot);
    UpdateStatus();
}

void Workbench::Impl::ToggleFigures()
{
    const bool show = figures->isHidden();
    figures->setVisible(show);
    actions[Action::FiguresPanel]->setChecked(show);
    if (!show) return;
    RequestTrace();
    RequestTone();
    UpdateFigures();
    UpdateReadout();
}

void Workbench::Impl::UpdateFigures()
{
    if (figures->isHidden()) return;
    RequestTrace();
    // The panel describes the picture on screen.
    PanelFacts facts;
    const int screen = ScreenGeneration();
    facts.loaded = loaded && !loaded->bitmap->Empty();
    if (loaded) facts.loadedFile = FileNameOf(loaded->path);
    if (loaded && screen != 0 && screen != loaded->generation) {
        facts.earlierFile = FileOfGeneration(screen);
        if (matrix && matrix->generation == screen) facts.matrixWhite = matrix->whiteShare;
        if (pixelColor && pixelColor->generation == screen) facts.pixelColorWhite = pixelColor->whiteShare;
    } else {
        if (CurrentResult(matrix)) facts.matrixWhite = matrix->whiteShare;
        if (CurrentResult(pixelColor)) facts.pixelColorWhite = pixelColor->whiteShare;
        if (facts.loaded) facts.originalGrey = loaded->MeanGrey();
        if (ToneReady()) facts.tone = *toned.errors;
        facts.placedDifferently = Differing();
        if (facts.placedDifferently) facts.pixels = matrix->bits->PixelCount();
        // The wraps are the pixel-colour command's: listed once it has run.
        if (TraceReady() && CurrentResult(pixelColor)) facts.wraps = traced.wraps.get();
        facts.working = jobs.Busy();
    }
    QStringList lines = PanelFigureLines(facts);
    if (!loaded) lines << QString::fromUtf8("尚未載入圖檔");
    figures->SetFigures(lines.join(u'\n'));
}

void Workbench::Impl::UpdateReadout()
{
    if (figures->isHidden()) return;
    // A pinned pixel holds the readout whatever the pointer does.
    const std::optional<PointedPixel> shown = pinned ? std::optional(PointedPixel{0, pinned->x, pinned->y}) : pointed;
    const QSize size = pinned ? pinnedSize : pointedSize;
    const QString heading = pinned ? QStringLiteral("(%1, %2)　").arg(pinned->x).arg(pinned->y) +
            QString::fromUtf8("已釘選：指標移開也留在這一點；Esc 放開，點別處改釘\n")
                                   : QString();
    if (!shown) {
        figures->SetReadout(QString::fromUtf8("把指標移到圖上，這裡就列出兩個指令在那一點讀到什麼、怎麼決定；"
                                              "點一下（或按 Enter）釘選那一點。"));
        return;
    }
    if (!TraceReady()) {
        figures->SetReadout(heading + QStringLiteral("(%1, %2)　").arg(shown->x).arg(shown->y) +
                            QString::fromUtf8(loaded && !loaded->bitmap->Empty() ? "計算中…" : "尚未載入圖檔"));
        return;
    }
    const int generation = pinned ? pinnedGeneration : pointedGeneration;
    if (generation != traced.generation || traced.trace->Width() != size.width() ||
        traced.trace->Height() != size.height() || !traced.trace->Contains(shown->x, shown->y)) {
        const std::string file = FileOfGeneration(generation);
        figures->SetReadout(heading + QStringLiteral("(%1, %2)　").arg(shown->x).arg(shown->y) +
                            (file.empty() ? QString::fromUtf8("這個畫面不是目前載入的圖")
                                          : QString::fromUtf8("這是先前載入的 ") + QString::fromStdString(file) +
                                     QString::fromUtf8(" 的結果；逐點數據只有目前載入的圖才有")));
        return;
    }
    // What each decision read, why the two differ, and how the shares the
    // pixel received made its value.
    const DecisionsAtPixel seen = traced.trace->At(shown->x, shown->y);
    const RasterPlace at{shown->x, shown->y};
    const StepState state = StateAt(*traced.trace, at, {});
    figures->SetReadout(heading + ReadoutText(seen) + u'\n' +
                        CauseLine(CauseAt(*traced.wraps, at, seen.matrix.white, seen.pixelColor.white)) + u'\n' +
                        StepLine(state));
}

std::optional<std::int64_t> Workbench::Impl::Differing()
{
    if (!BothCurrent() || matrix->bits->Width() != pixelColor->bits->Width() ||
        matrix->bits->Height() != pixelColor->bits->Height())
        return std::nullopt;
    if (countedMatrix != matrix->bits || countedPixelColor != pixelColor->bits) {
        differing = CountDifferences(*matrix->bits, *pixelColor->bits).differing;
        countedMatrix = matrix->bits;
        countedPixelColor = pixelColor->bits;
    }
    return differing;
}

void Workbench::Impl::UpdateStatus()
{
    StatusFacts facts;
    if (loaded) {
        const TBitmap& bitmap = *loaded->bitmap;
        facts.loaded = LoadedFacts{FileNameOf(loaded->path), bitmap.Width(), bitmap.Height(),
                                   loaded->storedBitsPerPixel.value_or(bitmap.BitsPerPixel()), bitmap.MissingRows()};
    }
    const auto resultFacts = [this](const std::optional<KeptResult>& result) -> std::optional<ResultFacts> {
        if (!result) return std::nullopt;
        return ResultFacts{FileNameOf(result->path), result->whiteShare, result->meanGrey, CurrentResult(result)};
    };
    facts.matrix = resultFacts(matrix);
    facts.pixelColor = resultFacts(pixelColor);
    facts.differing = Differing();
    if (facts.differing) facts.pixels = matrix->bits->PixelCount();
    if (ToneReady()) facts.toneErrors = ShortToneErrorText(*toned.errors);
    if (TraceReady() && CurrentResult(pixelColor)) facts.wraps = WrapCountsText(*traced.wraps);
    facts.spot = spotNote;
    facts.done = doneNote;
    if (loaded) facts.meanGrey = loaded->bitmap->Empty() ? 0 : loaded->MeanGrey();
    if (view != View::Specified && !shownPath.empty()) {
        facts.shownFile = FileNameOf(shownPath);
        facts.shownFromEarlierLoad = loaded && loaded->generation != shownGeneration;
    }
    const View stood = StoodFor();
    const StatusTexts texts = MakeStatusTexts(facts, stood);
    UpdateTakeActions();
    for (auto& [itsView, action] : viewActions) action->setChecked(itsView == stood);
    fileLabel->SetParts(texts.file.parts);
    viewLabel->SetParts(texts.view.parts);
    figuresLabel->SetParts(texts.figures.parts);
    // The step view has cells, not a zoom.
    if (RowOf(view).placement == Placement::Cells) return zoomLabel->SetParts({});
    const bool ownSize = RowOf(view).placement != Placement::Zoomed;
    zoomLabel->SetParts({view == View::Specified || ownSize
                             ? QStringLiteral("100%")
                             : QString::number(ZoomPercent(viewer->Zoom(), viewer->DevicePixelRatio())) + u'%'});
}

int Workbench::Impl::ScreenGeneration() const
{
    if (stack->currentWidget() != page) {
        if (shownCommand && Result(*shownCommand)) return Result(*shownCommand)->generation;
        return loaded ? loaded->generation : 0;
    }
    for (const ViewerPane& pane : viewer->Panes())
        if (pane.image && pane.generation != 0) return pane.generation;
    return loaded ? loaded->generation : 0;
}

std::string Workbench::Impl::FileOfGeneration(int generation) const
{
    if (loaded && loaded->generation == generation) return FileNameOf(loaded->path);
    for (const std::optional<KeptResult>* result : {&matrix, &pixelColor})
        if (*result && (*result)->generation == generation) return FileNameOf((*result)->path);
    if (generation == shownGeneration) return FileNameOf(shownPath);
    return {};
}

void Workbench::Impl::ShowPointer(std::optional<PointedPixel> pixel, const QSize& size, int generation)
{
    // The plot's pixels are no picture's.
    if (!pixel || (!RowOf(view).pointerReadout && stack->currentWidget() == page)) {
        pointerLabel->SetParts({});
        pointed.reset();
        UpdateReadout();
        return;
    }
    pointed = pixel;
    pointedSize = size;
    pointedGeneration = generation;
    UpdateReadout();
    // Only what belongs to the picture under the pointer: its load's colour
    // and grey, and the decisions of results made from it.
    PointerFacts facts;
    facts.x = pixel->x;
    facts.y = pixel->y;
    if (loaded && generation != loaded->generation) facts.earlierFile = FileOfGeneration(generation);
    if (loaded && generation == loaded->generation && !loaded->bitmap->Empty() &&
        loaded->bitmap->Width() == size.width() && loaded->bitmap->Height() == size.height()) {
        // The original's display image holds it in 24-bit colour, converted
        // once. Where memory cannot hold it, the readout goes without the
        // colour rather than raise a box at every move of the pointer.
        try {
            const QRgb color = loaded->Display()->PixelAt(pixel->x, pixel->y);
            facts.color = std::array<int, 3>{qRed(color), qGreen(color), qBlue(color)};
            facts.grey = GreyValue(static_cast<std::uint8_t>(qRed(color)), static_cast<std::uint8_t>(qGreen(color)),
                                   static_cast<std::uint8_t>(qBlue(color)));
        } catch (const EOutOfMemory&) {
        }
    }
    const auto decision = [&](const std::optional<KeptResult>& result) -> std::optional<bool> {
        if (!result || result->generation != generation || result->bits->Width() != size.width() ||
            result->bits->Height() != size.height())
            return std::nullopt;
        return result->bits->White(pixel->x, pixel->y);
    };
    facts.matrixWhite = decision(matrix);
    facts.pixelColorWhite = decision(pixelColor);
    pointerLabel->SetParts(PointerText(facts).parts);
}

std::function<QImage()> Workbench::Impl::PictureTaker() const
{
    const ViewRow& row = RowOf(StoodFor());
    switch (row.saved) {
    case SavedPicture::Halftone: {
        const std::optional<KeptResult>& result = Result(*HalftoneShown(view, shownCommand));
        if (!result) return [] { return QImage(); };
        return [display = result->display] { return display->NaturalImage(); };
    }
    case SavedPicture::ToneMapWithKey:
        if (BothCurrent() && viewer->Panes().size() == 1 && viewer->Panes().front().image)
            return [m = *matrix, p = *pixelColor] { return ToneMapWithKey(m, p); };
        return viewer->Composer();
    case SavedPicture::WrapsWithKey:
        if (TraceReady() && CurrentResult(pixelColor) && viewer->Panes().size() == 1 &&
            viewer->Panes().front().image == wrapDisplay) {
            return [bits = pixelColor->bits, wraps = traced.wraps] {
                const int width = bits->Width(), height = bits->Height();
                RequireMemory(MemoryNeed().AddBitmap(width, height, 24).AddPerPixel(width, height, 4));
                TBitmap picture;
                DrawWrapPictureWithKey(*bits, *wraps, picture);
                return DisplayImage(picture).NaturalImage();
            };
        }
        return viewer->Composer();
    case SavedPicture::Plot: {
        // The plot on screen has its measurement: drawing it again is quick.
        WaitCursor wait;
        return [picture = comparisons.ToneResponseAsWritten()] { return picture; };
    }
    case SavedPicture::Picture:
        if (view == View::Specified) return [picture = ImageOfSpecifiedView(parts)] { return picture; };
        if (view == View::Steps) return [picture = stepView->Picture()] { return picture; };
        return viewer->Composer();
    case SavedPicture::SpectraPage: return [picture = spectrum->Picture()] { return picture; };
    }
    return [] { return QImage(); };
}

std::optional<QString> Workbench::Impl::NothingToTake() const
{
    const ViewRow& row = RowOf(StoodFor());
    if (view == View::Specified && !shownCommand)
        return NothingToTakeText(QString::fromUtf8("畫面上還沒有結果\n請執行 Processing 的一個半色調指令"));
    if (row.saved == SavedPicture::Halftone) {
        const Command command = *HalftoneShown(view, shownCommand);
        if (!Result(command)) return NothingToTakeText(MissingResultText(command == Command::Matrix));
        return std::nullopt;
    }
    if (view == View::Specified) return std::nullopt;
    // The spectra page and the step view draw what they show themselves.
    if (row.saved == SavedPicture::SpectraPage) return std::nullopt;
    if (view == View::Steps) {
        if (stepView->Trace()) return std::nullopt;
        return NothingToTakeText(loaded && !loaded->bitmap->Empty() ? QString::fromUtf8("計算兩種擴散的軌跡中…")
                                                                    : MissingOriginalText());
    }
    const auto& panes = viewer->Panes();
    if (std::any_of(panes.begin(), panes.end(), [](const ViewerPane& pane) { return pane.image != nullptr; }))
        return std::nullopt;
    return NothingToTakeText(panes.empty() ? QString() : panes.front().emptyText);
}

void Workbench::Impl::UpdateTakeActions()
{
    const bool can = !NothingToTake();
    for (QAction* action : {actions[Action::Save], actions[Action::Copy]}) action->setEnabled(can);
    for (QAction* action : {saveRefused, copyRefused}) action->setEnabled(!can);
}

void Workbench::Impl::Done(QString note)
{
    doneNote = std::move(note);
    UpdateStatus();
}

void Workbench::Impl::Copy()
{
    if (const std::optional<QString> nothing = NothingToTake()) {
        Done(*nothing);
        return;
    }
    // Made and encoded off the main thread; the clipboard gets the bytes.
    const int copy = ++copies;
    if (copyJob) jobs.Cancel(*copyJob);
    Done(CopyingText());
    copyJob = jobs.Start<CopiedPicture>(
        [take = PictureTaker()] { return PrepareCopy(take); },
        [this, copy](CopiedPicture copied) {
            if (copy != copies) return;
            if (copied.png.isEmpty()) {
                Done(NothingToTakeText(QString()));
                return;
            }
            PutOnClipboard(copied);
            Done(CopiedText(copied));
        },
        [this, copy](std::exception_ptr failure) {
            if (copy == copies) doneNote.reset();
            UpdateStatus();
            RunGuarded(nullptr, [failure] { std::rethrow_exception(failure); });
        });
}

void Workbench::Impl::Save()
{
    const View stood = StoodFor();
    SaveRequest request;
    request.loadedPath = loaded ? loaded->path : std::string();
    request.viewWord = ViewFileWord(stood);
    if (RowOf(stood).saved == SavedPicture::Halftone) {
        if (const std::optional<KeptResult>& result = Result(*HalftoneShown(view, shownCommand)))
            request.halftone = result->bits;
    } else {
        request.picture = TakenPicture();
    }
    if (!request.halftone && request.picture.isNull()) {
        Done(NothingToTake().value_or(NothingToTakeText(QString())));
        return;
    }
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
    return *impl_->viewer;
}

StepView& Workbench::Steps()
{
    return *impl_->stepView;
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
    return {impl_->fileLabel, impl_->viewLabel, impl_->figuresLabel, impl_->pointerLabel, impl_->zoomLabel};
}

const QWidget& Workbench::ToneKeyWidget() const
{
    return *impl_->toneKey;
}

const MarkKey& Workbench::WrapKeyWidget() const
{
    return *impl_->wrapKey;
}

const MarkKey& Workbench::DifferenceKeyWidget() const
{
    return *impl_->differenceKey;
}

const FiguresPanel& Workbench::Figures() const
{
    return *impl_->figures;
}

bool Workbench::Working() const
{
    return impl_->jobs.Busy() || impl_->spectrum->Working();
}

SpectrumView& Workbench::Spectrum()
{
    return *impl_->spectrum;
}

QImage Workbench::ViewPicture() const
{
    return impl_->TakenPicture();
}
