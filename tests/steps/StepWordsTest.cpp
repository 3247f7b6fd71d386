// The step view's words for pixels worked on paper: how the shares a pixel
// received made the value its decision read, in both commands, and each
// share's whole arithmetic with its weight and its truncation.
#include "tests/halftone/HalftoneFixtures.h"

#include "halftone/DiffusionSteps.h"
#include "steps/StepWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The state at pixel at of a picture of these grey values.
StepState StateOf(const std::vector<std::vector<int>>& greys, RasterPlace at)
{
    TPicture picture;
    FillWithGreys(picture, static_cast<int>(greys[0].size()), static_cast<int>(greys.size()),
                  [&](int x, int y) { return greys[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; });
    const DecisionTrace trace(*picture.Bitmap());
    return StateAt(trace, at, {});
}

struct LineCase {
    const char* name;
    std::vector<std::vector<int>> greys;
    RasterPlace at;
    const char* line;
};

class StepLineWords : public testing::TestWithParam<LineCase> { };

TEST_P(StepLineWords, SpellOutTheStepWithTheCommandsNumbers)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(StepLine(StateOf(c.greys, c.at)), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, StepLineWords,
    testing::Values(
        // Nothing received: the grey value itself.
        LineCase{"first_pixel",
                 {{129, 10}},
                 {0, 0},
                 "TBitmap：紅 129；判斷讀到 129 > 128 → 白，誤差 -126　｜　Matrix：129 > 128 → 白，誤差 -126"},
        // 0xFEFEFE + 4.375 gives 0xFEFF02; the matrix command keeps 258.
        LineCase{"carry",
                 {{10, 254, 128}},
                 {1, 0},
                 "TBitmap：紅 254 + 4 = 258 → 超過 255，存成 2，綠 254 → 255（進位）；判斷讀到 2 ≤ 128 → 黑，誤差 2"
                 "　｜　Matrix：254 + 4 = 258 > 128 → 白，誤差 3"},
        // 0x0A0A0A - 55.125 gives 0x0A09D2 (the sum is floored, 56 off);
        // the matrix command's 10 - 55.125 truncates to -45 (55 off).
        LineCase{"borrow",
                 {{129, 10}},
                 {1, 0},
                 "TBitmap：紅 10 - 56 = -46 → 低於 0，存成 210，綠 10 → 9（借位）；判斷讀到 210 > 128 → 白，誤差 -45"
                 "　｜　Matrix：10 - 55 = -45 ≤ 128 → 黑，誤差 -45"},
        // 0 - 24.0625 gives -24, a negative colour, stored black.
        LineCase{"negative",
                 {{200, 0}},
                 {1, 0},
                 "TBitmap：紅 0 - 24 = -24，成了負值，存成黑 0；判斷讀到 0 ≤ 128 → 黑，誤差 0"
                 "　｜　Matrix：0 - 24 = -24 ≤ 128 → 黑，誤差 -24"},
        // (3, 1) of the 4 x 3 picture of the steps' hand-worked table:
        // +6 carried, -3 borrowed back, +13 carried: 250 + 16.
        LineCase{"carry_borrow_carry",
                 {{129, 10, 128, 200}, {0, 254, 5, 250}, {250, 0, 240, 3}},
                 {3, 1},
                 "TBitmap：紅 250 + 16 = 266 → 超過 255，存成 10，綠 250 → 251（進位）；判斷讀到 10 ≤ 128 → 黑，誤差 "
                 "10　｜　Matrix：250 + 12 = 262 > 128 → 白，誤差 7"},
        // (1, 2) of the same: +0, then -1.25 gives -1 (stored black), then
        // +5, then -3.
        LineCase{"negative_then_more",
                 {{129, 10, 128, 200}, {0, 254, 5, 250}, {250, 0, 240, 3}},
                 {1, 2},
                 "TBitmap：紅 0 - 1 = -1，成了負值，存成黑 0；紅 0 + 2 = 2；判斷讀到 2 ≤ 128 → 黑，誤差 2"
                 "　｜　Matrix：0 - 14 = -14 ≤ 128 → 黑，誤差 -14"},
        // (1, 1) of greys {100, 200, 200}, {0, 250, 0}: 0xFAFAFA receives
        // +6 from (0, 0)'s error 100 (a carry, 0xFAFB00), -4 from (1, 0)'s
        // -12 (a borrow back, 0xFAFAFC), -12 from (2, 0)'s -61 and +12 from
        // (0, 1)'s 28: red 252, the carry and the borrow cancelled on the
        // way. The matrix command: 256, 252, 240, 252.
        LineCase{"carry_and_borrow_cancel_out",
                 {{100, 200, 200}, {0, 250, 0}},
                 {1, 1},
                 "TBitmap：紅 250 + 2 = 252（途中的進位與借位相抵）；判斷讀到 252 > 128 → 白，誤差 -3"
                 "　｜　Matrix：250 + 2 = 252 > 128 → 白，誤差 -3"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(StepWordsTest, SharesGivenAndCauses)
{
    const StepState first = StateOf({{129, 10, 128, 200}, {0, 254, 5, 250}, {250, 0, 240, 3}}, {0, 0});
    ASSERT_EQ(first.step.pixelColor.shares.size(), 3u);
    EXPECT_EQ(ShareLine(first.step.matrix.shares[0]), "右 (1, 0)：10 → -45（-55）");
    EXPECT_EQ(ShareLine(first.step.pixelColor.shares[0]), "右 (1, 0)：0x0A0A0A → 0x0A09D2（-56）借位");
    EXPECT_EQ(ShareLine(first.step.pixelColor.shares[1]), "下 (0, 1)：0x000000 → 0x000000（+0）負色：算出 -39，存成黑");
    EXPECT_EQ(ShareLine(first.step.matrix.shares[2]), "右下 (1, 1)：254 → 246（-8）");
    const StepState edge = StateOf({{129, 10, 128, 200}, {0, 254, 5, 250}, {250, 0, 240, 3}}, {3, 0});
    EXPECT_EQ(ShareLine(edge.step.pixelColor.shares[0]), "右 (4, 0)：圖外，這份誤差丟掉");
    EXPECT_EQ(ShareLine(edge.step.pixelColor.shares[2]), "下 (3, 1)：0xFAFB00 → 0xFAFAFD（-3）借位");

    DivergenceCause upstream;
    upstream.kind = CauseKind::UpstreamWrap;
    upstream.wrapped = RasterPlace{1, 0};
    EXPECT_EQ(CauseLine(upstream), "兩者不同：此點沒收到溢位的誤差，原因在上游；最近的溢位點在 (1, 0)");
    EXPECT_EQ(CauseLine(DivergenceCause{}), "兩個指令在此點的決定相同");
}

// A presentation's header is one line: the pixel in turn, then its cause
// (the nearest wrap named for an upstream one, never the anchor).
TEST(StepWordsTest, APresentationsHeaderNamesThePixelInTurnAndItsCause)
{
    DivergenceCause upstream;
    upstream.kind = CauseKind::UpstreamWrap;
    upstream.wrapped = RasterPlace{7, 2};
    EXPECT_EQ(PresentationHeader({9, 3}, upstream),
              "(9, 3)　兩者不同：此點沒收到溢位的誤差，原因在上游；最近的溢位點在 (7, 2)");
    EXPECT_EQ(PresentationHeader({0, 0}, DivergenceCause{}), "(0, 0)　兩個指令在此點的決定相同");
    EXPECT_EQ(PresentationHeader({1023, 767}, DivergenceCause{CauseKind::OwnWrap, std::nullopt}),
              "(1023, 767)　兩者不同：此點自己收到的誤差溢位了（進位、借位或負色）");
    EXPECT_EQ(PresentationHeader({4, 1}, DivergenceCause{CauseKind::History, std::nullopt}),
              "(4, 1)　兩者不同，而能影響此點的上游都沒有溢位");
    EXPECT_EQ(PresentationKeyEntries(), std::vector<std::string>{"F5／Esc 結束簡報"});
}

// The picture of the steps' hand-worked table, pixel (0, 0): grey 129 turns
// white with error -126 in both commands, and gives 7/16, 5/16 and 1/16 of
// it (no lower-left share at x = 0).
TEST(StepWordsTest, EachShareSpellsItsWeightAndItsTruncation)
{
    const StepState first = StateOf({{129, 10, 128, 200}, {0, 254, 5, 250}, {250, 0, 240, 3}}, {0, 0});
    ASSERT_EQ(first.step.matrix.shares.size(), 3u);
    // -126 x 7/16 = -55.125. Matrix: 10 - 55.125 = -45.125, toward 0: -45, a
    // share of -55. TBitmap: 0x0A0A0A - 55.125 is positive, rounded down: a
    // share of -56, borrowed from green.
    EXPECT_EQ(MatrixShareArithmetic(first.step, 0),
              "右 7/16 × -126 = -55.125：10 - 55.125 = -45.125 → -45（小數捨去，向 0 取整：負數變大）");
    EXPECT_EQ(PixelColorShareArithmetic(first.step, 0),
              "右 0x0A0A0A + 7/16 × -126 = 0x0A0A0A - 55.125 → 0x0A09D2：紅 0x0A - 56 = -46，存成 0xD2，"
              "綠 0x0A → 0x09（借位）；Matrix 是 -55：它的和 -45.125 低於 0，向 0 取整是進一；"
              "包裝色整體仍是正數，小數捨去是退一，成了 -56");
    // -126 x 5/16 = -39.375 on grey 0: Matrix -39; TBitmap's -39 is a
    // negative colour, stored black.
    EXPECT_EQ(MatrixShareArithmetic(first.step, 1),
              "下 5/16 × -126 = -39.375：0 - 39.375 = -39.375 → -39（小數捨去，向 0 取整：負數變大）");
    EXPECT_EQ(PixelColorShareArithmetic(first.step, 1),
              "下 0x000000 + 5/16 × -126 = 0x000000 - 39.375 = -39.375 → -39：負的色值存成黑 0x000000，"
              "此點原有的值和收到的誤差都丟掉，之後的誤差從 0 加起");
    // -126 x 1/16 = -7.875 on 254: both round the positive sum down, -8.
    EXPECT_EQ(MatrixShareArithmetic(first.step, 2),
              "右下 1/16 × -126 = -7.875：254 - 7.875 = 246.125 → 246（小數捨去）");
    EXPECT_EQ(PixelColorShareArithmetic(first.step, 2),
              "右下 0xFEFEFE + 1/16 × -126 = 0xFEFEFE - 7.875 → 0xFEFEF6：紅 0xFE - 8 = 0xF6");

    // A carry: grey 10 turns black with error 10; 7/16 of it is 4.375.
    const StepState carry = StateOf({{10, 254, 128}}, {0, 0});
    EXPECT_EQ(MatrixShareArithmetic(carry.step, 0), "右 7/16 × 10 = 4.375：254 + 4.375 = 258.375 → 258（小數捨去）");
    EXPECT_EQ(PixelColorShareArithmetic(carry.step, 0),
              "右 0xFEFEFE + 7/16 × 10 = 0xFEFEFE + 4.375 → 0xFEFF02：紅 0xFE + 4 = 0x102，存成 0x02，"
              "綠 0xFE → 0xFF（進位）");
    // A share aimed outside the picture: pixel 2 reads 128 + 7/16 x 3 = 129,
    // white, error -126.
    const StepState edge = StateOf({{10, 254, 128}}, {2, 0});
    EXPECT_EQ(MatrixShareArithmetic(edge.step, 0), "右 7/16 × -126 = -55.125：圖外，這份誤差丟掉");
}

TEST(StepWordsTest, SixteenthsAreWrittenExactly)
{
    struct Case {
        std::int64_t sixteenths;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{16, "1"}, Case{-16, "-1"}, Case{1, "0.0625"}, Case{-7, "-0.4375"},
                          Case{24, "1.5"}, Case{882, "55.125"}, Case{-630, "-39.375"}})
        EXPECT_EQ(SixteenthsText(c.sixteenths), c.text) << c.sixteenths;
}

} // namespace
