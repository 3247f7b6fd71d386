// The window's actions besides the views (one per view, in Views.h): one row
// each, in the order of their menus. A row holds the item's caption, its
// keys, what it runs, when it is enabled and what the help and the status
// bar's hint say of it; the menus, the help's list of keys and the hint are
// made from the rows, and Workbench sets every item's state from them in one
// place. A key of a new view needs nothing here: its row in the views table
// is enough; a new item is one row here and its handler in MenuHandlers.
#pragma once

#include "Views.h"

#include <array>
#include <functional>
#include <span>
#include <string>

enum class WorkbenchAction {
    Save,
    Copy,
    ZoomIn,
    ZoomOut,
    NaturalSize,
    Fit,
    WorstSpot,
    FiguresPanel,
    Presentation,
    ExportLesson,
    WheelZoom
};

// Where an action's item stands: in 檔案(&F) between the load item and the
// separator above exit, in 檢視(&V) after the views, or nowhere (a key the
// window answers without an item, Ctrl+wheel).
enum class ActionMenu { File, View, None };

// When an item can act; while it cannot, it is disabled.
enum class WhenEnabled {
    Always,
    SomethingToTake, // the view shows something Save and Copy can take; else the key says why not
    PictureZooms,    // the view shown has a zoom (every view but a page of its own)
};

// What the items run (Workbench gives them).
struct MenuHandlers {
    std::function<void()> save, copy, exportLesson;
    // Save's or Copy's key while its item is disabled.
    std::function<void()> refused;
    std::function<void(View)> show;
    std::function<void()> zoomIn, zoomOut, naturalSize, fit;
    std::function<void()> worstSpot, figuresPanel, presentation;
    // A 示範圖 picture loaded as a file would be, named.
    std::function<void(const std::string&)> sampleLoaded;
};

struct WindowActionRow {
    WorkbenchAction action;
    ActionMenu menu;
    const char* caption;             // with its mnemonic; nullptr for none
    std::array<const char*, 2> keys; // as the help writes them and Qt reads them; the second may be nullptr
    bool platformKeys;               // the item takes the platform's standard keys for it (Save, Copy)
    std::function<void()> MenuHandlers::*handler; // nullptr for none
    WhenEnabled enabled;
    bool checkable;       // checked while what it shows is shown
    bool separatorBefore; // in its menu
    const char* help;     // what the key does, in the help's words; nullptr: not in the help
    const char* hint;     // the status bar's word for it beside the views' keys; nullptr: not there
};

std::span<const WindowActionRow> WindowActions();
const WindowActionRow& RowOf(WorkbenchAction action);

// The help's lines for the window's keys: every view's key with its caption,
// in the menu's order, then the rows above that have keys.
std::string WindowKeysHelp();
