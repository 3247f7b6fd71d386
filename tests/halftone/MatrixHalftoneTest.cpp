/*
 * Checks MatrixHalftone pixel by pixel, against worked tables for small pictures and against a
 * separate plain computation for mixed ones. A source is usually given as grey values, halftoned
 * through MatrixRows and compared as rows of 'B' and 'W'. A cell turns white above 128, and its
 * error is shared out by sixteenths: 7 to the right, and 3, 5 and 1 to the row below. InMatrix,
 * OutMatrix and QuantError keep what the last run left, so a test has to read them before it
 * halftones again.
 */
#include "HalftoneFixtures.h"
#include "MatrixReference.h"

#include "halftone/HalftoneState.h"
#include "halftone/Matrices.h"
#include "halftone/MatrixHalftone.h"

#include <gtest/gtest.h>

#include "platform/graphics/foundation/Exceptions.h"

#include <limits>
#include <random>

namespace {

std::vector<std::string> MatrixRows(TPicture& source)
{
    TPicture result;
    EXPECT_TRUE(MatrixHalftone(source, result));
    return BlackWhiteRows(result);
}

// greyAt must stay within 0..254: the pixel value is the grey plus 1 in a byte, so 255 would wrap
// round to 0 and come out black. The shared matrices still hold this run's cells after the return.
std::vector<std::string> MatrixRowsOfGreys(int width, int height, const std::function<int(int, int)>& greyAt)
{
    TPicture source;
    FillWithGreys(source, width, height, greyAt);
    return MatrixRows(source);
}

// For width 4, height 2 and 'W' at the origin this gives "WBWB" and "BWBW".
std::vector<std::string> Checkerboard(int width, int height, char atOrigin)
{
    const char other = atOrigin == 'W' ? 'B' : 'W';
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), ' '));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[y][x] = (x + y) % 2 == 0 ? atOrigin : other;
    return rows;
}

// Needs at least one row, since the width is read from greys[0]. The caller gets the full
// reference back as well, to compare cell values and the last error.
std::vector<std::string> ReferenceRows(const std::vector<std::vector<int>>& greys, ReferenceResult& reference)
{
    reference = ReferenceMatrixHalftone(greys);
    const int height = static_cast<int>(greys.size());
    const int width = static_cast<int>(greys[0].size());
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), 'B'));
    // The reference stores its cells column by column: at height 4, pixel (2, 1) is entry 2 * 4 +
    // 1 = 9.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (reference.white[static_cast<std::size_t>(x) * height + y]) rows[y][x] = 'W';
    return rows;
}

// The same seed gives the same greys within one build, so a failing size can be run again.
std::vector<std::vector<int>> RandomGreys(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::vector<int>> greys(static_cast<std::size_t>(height),
                                        std::vector<int>(static_cast<std::size_t>(width)));
    // Large flat areas next to each other push the errors furthest out of 0..255.
    std::uniform_int_distribution<int> level(0, 254), pick(0, 5);
    // dark falls in 0..63 and light in 191..254, because level / 4 is at most 63. Together with
    // the exact 0 and 254 below, two thirds of the pixels on average come from these four levels.
    const int dark = level(random) / 4, light = 254 - level(random) / 4;
    for (auto& row : greys)
        for (int& g : row) {
            const int p = pick(random);
            g = p == 0 ? 0 : p == 1 ? 254 : p == 2 ? dark : p == 3 ? light : level(random);
        }
    return greys;
}

// A cell holds its grey plus the shares it had received when it was decided, so it may lie outside
// 0..255. Comparing cells finds arithmetic slips that happen not to change a colour.
void ExpectInMatrixRow(int y, const std::vector<int>& expected)
{
    for (std::size_t x = 0; x < expected.size(); ++x)
        EXPECT_EQ(InMatrix.At(static_cast<int>(x), y), expected[x]) << "cell [" << x << "][" << y << "]";
}

TEST(MatrixHalftone, OnePixelIsWhiteExactlyAboveGrey128)
{
    struct Case {
        Bgr color;
        char expected;
    };
    // Neutral 129 has grey 128 and stays black, while 130 has grey 129 and turns white. The pure
    // colours show that the channels weigh differently: green alone passes at 220, red alone fails
    // even at 255.
    const Case cases[] = {{{129, 129, 129}, 'B'}, {{130, 130, 130}, 'W'}, {{0, 255, 0}, 'W'},     {{0, 0, 255}, 'B'},
                          {{0, 220, 0}, 'W'},     {{0, 200, 0}, 'B'},     {{255, 255, 255}, 'W'}, {{0, 0, 0}, 'B'}};
    for (const Case& c : cases) {
        TPicture source;
        FillPicture(source, 1, 1, [&](int, int) { return c.color; });
        EXPECT_EQ(MatrixRows(source), std::vector<std::string>{std::string(1, c.expected)})
            << int(c.color[0]) << "," << int(c.color[1]) << "," << int(c.color[2]);
    }
}

