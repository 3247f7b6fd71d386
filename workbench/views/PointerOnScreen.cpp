/*
 * Asks the X server for the pointer's place in the widget's top-level window and converts the
 * answer to the widget's points, giving nullopt when a step fails.
 */
#include "PointerOnScreen.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

std::optional<QPointF> PointerOverWidget(const QWidget& widget)
{
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const QWidget* top = widget.window();
    // Checked before winId(), which would create a native window for a widget that has none yet.
    if (!x11 || !top || !top->windowHandle()) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    if (!connection) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(top->winId());
    // The reply is malloc'ed and the caller's to free.
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr), &std::free);
    if (!reply || !reply->same_screen) return std::nullopt;
    // The top-level window's device pixels to the widget's points: the
    // widget's offset in the window is whole points.
    const double ratio = top->windowHandle()->devicePixelRatio();
    const QPointF offset = widget.mapTo(top, QPointF(0, 0));
    // At ratio 2, win_x 101 is 50.5 points; an offset of 10 leaves 40.5.
    return QPointF(reply->win_x / ratio - offset.x(), reply->win_y / ratio - offset.y());
}
