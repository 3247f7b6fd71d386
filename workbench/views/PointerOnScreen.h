// Where the pointer is over a widget, to the device pixel. Qt 6.4 on X11
// rounds a pointer event's position to whole window points before a widget
// sees it (device x 101 at scale 2 arrives as 51.0), so at a scale above 1 a
// point covers several device pixels and the event cannot tell them apart.
// The window system itself knows the pointer in device pixels: on X11 this
// asks it (a query of the pointer, relative to the widget's top-level
// window) and gives the place in the widget's points with its fraction.
// Elsewhere (Wayland, the off-screen platform of the tests) it gives
// nothing, and the event's position stands: exact at scale 1.
#pragma once

#include <QPointF>

#include <optional>

class QWidget;

std::optional<QPointF> PointerOverWidget(const QWidget& widget);