TEST(MatrixHalftone, GreyZeroStaysBlackAtAnySize)
{
    // Pixel values 0 and 1 both have grey 0. A black cell of value 0 has no error to pass on, so
    // nothing can build up across the picture.
    for (const Bgr color : {Bgr{0, 0, 0}, Bgr{1, 1, 1}}) {
        TPicture source;
        FillPicture(source, 37, 23, [&](int, int) { return color; });
        EXPECT_EQ(CountOf(MatrixRows(source), 'B'), 37 * 23);
    }
}

TEST(MatrixHalftone, SingleRowAndSingleColumnKeepTheirSharesInLine)
{
    // Only the share to the right has a cell to go to. 100 is black and passes on 43.75, giving
    // 143; that is white with error 143 - 255 = -112, which passes on -49 and gives 51; 51 passes
    // on 22.3 and gives 122.
    EXPECT_EQ(MatrixRowsOfGreys(4, 1, [](int, int) { return 100; }), (std::vector<std::string>{"BWBB"}));
    ExpectInMatrixRow(0, {100, 143, 51, 122});

    EXPECT_EQ(MatrixRowsOfGreys(1, 4, [](int, int) { return 100; }), (std::vector<std::string>{"B", "W", "B", "B"}));
    // Here only the 5/16 share downwards lands: 100 + 31.25 gives 131, which is white with error
    // -124, then 100 - 38.75 gives 61, and 100 + 19.06 gives 119.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(InMatrix.At(0, y), (std::array{100, 131, 61, 119})[y]) << y;
}

TEST(MatrixHalftone, WhiteCanCarryAPositiveError)
{
    TPicture source;
    FillPicture(source, 2, 1, [](int x, int) { return x == 0 ? Bgr{129, 129, 129} : Bgr{255, 255, 255}; });
    EXPECT_EQ(MatrixRows(source), (std::vector<std::string>{"BW"}));
    // Grey 128 is black and passes on 128 * 7/16 = 56, so the second cell reaches 254 + 56 = 310.
    // White takes away 255 and leaves 55, so the error of a white cell isn't always negative.
    ExpectInMatrixRow(0, {128, 310});
    EXPECT_EQ(QuantError, 55);
}

TEST(MatrixHalftone, TwoByTwoStepTables)
{
    struct Case {
        int greys[2][2];
        std::vector<std::string> output;
        int finalCells[2][2]; // [y][x], each cell's value when it was decided
        int lastError;
    };
    // In the first table the last cell starts at 120 and takes 100/16 to reach 126, then 103 *
    // 5/16 to reach 158, then -5 * 7/16 = -2.1875. The sum 155.8125 is cut to 155; cutting the
    // share to -2 first would give 156. So each sum is truncated as it is stored, and the order of
    // the additions matters.
    const Case cases[] = {
        {{{100, 60}, {200, 120}}, {"BB", "WW"}, {{100, 103}, {250, 155}}, -100},
        // Negative values, truncated toward zero: -14.0625 gives -14, -19.625 gives -19.
        {{{200, 10}, {0, 0}}, {"WB", "BB"}, {{200, -14}, {-19, -15}}, -15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatrixRowsOfGreys(2, 2, [&](int x, int y) { return c.greys[y][x]; }), c.output);
        for (int y = 0; y < 2; ++y) ExpectInMatrixRow(y, {c.finalCells[y][0], c.finalCells[y][1]});
        EXPECT_EQ(QuantError, c.lastError);
    }
}

// The first cell, 129, is just above the threshold and turns white. Its error of -126 pulls the
// next down to 73, which is black and lifts the third to 160, white again.
TEST(MatrixHalftone, Grey129GivesACheckerboardWithWhiteAtTheOrigin)
{
    for (const auto& [width, height] : {std::pair{16, 8}, std::pair{200, 200}, std::pair{1024, 1124}})
        EXPECT_EQ(MatrixRowsOfGreys(width, height, [](int, int) { return 129; }), Checkerboard(width, height, 'W'))
            << width << "x" << height;
}

