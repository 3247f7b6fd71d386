// Where the main window opens: its own position and size wherever they fit
// the screen's available area; otherwise moved up and left as far as
// needed, and only then made smaller (the picture area then scrolls). The
// form's position and size are the window's outer ones, its frame
// included; what the window system is asked for is the inside, the outer
// rectangle less the frame the window manager adds around it.
#pragma once

#include "workbench/base/ViewGeometry.h"

// The frame a window manager puts around a window (title bar, borders).
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FrameMargins&) const = default;
};

struct WindowPlace {
    RectI frame;  // the outer rectangle, frame included
    RectI client; // inside the frame
    bool operator==(const WindowPlace&) const = default;
};

// wanted: the outer rectangle the form asks for.
WindowPlace PlaceWindow(RectI wanted, FrameMargins frame, RectI available);
