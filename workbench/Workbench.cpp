#include "Workbench.h"

#include "DisplayImage.h"
#include "KeptPictures.h"
#include "PictureLoading.h"
#include "PictureSaving.h"
#include "PictureViewer.h"
#include "StatusTexts.h"
#include "WaitCursor.h"
#include "Zoom.h"

#include "compare/DifferenceMap.h"
#include "compare/ToneStatistics.h"
#include "halftone/GreyRule.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/picture/OneBitPicture.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/OpenPictureDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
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

#include <array>
#include <filesystem>
#include <optional>

namespace {

// Calls a function for the events of another object.
class EventHook final : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    EventHook(QObject* watched, Handler handler) : QObject(watched), handler_(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

private:
    Handler handler_;
};

// The view menu's items and the views they show.
constexpr std::pair<Workbench::Action, Workbench::View> ViewActions[] = {
    {Workbench::Action::Original, Workbench::View::Original},
    {Workbench::Action::Matrix, Workbench::View::Matrix},
    {Workbench::Action::PixelColor, Workbench::View::PixelColor},
    {Workbench::Action::Difference, Workbench::View::Difference},
    {Workbench::Action::ToneMap, Workbench::View::ToneMap},
    {Workbench::Action::ToneResponse, Workbench::View::ToneResponse},
    {Workbench::Action::SideBySide, Workbench::View::SideBySide},
};

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

struct Workbench::Impl {
    explicit Impl(const WorkbenchParts& parts);
    ~Impl();

    void AddMenus();
    void AddStatusBar();
    void HookCommands();
    void HookSpecifiedView();
    void HookDrops();

    // Listening to the specified commands.
    void AfterLoad(const std::string& path);
    void AfterCommand(bool matrix);

    // Views.
    void Show(View view);
    void EnterViewer();
    void Refresh();
    std::vector<ViewerPane> PanesOf(View view);
    std::shared_ptr<const DisplayImage> DifferenceDisplay();
    std::shared_ptr<const DisplayImage> ToneMapDisplay();
    std::shared_ptr<const DisplayImage> ToneResponseDisplay();
    bool CurrentResult(const std::optional<KeptResult>& result) const
    {
        return result && loaded && result->generation == loaded->generation;
    }
    void Zoom(const std::function<void()>& step);

    // The status bar.
    void UpdateStatus();
    void ShowPointer(std::optional<PointedPixel> pixel, const QSize& pictureSize);

    void Save();
    void Copy();

    WorkbenchParts parts;
    QMainWindow* window = nullptr;
    QStackedWidget* stack = nullptr;
    QWidget* specified = nullptr;
    PictureViewer* viewer = nullptr;
    QLabel* fileLabel = nullptr;
    QLabel* viewLabel = nullptr;
    QLabel* figuresLabel = nullptr;
    QLabel* pointerLabel = nullptr;
    QLabel* zoomLabel = nullptr;
    std::array<QAction*, 13> actions{};

