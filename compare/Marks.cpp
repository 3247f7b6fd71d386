/*
 * Picks the mark that stands for a wrap or a set of wraps, and puts marks into words from the
 * table's glyphs, names and words.
 */
#include "Marks.h"

std::optional<Mark> MarkOfWrap(WrapKind kind)
{
    switch (kind) {
    case WrapKind::Borrowed: return Mark::Borrow;
    case WrapKind::Carried: return Mark::Carry;
    case WrapKind::Negative: return Mark::Negative;
    case WrapKind::None: break;
    }
    return std::nullopt;
}

std::optional<Mark> WrapViewMark(WrapMarks marks)
{
    // The order of the tests is the precedence: a negative colour hides a borrow or carry on the
    // same pixel, and both together must be tested before either alone.
    if (HasMark(marks, WrapKind::Negative)) return Mark::Negative;
    const bool borrowed = HasMark(marks, WrapKind::Borrowed), carried = HasMark(marks, WrapKind::Carried);
    if (borrowed && carried) return Mark::CarryAndBorrow;
    if (borrowed) return Mark::Borrow;
    if (carried) return Mark::Carry;
    return std::nullopt;
}

std::string KeyEntryWords(Mark mark, const std::string& after)
{
    const MarkStyle& style = MarkOf(mark);
    return std::string(style.colorName) + " " + style.glyph + " " + style.word + after;
}

std::string MarkLegend(const std::vector<Mark>& marks)
{
    std::string legend;
    for (const Mark mark : marks) {
        if (!legend.empty()) legend += "　";
        legend += std::string(MarkOf(mark).glyph) + " " + MarkOf(mark).word;
    }
    return legend;
}
