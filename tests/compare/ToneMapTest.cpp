// The tone map: neutral where the two halftones give the same tone, and the
// white that the pixel-colour halftone gains next to a light area on a dark
// ground.
#include "CompareFixtures.h"

#include "compare/DifferenceMap.h"
#include "compare/ToneMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The smoothed difference as a grid of values.
std::vector<std::vector<double>> ToneDifferences(const HalftonePair& pair)
{
    std::vector<std::vector<double>> grid;
    ForEachToneDifferenceRow(pair.matrix, pair.pixelColor,
                             [&](int, const std::vector<double>& row) { grid.push_back(row); });
    return grid;
}

TEST(ToneMapTest, UniformGrey128GivesANeutralMap)
{
    const HalftonePair pair = HalftonesOfGreys(96, 80, [](int, int) { return 128; });
    EXPECT_EQ(CountDifferences(pair.matrix, pair.pixelColor).differing, 0);
    TBitmap map;
    DrawToneMap(pair.matrix, pair.pixelColor, map);
    ASSERT_EQ(map.Width(), 96);
    ASSERT_EQ(map.Height(), 80);
    for (int y = 0; y < map.Height(); ++y)
        for (int x = 0; x < map.Width(); ++x) ASSERT_EQ(PixelAt(map, x, y), ToneNeutral) << x << ", " << y;
}

// A light square (grey 220) on a dark ground (grey 10): where the light
// area's error spills into the dark one, the pixel-colour halftone's red byte
// wraps, and the dark side along the square's edge turns lighter.
TEST(ToneMapTest, LightSquareOnDarkGroundShowsWhiteGainedOnTheDarkSide)
{
    constexpr int side = 128, squareFirst = 40, squareEnd = 88, ring = 4;
    const auto inside = [](int x, int y, int margin) {
        return x >= squareFirst - margin && x < squareEnd + margin && y >= squareFirst - margin &&
            y < squareEnd + margin;
    };
    const HalftonePair pair = HalftonesOfGreys(side, side, [&](int x, int y) { return inside(x, y, 0) ? 220 : 10; });
    const auto grid = ToneDifferences(pair);
    TBitmap map;
    DrawToneMap(pair.matrix, pair.pixelColor, map);

    // The ring of dark ground just outside the square, and the square.
    double ringSum = 0, squareSum = 0;
    int ringCount = 0, squareCount = 0, redder = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double value = grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (inside(x, y, 0)) {
                squareSum += value;
                ++squareCount;
            } else if (inside(x, y, ring)) {
                ringSum += value;
                ++ringCount;
                const Rgb color = PixelAt(map, x, y);
                redder += color.red > color.blue;
            }
        }
    }
    const double ringMean = ringSum / ringCount, squareMean = squareSum / squareCount;
    EXPECT_GT(ringMean, 0.04) << "the dark side along the edge gains white";
    EXPECT_GT(ringMean, squareMean + 0.03) << "more than the light side does";
    EXPECT_GT(redder, ringCount * 2 / 3) << "lighter is drawn towards red";
}

TEST(ToneMapTest, ScaleIsSymmetricAndSaturatesAtTheLimit)
{
    EXPECT_EQ(ToneScaleColor(0), ToneNeutral);
    EXPECT_EQ(ToneScaleColor(ToneScaleLimit), ToneScaleColor(1.0));
    EXPECT_EQ(ToneScaleColor(-ToneScaleLimit), ToneScaleColor(-1.0));
    EXPECT_NE(ToneScaleColor(ToneScaleLimit * 0.9), ToneScaleColor(ToneScaleLimit));
    const Rgb light = ToneScaleColor(0.1), dark = ToneScaleColor(-0.1);
    EXPECT_GT(light.red, light.blue);
    EXPECT_GT(dark.blue, dark.red);
}

TEST(ToneMapTest, SmoothingKeepsAFlatDifferenceFlatUpToTheEdges)
{
    // Every pixel differs the same way: the smoothed difference is +1 everywhere.
    OneBitPicture black(30, 20), white(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) white.SetWhite(x, y, true);
    ForEachToneDifferenceRow(black, white, [](int y, const std::vector<double>& row) {
        for (const double value : row) ASSERT_NEAR(value, 1.0, 1e-9) << "row " << y;
    });
}

TEST(ToneMapTest, LegendSitsBelowTheMapAndWidensASmallPicture)
{
    const HalftonePair pair = HalftonesOfGreys(16, 12, [](int, int) { return 128; });
    TBitmap withLegend, legend;
    DrawToneMapWithLegend(pair.matrix, pair.pixelColor, withLegend);
    DrawToneLegend(legend);
    EXPECT_EQ(withLegend.Width(), legend.Width());
    EXPECT_GT(withLegend.Height(), 12 + legend.Height());
    EXPECT_EQ(PixelAt(withLegend, 0, 0), ToneNeutral);
    EXPECT_EQ(PixelAt(withLegend, 20, 0), RgbWhite);
}

} // namespace