    View view = View::Specified;
    View lastDifference = View::Difference;
    std::optional<bool> shownCommandIsMatrix;  // what Image1 shows
    int generations = 0;
    // The load whose pictures the workbench's views show (0 for none).
    int shownGeneration = 0;
    std::string shownPath;
    std::optional<LoadedPicture> loaded;
    std::optional<KeptResult> matrix, pixelColor;
    ComparisonPictures comparisons;
    // What the workbench put into the window's objects, taken out again when
    // it goes (the window lives on until the application ends).
    std::vector<EventHook*> hooks;
    std::vector<std::pair<TMenuItem*, TNotifyEvent>> wrappedHandlers;
    // The context of delayed calls: they die with the workbench.
    QObject lifetime;
};

Workbench::Impl::~Impl()
{
    for (EventHook* hook : hooks) delete hook;
    for (auto& [item, handler] : wrappedHandlers) item->OnClick = std::move(handler);
    viewer->OnPointer = nullptr;
    viewer->OnZoomChanged = nullptr;
    for (QAction* action : actions) delete action;
}

Workbench::Impl::Impl(const WorkbenchParts& parts) : parts(parts)
{
    window = qobject_cast<QMainWindow*>(parts.form.Window());
    // The specified client area and the workbench's picture area share the
    // place below the menu bar; the specified one shows first.
    specified = window->takeCentralWidget();
    stack = new QStackedWidget;
    stack->addWidget(specified);
    viewer = new PictureViewer;
    viewer->setPalette(specified->palette());
    stack->addWidget(viewer);
    stack->setCurrentWidget(specified);
    window->setCentralWidget(stack);
    viewer->OnZoomChanged = [this] { UpdateStatus(); };
    viewer->OnPointer = [this](std::optional<PointedPixel> pixel) {
        QSize size;
        if (pixel) {
            const auto& image = viewer->Panes()[static_cast<std::size_t>(pixel->pane)].image;
            size = QSize(image->Width(), image->Height());
        }
        ShowPointer(pixel, size);
    };
    AddMenus();
    AddStatusBar();
    HookCommands();
    HookSpecifiedView();
    HookDrops();
    UpdateStatus();
}

void Workbench::Impl::AddMenus()
{
    const auto add = [this](Action action, const char* caption, QList<QKeySequence> keys, auto slot) {
        auto* item = new QAction(QString::fromUtf8(caption), window);
        item->setShortcuts(keys);
        item->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(item, &QAction::triggered, window, [this, slot] { RunGuarded(nullptr, [this, slot] { slot(); }); });
        actions[static_cast<std::size_t>(action)] = item;
        window->addAction(item);
        return item;
    };

    QMenu* file = parts.fileMenu.Action()->menu();
    QAction* before = parts.fileSeparator.Action();
    file->insertAction(before, add(Action::Save, "另存結果(&S)…", {QKeySequence::Save}, [this] { Save(); }));
    file->insertAction(before, add(Action::Copy, "複製畫面(&C)", {QKeySequence::Copy}, [this] { Copy(); }));

    auto* menu = new QMenu(QString::fromUtf8("檢視(&V)"), window);
    const auto viewItem = [&](Action action, const char* caption, const char* key, View target) {
        menu->addAction(add(action, caption, key ? QList<QKeySequence>{QKeySequence(QString::fromLatin1(key))}
                                                 : QList<QKeySequence>{},
                            [this, target] { Show(target); }));
    };
    viewItem(Action::Original, "原圖(&O)", "Ctrl+1", View::Original);
    viewItem(Action::Matrix, "Matrix 結果(&M)", "Ctrl+2", View::Matrix);
    viewItem(Action::PixelColor, "TBitmap 結果(&T)", "Ctrl+3", View::PixelColor);
    menu->addAction(add(Action::Difference, "差異：逐點(&D)", {QKeySequence(QStringLiteral("Ctrl+4"))}, [this] {
        // Ctrl+4 steps through the three pictures of the difference.
        switch (view) {
        case View::Difference: Show(View::ToneMap); break;
        case View::ToneMap: Show(View::ToneResponse); break;
        case View::ToneResponse: Show(View::Difference); break;
        default: Show(lastDifference); break;
        }
    }));
    viewItem(Action::ToneMap, "差異：色調圖(&G)", nullptr, View::ToneMap);
    viewItem(Action::ToneResponse, "差異：色調響應曲線(&R)", nullptr, View::ToneResponse);
    viewItem(Action::SideBySide, "並排比較(&B)", "Ctrl+5", View::SideBySide);
    // The view on screen is the checked one.
    auto* views = new QActionGroup(menu);
    views->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const auto& [action, shown] : ViewActions) {
        actions[static_cast<std::size_t>(action)]->setCheckable(true);
        views->addAction(actions[static_cast<std::size_t>(action)]);
    }
    menu->addSeparator();
    menu->addAction(add(Action::ZoomIn, "放大(&I)", {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))},
                        [this] { Zoom([this] { viewer->ZoomIn(); }); }));
    menu->addAction(add(Action::ZoomOut, "縮小(&U)", {QKeySequence(QStringLiteral("Ctrl+-"))},
                        [this] { Zoom([this] { viewer->ZoomOut(); }); }));
    menu->addAction(add(Action::NaturalSize, "原始大小(&N)", {QKeySequence(QStringLiteral("Ctrl+0"))},
                        [this] { Zoom([this] { viewer->NaturalSize(); }); }));
    menu->addAction(add(Action::Fit, "符合視窗(&W)", {}, [this] { Zoom([this] { viewer->FitToWindow(); }); }));
    // Right after Processing in the menu bar.
    QMenuBar* bar = window->menuBar();
    const QList<QAction*> entries = bar->actions();
    const int processing = static_cast<int>(entries.indexOf(parts.processingMenu.Action()));
    QAction* after = processing >= 0 && processing + 1 < entries.size() ? entries[processing + 1] : nullptr;
    bar->insertMenu(after, menu);
}

