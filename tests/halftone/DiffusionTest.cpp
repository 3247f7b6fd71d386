#include "halftone/Diffusion.h"

#include <gtest/gtest.h>

namespace {

TEST(Diffusion, WeightsAreTheFourSixteenthsInShareOrder)
{
    EXPECT_EQ(DiffusionWeights.right.sixteenths, 7);
    EXPECT_EQ(DiffusionWeights.lowerLeft.sixteenths, 3);
    EXPECT_EQ(DiffusionWeights.below.sixteenths, 5);
    EXPECT_EQ(DiffusionWeights.lowerRight.sixteenths, 1);
}

TEST(Diffusion, Threshold)
{
    struct Case {
        int value;
        bool white;
        int error;
    };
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
    const Case cases[] = {
        {100, -126, 44, 76, 60, 92},
        {0, -126, -55, -23, -39, -7},
        {0, 128, 56, 24, 40, 8},
        {10, -55, -14, 0, -7, 6},       // 10 - 24.0625 gives -14, not -15
        {-17, -14, -23, -19, -21, -17}, // -19.625 gives -19, not -20
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareRule(c.value, DiffusionWeights.right, c.error), c.right) << c.value << " " << c.error;
        EXPECT_EQ(ShareRule(c.value, DiffusionWeights.lowerLeft, c.error), c.lowerLeft) << c.value << " " << c.error;
        EXPECT_EQ(ShareRule(c.value, DiffusionWeights.below, c.error), c.below) << c.value << " " << c.error;
        EXPECT_EQ(ShareRule(c.value, DiffusionWeights.lowerRight, c.error), c.lowerRight)
            << c.value << " " << c.error;
    }
}

} // namespace
