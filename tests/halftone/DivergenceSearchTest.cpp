// Moving by cause: both decisions replayed from the trace are the commands'
// own; N and Shift+N find every differing pixel in the commands' order and
// nothing else; C goes from a difference to the wrap that caused it and from
// there to the step that gave the wrapped share.
#include "HalftoneFixtures.h"

#include "compare/PackedHalftone.h"
#include "halftone/DivergenceSearch.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Dark, light and middle blocks with a little noise, 53 wide (rows end
// inside a byte) and 41 high (past the first checkpoint band): wraps of every
// kind and differences downstream of them.
void FillBlocks(TPicture& picture, int width, int height)
{
    FillWithGreys(picture, width, height, [](int x, int y) {
        std::uint32_t hash = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
        hash ^= hash >> 15;
        const int block = (x / 11 + 3 * (y / 6)) % 4;
        const int base = block == 0 ? 4 : block == 1 ? 20 : block == 2 ? 240 : 128;
        return std::clamp(base + static_cast<int>(hash % 17) - 8, 0, 255);
    });
}

struct Blocks {
    Blocks(int width, int height)
    {
        FillBlocks(source, width, height);
        trace = DecisionTrace(*source.Bitmap());
        decisions = ReplayDecisions(trace);
        TPicture matrixResult, pixelColorResult;
        EXPECT_TRUE(MatrixHalftone(source, matrixResult));
        EXPECT_TRUE(PixelColorHalftone(source, pixelColorResult));
        matrix = PackHalftone(*matrixResult.Bitmap());
        pixelColor = PackHalftone(*pixelColorResult.Bitmap());
    }
    TPicture source;
    DecisionTrace trace;
    TracedDecisions decisions;
    OneBitPicture matrix, pixelColor; // the commands' results
};

TEST(DivergenceSearch, ReplayedDecisionsAreTheCommands)
{
    const Blocks blocks(53, 41);
    EXPECT_EQ(blocks.decisions.matrix, blocks.matrix);
    EXPECT_EQ(blocks.decisions.pixelColor, blocks.pixelColor);
}

// From the first pixel N visits every differing pixel in the commands' order
// and then stops; Shift+N from the last pixel visits them backwards.
TEST(DivergenceSearch, NextAndPreviousVisitEveryDifferenceInOrder)
{
    const Blocks blocks(53, 41);
    std::vector<RasterPlace> differing;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 53; ++x)
            if (blocks.matrix.White(x, y) != blocks.pixelColor.White(x, y)) differing.push_back({x, y});
    ASSERT_GT(differing.size(), 20u);
    ASSERT_NE(differing.front(), (RasterPlace{0, 0})) << "the walk must start before the first";
    std::vector<RasterPlace> forward;
    for (std::optional<RasterPlace> at = RasterPlace{0, 0}; (at = NextDifference(blocks.decisions, *at));)
        forward.push_back(*at);
    EXPECT_EQ(forward, differing);
    std::vector<RasterPlace> backward;
    for (std::optional<RasterPlace> at = RasterPlace{52, 40}; (at = PreviousDifference(blocks.decisions, *at));)
        backward.insert(backward.begin(), *at);
    const bool lastDiffers = differing.back() == RasterPlace{52, 40};
    EXPECT_EQ(backward, std::vector<RasterPlace>(differing.begin(), differing.end() - (lastDiffers ? 1 : 0)));
}

TEST(DivergenceSearch, NoDifferenceNoWhereToGo)
{
    TPicture source;
    FillWithGreys(source, 9, 3, [](int x, int) { return 60 + 10 * x; });
    const TracedDecisions decisions = ReplayDecisions(DecisionTrace(*source.Bitmap()));
    EXPECT_EQ(NextDifference(decisions, {0, 0}), std::nullopt);
    EXPECT_EQ(PreviousDifference(decisions, {8, 2}), std::nullopt);
}

// The row of greys 10, 254, 128 (DivergenceCauseTest works it on paper):
// pixel 1 receives pixel 0's share of 4 and carries (0xFEFEFE → 0xFEFF02),
// pixel 2 differs downstream of it. C from pixel 2 goes to pixel 1, the
// nearest wrap; C from pixel 1 to pixel 0, whose step gave the carry; C from
// pixel 0 goes nowhere.
TEST(DivergenceSearch, TheCauseOfADifferenceAndTheStepThatWrapped)
{
    TPicture source;
    FillWithGreys(source, 3, 1, [](int x, int) { return std::vector<int>{10, 254, 128}[static_cast<std::size_t>(x)]; });
    WrapObservation wraps;
    const DecisionTrace trace(*source.Bitmap(), &wraps);
    const auto causeStepAt = [&](int x) {
        const StepState state = StateAt(trace, {x, 0}, {0, 0, 3, 1});
        return CauseStep(state, CauseAt(wraps, {x, 0}, state.step.matrix.white, state.step.pixelColor.white));
    };
    EXPECT_EQ(causeStepAt(2), (RasterPlace{1, 0}));
    EXPECT_EQ(causeStepAt(1), (RasterPlace{0, 0}));
    EXPECT_EQ(causeStepAt(0), std::nullopt);
    EXPECT_EQ(NextDifference(ReplayDecisions(trace), {0, 0}), (RasterPlace{1, 0}));
}

// A wrap from the row above: greys 10 over 254. Pixel (0, 1) first receives
// 5/16 of (0, 0)'s error 10, 3: 0xFEFEFE + 3 carries (0xFEFF01). C at (0, 1)
// names (0, 0), the step above it.
TEST(DivergenceSearch, TheStepThatGaveAWrapFromTheRowAbove)
{
    TPicture source;
    FillWithGreys(source, 2, 2, [](int, int y) { return y == 0 ? 10 : 254; });
    WrapObservation wraps;
    const DecisionTrace trace(*source.Bitmap(), &wraps);
    ASSERT_NE(wraps.MarksAt(0, 1), 0);
    const StepState state = StateAt(trace, {0, 1}, {0, 0, 2, 2});
    const DivergenceCause cause = CauseAt(wraps, {0, 1}, state.step.matrix.white, state.step.pixelColor.white);
    EXPECT_EQ(CauseStep(state, cause), (RasterPlace{0, 0}));
}

} // namespace
