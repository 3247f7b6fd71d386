#include "HalftoneFixtures.h"

#include "compare/DifferenceMap.h"
#include "compare/PackedHalftone.h"
#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A picture whose rows of grey values are as the grey pass will leave them.
struct GreyPicture {
    explicit GreyPicture(const std::vector<std::vector<int>>& greys)
    {
        FillWithGreys(picture, static_cast<int>(greys[0].size()), static_cast<int>(greys.size()),
                      [&](int x, int y) { return greys[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; });
    }
    const TBitmap& Bitmap() { return *picture.Bitmap(); }
    TPicture picture;
};

// A share in the notation of the tables below: "R (1,0) 10->-45" for the
// matrix command, "R (1,0) 0x0A0A0A->0x0A09D2 borrowed" for the pixel-colour
// command, "R (4,0) out" for one aimed outside the picture.
const char* DirectionWord(ShareDirection direction)
{
    switch (direction) {
    case ShareDirection::Right: return "R";
    case ShareDirection::LowerLeft: return "LL";
    case ShareDirection::Below: return "B";
    case ShareDirection::LowerRight: return "LR";
    }
    return "?";
}

std::string Where(ShareDirection direction, RasterPlace to)
{
    return std::string(DirectionWord(direction)) + " (" + std::to_string(to.x) + "," + std::to_string(to.y) + ")";
}

std::string Hex(TColor color)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(color));
    return text;
}