TEST(MatrixHalftone, Grey127DepartsFromItsCheckerboardWhereSharesAreTruncated)
{
    // 127 is below the threshold, so the board starts with black. Eight rows are too few for the
    // lost fractions to change a colour.
    EXPECT_EQ(MatrixRowsOfGreys(16, 8, [](int, int) { return 127; }), Checkerboard(16, 8, 'B'));

    const std::vector<std::string> rows = MatrixRowsOfGreys(40, 14, [](int, int) { return 127; });
    const std::vector<std::string> board = Checkerboard(40, 14, 'B');
    for (int y = 0; y <= 10; ++y) EXPECT_EQ(rows[y], board[y]) << "row " << y;
    std::vector<int> departures;
    for (int x = 0; x < 40; ++x)
        if (rows[11][x] != board[11][x]) departures.push_back(x);
    // Row 11 is the first to differ, in groups of three neighbouring columns that repeat every 8.
    // Rounding instead of truncating, or adding the shares in another order, could move these
    // columns.
    EXPECT_EQ(departures, (std::vector<int>{10, 11, 12, 18, 19, 20, 26, 27, 28, 34, 35, 36}));
}

TEST(MatrixHalftone, PureWhiteLosesToTruncationRowByRow)
{
    // 254 is the highest grey, yet each white cell of that value leaves an error of -1. Truncation
    // takes a little more from each sum, so the values sink from row to row, but not far enough
    // within 20 rows to reach 128.
    EXPECT_EQ(CountOf(MatrixRowsOfGreys(20, 20, [](int, int) { return 254; }), 'W'), 400);

    const std::vector<std::string> rows = MatrixRowsOfGreys(200, 200, [](int, int) { return 254; });
    for (int y = 0; y <= 23; ++y) EXPECT_EQ(rows[y], std::string(200, 'W')) << "row " << y;
    std::string row24(200, 'W');
    // The first black cells are 30 in number, 6 columns apart. Each passes a positive error on,
    // which lifts its neighbours and leaves row 25 wholly white again.
    for (int x = 20; x <= 194; x += 6) row24[x] = 'B';
    EXPECT_EQ(rows[24], row24);
    EXPECT_EQ(rows[25], std::string(200, 'W'));
    std::string row26(200, 'W');
    row26[17] = 'B';
    EXPECT_EQ(rows[26], row26);
}

TEST(MatrixHalftone, MatchesThePlainComputationOnMixedPictures)
{
    // One row, one column, heights around the rows decided together, widths
    // around the columns decided between batches of lower shares, and
    // pictures wider and higher than the first matrices, so that they grow.
    const std::pair<int, int> sizes[] = {{1, 1},   {1, 9},    {9, 1},    {2, 3},      {3, 5},   {5, 4},
                                         {2, 7},   {17, 13},  {64, 31},  {65, 6},     {63, 17}, {130, 9},
                                         {129, 2}, {1500, 3}, {3, 1200}, {1030, 1130}};
    unsigned seed = 1;
    for (const auto& [width, height] : sizes) {
        // A new seed for each size, so the pictures don't share their opening run of greys.
        const auto greys = RandomGreys(width, height, seed++);
        ReferenceResult reference;
        const auto expected = ReferenceRows(greys, reference);
        EXPECT_EQ(MatrixRowsOfGreys(width, height, [&](int x, int y) { return greys[y][x]; }), expected)
            << width << "x" << height;
        // The loops stop at the first mismatch, so a fault in the largest picture gives one
        // failure instead of over a million.
        bool cellsMatch = true, decisionsMatch = true;
        for (int y = 0; y < height && cellsMatch && decisionsMatch; ++y)
            for (int x = 0; x < width && cellsMatch && decisionsMatch; ++x) {
                const std::size_t at = static_cast<std::size_t>(x) * height + y;
                // Cells are compared as well as colours, because a value off by one usually leaves
                // the black and white picture unchanged.
                cellsMatch = InMatrix.At(x, y) == reference.values[at];
                decisionsMatch = OutMatrix.At(x, y) == (reference.white[at] ? 255 : 0);
            }
        EXPECT_TRUE(cellsMatch) << width << "x" << height;
        EXPECT_TRUE(decisionsMatch) << width << "x" << height;
        EXPECT_EQ(QuantError, reference.lastError) << width << "x" << height;
    }
}

TEST(MatrixHalftone, ASmallerPictureAfterALargerOneGivesItsOwnResult)
{
    const auto small = RandomGreys(23, 19, 77);
    ReferenceResult reference;
    const auto expected = ReferenceRows(small, reference);
    // The large run leaves its own cells and errors in the shared matrices, and the small one must
    // pick up none of them. The modulus 255 keeps the greys within 0..254.
    MatrixRowsOfGreys(1300, 1200, [](int x, int y) { return (x * 7 + y * 3) % 255; });
    EXPECT_EQ(MatrixRowsOfGreys(23, 19, [&](int x, int y) { return small[y][x]; }), expected);
    MatrixRowsOfGreys(1024, 1124, [](int, int) { return 254; });
    EXPECT_EQ(MatrixRowsOfGreys(23, 19, [&](int x, int y) { return small[y][x]; }), expected);
}

