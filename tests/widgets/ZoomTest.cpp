// The zoom ladder: whole device pixels per picture pixel above natural size,
// at any device pixel ratio; reductions below; fit.
#include "workbench/base/Zoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<double> StepsIn(double from, double ratio, int count)
{
    std::vector<double> steps;
    for (int i = 0; i < count; ++i) steps.push_back(from = ZoomIn(from, ratio));
    return steps;
}

TEST(ZoomTest, StepsInAreWholeDevicePixelsUpToSixtyFour)
{
    EXPECT_EQ(StepsIn(1, 1, 12), (std::vector<double>{2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 64}));
    // At a device pixel ratio of 2, natural size is 2 device pixels and the
    // next steps are 3, 4, ... device pixels: 150 %, 200 %.
    EXPECT_EQ(StepsIn(2, 2, 3), (std::vector<double>{3, 4, 6}));
    EXPECT_EQ(StepsIn(1.5, 1.5, 2), (std::vector<double>{2, 3}));
    EXPECT_EQ(ZoomPercent(3, 2), 150);
}

TEST(ZoomTest, StepsOutReduceFromNaturalSizeAndComeBack)
{
    EXPECT_DOUBLE_EQ(ZoomOut(1, 1), 0.5);
    EXPECT_DOUBLE_EQ(ZoomOut(0.5, 1), 1.0 / 3);
    EXPECT_DOUBLE_EQ(ZoomOut(1.0 / 32, 1), 1.0 / 32);
    EXPECT_DOUBLE_EQ(ZoomIn(0.5, 1), 1);
    EXPECT_DOUBLE_EQ(ZoomOut(2, 1), 1);
    EXPECT_DOUBLE_EQ(ZoomOut(3, 2), 2);
    // From a fitted zoom between steps, to the neighbouring steps.
    EXPECT_DOUBLE_EQ(ZoomIn(0.37, 1), 0.5);
    EXPECT_DOUBLE_EQ(ZoomOut(0.37, 1), 1.0 / 3);
    EXPECT_EQ(ZoomPercent(1.0 / 3, 1), 33);
}

struct FitCase {
    int width, height, roomWidth, roomHeight;
    double ratio, zoom;
};

TEST(ZoomTest, FitTakesTheLargestStepThatFitsOrTheExactReduction)
{
    for (const FitCase& c :
         {FitCase{100, 50, 800, 600, 1, 8},                                    // 8 fits, 12 does not
          FitCase{100, 50, 799, 600, 1, 6}, FitCase{500, 400, 800, 600, 1, 1}, // no step above natural fits
          FitCase{1600, 600, 800, 600, 1, 0.5},                                // exact reduction
          FitCase{4000, 3000, 800, 600, 1, 0.2}, FitCase{100, 50, 800, 600, 2, 8},
          FitCase{500, 400, 800, 600, 2, 1.5}}) { // 75 %
        EXPECT_DOUBLE_EQ(FitZoom(c.width, c.height, c.roomWidth, c.roomHeight, c.ratio), c.zoom)
            << c.width << "x" << c.height << " in " << c.roomWidth << "x" << c.roomHeight << " at " << c.ratio;
    }
}

} // namespace