std::vector<std::string> Notation(const std::vector<MatrixShare>& shares)
{
    std::vector<std::string> words;
    for (const MatrixShare& s : shares) {
        std::string word = Where(s.direction, s.to);
        if (s.outside)
            word.append(" out");
        else
            word.append(" ").append(std::to_string(s.before)).append("->").append(std::to_string(s.after));
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> Notation(const std::vector<PixelColorShare>& shares)
{
    std::vector<std::string> words;
    for (const PixelColorShare& s : shares) {
        std::string word = Where(s.direction, s.to);
        if (s.outside) {
            word += " out";
        } else {
            word.append(" ").append(Hex(s.before)).append("->").append(Hex(s.after));
            if (s.wrap == WrapKind::Carried) word += " carried";
            if (s.wrap == WrapKind::Borrowed) word += " borrowed";
            if (s.wrap == WrapKind::Negative) word += " negative (" + std::to_string(s.written) + ")";
        }
        words.push_back(word);
    }
    return words;
}

// What one command does at one pixel: the value it read, 'W' or 'B', the
// error, the shares.
template <class Value>
struct HandDecision {
    Value read;
    char decision;
    int error;
    std::vector<std::string> shares;
};

struct HandStep {
    RasterPlace at;
    HandDecision<int> matrix;
    HandDecision<TColor> pixelColor;
};

// The 4 x 3 picture of greys
//   129  10 128 200
//     0 254   5 250
//   250   0 240   3
// stepped on paper, both commands, every share by the share rule
// (16 v + k e) / 16 truncated toward zero: the pixel-colour command borrows at
// (1, 0) and decides it white where the matrix command, at -45, decides it
// black; it carries into (3, 1) twice (and borrows back once in between) and
// decides it black at red 10 where the matrix command reads 262; pixels of
// grey 0 receive negative colours, stored black.
const std::vector<std::vector<int>> HandGreys{{129, 10, 128, 200}, {0, 254, 5, 250}, {250, 0, 240, 3}};

const std::vector<HandStep> HandSteps{
    {{0, 0},
     {129, 'W', -126, {"R (1,0) 10->-45", "B (0,1) 0->-39", "LR (1,1) 254->246"}},
     {0x818181,
      'W',
      -126,
      {"R (1,0) 0x0A0A0A->0x0A09D2 borrowed", "B (0,1) 0x000000->0x000000 negative (-39)",
       "LR (1,1) 0xFEFEFE->0xFEFEF6"}}},
    {{1, 0},
     {-45, 'B', -45, {"R (2,0) 128->108", "LL (0,1) -39->-47", "B (1,1) 246->231", "LR (2,1) 5->2"}},
     {0x0A09D2,
      'W',
      -45,
      {"R (2,0) 0x808080->0x80806C", "LL (0,1) 0x000000->0x000000 negative (-8)", "B (1,1) 0xFEFEF6->0xFEFEE7",
       "LR (2,1) 0x050505->0x050502"}}},
    {{2, 0},
     {108, 'B', 108, {"R (3,0) 200->247", "LL (1,1) 231->251", "B (2,1) 2->35", "LR (3,1) 250->256"}},
     {0x80806C,
      'B',
      108,
      {"R (3,0) 0xC8C8C8->0xC8C8F7", "LL (1,1) 0xFEFEE7->0xFEFEFB", "B (2,1) 0x050502->0x050523",
       "LR (3,1) 0xFAFAFA->0xFAFB00 carried"}}},
    {{3, 0},
     {247, 'W', -8, {"R (4,0) out", "LL (2,1) 35->33", "B (3,1) 256->253", "LR (4,1) out"}},
     {0xC8C8F7,
      'W',
      -8,
      {"R (4,0) out", "LL (2,1) 0x050523->0x050521", "B (3,1) 0xFAFB00->0xFAFAFD borrowed", "LR (4,1) out"}}},
    {{0, 1},
     {-47, 'B', -47, {"R (1,1) 251->230", "B (0,2) 250->235", "LR (1,2) 0->-2"}},
     {0x000000, 'B', 0, {"R (1,1) 0xFEFEFB->0xFEFEFB", "B (0,2) 0xFAFAFA->0xFAFAFA", "LR (1,2) 0x000000->0x000000"}}},
    {{1, 1},
     {230, 'W', -25, {"R (2,1) 33->22", "LL (0,2) 235->230", "B (1,2) -2->-9", "LR (2,2) 240->238"}},
     {0xFEFEFB,
      'W',
      -4,
      {"R (2,1) 0x050521->0x05051F", "LL (0,2) 0xFAFAFA->0xFAFAF9", "B (1,2) 0x000000->0x000000 negative (-1)",
       "LR (2,2) 0xF0F0F0->0xF0F0EF"}}},
    {{2, 1},
     {22, 'B', 22, {"R (3,1) 253->262", "LL (1,2) -9->-4", "B (2,2) 238->244", "LR (3,2) 3->4"}},
     {0x05051F,
      'B',
      31,
      {"R (3,1) 0xFAFAFD->0xFAFB0A carried", "LL (1,2) 0x000000->0x000005", "B (2,2) 0xF0F0EF->0xF0F0F8",
       "LR (3,2) 0x030303->0x030304"}}},
    {{3, 1},
     {262, 'W', 7, {"R (4,1) out", "LL (2,2) 244->245", "B (3,2) 4->6", "LR (4,2) out"}},
     {0xFAFB0A, 'B', 10, {"R (4,1) out", "LL (2,2) 0xF0F0F8->0xF0F0F9", "B (3,2) 0x030304->0x030307", "LR (4,2) out"}}},
    {{0, 2},
     {230, 'W', -25, {"R (1,2) -4->-14", "B (0,3) out", "LR (1,3) out"}},
     {0xFAFAF9, 'W', -6, {"R (1,2) 0x000005->0x000002", "B (0,3) out", "LR (1,3) out"}}},
    {{1, 2},
     {-14, 'B', -14, {"R (2,2) 245->238", "LL (0,3) out", "B (1,3) out", "LR (2,3) out"}},
     {0x000002, 'B', 2, {"R (2,2) 0xF0F0F9->0xF0F0F9", "LL (0,3) out", "B (1,3) out", "LR (2,3) out"}}},
    {{2, 2},
     {238, 'W', -17, {"R (3,2) 6->-1", "LL (1,3) out", "B (2,3) out", "LR (3,3) out"}},
     {0xF0F0F9, 'W', -6, {"R (3,2) 0x030307->0x030304", "LL (1,3) out", "B (2,3) out", "LR (3,3) out"}}},
    {{3, 2},
     {-1, 'B', -1, {"R (4,2) out", "LL (2,3) out", "B (3,3) out", "LR (4,3) out"}},
     {0x030304, 'B', 4, {"R (4,2) out", "LL (2,3) out", "B (3,3) out", "LR (4,3) out"}}},
};

void ExpectStep(const DiffusionStep& step, const HandStep& hand)
{
    SCOPED_TRACE("step at (" + std::to_string(hand.at.x) + "," + std::to_string(hand.at.y) + ")");
    EXPECT_EQ(step.at, hand.at);
    EXPECT_EQ(step.matrix.value, hand.matrix.read);
    EXPECT_EQ(step.matrix.white, hand.matrix.decision == 'W');
    EXPECT_EQ(step.matrix.error, hand.matrix.error);
    EXPECT_EQ(Notation(step.matrix.shares), hand.matrix.shares);
    EXPECT_EQ(step.pixelColor.color, hand.pixelColor.read);
    EXPECT_EQ(step.pixelColor.red, static_cast<int>(hand.pixelColor.read & 0xFF));
    EXPECT_EQ(step.pixelColor.white, hand.pixelColor.decision == 'W');
    EXPECT_EQ(step.pixelColor.error, hand.pixelColor.error);
    EXPECT_EQ(Notation(step.pixelColor.shares), hand.pixelColor.shares);
}

std::vector<DiffusionStep> AllSteps(const DecisionTrace& trace, RasterPlace from, std::int64_t count)
{
    std::vector<DiffusionStep> steps;
    ForEachStep(trace, from, count, [&](const DiffusionStep& step) { steps.push_back(step); });
    return steps;
}

TEST(DiffusionSteps, TheHandWorkedPictureStepByStep)
{
    GreyPicture picture(HandGreys);
    const DecisionTrace trace(picture.Bitmap());
    // Asked for more steps than there are: the last pixel ends the list.
    const std::vector<DiffusionStep> steps = AllSteps(trace, {0, 0}, 100);
    ASSERT_EQ(steps.size(), HandSteps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ExpectStep(steps[i], HandSteps[i]);
        EXPECT_EQ(steps[i].grey,
                  HandGreys[static_cast<std::size_t>(steps[i].at.y)][static_cast<std::size_t>(steps[i].at.x)]);
    }
    // The same steps one at a time, each from a fresh replay.
    for (const HandStep& hand : HandSteps) ExpectStep(StateAt(trace, hand.at, {}).step, hand);
    // And the commands decide so.
    TPicture matrix, pixelColor;
    ASSERT_TRUE(MatrixHalftone(picture.picture, matrix));
    ASSERT_TRUE(PixelColorHalftone(picture.picture, pixelColor));
    EXPECT_EQ(BlackWhiteRows(matrix), (std::vector<std::string>{"WBBW", "BWBW", "WBWB"}));
    EXPECT_EQ(BlackWhiteRows(pixelColor), (std::vector<std::string>{"WWBW", "BWBB", "WBWB"}));
}

TEST(DiffusionSteps, TheCellsWhenTheDiffusionsComeToAPixel)
{
    GreyPicture picture(HandGreys);
    const DecisionTrace trace(picture.Bitmap());
    // At (2, 1): row 0 and (0, 1), (1, 1) decided, keeping what their
    // decisions read; (2, 1) on holds the shares received so far; row 2
    // has received the shares of (0, 1) and (1, 1).
    const StepState state = StateAt(trace, {2, 1}, {0, 0, 4, 3});
    EXPECT_EQ(state.area, (StepArea{0, 0, 4, 3}));
    const StepCell& borrowed = state.CellAt({1, 0});
    EXPECT_TRUE(borrowed.decided);
    EXPECT_EQ(borrowed.matrixValue, -45);
    EXPECT_FALSE(borrowed.matrixWhite);
    EXPECT_EQ(borrowed.color, 0x0A09D2);
    EXPECT_TRUE(borrowed.pixelColorWhite);
    EXPECT_EQ(borrowed.received, static_cast<WrapMarks>(WrapKind::Borrowed));
    EXPECT_EQ(state.CellAt({0, 1}).received, static_cast<WrapMarks>(WrapKind::Negative));
    const StepCell& current = state.CellAt({2, 1});
    EXPECT_FALSE(current.decided);
    EXPECT_EQ(current.matrixValue, 22);
    EXPECT_EQ(current.color, 0x05051F);
    // Carried into at (2, 0), borrowed back at (3, 0).
    const StepCell& carried = state.CellAt({3, 1});
    EXPECT_FALSE(carried.decided);
    EXPECT_EQ(carried.matrixValue, 253);
    EXPECT_EQ(carried.color, 0xFAFAFD);
    EXPECT_EQ(carried.received,
              static_cast<WrapMarks>(static_cast<int>(WrapKind::Carried) | static_cast<int>(WrapKind::Borrowed)));
    EXPECT_EQ(state.CellAt({1, 2}).matrixValue, -9);
    EXPECT_EQ(state.CellAt({1, 2}).color, 0x000000);
    EXPECT_EQ(state.CellAt({3, 2}).matrixValue, 3);
    EXPECT_EQ(state.CellAt({3, 2}).color, 0x030303);
    // What (2, 1) received, in the order given: (1, 0) lower-right, (2, 0)
    // below, (3, 0) lower-left, (1, 1) right.
    EXPECT_EQ(Notation(state.matrixReceived),
              (std::vector<std::string>{"LR (2,1) 5->2", "B (2,1) 2->35", "LL (2,1) 35->33", "R (2,1) 33->22"}));
    EXPECT_EQ(Notation(state.pixelColorReceived),
              (std::vector<std::string>{"LR (2,1) 0x050505->0x050502", "B (2,1) 0x050502->0x050523",
                                        "LL (2,1) 0x050523->0x050521", "R (2,1) 0x050521->0x05051F"}));
    // An area reaching past the picture is held inside it.
    EXPECT_EQ(StateAt(trace, {2, 1}, {2, -1, 5, 3}).area, (StepArea{2, 0, 2, 2}));
}

TEST(DiffusionSteps, ForwardBackAndForwardAgainGiveTheSameStates)
{
    GreyPicture picture(HandGreys);
    const DecisionTrace trace(picture.Bitmap());
    const StepArea whole{0, 0, 4, 3};
    std::vector<StepState> forward;
    for (const HandStep& hand : HandSteps) forward.push_back(StateAt(trace, hand.at, whole));
    for (std::size_t i = forward.size(); i-- > 0;) EXPECT_EQ(StateAt(trace, HandSteps[i].at, whole), forward[i]);
    for (std::size_t i = 0; i < forward.size(); ++i) EXPECT_EQ(StateAt(trace, HandSteps[i].at, whole), forward[i]);
}

// The row of greys 129, 0, 129, whose only wrap is a negative colour. Pixel
// 0 is white in both, error -126, and gives (1, 0) the share (16 x 0 + 7 x
// -126) / 16 = -55: the matrix command reads -55 (black, error -55), the
// pixel-colour command's colour goes negative and is stored black (black,
// error 0). Pixel 2: the matrix command reads (16 x 129 + 7 x -55) / 16 =
// 104, black; the pixel-colour command 129, white. The first wrap is
// pixel 0's step; the first divergence pixel 2.
TEST(DiffusionSteps, ANegativeColourIsAWrapStepAndStartsTheSearchForDivergence)
{
    GreyPicture picture({{129, 0, 129}});
    WrapObservation wraps;
    const DecisionTrace trace(picture.Bitmap(), &wraps);
    EXPECT_EQ(FirstWrapStep(trace, wraps), (RasterPlace{0, 0}));
    EXPECT_EQ(NextWrapStep(trace, wraps, {0, 0}), std::nullopt);
    EXPECT_EQ(PreviousWrapStep(trace, wraps, {2, 0}), (RasterPlace{0, 0}));
    EXPECT_EQ(FirstDivergence(trace, wraps), (RasterPlace{2, 0}));
}

TEST(DiffusionSteps, WrapStepsAndTheFirstDivergenceOfTheHandWorkedPicture)
{
    GreyPicture picture(HandGreys);
    WrapObservation wraps;
    const DecisionTrace trace(picture.Bitmap(), &wraps);
    // Steps that give a wrapped share: (0,0) (1,0) (2,0) (3,0) (1,1) (2,1).
    EXPECT_EQ(FirstWrapStep(trace, wraps), (RasterPlace{0, 0}));
    EXPECT_EQ(NextWrapStep(trace, wraps, {0, 0}), (RasterPlace{1, 0}));
    EXPECT_EQ(NextWrapStep(trace, wraps, {3, 0}), (RasterPlace{1, 1}));
    EXPECT_EQ(NextWrapStep(trace, wraps, {0, 1}), (RasterPlace{1, 1}));
    EXPECT_EQ(NextWrapStep(trace, wraps, {2, 1}), std::nullopt);
    EXPECT_EQ(PreviousWrapStep(trace, wraps, {1, 1}), (RasterPlace{3, 0}));
    EXPECT_EQ(PreviousWrapStep(trace, wraps, {3, 2}), (RasterPlace{2, 1}));
    EXPECT_EQ(PreviousWrapStep(trace, wraps, {0, 0}), std::nullopt);
    EXPECT_EQ(FirstDivergence(trace, wraps), (RasterPlace{1, 0}));
}

// Every step of a picture several checkpoint bands tall against the
// commands' own results and the trace's lookups.
TEST(DiffusionSteps, EveryStepIsWhatTheCommandsDo)
{
    TPicture source, matrix, pixelColor;
    FillPhotoLike(source, 29, 3 * DecisionCheckpointSpacing + 7);
    ASSERT_TRUE(MatrixHalftone(source, matrix));
    ASSERT_TRUE(PixelColorHalftone(source, pixelColor));
    WrapObservation wraps;
    const DecisionTrace trace(*source.Bitmap(), &wraps);
    const std::vector<std::string> matrixRows = BlackWhiteRows(matrix), pixelRows = BlackWhiteRows(pixelColor);
    const std::vector<DiffusionStep> steps =
        AllSteps(trace, {0, 0}, static_cast<std::int64_t>(trace.Width()) * trace.Height());
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(trace.Width() * trace.Height()));
    WrapCounts counted;
    std::optional<RasterPlace> firstDifference;
    for (const DiffusionStep& step : steps) {
        const DecisionsAtPixel seen = trace.At(step.at.x, step.at.y);
        ASSERT_EQ(step.matrix.white, matrixRows[step.at.y][step.at.x] == 'W');
        ASSERT_EQ(step.pixelColor.white, pixelRows[step.at.y][step.at.x] == 'W');
        ASSERT_EQ(step.matrix.value, seen.matrix.value);
        ASSERT_EQ(step.pixelColor.color, seen.pixelColor.color);
        ASSERT_EQ(step.pixelColor.error, seen.pixelColor.error);
        for (const PixelColorShare& share : step.pixelColor.shares)
            if (!share.outside) counted.Add(share.wrap);
        if (step.Differs() && !firstDifference) firstDifference = step.at;
    }
    EXPECT_EQ(counted, wraps.counts);
    EXPECT_GT(wraps.counts.carried, 0);
    EXPECT_GT(wraps.counts.borrowed, 0);
    EXPECT_GT(wraps.counts.negative, 0);
    ASSERT_TRUE(firstDifference);
    EXPECT_EQ(FirstDivergence(trace, wraps), firstDifference);
    // compare's, from the two results' bits.
    EXPECT_EQ(FirstDifference(PackHalftone(*matrix.Bitmap()), PackHalftone(*pixelColor.Bitmap())), firstDifference);
    EXPECT_EQ(FirstWrapStep(trace, wraps), NextWrapStep(trace, wraps, {0, 0}));

    // A run of steps from the middle of a band, and single states at a
    // band's first row, last row and the picture's last pixel.
    const RasterPlace middle{5, DecisionCheckpointSpacing + 13};
    const std::size_t index = static_cast<std::size_t>(RasterIndex(middle, trace.Width()));
    const std::vector<DiffusionStep> run = AllSteps(trace, middle, 3 * trace.Width());
    EXPECT_EQ(run,
              std::vector<DiffusionStep>(steps.begin() + static_cast<std::ptrdiff_t>(index),
                                         steps.begin() + static_cast<std::ptrdiff_t>(index) + run.size()));
    for (const RasterPlace at :
         {RasterPlace{0, DecisionCheckpointSpacing}, RasterPlace{28, 2 * DecisionCheckpointSpacing - 1},
          RasterPlace{28, trace.Height() - 1}})
        EXPECT_EQ(StateAt(trace, at, {at.x - 6, at.y - 4, 12, 8}).step,
                  steps[static_cast<std::size_t>(RasterIndex(at, trace.Width()))]);

    // The wrap steps, found from the marks, against every step's own shares.
    std::vector<RasterPlace> wrapSteps;
    for (const DiffusionStep& step : steps)
        if (step.GivesWrap()) wrapSteps.push_back(step.at);
    ASSERT_GT(wrapSteps.size(), 10u);
    for (std::size_t i = 0; i < steps.size(); i += 11) {
        const RasterPlace at = steps[i].at;
        const auto later = std::find_if(wrapSteps.begin(), wrapSteps.end(), [&](RasterPlace p) {
            return RasterIndex(p, trace.Width()) > RasterIndex(at, trace.Width());
        });
        EXPECT_EQ(NextWrapStep(trace, wraps, at),
                  later == wrapSteps.end() ? std::optional<RasterPlace>() : std::optional<RasterPlace>(*later));
        const auto earlier = std::find_if(wrapSteps.rbegin(), wrapSteps.rend(), [&](RasterPlace p) {
            return RasterIndex(p, trace.Width()) < RasterIndex(at, trace.Width());
        });
        EXPECT_EQ(PreviousWrapStep(trace, wraps, at),
                  earlier == wrapSteps.rend() ? std::optional<RasterPlace>() : std::optional<RasterPlace>(*earlier));
    }
}

// The state at a pixel, worked out from the list of every step instead of a
// replay: a decided cell keeps what its step read, a pending one holds what
// the last share into it left (or its grey), its marks are the wraps of the
// shares into it so far; the pixel's received shares are those into it.
StepState StateFromSteps(const std::vector<DiffusionStep>& steps, int width, RasterPlace at, StepArea area)
{
    StepState state;
    state.area = area;
    state.cells.resize(static_cast<std::size_t>(area.width * area.height));
    const std::int64_t now = RasterIndex(at, width);
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            StepCell& cell = state.CellAt({x, y});
            const DiffusionStep& own = steps[static_cast<std::size_t>(RasterIndex({x, y}, width))];
            cell.matrixValue = own.grey;
            cell.color = static_cast<TColor>(own.grey) * 0x010101;
            if (RasterIndex({x, y}, width) < now) {
                cell.decided = true;
                cell.matrixValue = own.matrix.value;
                cell.matrixWhite = own.matrix.white;
                cell.color = own.pixelColor.color;
                cell.pixelColorWhite = own.pixelColor.white;
            }
        }
    }
    for (std::int64_t i = 0; i < now; ++i) {
        const DiffusionStep& step = steps[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < step.matrix.shares.size(); ++k) {
            const MatrixShare& toCell = step.matrix.shares[k];
            const PixelColorShare& toColor = step.pixelColor.shares[k];
            if (toCell.outside) continue;
            if (toCell.to == at) {
                state.matrixReceived.push_back(toCell);
                state.pixelColorReceived.push_back(toColor);
            }
            if (!area.Contains(toCell.to)) continue;
            StepCell& cell = state.CellAt(toCell.to);
            cell.received |= static_cast<WrapMarks>(toColor.wrap);
            if (RasterIndex(toCell.to, width) < now) continue;
            cell.matrixValue = toCell.after;
            cell.color = toColor.after;
        }
    }
    state.step = steps[static_cast<std::size_t>(now)];
    return state;
}

