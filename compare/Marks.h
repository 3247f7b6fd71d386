// Every mark the program draws, in one table: its shape, the glyph that
// stands for the shape in words, its colour and its word. The views, their
// keys, the figures panel, the step view and the pictures halftone-cli
// writes all take their marks from here, so that a shape means one thing
// everywhere:
//
//   ▲ up      a borrow (the red byte went below 0: a dark value wrapped to
//             light), and in the per-pixel map "TBitmap lighter", which is
//             what a borrow does to a dot;
//   ▼ down    a carry (the red byte went past 255: a light value wrapped to
//             dark), and "TBitmap darker";
//   ◆         a pixel that received both a borrow and a carry;
//   ■         a negative colour, stored black;
//   ●         the step view's anchor; □ the pixel in turn; ＋ the pin.
//
// The marks that can be seen together (one view's list below) differ by a
// CIEDE2000 colour difference of at least 20 under normal vision and each
// of protanopia, deuteranopia and tritanopia, and the filled marks as much
// from the cells they lie on; the marks drawn as lines round a cell (the
// pixel in turn, the pin) pair a dark line with a light one, so that one
// of them stands out from a black cell and one from a white cell for
// everybody (tests/compare/MarksTest.cpp holds the table to both).
#pragma once

#include "Raster.h"

#include "halftone/Wraps.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

enum class Mark {
    Borrow,
    Carry,
    CarryAndBorrow,
    Negative,
    Lighter,
    Darker,
    Anchor,
    PixelInTurn,
    Pin,
    Share,
};

// How a mark is drawn where it is large enough to carry a shape: the
// triangles, the diamond, the block and the disc filled; the frame round the
// cell, the cross through it and the arrow as lines.
enum class MarkShape { None, Up, Down, Diamond, Block, Disc, Frame, Cross, Arrow };

struct MarkStyle {
    Mark mark;
    MarkShape shape;
    const char* glyph;       // the shape in words: "▲"
    Rgb color;               // the fill, or the dark line of a line mark
    std::optional<Rgb> halo; // the light line beside a line mark's dark one
    const char* colorName;   // "紅"
    const char* word;        // "借位"
};

inline constexpr Rgb MarkRed{204, 51, 0};
inline constexpr Rgb MarkBlue{0, 90, 181};

inline constexpr std::array<MarkStyle, 10> Marks{{
    {Mark::Borrow, MarkShape::Up, "▲", MarkRed, std::nullopt, "紅", "借位"},
    {Mark::Carry, MarkShape::Down, "▼", MarkBlue, std::nullopt, "藍", "進位"},
    {Mark::CarryAndBorrow, MarkShape::Diamond, "◆", Rgb{255, 170, 0}, std::nullopt, "橙黃", "借位又進位"},
    {Mark::Negative, MarkShape::Block, "■", Rgb{0, 170, 255}, std::nullopt, "天藍", "負色"},
    {Mark::Lighter, MarkShape::Up, "▲", MarkRed, std::nullopt, "紅", "TBitmap 較亮"},
    {Mark::Darker, MarkShape::Down, "▼", MarkBlue, std::nullopt, "藍", "TBitmap 較暗"},
    {Mark::Anchor, MarkShape::Disc, "●", Rgb{255, 187, 0}, std::nullopt, "金黃", "錨點"},
    {Mark::PixelInTurn, MarkShape::Frame, "□", Rgb{0, 0, 0}, Rgb{255, 255, 255}, "黑白", "輪到的點"},
    {Mark::Pin, MarkShape::Cross, "＋", Rgb{0, 0, 0}, Rgb{255, 255, 255}, "黑", "釘選的點"},
    {Mark::Share, MarkShape::Arrow, "→", Rgb{128, 128, 128}, std::nullopt, "灰", "分送"},
}};

constexpr const MarkStyle& MarkOf(Mark mark)
{
    return Marks[static_cast<std::size_t>(mark)];
}

static_assert(
    [] {
        for (std::size_t i = 0; i < Marks.size(); ++i)
            if (static_cast<std::size_t>(Marks[i].mark) != i) return false;
        return true;
    }(),
    "the table's rows are in the order of Mark");

// The marks each view draws, which can therefore be seen together. The pin
// is drawn on every picture view besides these.
inline constexpr std::array<Mark, 4> WrapViewMarks{Mark::Borrow, Mark::Carry, Mark::CarryAndBorrow, Mark::Negative};
inline constexpr std::array<Mark, 2> DifferenceViewMarks{Mark::Lighter, Mark::Darker};
inline constexpr std::array<Mark, 6> StepViewMarks{Mark::Borrow, Mark::Carry,       Mark::Negative,
                                                   Mark::Anchor, Mark::PixelInTurn, Mark::Share};

// The mark of a wrap the step view shows on one share.
std::optional<Mark> MarkOfWrap(WrapKind kind);

// The mark a pixel with these wraps carries in the wrap view: a negative
// colour over the others, then both, a borrow, a carry; or nothing.
std::optional<Mark> WrapViewMark(WrapMarks marks);

// A key entry's words: the colour's name, the glyph and the word, then
// what follows ("紅 ▲ 借位" + "：紅色位元組低於 0，暗點變亮").
std::string KeyEntryWords(Mark mark, const std::string& after = {});

// A line of marks, each its glyph and word ("▲ 借位　▼ 進位"), as the step
// view's key says them.
std::string MarkLegend(const std::vector<Mark>& marks);
