// The step view's keys, one table: the action each key does and the words
// the view's key line says it in.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QKeyEvent;

enum class StepAction {
    Forward,
    Back,
    RowForward,
    RowBack,
    NextWrap,
    PreviousWrap,
    FirstDivergence,
    NextDifference,
    PreviousDifference,
    ToCause,
    JumpBack,
    ToAnchor,
    PlayPause,
    Faster,
    Slower,
    FewerCells,
    MoreCells,
    DefaultCells,
    Pin,   // the pixel in turn
    Unpin, // whatever is pinned
};

// The action of a key press, if the table has one: + and = alike, with or
// without Shift; Enter as Return; Ctrl+= as Ctrl++.
std::optional<StepAction> StepActionOf(const QKeyEvent& event);
// The key line's entries in the table's order ("→ 下一點", …); a second key
// for the same action is not listed.
std::vector<std::string> StepKeyEntries();
