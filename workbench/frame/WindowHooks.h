// What the workbench hooks into the specified window, and takes out again
// when it goes: it listens after the load command and the two halftone
// commands, lets Home and End scroll the specified view, follows the pointer
// over its picture, and takes files dropped on the window.
#pragma once

#include "workbench/base/ViewGeometry.h"
#include "workbench/base/Views.h"
#include "workbench/base/WorkbenchParts.h"

#include "platform/widgets/Menus.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMainWindow;

class WindowHooks {
public:
    struct Handlers {
        // A picture was loaded from path by the load command.
        std::function<void(const std::string& path)> loaded;
        // A command handed over its result.
        std::function<void(Command)> commanded;
        // The pixel under the pointer on the specified view's picture of size
        // (nothing: the pointer is off it).
        std::function<void(std::optional<RasterPlace>, QSize size)> pointer;
        // A file dropped on the window, once the drop has ended.
        std::function<void(const std::string& path)> dropped;
    };

    WindowHooks(const WorkbenchParts& parts, QMainWindow& window, QWidget& specified, Handlers handlers);
    ~WindowHooks();
    WindowHooks(const WindowHooks&) = delete;
    WindowHooks& operator=(const WindowHooks&) = delete;

private:
    void HookCommands(const WorkbenchParts& parts);
    void HookSpecifiedView(const WorkbenchParts& parts, QWidget& specified);
    void HookDrops(QMainWindow& window);
    void Watch(QObject* watched, std::function<bool(QEvent*)> handler);

    Handlers handlers_;
    std::vector<std::unique_ptr<QObject>> watchers_;
    std::vector<std::pair<TMenuItem*, TNotifyEvent>> wrapped_;
    // The context of delayed calls: they die with the hooks.
    QObject lifetime_;
};
