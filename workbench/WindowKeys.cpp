/*
 * Keeps the window's keys in one table that serves both the menu items and the help text. RowOf
 * gives the menus a row's key sequences; WindowKeysHelp prints the views' keys first and then
 * these rows, each through HelpLine.
 */
#include "WindowKeys.h"

#include "Views.h"

#include <algorithm>
#include <array>

namespace {

using enum WindowKey;

// Save and Copy take the platform's standard keys, which are these here.
constexpr std::array Rows{
    WindowKeyRow{
        WorstSpot, {"Ctrl+G", nullptr}, "到最大差異處: the spot where the halftones differ most, then the next"},
    WindowKeyRow{FiguresPanel, {"Ctrl+I", nullptr}, "數據: the figures panel, shown or hidden"},
    WindowKeyRow{Presentation, {"F5", nullptr}, "簡報模式: the step view alone, full screen, large (F5 or Esc leaves)"},
    WindowKeyRow{ZoomIn, {"Ctrl++", "Ctrl+="}, "放大: zoom in"},
    WindowKeyRow{ZoomOut, {"Ctrl+-", nullptr}, "縮小: zoom out"},
    WindowKeyRow{NaturalSize, {"Ctrl+0", nullptr}, "原始大小: natural size"},
    WindowKeyRow{WheelZoom, {"Ctrl+wheel", nullptr}, "zoom about the pointer"},
    WindowKeyRow{Save, {"Ctrl+S", nullptr}, "另存結果: save what the view shows"},
    WindowKeyRow{Copy, {"Ctrl+C", nullptr}, "複製畫面: copy what Save would write"},
};

std::string KeysText(const WindowKeyRow& row)
{
    // The first sequence must not be null, as a string is built from it directly; only the second
    // is optional.
    std::string text = row.sequences[0];
    if (row.sequences[1]) text.append(" or ").append(row.sequences[1]);
    return text;
}

// One line of the list: the keys in a column of their own.
std::string HelpLine(const std::string& keys, const std::string& what)
{
    constexpr std::size_t KeyColumn = 18;
    // Pads to the column: "Ctrl++ or Ctrl+=" has 16 characters and gets 2 spaces. Keys of 18 or
    // more still get one space, so they never run into the text.
    return "  " + keys + std::string(keys.size() < KeyColumn ? KeyColumn - keys.size() : 1, ' ') + what + "\n";
}

} // namespace

std::span<const WindowKeyRow> WindowKeys()
{
    return Rows;
}

const WindowKeyRow& RowOf(WindowKey key)
{
    // The result is dereferenced without a check for the end, so every WindowKey needs its row in
    // the table.
    return *std::find_if(Rows.begin(), Rows.end(), [key](const WindowKeyRow& row) { return row.key == key; });
}

std::string WindowKeysHelp()
{
    std::string help;
    for (const ViewRow& view : MenuViews()) help += HelpLine(view.key, view.name);
    for (const WindowKeyRow& row : Rows) help += HelpLine(KeysText(row), row.help);
    return help;
}
