// The window's keys besides the views' own (one per view, in Views.h): one
// row each. The workbench gives its menu items these keys, and halftone
// --help lists the views' keys and then these rows, so that the help never
// leaves a key out. A key of a new view needs nothing here: its row in the
// views table is enough.
#pragma once

#include <array>
#include <span>
#include <string>

enum class WindowKey { WorstSpot, FiguresPanel, Presentation, ZoomIn, ZoomOut, NaturalSize, WheelZoom, Save, Copy };

struct WindowKeyRow {
    WindowKey key;
    std::array<const char*, 2> sequences; // as the help writes them and Qt reads them; the second may be nullptr
    const char* help;                     // what the key does, in the help's words
};

std::span<const WindowKeyRow> WindowKeys();
const WindowKeyRow& RowOf(WindowKey key);

// The help's lines for the window's keys: every view's key with its caption,
// in the menu's order, then the rows above.
std::string WindowKeysHelp();