// Memory follows the latest picture: after a large one, a small one leaves
// the matrices small again, and a pixel takes two bytes and a bit (16 bits
// of InMatrix, a decision's bit of OutMatrix).
TEST(MatrixHalftone, MatricesAreGivenBackAfterALargePicture)
{
    Matrices.FitPicture(4096, 4096);
    // 17 bits a pixel is 2.125 bytes, about 35.7 million bytes here. The upper bound of 2.25 bytes
    // a pixel leaves 2 MiB for the rest.
    EXPECT_GE(Matrices.BlockBytes(), 4096u * 4096 * 17 / 8);
    EXPECT_LE(Matrices.BlockBytes(), 4096u * 4096 * 9 / 4); // margins and large pages
    const auto greys = RandomGreys(640, 4, 9);
    ReferenceResult reference;
    // The test never calls FitPicture for the small size: the halftone run itself has to shrink
    // the matrices. 640 x 4 pixels need 5440 bytes at 17 bits each, well below the limit that
    // follows.
    EXPECT_EQ(MatrixRowsOfGreys(640, 4, [&](int x, int y) { return greys[y][x]; }), ReferenceRows(greys, reference));
    EXPECT_LT(Matrices.BlockBytes(), 64u * 1024);
}

TEST(MatrixHalftone, MatricesThatCannotGrowFailCleanly)
{
    // At 17 bits a pixel this size would need about 9.8 * 10^18 bytes. After the exception the
    // matrices must still be usable, which the ordinary run below proves.
    EXPECT_THROW(Matrices.FitPicture(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), EOutOfMemory);
    const auto greys = RandomGreys(31, 7, 5);
    ReferenceResult reference;
    EXPECT_EQ(MatrixRowsOfGreys(31, 7, [&](int x, int y) { return greys[y][x]; }), ReferenceRows(greys, reference));
}

// A source of another format is converted first and halftones as its 24-bit
// twin does.
TEST(MatrixHalftone, SourcesOfOtherFormatsAreConvertedFirst)
{
    const int width = 19, height = 11;
    // The values wrap at 256, so smooth slopes meet sudden drops: (18, 10) gives 524 % 256 = 12.
    auto index = [](int x, int y) { return static_cast<std::uint8_t>((x * 13 + y * 29) % 256); };

    TBitmap eightBit;
    eightBit.SetSize(width, height, TPixelFormat::pf8bit); // a grey colour table
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) eightBit.ScanLine(y)[x] = index(x, y);
    TPicture paletted;
    paletted.Assign(&eightBit);
    // Copies only the width bytes that hold pixels, so padding at the end of a row can't affect
    // the comparison.
    const std::vector<std::uint8_t> before = [&] {
        const TBitmap& b = *paletted.Bitmap();
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < height; ++y) bytes.insert(bytes.end(), b.ConstScanLine(y), b.ConstScanLine(y) + width);
        return bytes;
    }();

    TBitmap thirtyTwo;
    thirtyTwo.SetSize(width, height, TPixelFormat::pf32bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = thirtyTwo.ScanLine(y) + 4 * x;
            p[0] = p[1] = p[2] = index(x, y);
            p[3] = 0x5A; // ignored
        }
    TPicture quad;
    quad.Assign(&thirtyTwo);

    TPicture twin;
    // The grey colour table maps index i to (i, i, i), so the same values in 24 bits make an equal
    // picture.
    FillPicture(twin, width, height, [&](int x, int y) { return Bgr{index(x, y), index(x, y), index(x, y)}; });
    TPicture expected, fromPalette, fromQuad;
    ASSERT_TRUE(MatrixHalftone(twin, expected));
    ASSERT_TRUE(MatrixHalftone(paletted, fromPalette));
    ASSERT_TRUE(MatrixHalftone(quad, fromQuad));
    EXPECT_EQ(PixelBytes(fromPalette), PixelBytes(expected));
    EXPECT_EQ(PixelBytes(fromQuad), PixelBytes(expected));
    // The conversion must not happen in the caller's picture: it keeps its 8 bits a pixel and, as
    // checked below, its bytes.
    EXPECT_EQ(paletted.Bitmap()->BitsPerPixel(), 8);
    std::vector<std::uint8_t> after;
    for (int y = 0; y < height; ++y)
        after.insert(after.end(), paletted.Bitmap()->ConstScanLine(y), paletted.Bitmap()->ConstScanLine(y) + width);
    EXPECT_EQ(after, before);
}

} // namespace
