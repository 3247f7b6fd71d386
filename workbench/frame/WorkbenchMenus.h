// The workbench's menu items: the rows of the window's actions (WindowKeys.h)
// that have items, 另存結果 and 複製畫面 in 檔案(&F) with the 示範圖
// pictures, and the 檢視(&V) menu after Processing (a view each, then the
// actions' rows). Each item runs its handler guarded, a failure shown in the
// error box.
#pragma once

#include "workbench/base/Views.h"
#include "workbench/base/WindowKeys.h"
#include "workbench/base/WorkbenchParts.h"

#include <map>

class QAction;
class QMainWindow;

// The items made; they live as long as the window unless deleted.
struct MenuActions {
    std::map<WorkbenchAction, QAction*> actions;
    std::map<View, QAction*> views;
    // The keys of the items that can be disabled for want of something to
    // take (Save, Copy): while the item is disabled its key says why.
    std::map<WorkbenchAction, QAction*> refused;
};

MenuActions AddWorkbenchMenus(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers);
