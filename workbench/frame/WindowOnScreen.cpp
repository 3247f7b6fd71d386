/*
 * Places the form once without a frame and then listens to the window's events until a frame can
 * be measured, when it places it again from the same wanted rectangle.
 */
#include "WindowOnScreen.h"

#include "platform/widgets/Form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowOnScreen::WindowOnScreen(TForm& form, RectI wanted)
    : form_(form)
    , wanted_(wanted)
{
    Place(FrameMargins{});
    form.Window()->installEventFilter(this);
}

FrameMargins WindowOnScreen::FrameOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    // QRect's right and bottom lie one short of x + width and y + height, but the one cancels out
    // in these differences.
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void WindowOnScreen::Place(FrameMargins frame)
{
    // The screen is the one holding the wanted top left corner, else the primary one; with no
    // screen the form keeps its bounds.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(wanted_.x, wanted_.y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const WindowPlace place =
        PlaceWindow(wanted_, frame, RectI{available.x(), available.y(), available.width(), available.height()});
    // The form takes the outer rectangle and asks for its inside.
    form_.SetBounds(place.frame.x, place.frame.y, place.frame.width, place.frame.height);
}

bool WindowOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (framed_ || (event->type() != QEvent::Move && event->type() != QEvent::Resize)) return false;
    const auto* window = static_cast<const QWidget*>(watched);
    if (!window->isVisible() || window->windowState() != Qt::WindowNoState) return false;
    const FrameMargins frame = FrameOf(*window);
    if (frame == FrameMargins{}) return false;
    // Once: later moves and sizes are the person's.
    framed_ = true;
    // framed_ is already set, so Move and Resize events caused by this call return at the first
    // test.
    Place(frame);
    return false;
}
