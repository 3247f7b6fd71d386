/*
 * Wraps menu handlers and installs event filters, and turns what they catch into calls of the
 * given handlers. The constructor does all the hooking: HookCommands puts a function around the
 * OnClick of three menu items, while HookSpecifiedView and HookDrops go through Watch, which keeps
 * the EventHook it makes. The hooks hold references to this object and to parts, so parts has to
 * outlive them. The destructor puts the old OnClick handlers back, and the filters go as watchers_
 * is destroyed.
 */
#include "WindowHooks.h"

#include "workbench/base/WaitCursor.h"
#include "workbench/base/Zoom.h"

#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/OpenPictureDialog.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Calls a function for the events of another object.
class EventHook final : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    EventHook(QObject* watched, Handler handler)
        : handler_(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    // The handler's answer is the filter's: true ends the event here, false lets it go on to the
    // watched object.
    bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

private:
    Handler handler_;
};

} // namespace

WindowHooks::WindowHooks(const WorkbenchParts& parts, QMainWindow& window, QWidget& specified, Handlers handlers)
    : handlers_(std::move(handlers))
{
    HookCommands(parts);
    HookSpecifiedView(parts, specified);
    HookDrops(window);
}

WindowHooks::~WindowHooks()
{
    // The wrapping functions capture this, so they must be out of the menu items before the object
    // is gone.
    for (auto& [item, handler] : wrapped_) item->OnClick = std::move(handler);
}

void WindowHooks::Watch(QObject* watched, std::function<bool(QEvent*)> handler)
{
    watchers_.push_back(std::make_unique<EventHook>(watched, std::move(handler)));
}

void WindowHooks::HookCommands(const WorkbenchParts& parts)
{
    const auto wrap = [this](TMenuItem& item, std::function<void(const TNotifyEvent&, TObject*)> around) {
        TNotifyEvent original = item.OnClick;
        // Two copies of the original are kept: this one for the destructor to restore, and one
        // inside the new OnClick to be called.
        wrapped_.emplace_back(&item, original);
        item.OnClick = [original, around](TObject* sender) { around(original, sender); };
    };
    wrap(parts.loadItem, [this, &parts](const TNotifyEvent& load, TObject* sender) {
        // The generation tells whether the command really brought a picture: if it is the same
        // afterwards, as when nothing was loaded, loaded is not called.
        const std::uint64_t before = parts.source.PictureGeneration();
        // Lives to the end of the function, so the wait cursor also covers the work done in the
        // loaded handler.
        WaitCursor wait;
        if (load) load(sender);
        if (parts.source.PictureGeneration() != before) handlers_.loaded(parts.openDialog.FileName());
    });
    for (const Command command : {Command::Matrix, Command::PixelColor}) {
        wrap(command == Command::Matrix ? parts.matrixItem : parts.pixelColorItem,
             [this, &parts, command](const TNotifyEvent& handler, TObject* sender) {
                 const std::uint64_t before = parts.result.PictureGeneration();
                 WaitCursor wait;
                 if (handler) handler(sender);
                 if (parts.result.PictureGeneration() != before) handlers_.commanded(command);
             });
    }
}

void WindowHooks::HookSpecifiedView(const WorkbenchParts& parts, QWidget& specified)
{
    // Home and End scroll the specified view too; arrows and pages it takes itself.
    auto* area = qobject_cast<QScrollArea*>(&specified);
    // If the specified view is no scroll area, area is null and its keys pass through untouched.
    Watch(&specified, [area](QEvent* event) {
        if (event->type() != QEvent::KeyPress || !area) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Home && key != Qt::Key_End) return false;
        // Both bars move together: Home goes to the top left corner, End to the bottom right.
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            bar->setValue(key == Qt::Key_Home ? bar->minimum() : bar->maximum());
        return true;
    });
    // The pointer over the specified view's picture.
    QWidget* image = parts.result.View();
    // Without tracking, Qt sends move events only while a button is held.
    image->setMouseTracking(true);
    Watch(image, [this, &parts](QEvent* event) {
        // A Leave event reports that the pointer is gone and then returns false at the next test,
        // so the widget still receives it.
        if (event->type() == QEvent::Leave) handlers_.pointer(std::nullopt, {});
        if (event->type() != QEvent::MouseMove) return false;
        // The picture at natural size, one picture pixel per window point:
        // the fractional point Qt delivers names the pixel drawn there.
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        // Read again on each move, because a command may have put a picture of another size here
        // since the last one.
        const QSize size(parts.result.Picture()->Width(), parts.result.Picture()->Height());
        ViewGeometry geometry;
        geometry.ratio = parts.result.View()->devicePixelRatioF();
        geometry.zoom = NaturalZoom(geometry.ratio);
        geometry.margin = 0;
        if (const auto pixel = geometry.PixelAt(PointF{at.x(), at.y()}, size.width(), size.height()))
            handlers_.pointer(*pixel, size);
        else
            handlers_.pointer(std::nullopt, {});
        return false;
    });
}

void WindowHooks::HookDrops(QMainWindow& window)
{
    window.setAcceptDrops(true);
    Watch(&window, [this](QEvent* event) {
        // Enter and move are answered alike, by the first address alone: a local file is accepted,
        // and anything else is left to the window.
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
        // When several files are dropped, only the first is taken.
        const QUrl url = drop->mimeData()->urls().constFirst();
        if (!url.isLocalFile()) return false;
        drop->acceptProposedAction();
        // Loaded once the drop has ended, so that a failure is an ordinary box.
        const std::string path = url.toLocalFile().toStdString();
        // The path is captured by value, as the drop event no longer exists when the timer fires.
        // With lifetime_ as context, the call is dropped if the hooks are destroyed first.
        QTimer::singleShot(0, &lifetime_, [this, path] { handlers_.dropped(path); });
        return true;
    });
}
