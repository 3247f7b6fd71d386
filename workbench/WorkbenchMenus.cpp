/*
 * Turns a set of callbacks into menu items and shortcuts of a window. The work runs in three steps
 * that share one MenuActions: the file items, the view menu, then the samples, whose submenu is
 * placed before the Save action made in the first step. Apart from the sample entries, which go
 * straight to LoadSamplePicture, items come from one helper that binds the keys to the window and
 * runs the callback through RunGuarded. The filled MenuActions is returned so the caller can
 * enable, check and find the items later.
 */
#include "WorkbenchMenus.h"

#include "PictureLoading.h"
#include "WindowKeys.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Menus.h"
#include "samples/SamplePictures.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// A menu item's keys from the table the help lists them from.
QList<QKeySequence> KeysOf(WindowKey key)
{
    QList<QKeySequence> keys;
    // An unused slot in the row is null and is skipped. Order matters: Qt shows the first sequence
    // of the list beside the menu item.
    for (const char* sequence : RowOf(key).sequences)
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
    // The handler is captured by value, so the item does not depend on the MenuHandlers it came
    // from staying alive.
    QObject::connect(item, &QAction::triggered, &window, [handler] { RunGuarded(nullptr, handler); });
    // A shortcut works only for an action attached to a widget. The refused items are in no menu,
    // so this line is what makes their keys live.
    window.addAction(item);
    return item;
}

void AddSaveAndCopy(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers, MenuActions& made)
{
    QMenu* file = parts.fileMenu.Action()->menu();
    QAction* before = parts.fileSeparator.Action();
    made.actions[WorkbenchAction::Save] =
        Item(window, QString::fromUtf8("另存結果(&S)…"), {QKeySequence::Save}, handlers.save);
    made.actions[WorkbenchAction::Copy] =
        Item(window, QString::fromUtf8("複製畫面(&C)"), {QKeySequence::Copy}, handlers.copy);
    made.actions[WorkbenchAction::ExportLesson] =
        Item(window, QString::fromUtf8("匯出逐步(&E)…"), {}, handlers.exportLesson);
    // Each insert lands directly above the separator and so below the one before it, which gives
    // the order Save, Copy, export.
    file->insertAction(before, made.actions[WorkbenchAction::Save]);
    file->insertAction(before, made.actions[WorkbenchAction::Copy]);
    file->insertAction(before, made.actions[WorkbenchAction::ExportLesson]);
    // While an item cannot act it is disabled; its key then says why.
    made.saveRefused = Item(window, QString(), {QKeySequence::Save}, handlers.refused);
    // Each of these shares its key with a menu item. Qt treats a key held by two enabled actions
    // of a window as ambiguous and triggers neither, so the holder of MenuActions must keep just
    // one of each pair enabled.
    made.copyRefused = Item(window, QString(), {QKeySequence::Copy}, handlers.refused);
}

// Pictures drawn in code, loaded as a file would be; after the load item.
void AddSampleMenu(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers, QAction* before)
{
    auto* samples = new QMenu(QString::fromUtf8("示範圖(&D)"), &window);
    for (const SamplePicture& sample : SamplePictures()) {
        QAction* item = samples->addAction(QString::fromUtf8(sample.menuCaption));
        // parts and sample are captured by reference, so the caller's WorkbenchParts and the
        // sample table must live as long as these items can be triggered.
        QObject::connect(item, &QAction::triggered, &window, [&parts, &sample, loaded = handlers.sampleLoaded] {
            LoadSamplePicture(parts, sample, loaded);
        });
    }
    parts.fileMenu.Action()->menu()->insertMenu(before, samples);
}

void AddViewMenu(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers, MenuActions& made)
{
    using Action = WorkbenchAction;
    auto* menu = new QMenu(QString::fromUtf8("檢視(&V)"), &window);
    // One item and one key for each view; the view on screen is the checked one.
    auto* views = new QActionGroup(menu);
    // Unlike plain exclusive, this policy lets the checked item be unchecked, so the group can
    // also stand with no view checked.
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
    menu->addSeparator();
    made.actions[Action::ZoomIn] =
        Item(window, QString::fromUtf8("放大(&I)"), KeysOf(WindowKey::ZoomIn), handlers.zoomIn);
    made.actions[Action::ZoomOut] =
        Item(window, QString::fromUtf8("縮小(&U)"), KeysOf(WindowKey::ZoomOut), handlers.zoomOut);
    made.actions[Action::NaturalSize] =
        Item(window, QString::fromUtf8("原始大小(&N)"), KeysOf(WindowKey::NaturalSize), handlers.naturalSize);
    made.actions[Action::Fit] = Item(window, QString::fromUtf8("符合視窗(&W)"), {}, handlers.fit);
    for (Action action : {Action::ZoomIn, Action::ZoomOut, Action::NaturalSize, Action::Fit})
        menu->addAction(made.actions[action]);
    menu->addSeparator();
    made.actions[Action::WorstSpot] =
        Item(window, QString::fromUtf8("到最大差異處(&J)"), KeysOf(WindowKey::WorstSpot), handlers.worstSpot);
    made.actions[Action::FiguresPanel] =
        Item(window, QString::fromUtf8("數據(&S)"), KeysOf(WindowKey::FiguresPanel), handlers.figuresPanel);
    // Qt flips the check mark before it emits triggered, so the handler already runs with the new
    // state.
    made.actions[Action::FiguresPanel]->setCheckable(true);
    made.actions[Action::Presentation] =
        Item(window, QString::fromUtf8("簡報模式(&L)"), KeysOf(WindowKey::Presentation), handlers.presentation);
    made.actions[Action::Presentation]->setCheckable(true);
    menu->addAction(made.actions[Action::WorstSpot]);
    menu->addAction(made.actions[Action::FiguresPanel]);
    menu->addAction(made.actions[Action::Presentation]);
    // Right after Processing in the menu bar.
    QMenuBar* bar = window.menuBar();
    const QList<QAction*> entries = bar->actions();
    const int processing = static_cast<int>(entries.indexOf(parts.processingMenu.Action()));
    // For entries File, Processing, Help the index is 1 and the menu goes before entries[2], Help.
    // If Processing is last or not found (-1), after is null and insertMenu appends at the end.
    QAction* after = processing >= 0 && processing + 1 < entries.size() ? entries[processing + 1] : nullptr;
    bar->insertMenu(after, menu);
}

} // namespace

MenuActions AddWorkbenchMenus(QMainWindow& window, const WorkbenchParts& parts, const MenuHandlers& handlers)
{
    MenuActions made;
    AddSaveAndCopy(window, parts, handlers, made);
    AddViewMenu(window, parts, handlers, made);
    // Save must exist by now: a missing key would make the map yield a null action, and the
    // samples would land at the end of the file menu.
    AddSampleMenu(window, parts, handlers, made.actions[WorkbenchAction::Save]);
    return made;
}