void Workbench::Impl::AddStatusBar()
{
    // Two lines: what is loaded and shown with the zoom; the figures and
    // what lies under the pointer.
    QStatusBar* bar = window->statusBar();
    bar->setSizeGripEnabled(true);
    auto* lines = new QWidget;
    auto* grid = new QGridLayout(lines);
    grid->setContentsMargins(4, 1, 4, 1);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(0);
    fileLabel = new QLabel;
    viewLabel = new QLabel;
    figuresLabel = new QLabel;
    pointerLabel = new QLabel;
    zoomLabel = new QLabel;
    for (QLabel* label : {fileLabel, viewLabel, figuresLabel, pointerLabel, zoomLabel})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = zoomLabel->font();
    bold.setBold(true);
    viewLabel->setFont(bold);
    zoomLabel->setFont(bold);
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(viewLabel, 0, 1);
    grid->addWidget(zoomLabel, 0, 2, Qt::AlignRight);
    grid->addWidget(figuresLabel, 1, 0, 1, 2);
    grid->addWidget(pointerLabel, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    bar->addWidget(lines, 1);
    // The client area keeps its specified size: the window grows by the bar.
    const int grow = bar->sizeHint().height();
    parts.form.SetBounds(parts.form.Left(), parts.form.Top(), parts.form.Width(), parts.form.Height() + grow);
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
    for (const bool isMatrix : {true, false}) {
        wrap(isMatrix ? parts.matrixItem : parts.pixelColorItem,
             [this, isMatrix](const TNotifyEvent& command, TObject* sender) {
                 const std::uint64_t before = parts.result.PictureGeneration();
                 WaitCursor wait;
                 if (command) command(sender);
                 if (parts.result.PictureGeneration() != before) AfterCommand(isMatrix);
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
        if (event->type() == QEvent::Leave) ShowPointer(std::nullopt, {});
        if (event->type() != QEvent::MouseMove) return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QSize size(parts.result.Picture()->Width(), parts.result.Picture()->Height());
        if (at.x() < size.width() && at.y() < size.height()) ShowPointer(PointedPixel{0, at.x(), at.y()}, size);
        else ShowPointer(std::nullopt, {});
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
        QTimer::singleShot(0, &lifetime, [this, path] { LoadPicture(parts, path, [this](const std::string& p) { AfterLoad(p); }); });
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
    loaded = std::move(picture);
    // A load changes nothing on screen but the status bar.
    UpdateStatus();
}

void Workbench::Impl::AfterCommand(bool isMatrix)
{
    auto* handed = dynamic_cast<const TBitmap*>(parts.result.Picture()->Graphic());
    if (!handed) return;
    KeptResult result = KeepResult(*handed, loaded ? &*loaded : nullptr);
    (isMatrix ? matrix : pixelColor) = std::move(result);
    shownCommandIsMatrix = isMatrix;
    // A command shows its own result: in the workbench's area when that is
    // on screen, at the zoom and centre it had.
    if (view == View::Specified) UpdateStatus();
    else Show(isMatrix ? View::Matrix : View::PixelColor);
}

void Workbench::Impl::EnterViewer()
{
    if (stack->currentWidget() == viewer) return;
    // The workbench's area takes over the point the specified view showed.
    if (auto* area = qobject_cast<QScrollArea*>(specified)) {
        const QPointF centre(area->horizontalScrollBar()->value() + area->viewport()->width() / 2.0 - PictureViewer::Margin,
                             area->verticalScrollBar()->value() + area->viewport()->height() / 2.0 - PictureViewer::Margin);
        viewer->SetCentre(centre);
    }
    stack->setCurrentWidget(viewer);
    viewer->setFocus();
}

void Workbench::Impl::Show(View target)
{
    WaitCursor wait;
    if (target == View::Difference || target == View::ToneMap || target == View::ToneResponse) lastDifference = target;
    view = target;
    shownGeneration = loaded ? loaded->generation : 0;
    shownPath = loaded ? loaded->path : std::string();
    EnterViewer();
    viewer->SetPanes(PanesOf(view));
    UpdateStatus();
}

void Workbench::Impl::Zoom(const std::function<void()>& step)
{
    if (view == View::Specified) {
        View target = View::Original;
        if (shownCommandIsMatrix) target = *shownCommandIsMatrix ? View::Matrix : View::PixelColor;
        Show(target);
    }
    WaitCursor wait;
    step();
}

std::vector<ViewerPane> Workbench::Impl::PanesOf(View target)
{
    const auto resultPane = [this](const std::optional<KeptResult>& result, bool isMatrix, bool currentOnly) {
        ViewerPane pane;
        pane.caption = QString::fromUtf8(isMatrix ? MatrixCaption : PixelColorCaption);
        if (result && (!currentOnly || CurrentResult(result))) pane.image = result->display;
        else pane.emptyText = MissingResultText(isMatrix);
        return pane;
    };
    const auto originalPane = [this] {
        ViewerPane pane;
        pane.caption = loaded ? QString::fromUtf8("原圖：") + QString::fromStdString(FileNameOf(loaded->path))
                              : QString::fromUtf8("原圖");
        if (loaded && !loaded->bitmap->Empty()) pane.image = loaded->Display();
        else pane.emptyText = MissingOriginalText();
        return pane;
    };
    switch (target) {
    case View::Specified:
    case View::Original: return {originalPane()};
    case View::Matrix: return {resultPane(matrix, true, false)};
    case View::PixelColor: return {resultPane(pixelColor, false, false)};
    case View::Difference:
    case View::ToneMap: {
        auto display = target == View::Difference ? DifferenceDisplay() : ToneMapDisplay();
        if (display) return {ViewerPane{QString(), display, QString()}};
        // What exists of the current load, the missing one named.
        std::vector<ViewerPane> panes;
        if (CurrentResult(matrix)) panes.push_back(resultPane(matrix, true, true));
        if (CurrentResult(pixelColor)) panes.push_back(resultPane(pixelColor, false, true));
        if (panes.empty()) panes.push_back(ViewerPane{QString(), nullptr, MissingBothText()});
        return panes;
    }
    case View::ToneResponse: return {ViewerPane{QString(), ToneResponseDisplay(), QString()}};
    case View::SideBySide:
        return {originalPane(), resultPane(matrix, true, true), resultPane(pixelColor, false, true)};
    }
    return {};
}

std::shared_ptr<const DisplayImage> Workbench::Impl::DifferenceDisplay()
{
    if (!CurrentResult(matrix) || !CurrentResult(pixelColor)) return nullptr;
    return comparisons.Difference(*matrix, *pixelColor);
}

std::shared_ptr<const DisplayImage> Workbench::Impl::ToneMapDisplay()
{
    if (!CurrentResult(matrix) || !CurrentResult(pixelColor)) return nullptr;
    return comparisons.ToneMap(*matrix, *pixelColor);
}

std::shared_ptr<const DisplayImage> Workbench::Impl::ToneResponseDisplay()
{
    return comparisons.ToneResponse();
}

void Workbench::Impl::UpdateStatus()
{
    StatusFacts facts;
    if (loaded) {
        facts.loaded = LoadedFacts{FileNameOf(loaded->path), loaded->bitmap->Width(), loaded->bitmap->Height(),
                                   loaded->bitmap->BitsPerPixel(), loaded->bitmap->MissingRows()};
    }
    const auto resultFacts = [this](const std::optional<KeptResult>& result) -> std::optional<ResultFacts> {
        if (!result) return std::nullopt;
        return ResultFacts{FileNameOf(result->path), WhiteShare(*result->bits), result->meanGrey, CurrentResult(result)};
    };
    facts.matrix = resultFacts(matrix);
    facts.pixelColor = resultFacts(pixelColor);
    if (CurrentResult(matrix) && CurrentResult(pixelColor) && matrix->bits->Width() == pixelColor->bits->Width() &&
        matrix->bits->Height() == pixelColor->bits->Height()) {
        const HalftoneComparison counts = CountDifferences(*matrix->bits, *pixelColor->bits);
        facts.differing = counts.differing;
        facts.pixels = matrix->bits->PixelCount();
    }
    if (loaded) facts.meanGrey = loaded->bitmap->Empty() ? 0 : loaded->MeanGrey();
    View shown = view;
    if (view == View::Specified && shownCommandIsMatrix) shown = *shownCommandIsMatrix ? View::Matrix : View::PixelColor;
    else if (view == View::Specified) shown = View::Specified;
    if (view != View::Specified && !shownPath.empty()) {
        facts.shownFile = FileNameOf(shownPath);
        facts.shownFromEarlierLoad = loaded && loaded->generation != shownGeneration;
    }
    const StatusTexts texts = MakeStatusTexts(facts, shown);
    for (const auto& [action, itsView] : ViewActions) actions[static_cast<std::size_t>(action)]->setChecked(itsView == shown);
    fileLabel->setText(texts.file);
    viewLabel->setText(texts.view);
    figuresLabel->setText(texts.figures);
    zoomLabel->setText(view == View::Specified ? QStringLiteral("100%")
                                               : QString::number(ZoomPercent(viewer->Zoom(), viewer->DevicePixelRatio())) + u'%');
}

void Workbench::Impl::ShowPointer(std::optional<PointedPixel> pixel, const QSize& size)
{
    // The plot's pixels are no picture's.
    if (!pixel || (view == View::ToneResponse && stack->currentWidget() == viewer)) {
        pointerLabel->clear();
        return;
    }
    PointerFacts facts;
    facts.x = pixel->x;
    facts.y = pixel->y;
    if (loaded && !loaded->bitmap->Empty() && loaded->bitmap->Width() == size.width() &&
        loaded->bitmap->Height() == size.height()) {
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
        if (!result || result->bits->Width() != size.width() || result->bits->Height() != size.height()) return std::nullopt;
        return result->bits->White(pixel->x, pixel->y);
    };
    facts.matrixWhite = decision(matrix);
    facts.pixelColorWhite = decision(pixelColor);
    pointerLabel->setText(PointerText(facts));
}

void Workbench::Impl::Copy()
{
    const QImage picture = view == View::Specified ? ImageOfSpecifiedView(parts) : viewer->Composed();
    if (!picture.isNull()) QApplication::clipboard()->setImage(picture);
}

void Workbench::Impl::Save()
{
    SaveRequest request;
    request.loadedPath = loaded ? loaded->path : std::string();
    request.viewWord = ViewFileWord(view == View::Specified && shownCommandIsMatrix
                                        ? (*shownCommandIsMatrix ? View::Matrix : View::PixelColor)
                                        : view);
    const auto halftoneShown = [&]() -> const KeptResult* {
        View shown = view;
        if (view == View::Specified && shownCommandIsMatrix) shown = *shownCommandIsMatrix ? View::Matrix : View::PixelColor;
        if (shown == View::Matrix && matrix) return &*matrix;
        if (shown == View::PixelColor && pixelColor) return &*pixelColor;
        return nullptr;
    }();
    if (halftoneShown) request.halftone = halftoneShown->bits;
    else request.picture = view == View::Specified ? ImageOfSpecifiedView(parts) : viewer->Composed();
    if (!request.halftone && request.picture.isNull()) return;
    SavePicture(request);
}

Workbench::Workbench(const WorkbenchParts& parts) : impl_(std::make_unique<Impl>(parts)) {}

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

QAction* Workbench::ActionFor(Action action) const
{
    return impl_->actions[static_cast<std::size_t>(action)];
}

QString Workbench::StatusText() const
{
    QStringList parts;
    for (const QLabel* label : {impl_->fileLabel, impl_->viewLabel, impl_->figuresLabel, impl_->pointerLabel, impl_->zoomLabel})
        if (!label->text().isEmpty()) parts << label->text();
    return parts.join(QStringLiteral(" | "));
}

QImage Workbench::ViewPicture() const
{
    return impl_->view == View::Specified ? ImageOfSpecifiedView(impl_->parts) : impl_->viewer->Composed();
}
