// The per-pixel difference map, the counts, and the halftones kept at one
// bit per pixel.
#include "CompareFixtures.h"

#include "compare/DifferenceMap.h"
#include "compare/ToneStatistics.h"

#include "halftone/GreyRule.h"

#include <gtest/gtest.h>

namespace {

TEST(DifferenceMapTest, EachPairOfDecisionsHasItsColor)
{
    const OneBitPicture matrix = BitsFromRows({"..##", "...."});
    const OneBitPicture pixelColor = BitsFromRows({".#.#", "...."});
    TBitmap map;
    DrawDifferenceMap(matrix, pixelColor, map);
    EXPECT_EQ(PixelAt(map, 0, 0), RgbBlack);
    EXPECT_EQ(PixelAt(map, 1, 0), OnlyPixelColorWhite);
    EXPECT_EQ(PixelAt(map, 2, 0), OnlyMatrixWhite);
    EXPECT_EQ(PixelAt(map, 3, 0), RgbWhite);
    const HalftoneComparison counts = CountDifferences(matrix, pixelColor);
    EXPECT_EQ(counts.matrixWhite, 2);
    EXPECT_EQ(counts.pixelWhite, 2);
    EXPECT_EQ(counts.differing, 2);
}

TEST(DifferenceMapTest, CountsAgreeWithThePictureOfTwoRealHalftones)
{
    // Widths that are no multiple of 8 leave padding bits in every row.
    const HalftonePair pair = HalftonesOfGreys(61, 37, [](int x, int y) { return (x * 9 + y * 5) % 256; });
    TBitmap map;
    DrawDifferenceMap(pair.matrix, pair.pixelColor, map);
    std::int64_t colored = 0, white = 0;
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            const Rgb color = PixelAt(map, x, y);
            colored += color == OnlyMatrixWhite || color == OnlyPixelColorWhite;
            white += color == RgbWhite || color == OnlyMatrixWhite;
        }
    }
    const HalftoneComparison counts = CountDifferences(pair.matrix, pair.pixelColor);
    EXPECT_GT(counts.differing, 0);
    EXPECT_EQ(counts.differing, colored);
    EXPECT_EQ(counts.matrixWhite, white);
}

TEST(OneBitPictureTest, KeepsEveryDecisionOfAResultAndGivesItBack)
{
    const HalftonePair pair = HalftonesOfGreys(29, 7, [](int x, int y) { return x * 8 + y; });
    TBitmap result;
    pair.matrix.ToBitmap24(result);
    EXPECT_EQ(PackHalftone(result), pair.matrix);

    TBitmap oneBit;
    pair.matrix.ToBitmap(oneBit);
    EXPECT_EQ(oneBit.BitsPerPixel(), 1);
    ASSERT_EQ(oneBit.ColorTable().size(), 2u);
    EXPECT_EQ(oneBit.ColorTable()[0], (TRGBQuad{0, 0, 0, 0}));
    EXPECT_EQ(oneBit.ColorTable()[1], (TRGBQuad{255, 255, 255, 0}));
    EXPECT_EQ(PackHalftone(oneBit), pair.matrix);
}

// A result packs pixel by pixel, white where its blue byte is not 0: rows of
// every width around the eight pixels a step takes, and a result of more
// than 16 MiB, which two threads pack, each half of its rows.
TEST(OneBitPictureTest, EveryPixelOfAResultPacksByItsBlueByte)
{
    const auto blueAt = [](int x, int y) -> std::uint8_t {
        const int v = (x * 7 + y * 13) % 5;
        return v == 0 ? 0 : v == 1 ? 1 : 255;
    };
    for (const auto& [width, height] :
         {std::pair{1, 3}, std::pair{8, 2}, std::pair{11, 2}, std::pair{77, 5}, std::pair{2403, 2400}}) {
        TBitmap result;
        result.SetSize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* const pixel = result.ScanLine(y) + 3 * x;
                pixel[0] = blueAt(x, y);
                pixel[1] = static_cast<std::uint8_t>(x); // green and red play no part
                pixel[2] = static_cast<std::uint8_t>(y);
            }
        const OneBitPicture bits = PackHalftone(result);
        bool same = true;
        for (int y = 0; y < height && same; ++y)
            for (int x = 0; x < width && same; ++x) same = bits.White(x, y) == (blueAt(x, y) != 0);
        EXPECT_TRUE(same) << width << "x" << height;
    }
}

TEST(ToneStatisticsTest, WhiteShareAndMeanGrey)
{
    EXPECT_DOUBLE_EQ(WhiteShare(BitsFromRows({"#...", "##.."})), 3.0 / 8);
    EXPECT_EQ(WhiteShare(OneBitPicture()), 0);
    TBitmap original;
    original.SetSize(2, 1);
    // Neutral (v, v, v) has grey value v - 1: 255 gives 254, 1 gives 0.
    std::uint8_t* row = original.ScanLine(0);
    std::fill(row, row + 3, 255);
    std::fill(row + 3, row + 6, 1);
    EXPECT_DOUBLE_EQ(MeanGreyShare(original), 254.0 / 2 / 255);
}

// Rows wide enough for the grey rule's vectors, in colour, and a picture of 8
// bits per pixel read through its (grey) colour table.
TEST(ToneStatisticsTest, MeanGreyOfWideRowsAndOfAPalettedPicture)
{
    TBitmap colour;
    colour.SetSize(37, 5);
    std::uint64_t sum = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            std::uint8_t* const p = colour.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 50);
            p[2] = static_cast<std::uint8_t>(255 - x);
            sum += GreyValue(p[2], p[1], p[0]);
        }
    EXPECT_DOUBLE_EQ(MeanGreyShare(colour), static_cast<double>(sum) / (37 * 5) / 255);

    TBitmap paletted;
    paletted.SetSize(40, 2, TPixelFormat::pf8bit); // index i is (i, i, i): grey i - 1, 0 for 0
    for (int x = 0; x < 40; ++x) {
        paletted.ScanLine(0)[x] = static_cast<std::uint8_t>(x);
        paletted.ScanLine(1)[x] = 200;
    }
    // Row 0: 0 + (0 + 1 + ... + 38); row 1: 40 x 199.
    EXPECT_DOUBLE_EQ(MeanGreyShare(paletted), (38.0 * 39 / 2 + 40 * 199) / 80 / 255);
}

} // namespace
