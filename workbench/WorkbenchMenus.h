// The workbench's menu items: 另存結果 and 複製畫面 in 檔案(&F) with the
// 示範圖 pictures, and the 檢視(&V) menu after Processing (a view each, zoom,
// the way to the largest difference and the figures panel). Each item runs
// its handler guarded, a failure shown in the error box.
#pragma once

#include "Views.h"
#include "WorkbenchParts.h"

#include <functional>
#include <map>
#include <string>

class QAction;
class QMainWindow;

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

// The items made; they live as long as the window unless deleted.
struct MenuActions {
    std::map<WorkbenchAction, QAction*> actions;
    std::map<View, QAction*> views;
    // The keys of Save and Copy while their items are disabled.
    QAction* saveRefused = nullptr;
    QAction* copyRefused = nullptr;
};

MenuActions AddWorkbenchMenus(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers);
