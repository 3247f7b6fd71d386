#include "HalftoneFixtures.h"

#include "halftone/DecisionTrace.h"
#include "halftone/HalftoneState.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorDiffusion.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/PlainPixelColors.h"
#include "halftone/Wraps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// A picture whose rows of grey values are as the grey pass will leave them.
struct GreyPicture {
    explicit GreyPicture(const std::vector<std::vector<int>>& greys)
    {
        FillWithGreys(picture, static_cast<int>(greys[0].size()), static_cast<int>(greys.size()),
                      [&](int x, int y) { return greys[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; });
    }
    operator const TBitmap&() { return *picture.Bitmap(); }
    TPicture picture;
};

// Worked on paper: each share's before and after, in packed colours.
struct WrapCase {
    const char* name;
    std::vector<std::vector<int>> greys;
    WrapCounts counts;
    std::vector<std::string> marks; // on the pixel that received it: 'c' carried, 'b' borrowed, 'n' negative
};

std::vector<std::string> MarkRows(const WrapObservation& observation)
{
    std::vector<std::string> rows;
    for (int y = 0; y < observation.height; ++y) {
        std::string row;
        for (int x = 0; x < observation.width; ++x) {
            const WrapMarks m = observation.MarksAt(x, y);
            row += HasMark(m, WrapKind::Negative) ? 'n'
                : HasMark(m, WrapKind::Borrowed)  ? 'b'
                : HasMark(m, WrapKind::Carried)   ? 'c'
                                                  : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

class WrapCounting : public testing::TestWithParam<WrapCase> { };

TEST_P(WrapCounting, CountsAndMarksEveryShareInsideThePicture)
{
    const WrapCase& c = GetParam();
    const WrapObservation observation = ObserveWraps(GreyPicture(c.greys));
    EXPECT_EQ(observation.counts, c.counts);
    EXPECT_EQ(MarkRows(observation), c.marks);
    // Each case's wraps reach one pixel each.
    EXPECT_EQ(observation.pixelsCarried, c.counts.carried);
    EXPECT_EQ(observation.pixelsBorrowed, c.counts.borrowed);
    EXPECT_EQ(observation.pixelsNegative, c.counts.negative);
}

INSTANTIATE_TEST_SUITE_P(HandWorked, WrapCounting,
                         testing::Values(
                             // 0x0A0A0A - 55.125 -> 0x0A09D2: red below 0, green 0x0A -> 0x09.
                             WrapCase{"borrow", {{129, 10}}, {1, 0, 1, 0}, {".b"}},
                             // 0xC8C8C8 + 56 -> 0xC8C900: red past 255 into green.
                             WrapCase{"carry", {{128, 200}}, {1, 1, 0, 0}, {".c"}},
                             // 0 - 24.0625 -> -24: a negative colour, stored black.
                             WrapCase{"negative", {{200, 0}}, {1, 0, 0, 1}, {".n"}},
                             // 100 + 43.75 -> 143: inside the red byte.
                             WrapCase{"no wrap", {{100, 100}}, {1, 0, 0, 0}, {".."}},
                             // Zero shares count: (0,0) gives 3 inside, (1,0) 2, (0,1) 1, (1,1) none.
                             WrapCase{"zero shares", {{0, 0}, {0, 0}}, {6, 0, 0, 0}, {"..", ".."}},
                             // One column: only the share below lands inside; 10 - 39.375 borrows.
                             WrapCase{"column", {{129}, {10}}, {1, 0, 1, 0}, {".", "b"}},
                             // The row of eight: only pixel 1 (10 - 24.0625) wraps.
                             WrapCase{"row of eight", {{200, 10, 10, 10, 10, 10, 10, 10}}, {7, 0, 1, 0}, {".b......"}}),
                         [](const testing::TestParamInfo<WrapCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(WrapMarking, APhotoLikePictureHasEveryKindAndPixelCountsBelowShareCounts)
{
    TPicture picture;
    FillPhotoLike(picture, 97, 83);
    const WrapObservation observation = ObserveWraps(*picture.Bitmap());
    EXPECT_GT(observation.counts.carried, 0);
    EXPECT_GT(observation.counts.borrowed, 0);
    EXPECT_GT(observation.counts.negative, 0);
    EXPECT_LE(observation.pixelsCarried, observation.counts.carried);
    EXPECT_LE(observation.pixelsBorrowed, observation.counts.borrowed);
    EXPECT_LE(observation.pixelsNegative, observation.counts.negative);
    // Inside a W x H picture: right H (W - 1), lower-left and lower-right
    // (W - 1)(H - 1) each, below W (H - 1).
    const std::int64_t w = 97, h = 83;
    EXPECT_EQ(observation.counts.shares, h * (w - 1) + 2 * (w - 1) * (h - 1) + w * (h - 1));
}

// The observation as it was first made: the plain pass, every access through
// a two-row stand-in that shows each share to a watcher before storing it.
class PlainWrapWatcher : public PixelColorWatcherBase {
public:
    PlainWrapWatcher(WrapObservation& observation, PixelColorCheckpoints& checkpoints)
        : observation_(observation)
        , checkpoints_(checkpoints)
    {
    }
    void Share(int x, int y, TColor before, TColor after) noexcept
    {
        const WrapKind kind = ClassifyShare(before, after);
        observation_.counts.Add(kind);
        observation_.marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(observation_.width) +
                           static_cast<std::size_t>(x)] |= static_cast<WrapMarks>(kind);
    }
    void RowStarts(int y, const TColor* row, int width)
    {
        if (y % PixelColorCheckpoints::Spacing == 0)
            checkpoints_.rows.insert(checkpoints_.rows.end(), row, row + width);
    }

private:
    WrapObservation& observation_;
    PixelColorCheckpoints& checkpoints_;
};

WrapObservation PlainObservation(const TBitmap& source, PixelColorCheckpoints& checkpoints)
{
    WrapObservation observation;
    observation.width = source.Width();
    observation.height = source.Height();
    observation.marks.assign(static_cast<std::size_t>(source.Width()) * source.Height(), 0);
    checkpoints = PixelColorCheckpoints{source.Width(), {}};
    const SourceRows rows(source);
    PlainWrapWatcher watcher(observation, checkpoints);
    PlainPixelColors<PlainWrapWatcher> pixels(rows, 0, source.Height(), watcher);
    DiffuseOnPixelColors(pixels);
    CountMarkedPixels(observation);
    return observation;
}

// The observation runs a band of rows at a time on 16-bit cells; every count,
// mark and checkpoint must be the plain pass's, in pictures around the bands'
// sizes, and in one of 8 bits per pixel, read through its colour table.
TEST(WrapMarking, BandsObserveWhatThePlainPassObserves)
{
    const std::pair<int, int> sizes[] = {{1, 1},   {1, 70},  {70, 1},   {5, 3},    {31, 33},
                                         {33, 64}, {64, 65}, {97, 130}, {130, 97}, {260, 200}};
    for (const auto& [width, height] : sizes) {
        TPicture picture;
        FillPhotoLike(picture, width, height);
        PixelColorCheckpoints plainCheckpoints, bandCheckpoints;
        const WrapObservation plain = PlainObservation(*picture.Bitmap(), plainCheckpoints);
        const WrapObservation bands = ObserveWraps(*picture.Bitmap(), &bandCheckpoints);
        EXPECT_EQ(bands.counts, plain.counts) << width << "x" << height;
        EXPECT_EQ(bands.marks, plain.marks) << width << "x" << height;
        EXPECT_EQ(bands.pixelsCarried, plain.pixelsCarried) << width << "x" << height;
        EXPECT_EQ(bands.pixelsBorrowed, plain.pixelsBorrowed) << width << "x" << height;
        EXPECT_EQ(bands.pixelsNegative, plain.pixelsNegative) << width << "x" << height;
        EXPECT_EQ(bandCheckpoints.rows, plainCheckpoints.rows) << width << "x" << height;
    }

    TBitmap eightBit;
    eightBit.SetSize(150, 90, TPixelFormat::pf8bit); // a grey colour table
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 150; ++x)
            eightBit.ScanLine(y)[x] = static_cast<std::uint8_t>((x / 9 + 2 * (y / 7)) % 4 * 80 + (x * y) % 13);
    PixelColorCheckpoints plainCheckpoints, bandCheckpoints;
    const WrapObservation plain = PlainObservation(eightBit, plainCheckpoints);
    const WrapObservation bands = ObserveWraps(eightBit, &bandCheckpoints);
    EXPECT_EQ(bands.counts, plain.counts);
    EXPECT_GT(plain.counts.borrowed + plain.counts.carried + plain.counts.negative, 0);
    EXPECT_EQ(bands.marks, plain.marks);
    EXPECT_EQ(bandCheckpoints.rows, plainCheckpoints.rows);
}

// What the trace replays from its checkpoints is what the commands decide,
// on every pixel of a picture taller than several checkpoint spacings; and
// tracing leaves the commands' results and QuantError as they were.
TEST(DecisionTrace, ReplaysTheCommandsOwnDecisionsAndLeavesThemBitIdentical)
{
    TPicture source, matrixBefore, pixelBefore, matrixAfter, pixelAfter;
    FillPhotoLike(source, 37, 3 * DecisionCheckpointSpacing + 5);
    ASSERT_TRUE(MatrixHalftone(source, matrixBefore));
    ASSERT_TRUE(PixelColorHalftone(source, pixelBefore));
    QuantError = 12345;
    WrapObservation wraps;
    const DecisionTrace trace(*source.Bitmap(), &wraps);
    EXPECT_EQ(QuantError, 12345);
    EXPECT_EQ(wraps.counts, ObserveWraps(*source.Bitmap()).counts);
    EXPECT_GT(wraps.counts.borrowed, 0);
    ASSERT_TRUE(MatrixHalftone(source, matrixAfter));
    ASSERT_TRUE(PixelColorHalftone(source, pixelAfter));
    EXPECT_EQ(PixelBytes(matrixAfter), PixelBytes(matrixBefore));
    EXPECT_EQ(PixelBytes(pixelAfter), PixelBytes(pixelBefore));

    const std::vector<std::string> matrixRows = BlackWhiteRows(matrixBefore);
    const std::vector<std::string> pixelRows = BlackWhiteRows(pixelBefore);
    std::int64_t borrowsSeen = 0;
    for (int y = 0; y < trace.Height(); ++y) {
        for (int x = 0; x < trace.Width(); ++x) {
            const DecisionsAtPixel at = trace.At(x, y);
            ASSERT_EQ(at.matrix.white, matrixRows[y][x] == 'W') << x << "," << y;
            ASSERT_EQ(at.pixelColor.white, pixelRows[y][x] == 'W') << x << "," << y;
            ASSERT_EQ(HasMark(wraps.MarksAt(x, y), WrapKind::Borrowed), at.pixelColor.received.borrowed > 0);
            borrowsSeen += at.pixelColor.received.borrowed;
        }
    }
    EXPECT_EQ(borrowsSeen, wraps.counts.borrowed);
}

// A trace of the rows down to a pixel gives what the whole trace gives there.
TEST(DecisionTrace, UpToARowGivesWhatTheWholeTraceGives)
{
    TPicture source;
    FillPhotoLike(source, 45, 3 * DecisionCheckpointSpacing + 9);
    const DecisionTrace whole(*source.Bitmap());
    for (const int lastRow : {0, 1, 31, 32, 33, 70, 3 * DecisionCheckpointSpacing + 8}) {
        const DecisionTrace partial = DecisionTrace::UpToRow(*source.Bitmap(), lastRow);
        EXPECT_EQ(partial.Height(), lastRow + 1);
        for (const int x : {0, 1, 22, 44}) {
            for (const int y : {0, lastRow / 2, lastRow}) {
                const DecisionsAtPixel a = partial.At(x, y), b = whole.At(x, y);
                EXPECT_EQ(a.matrix.value, b.matrix.value) << x << "," << y;
                EXPECT_EQ(a.pixelColor.color, b.pixelColor.color) << x << "," << y;
                EXPECT_EQ(a.pixelColor.received, b.pixelColor.received) << x << "," << y;
            }
        }
    }
}

// The two diffusions' own worked examples, read back at single pixels.
TEST(DecisionTrace, GivesWhatEachDecisionSaw)
{
    // Greys 129, 10: the pixel-colour command's pixel 1 reads 0x0A09D2
    // after a borrow; the matrix command's reads 10 - 55.125 -> -45.
    const DecisionTrace borrow(GreyPicture({{129, 10}}));
    const DecisionsAtPixel at = borrow.At(1, 0);
    EXPECT_EQ(at.red, 11);
    EXPECT_EQ(at.grey, 10);
    EXPECT_EQ(at.matrix.value, -45);
    EXPECT_FALSE(at.matrix.white);
    EXPECT_EQ(at.matrix.error, -45);
    EXPECT_EQ(at.pixelColor.color, 0x0A09D2);
    EXPECT_EQ(at.pixelColor.red, 210);
    EXPECT_TRUE(at.pixelColor.white);
    EXPECT_EQ(at.pixelColor.error, -45);
    EXPECT_EQ(at.pixelColor.received, (WrapCounts{1, 0, 1, 0}));

    // Greys 200, 10 / 0, 0: the matrix command's (1, 1) reaches -15.
    const DecisionTrace negative(GreyPicture({{200, 10}, {0, 0}}));
    EXPECT_EQ(negative.At(1, 1).matrix.value, -15);
    EXPECT_EQ(negative.At(1, 1).matrix.error, -15);
    EXPECT_EQ(negative.At(0, 0).matrix.value, 200);
    EXPECT_EQ(negative.At(0, 0).pixelColor.error, -55);
    EXPECT_EQ(negative.At(0, 0).pixelColor.received, WrapCounts{});
}

} // namespace
