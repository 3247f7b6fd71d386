// Where the step view stands and which cells it shows, without a window.
#include "steps/StepCursor.h"

#include <gtest/gtest.h>

namespace {

TEST(StepCursorTest, StartsAtTheFirstPixelWithTwelveByEightCells)
{
    const StepCursor cursor(100, 50);
    EXPECT_EQ(cursor.Current(), (RasterPlace{0, 0}));
    EXPECT_EQ(cursor.Size(), (StepAreaSize{12, 8}));
    EXPECT_EQ(cursor.Area(), (StepArea{0, 0, 12, 8}));
}

struct FollowCase {
    const char* name;
    RasterPlace from;
    void (*move)(StepCursor&);
    RasterPlace to;
    StepArea area;
};

// A 100 x 50 picture, 12 x 8 cells: the area stays while the pixel in turn
// and the cells its shares reach are in it, and is placed around the pixel
// (6 columns to its left, 4 rows above) when they would not be.
class StepCursorFollows : public testing::TestWithParam<FollowCase> { };

TEST_P(StepCursorFollows, KeepsThePixelAndItsSharesInView)
{
    const FollowCase& c = GetParam();
    StepCursor cursor(100, 50);
    cursor.GoTo(c.from);
    c.move(cursor);
    EXPECT_EQ(cursor.Current(), c.to);
    EXPECT_EQ(cursor.Area(), c.area);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepCursorFollows,
    testing::Values(
        // (40, 20) is placed in the middle; a step right stays inside.
        FollowCase{"placed_round",
                   {0, 0},
                   [](StepCursor& c) {
                       c.GoTo({40, 20});
                   },
                   {40, 20},
                   {34, 16, 12, 8}},
        FollowCase{"step_inside", {40, 20}, [](StepCursor& c) { c.Forward(); }, {41, 20}, {34, 16, 12, 8}},
        // Column 44 has its right neighbour, 45, as the area's last column.
        FollowCase{"last_room_right",
                   {40, 20},
                   [](StepCursor& c) {
                       for (int i = 0; i < 4; ++i) c.Forward();
                   },
                   {44, 20},
                   {34, 16, 12, 8}},
        FollowCase{"past_the_right",
                   {40, 20},
                   [](StepCursor& c) {
                       for (int i = 0; i < 5; ++i) c.Forward();
                   },
                   {45, 20},
                   {39, 16, 12, 8}},
        // Column 35's lower-left share reaches column 34, the area's first;
        // column 34's would reach 33, outside.
        FollowCase{"last_room_left",
                   {40, 20},
                   [](StepCursor& c) {
                       for (int i = 0; i < 5; ++i) c.Back();
                   },
                   {35, 20},
                   {34, 16, 12, 8}},
        FollowCase{"past_the_left",
                   {40, 20},
                   [](StepCursor& c) {
                       for (int i = 0; i < 6; ++i) c.Back();
                   },
                   {34, 20},
                   {28, 16, 12, 8}},
        // Nothing reaches upwards: row 16 is the last in view, row 15 not.
        FollowCase{"top_row",
                   {40, 20},
                   [](StepCursor& c) {
                       c.GoTo({40, 16});
                   },
                   {40, 16},
                   {34, 16, 12, 8}},
        FollowCase{"past_the_top",
                   {40, 20},
                   [](StepCursor& c) {
                       c.GoTo({40, 16});
                       c.RowBack();
                   },
                   {40, 15},
                   {34, 11, 12, 8}},
        // Row 22's shares reach row 23, the area's last.
        FollowCase{"last_room_below",
                   {40, 20},
                   [](StepCursor& c) {
                       for (int i = 0; i < 2; ++i) c.RowForward();
                   },
                   {40, 22},
                   {34, 16, 12, 8}},
        FollowCase{"past_the_bottom",
                   {40, 20},
                   [](StepCursor& c) {
                       for (int i = 0; i < 3; ++i) c.RowForward();
                   },
                   {40, 23},
                   {34, 19, 12, 8}},
        // Back to the row before: its first pixel is the last of the area's.
        FollowCase{"back_across_a_row", {0, 21}, [](StepCursor& c) { c.Back(); }, {99, 20}, {88, 16, 12, 8}},
        // At the picture's edges the area stops at them.
        FollowCase{"picture_corner",
                   {0, 0},
                   [](StepCursor& c) {
                       c.GoTo({99, 49});
                   },
                   {99, 49},
                   {88, 42, 12, 8}},
        FollowCase{"first_pixel",
                   {3, 3},
                   [](StepCursor& c) {
                       c.GoTo({0, 0});
                   },
                   {0, 0},
                   {0, 0, 12, 8}},
        // Where the picture ends, a step stays.
        FollowCase{"no_step_past_the_end", {99, 49}, [](StepCursor& c) { c.Forward(); }, {99, 49}, {88, 42, 12, 8}},
        FollowCase{"no_row_past_the_end", {5, 49}, [](StepCursor& c) { c.RowForward(); }, {5, 49}, {0, 42, 12, 8}},
        FollowCase{"no_step_before_the_start", {0, 0}, [](StepCursor& c) { c.Back(); }, {0, 0}, {0, 0, 12, 8}}),
    [](const testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST(StepCursorTest, SizesFromFourByThreeToThirtyTwoByTwentyFour)
{
    StepCursor cursor(100, 50);
    cursor.GoTo({50, 25});
    cursor.SetSizeIndex(0);
    EXPECT_EQ(cursor.Area(), (StepArea{48, 24, 4, 3}));
    cursor.SetSizeIndex(-3);
    EXPECT_EQ(cursor.Size(), (StepAreaSize{4, 3}));
    cursor.SetSizeIndex(99);
    EXPECT_EQ(cursor.Size(), (StepAreaSize{32, 24}));
    EXPECT_EQ(cursor.Area(), (StepArea{34, 13, 32, 24}));
    // A picture smaller than the area: all of it.
    StepCursor small(3, 2);
    EXPECT_EQ(small.Area(), (StepArea{0, 0, 3, 2}));
    EXPECT_TRUE(small.Forward());
    EXPECT_TRUE(small.RowForward());
    EXPECT_EQ(small.Current(), (RasterPlace{1, 1}));
    EXPECT_EQ(small.Area(), (StepArea{0, 0, 3, 2}));
}

// Backspace goes back along the jumps made, latest first, past the steps
// taken between them; a jump to where the cursor stands is none.
TEST(StepCursorTest, JumpsAreRetracedLatestFirst)
{
    StepCursor cursor(100, 50);
    EXPECT_FALSE(cursor.JumpBack());
    cursor.JumpTo({40, 10});
    cursor.Forward();
    cursor.JumpTo({7, 30});
    cursor.JumpTo({7, 30});
    EXPECT_EQ(cursor.JumpsMade(), 2u);
    EXPECT_TRUE(cursor.JumpBack());
    EXPECT_EQ(cursor.Current(), (RasterPlace{41, 10}));
    EXPECT_TRUE(cursor.JumpBack());
    EXPECT_EQ(cursor.Current(), (RasterPlace{0, 0}));
    EXPECT_FALSE(cursor.JumpBack());
    EXPECT_EQ(cursor.Current(), (RasterPlace{0, 0}));
}

} // namespace
