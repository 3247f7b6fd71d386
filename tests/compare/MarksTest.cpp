// The table of marks: a shape means one thing, the marks one view draws
// stay apart for every colour vision, and the marks drawn as lines round a
// cell stand out from black and white cells alike.
#include "compare/Marks.h"
#include "compare/WrapPicture.h"
#include "tests/compare/ColourVision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace colour_vision;

constexpr double Bound = 20;

struct ViewMarks {
    const char* name;
    std::vector<Mark> marks;
    std::vector<std::pair<const char*, Rgb>> grounds; // the cells the marks lie on
};

// The pin's crosshair is drawn on every picture view besides its marks.
std::vector<ViewMarks> Views()
{
    std::vector<ViewMarks> views{
        {"wrap view", {WrapViewMarks.begin(), WrapViewMarks.end()}, {{"white", RgbWhite}, {"faded black", FadedBlack}}},
        {"difference view",
         {DifferenceViewMarks.begin(), DifferenceViewMarks.end()},
         {{"white", RgbWhite}, {"black", RgbBlack}}},
        {"step view", {StepViewMarks.begin(), StepViewMarks.end()}, {{"white", RgbWhite}, {"black", RgbBlack}}},
    };
    views[0].marks.push_back(Mark::Pin);
    views[1].marks.push_back(Mark::Pin);
    return views;
}

std::string Name(Mark mark)
{
    return MarkOf(mark).word;
}

// Two marks of a view, and a filled mark and the cells it lies on, differ by
// at least 20 under every vision (a line mark pairs two lines instead: the
// next test). The smallest difference under each vision is printed.
TEST(MarksTest, TheMarksOfAViewStayApartForEveryColourVision)
{
    std::map<std::string, std::pair<double, std::string>> smallest;
    for (const ViewMarks& view : Views()) {
        for (const Vision& vision : Visions) {
            const auto check = [&](const std::string& a, Rgb one, const std::string& b, Rgb two) {
                const double difference = DeltaE2000(Seen(one, vision), Seen(two, vision));
                EXPECT_GE(difference, Bound) << view.name << ", " << vision.name << ": " << a << " and " << b;
                auto& least = smallest.try_emplace(vision.name, 1e9, "").first->second;
                if (difference < least.first) least = {difference, std::string(view.name) + ": " + a + " / " + b};
            };
            for (std::size_t i = 0; i < view.marks.size(); ++i) {
                const MarkStyle& one = MarkOf(view.marks[i]);
                for (std::size_t j = i + 1; j < view.marks.size(); ++j) {
                    const MarkStyle& two = MarkOf(view.marks[j]);
                    check(Name(one.mark), one.color, Name(two.mark), two.color);
                }
                if (one.halo) continue;
                for (const auto& [ground, color] : view.grounds) check(Name(one.mark), one.color, ground, color);
            }
        }
    }
    for (const auto& [vision, least] : smallest)
        std::cout << vision << ": smallest CIEDE2000 " << std::round(least.first * 10) / 10 << " (" << least.second
                  << ")\n";
}

// The pixel in turn and the pin are lines round a cell: one of their two
// lines has at least 3 : 1 luminance contrast with a black cell, one with a
// white cell, under every vision.
TEST(MarksTest, LineMarksStandOutFromBlackAndWhiteCellsForEveryColourVision)
{
    for (const Mark mark : {Mark::PixelInTurn, Mark::Pin}) {
        const MarkStyle& style = MarkOf(mark);
        ASSERT_TRUE(style.halo.has_value()) << Name(mark);
        for (const Vision& vision : Visions)
            for (const Rgb cell : {RgbBlack, RgbWhite}) {
                const double contrast =
                    std::max(Contrast(style.color, cell, vision), Contrast(*style.halo, cell, vision));
                EXPECT_GE(contrast, 3.0) << Name(mark) << ", " << vision.name << ", cell " << int(cell.red);
            }
    }
}

// One meaning per shape: a borrow makes a dot lighter, so the borrow and
// "TBitmap lighter" share the up triangle, its glyph and its colour, and a
// carry and "TBitmap darker" the down one; any other two marks differ in
// shape and glyph.
TEST(MarksTest, AShapeMeansOneThing)
{
    EXPECT_EQ(MarkOf(Mark::Borrow).shape, MarkShape::Up);
    EXPECT_EQ(MarkOf(Mark::Carry).shape, MarkShape::Down);
    const std::vector<std::pair<Mark, Mark>> sameMeaning{{Mark::Borrow, Mark::Lighter}, {Mark::Carry, Mark::Darker}};
    const auto alike = [&](Mark a, Mark b) {
        for (const auto& [one, two] : sameMeaning)
            if ((a == one && b == two) || (a == two && b == one)) return true;
        return false;
    };
    for (const MarkStyle& one : Marks) {
        EXPECT_EQ(&MarkOf(one.mark), &one);
        for (const MarkStyle& two : Marks) {
            if (&one == &two) continue;
            SCOPED_TRACE(Name(one.mark) + " / " + Name(two.mark));
            if (alike(one.mark, two.mark)) {
                EXPECT_EQ(one.shape, two.shape);
                EXPECT_EQ(std::string(one.glyph), two.glyph);
                EXPECT_EQ(one.color, two.color);
            } else {
                EXPECT_NE(one.shape, two.shape);
                EXPECT_NE(std::string(one.glyph), two.glyph);
                EXPECT_NE(std::string(one.word), two.word);
            }
        }
    }
}

// The wrap view's mark of a pixel: a negative colour over the rest, then
// both, then a borrow or a carry.
TEST(MarksTest, APixelOfTheWrapViewCarriesOneMark)
{
    const auto marks = [](std::initializer_list<WrapKind> kinds) {
        WrapMarks m = 0;
        for (const WrapKind kind : kinds) m |= static_cast<WrapMarks>(kind);
        return m;
    };
    struct Case {
        WrapMarks marks;
        std::optional<Mark> mark;
    };
    for (const Case& c : {
             Case{marks({}), std::nullopt},
             Case{marks({WrapKind::Borrowed}), Mark::Borrow},
             Case{marks({WrapKind::Carried}), Mark::Carry},
             Case{marks({WrapKind::Borrowed, WrapKind::Carried}), Mark::CarryAndBorrow},
             Case{marks({WrapKind::Negative, WrapKind::Carried}), Mark::Negative},
         }) {
        EXPECT_EQ(WrapViewMark(c.marks), c.mark) << int(c.marks);
        EXPECT_EQ(WrapMarkShape(c.marks), c.mark ? MarkOf(*c.mark).shape : MarkShape::None);
    }
}

// The words a key and the step view say for marks, worked out by hand.
TEST(MarksTest, KeysSayColourGlyphAndWord)
{
    EXPECT_EQ(KeyEntryWords(Mark::Borrow, "：紅色位元組低於 0"), "紅 ▲ 借位：紅色位元組低於 0");
    EXPECT_EQ(KeyEntryWords(Mark::Darker), "藍 ▼ TBitmap 較暗");
    EXPECT_EQ(MarkLegend({Mark::Borrow, Mark::Carry, Mark::Anchor}), "▲ 借位　▼ 進位　● 錨點");
}

} // namespace