// The replay watches only the steps that reach the area or the pixel: every
// cell and share it gives is what the whole list of steps gives, for areas
// round the pixel, beside it, at the picture's edges and for none.
TEST(DiffusionSteps, TheStateOfAnyAreaIsWhatEveryStepBeforeItLeft)
{
    TPicture source;
    FillPhotoLike(source, 29, 3 * DecisionCheckpointSpacing + 7);
    const DecisionTrace trace(*source.Bitmap());
    const std::vector<DiffusionStep> steps =
        AllSteps(trace, {0, 0}, static_cast<std::int64_t>(trace.Width()) * trace.Height());
    struct Case {
        RasterPlace at;
        StepArea area;
    };
    for (const Case c : {Case{{14, 40}, {8, 36, 12, 8}}, Case{{0, 32}, {0, 28, 12, 8}}, Case{{28, 63}, {17, 60, 12, 8}},
                         Case{{14, 40}, {0, 30, 6, 4}}, Case{{3, 50}, {20, 45, 9, 12}}, Case{{5, 33}, {0, 0, 29, 24}},
                         Case{{20, 70}, {}}, Case{{28, 102}, {12, 79, 17, 24}}, Case{{0, 0}, {0, 0, 4, 3}}}) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EXPECT_EQ(StateAt(trace, c.at, c.area), StateFromSteps(steps, trace.Width(), c.at, c.area));
    }
}

TEST(DiffusionSteps, NoWrapNoDivergence)
{
    GreyPicture flat({{100, 100, 100, 100}, {100, 100, 100, 100}});
    WrapObservation wraps;
    const DecisionTrace trace(flat.Bitmap(), &wraps);
    EXPECT_EQ(FirstDivergence(trace, wraps), std::nullopt);
    EXPECT_EQ(FirstWrapStep(trace, wraps), std::nullopt);
    EXPECT_EQ(NextWrapStep(trace, wraps, {0, 0}), std::nullopt);
    EXPECT_EQ(PreviousWrapStep(trace, wraps, {3, 1}), std::nullopt);
}

} // namespace
