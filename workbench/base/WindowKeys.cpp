/*
 * Holds the table of the window's actions that are not views, and writes the list of keys for the
 * help from it and from the views' rows. A row may lack a key, a help text, a caption or a
 * handler, and null marks each of these, so code that reads a row has to test before use. The
 * wheel zoom is such a row: it has no menu item and no handler, and stands here with its key and
 * help text for the list.
 */
#include "WindowKeys.h"

#include <algorithm>
#include <array>

namespace {

using enum WorkbenchAction;

// Save and Copy take the platform's standard keys, which are these here.
constexpr std::array<WindowActionRow, 11> Rows{{
    {.action = Save,
     .menu = ActionMenu::File,
     .caption = "另存結果(&S)…",
     .keys = {"Ctrl+S", nullptr},
     .platformKeys = true,
     .handler = &MenuHandlers::save,
     .enabled = WhenEnabled::SomethingToTake,
     .checkable = false,
     .separatorBefore = false,
     .help = "另存結果: save what the view shows",
     .hint = nullptr},
    {.action = Copy,
     .menu = ActionMenu::File,
     .caption = "複製畫面(&C)",
     .keys = {"Ctrl+C", nullptr},
     .platformKeys = true,
     .handler = &MenuHandlers::copy,
     .enabled = WhenEnabled::SomethingToTake,
     .checkable = false,
     .separatorBefore = false,
     .help = "複製畫面: copy what Save would write",
     .hint = nullptr},
    {.action = ExportLesson,
     .menu = ActionMenu::File,
     .caption = "匯出逐步(&E)…",
     .keys = {nullptr, nullptr},
     .platformKeys = false,
     .handler = &MenuHandlers::exportLesson,
     .enabled = WhenEnabled::Always,
     .checkable = false,
     .separatorBefore = false,
     .help = nullptr,
     .hint = nullptr},
    {.action = ZoomIn,
     .menu = ActionMenu::View,
     .caption = "放大(&I)",
     .keys = {"Ctrl++", "Ctrl+="},
     .platformKeys = false,
     .handler = &MenuHandlers::zoomIn,
     .enabled = WhenEnabled::PictureZooms,
     .checkable = false,
     .separatorBefore = true,
     .help = "放大: zoom in",
     .hint = nullptr},
    {.action = ZoomOut,
     .menu = ActionMenu::View,
     .caption = "縮小(&U)",
     .keys = {"Ctrl+-", nullptr},
     .platformKeys = false,
     .handler = &MenuHandlers::zoomOut,
     .enabled = WhenEnabled::PictureZooms,
     .checkable = false,
     .separatorBefore = false,
     .help = "縮小: zoom out",
     .hint = nullptr},
    {.action = NaturalSize,
     .menu = ActionMenu::View,
     .caption = "原始大小(&N)",
     .keys = {"Ctrl+0", nullptr},
     .platformKeys = false,
     .handler = &MenuHandlers::naturalSize,
     .enabled = WhenEnabled::PictureZooms,
     .checkable = false,
     .separatorBefore = false,
     .help = "原始大小: natural size",
     .hint = nullptr},
    {.action = Fit,
     .menu = ActionMenu::View,
     .caption = "符合視窗(&W)",
     .keys = {nullptr, nullptr},
     .platformKeys = false,
     .handler = &MenuHandlers::fit,
     .enabled = WhenEnabled::PictureZooms,
     .checkable = false,
     .separatorBefore = false,
     .help = nullptr,
     .hint = nullptr},
    {.action = WorstSpot,
     .menu = ActionMenu::View,
     .caption = "到最大差異處(&J)",
     .keys = {"Ctrl+G", nullptr},
     .platformKeys = false,
     .handler = &MenuHandlers::worstSpot,
     .enabled = WhenEnabled::Always,
     .checkable = false,
     .separatorBefore = true,
     .help = "到最大差異處: the spot where the halftones differ most, then the next",
     .hint = "到最大差異處"},
    {.action = FiguresPanel,
     .menu = ActionMenu::View,
     .caption = "數據(&S)",
     .keys = {"Ctrl+I", nullptr},
     .platformKeys = false,
     .handler = &MenuHandlers::figuresPanel,
     .enabled = WhenEnabled::Always,
     .checkable = true,
     .separatorBefore = false,
     .help = "數據: the figures panel, shown or hidden",
     .hint = "數據"},
    {.action = Presentation,
     .menu = ActionMenu::View,
     .caption = "簡報模式(&L)",
     .keys = {"F5", nullptr},
     .platformKeys = false,
     .handler = &MenuHandlers::presentation,
     .enabled = WhenEnabled::Always,
     .checkable = true,
     .separatorBefore = false,
     .help = "簡報模式: the step view alone, full screen, large (F5 or Esc leaves)",
     .hint = nullptr},
    {.action = WheelZoom,
     .menu = ActionMenu::None,
     .caption = nullptr,
     .keys = {"Ctrl+wheel", nullptr},
     .platformKeys = false,
     .handler = nullptr,
     .enabled = WhenEnabled::PictureZooms,
     .checkable = false,
     .separatorBefore = false,
     .help = "zoom about the pointer",
     .hint = nullptr},
}};

// The first key must not be null, as a string is made from it at once; WindowKeysHelp tests this
// before calling. Two keys are joined, as in "Ctrl++ or Ctrl+=" for zooming in.
std::string KeysText(const WindowActionRow& row)
{
    std::string text = row.keys[0];
    if (row.keys[1]) text.append(" or ").append(row.keys[1]);
    return text;
}

// One line of the list: the keys in a column of their own.
std::string HelpLine(const std::string& keys, const std::string& what)
{
    constexpr std::size_t KeyColumn = 18;
    // "Ctrl++ or Ctrl+=" has 16 characters and gets 2 spaces, "F5" gets 16. Keys of 18 characters
    // or more still get one space: the test comes before the subtraction, which would wrap round
    // to a huge unsigned count.
    return "  " + keys + std::string(keys.size() < KeyColumn ? KeyColumn - keys.size() : 1, ' ') + what + "\n";
}

} // namespace

std::span<const WindowActionRow> WindowActions()
{
    return Rows;
}

// The action must have a row, since the result of the search is used without a check; a new action
// needs its row here first.
const WindowActionRow& RowOf(WorkbenchAction action)
{
    return *std::find_if(Rows.begin(), Rows.end(),
                         [action](const WindowActionRow& row) { return row.action == action; });
}

std::string WindowKeysHelp()
{
    std::string help;
    // The views come first, in the menu's order. Each row in MenuViews has a key and a name; the
    // specified view, whose key is null, is not among them.
    for (const ViewRow& view : MenuViews()) help += HelpLine(view.key, view.name);
    // Rows without a key or a help text are left out, as the export of the steps and the fit to
    // the window are. The test also keeps null from reaching KeysText and HelpLine.
    for (const WindowActionRow& row : Rows)
        if (row.keys[0] && row.help) help += HelpLine(KeysText(row), row.help);
    return help;
}
