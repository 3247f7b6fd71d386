/*
 * Checks the arithmetic of error diffusion on bare integers, with no picture involved. Threshold
 * turns a value into black or white and the error left over, and ShareRule adds the weighted
 * sixteenths of such an error to a neighbour's value. The tests pin both at their edges, where a
 * sum has a fraction or leaves the range of a byte.
 */
#include "halftone/Diffusion.h"

#include <gtest/gtest.h>

namespace {

// An error that divides by sixteen reaches the four neighbours of an empty
// neighbourhood whole, most of it to the right, least to the lower right.
TEST(Diffusion, AnErrorIsPassedOnWholeInSevenThreeFiveOne)
{
    for (const int error : {160, -160, 16}) {
        const int right = ShareRule(0, WeightOf(ShareDirection::Right), error);
        const int lowerLeft = ShareRule(0, WeightOf(ShareDirection::LowerLeft), error);
        const int below = ShareRule(0, WeightOf(ShareDirection::Below), error);
        const int lowerRight = ShareRule(0, WeightOf(ShareDirection::LowerRight), error);
        const int k = error / 16;
        EXPECT_EQ(right, 7 * k) << error;
        EXPECT_EQ(lowerLeft, 3 * k) << error;
        EXPECT_EQ(below, 5 * k) << error;
        EXPECT_EQ(lowerRight, k) << error;
        EXPECT_EQ(right + lowerLeft + below + lowerRight, error) << error;
    }
}

TEST(Diffusion, Threshold)
{
    struct Case {
        int value;
        bool white;
        int error;
    };
    // White begins above 128: 128 stays black and keeps 128 as its error, while 129 turns white
    // and owes 129 - 255 = -126. Values outside 0 to 255 are not clamped, so 300 passes on 45 and
    // -20 passes on -20.
    const Case cases[] = {{128, false, 128}, {129, true, -126}, {254, true, -1}, {255, true, 0},
                          {300, true, 45},   {-20, false, -20}, {0, false, 0}};
    for (const Case& c : cases) {
        const Decision d = Threshold(c.value);
        EXPECT_EQ(d.white, c.white) << c.value;
        EXPECT_EQ(d.error, c.error) << c.value;
    }
}

TEST(Diffusion, ShareRuleTruncatesTowardZero)
{
    struct Case {
        int value, error, right, lowerLeft, below, lowerRight;
    };
    // The sum is truncated, not the share alone: 100 - 126 x 7/16 is 44.875 and gives 44, where a
    // share cut to -55 first would give 45.
    const Case cases[] = {
        {100, -126, 44, 76, 60, 92},    {0, -126, -55, -23, -39, -7},
        {0, 128, 56, 24, 40, 8},        {10, -55, -14, 0, -7, 6}, // 10 - 24.0625 gives -14, not -15
        {-17, -14, -23, -19, -21, -17},                           // -19.625 gives -19, not -20
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareRule(c.value, WeightOf(ShareDirection::Right), c.error), c.right) << c.value << " " << c.error;
        EXPECT_EQ(ShareRule(c.value, WeightOf(ShareDirection::LowerLeft), c.error), c.lowerLeft)
            << c.value << " " << c.error;
        EXPECT_EQ(ShareRule(c.value, WeightOf(ShareDirection::Below), c.error), c.below) << c.value << " " << c.error;
        EXPECT_EQ(ShareRule(c.value, WeightOf(ShareDirection::LowerRight), c.error), c.lowerRight)
            << c.value << " " << c.error;
    }
}

} // namespace
