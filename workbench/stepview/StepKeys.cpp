/*
 * Maps key presses to step actions and makes the key line's words, both from one constant table. A
 * press is first normalised, so that equivalent keys and modifiers become one form, and then
 * compared with the rows. Nothing is stored between calls.
 */
#include "StepKeys.h"

#include <QKeyEvent>

#include <array>

namespace {

// The keys, one table: what keyPressEvent does and what the key line says.
// A row without words works but is not listed (a second key for the same).
struct StepKey {
    int key;
    // Compared for equality, so Shift+Right finds no row even though Right has one.
    Qt::KeyboardModifiers modifiers;
    StepAction action;
    // Null in a row that is not listed; actionWords is then null too and is not read.
    const char* keyWords;
    const char* actionWords;
};

// The first matching row wins, so a key and modifier pair should appear once. The array's size has
// to follow the number of rows.
const std::array<StepKey, 21> StepKeys{{
    {Qt::Key_Right, Qt::NoModifier, StepAction::Forward, "→", "下一點"},
    {Qt::Key_Left, Qt::NoModifier, StepAction::Back, "←", "上一點"},
    {Qt::Key_Down, Qt::NoModifier, StepAction::RowForward, "↓", "下一列"},
    {Qt::Key_Up, Qt::NoModifier, StepAction::RowBack, "↑", "上一列"},
    {Qt::Key_Space, Qt::NoModifier, StepAction::PlayPause, "空白鍵", "播放／暫停"},
    {Qt::Key_Plus, Qt::NoModifier, StepAction::Faster, "+ -", "快慢"},
    {Qt::Key_Equal, Qt::NoModifier, StepAction::Faster, nullptr, nullptr},
    {Qt::Key_Minus, Qt::NoModifier, StepAction::Slower, nullptr, nullptr},
    {Qt::Key_W, Qt::NoModifier, StepAction::NextWrap, "W／Shift+W", "下／上一個溢位"},
    {Qt::Key_W, Qt::ShiftModifier, StepAction::PreviousWrap, nullptr, nullptr},
    {Qt::Key_D, Qt::NoModifier, StepAction::FirstDivergence, "D", "第一個分歧"},
    {Qt::Key_N, Qt::NoModifier, StepAction::NextDifference, "N／Shift+N", "下／上一個不同點"},
    {Qt::Key_N, Qt::ShiftModifier, StepAction::PreviousDifference, nullptr, nullptr},
    {Qt::Key_C, Qt::NoModifier, StepAction::ToCause, "C", "到原因"},
    {Qt::Key_Backspace, Qt::NoModifier, StepAction::JumpBack, "Backspace", "跳回"},
    {Qt::Key_A, Qt::NoModifier, StepAction::ToAnchor, "A", "回錨點"},
    {Qt::Key_Plus, Qt::ControlModifier, StepAction::FewerCells, "Ctrl+ + - 0", "格子放大、縮小、預設"},
    {Qt::Key_Minus, Qt::ControlModifier, StepAction::MoreCells, nullptr, nullptr},
    {Qt::Key_0, Qt::ControlModifier, StepAction::DefaultCells, nullptr, nullptr},
    {Qt::Key_Return, Qt::NoModifier, StepAction::Pin, "Enter 或點一下", "釘選"},
    {Qt::Key_Escape, Qt::NoModifier, StepAction::Unpin, "Esc", "放開"},
}};

// A key's modifiers as the table gives them: the keypad's flag dropped, and
// Shift where a character needs it (+ is Shift+= on many keyboards).
Qt::KeyboardModifiers TableModifiers(const QKeyEvent& event)
{
    // Alt is kept although no row uses it, so that Alt+D does not act as D.
    Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Shift is dropped for these two keys alone, since it tells W from Shift+W and N from Shift+N.
    if (event.key() == Qt::Key_Plus || event.key() == Qt::Key_Equal) modifiers &= ~Qt::ShiftModifier;
    return modifiers;
}

} // namespace

std::optional<StepAction> StepActionOf(const QKeyEvent& event)
{
    int key = event.key();
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    // Ctrl+Shift+= thus becomes Key_Plus with Ctrl and gives FewerCells; = without Ctrl has its
    // own row, Faster.
    if (key == Qt::Key_Equal && event.modifiers() & Qt::ControlModifier) key = Qt::Key_Plus;
    for (const StepKey& row : StepKeys)
        if (row.key == key && row.modifiers == TableModifiers(event)) return row.action;
    return std::nullopt;
}

std::vector<std::string> StepKeyEntries()
{
    std::vector<std::string> entries;
    for (const StepKey& row : StepKeys)
        if (row.keyWords) entries.push_back(std::string(row.keyWords) + " " + row.actionWords);
    return entries;
}
