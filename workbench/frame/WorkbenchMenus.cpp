#include "WorkbenchMenus.h"

#include "workbench/pictures/PictureLoading.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Menus.h"
#include "samples/SamplePictures.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// A row's keys: the platform's standard ones, or those the help lists.
QList<QKeySequence> KeysOf(const WindowActionRow& row)
{
    if (row.platformKeys)
        return {QKeySequence(row.action == WorkbenchAction::Save ? QKeySequence::Save : QKeySequence::Copy)};
    QList<QKeySequence> keys;
    for (const char* sequence : row.keys)
        if (sequence) keys << QKeySequence(QString::fromLatin1(sequence));
    return keys;
}

// An item of the window: its keys work wherever the focus is.
QAction* Item(QMainWindow& window, const QString& caption, const QList<QKeySequence>& keys,
              const std::function<void()>& handler)
{
    auto* item = new QAction(caption, &window);
    item->setShortcuts(keys);
    item->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(item, &QAction::triggered, &window, [handler] { RunGuarded(nullptr, handler); });
    window.addAction(item);
    return item;
}

// The items of the rows of one menu, in the rows' order.
void AddRows(QMainWindow& window, ActionMenu which, const MenuHandlers& handlers, MenuActions& made,
             const std::function<void(QAction*, bool separatorBefore)>& place)
{
    for (const WindowActionRow& row : WindowActions()) {
        if (row.menu != which) continue;
        QAction* item = Item(window, QString::fromUtf8(row.caption), KeysOf(row), handlers.*row.handler);
        item->setCheckable(row.checkable);
        made.actions[row.action] = item;
        place(item, row.separatorBefore);
        // While an item cannot act it is disabled; its key then says why.
        if (row.enabled == WhenEnabled::SomethingToTake)
            made.refused[row.action] = Item(window, QString(), KeysOf(row), handlers.refused);
    }
}

void AddSaveAndCopy(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers, MenuActions& made)
{
    QMenu* file = parts.fileMenu.Action()->menu();
    QAction* before = parts.fileSeparator.Action();
    AddRows(window, ActionMenu::File, handlers, made, [&](QAction* item, bool separatorBefore) {
        if (separatorBefore) file->insertSeparator(before);
        file->insertAction(before, item);
    });
}

// Pictures drawn in code, loaded as a file would be; after the load item.
void AddSampleMenu(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers, QAction* before)
{
    auto* samples = new QMenu(QString::fromUtf8("示範圖(&D)"), &window);
    for (const SamplePicture& sample : SamplePictures()) {
        QAction* item = samples->addAction(QString::fromUtf8(sample.menuCaption));
        QObject::connect(item, &QAction::triggered, &window, [&parts, &sample, loaded = handlers.sampleLoaded] {
            LoadSamplePicture(parts, sample, loaded);
        });
    }
    parts.fileMenu.Action()->menu()->insertMenu(before, samples);
}

void AddViewMenu(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers, MenuActions& made)
{
    auto* menu = new QMenu(QString::fromUtf8("檢視(&V)"), &window);
    // One item and one key for each view; the view on screen is the checked one.
    auto* views = new QActionGroup(menu);
    views->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const ViewRow& row : MenuViews()) {
        const View target = row.view;
        QAction* item = Item(window, QString::fromUtf8(row.menuCaption), {QKeySequence(QString::fromLatin1(row.key))},
                             [show = handlers.show, target] { show(target); });
        item->setCheckable(true);
        views->addAction(item);
        menu->addAction(item);
        made.views[target] = item;
    }
    AddRows(window, ActionMenu::View, handlers, made, [&](QAction* item, bool separatorBefore) {
        if (separatorBefore) menu->addSeparator();
        menu->addAction(item);
    });
    // Right after Processing in the menu bar.
    QMenuBar* bar = window.menuBar();
    const QList<QAction*> entries = bar->actions();
    const int processing = static_cast<int>(entries.indexOf(parts.processingMenu.Action()));
    QAction* after = processing >= 0 && processing + 1 < entries.size() ? entries[processing + 1] : nullptr;
    bar->insertMenu(after, menu);
}

} // namespace

MenuActions AddWorkbenchMenus(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers)
{
    MenuActions made;
    AddSaveAndCopy(window, parts, handlers, made);
    AddViewMenu(window, parts, handlers, made);
    AddSampleMenu(window, parts, handlers, made.actions[WorkbenchAction::Save]);
    return made;
}
