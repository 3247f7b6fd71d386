// Run-length-encoded files: decoded into 32 bits per pixel, every escape,
// skipped pixels 0, nothing painted outside the picture.
#include "platform/graphics/bmp/BmpReader.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds hand-written RLE8 and RLE4 code streams through WriteBmp and ReadBmp and compares every
// pixel with a grid of palette indices. Each case lists its codes in file order, which starts at
// the bottom row, while its grid is written top row first, so the two read in opposite directions.
// One test body serves both depths and turns each index into the four bytes the decoded image
// should hold.
constexpr int Skipped = -1;

// Palette entry i is blue 10 + i, green 20 + i, red 30 + i, so that index 0
// is told apart from a skipped pixel.
std::vector<std::array<std::uint8_t, 3>> RlePalette(int entries)
{
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(
            {static_cast<std::uint8_t>(10 + i), static_cast<std::uint8_t>(20 + i), static_cast<std::uint8_t>(30 + i)});
    return palette;
}

struct RleCase {
    const char* name;
    std::uint16_t bitsPerPixel;
    int width, height;
    std::vector<std::uint8_t> codes;
    // Needs exactly height rows of width entries, as the test indexes it without a bounds check.
    std::vector<std::vector<int>> expected; // palette index per pixel, top row first
    // Cases may shrink the table to try indices that lie past its end.
    int paletteEntries = 16;
};

void PrintTo(const RleCase& c, std::ostream* os)
{
    *os << c.name;
}

class BmpRle : public testing::TestWithParam<RleCase> { };

TEST_P(BmpRle, DecodesToExpectedPixels)
{
    const RleCase& c = GetParam();
    BmpRecipe recipe;
    recipe.width = c.width;
    recipe.height = c.height;
    recipe.bitsPerPixel = c.bitsPerPixel;
    recipe.compression = c.bitsPerPixel == 8 ? kBiRle8 : kBiRle4;
    recipe.palette = RlePalette(c.paletteEntries);
    // Declares the short table; a count of 0 would mean the full 256 or 16 entries for the depth.
    recipe.colorsUsed = static_cast<std::uint32_t>(c.paletteEntries);
    recipe.pixelData = c.codes;

    const auto image = ReadBmp(WriteBmp(recipe));

    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->bitsPerPixel, 32);
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    // The colours are already resolved into the 32-bit pixels, so no table is left to look up.
    EXPECT_TRUE(image->colorTable.empty());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int index = c.expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const std::uint8_t* p =
                image->bits.data() + static_cast<std::size_t>(y) * image->stride + 4 * static_cast<std::size_t>(x);
            const std::array<std::uint8_t, 4> got{p[0], p[1], p[2], p[3]};
            // Skipped pixels and indices past the table both come out as four zero bytes. With 4
            // entries, index 9 is expected black, whereas index 0 would be 10, 20, 30.
            const bool known = index != Skipped && index < c.paletteEntries;
            const std::array<std::uint8_t, 4> want = known
                ? std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(10 + index),
                                              static_cast<std::uint8_t>(20 + index),
                                              static_cast<std::uint8_t>(30 + index), 0}
                : std::array<std::uint8_t, 4>{0, 0, 0, 0};
            EXPECT_EQ(got, want) << "pixel (" << x << ", " << y << ")";
        }
}

constexpr int _ = Skipped;

// A pair is a count and an index; a count of 0 starts an escape: 0 ends the line, 1 ends the
// bitmap, 2 moves by the next two bytes, and 3 or more copies that many indices, padded to an even
// byte count. In DeltaSkipsPixels, 1, 5 paints the bottom left pixel and leaves x at 1; 0, 2, 2, 1
// moves two right and one up, so 1, 6 lands at x = 3 in the middle row.
INSTANTIATE_TEST_SUITE_P(
    Rle8, BmpRle,
    testing::Values(
        RleCase{"RunsAndEndOfLine",
                8,
                4,
                3,
                {4, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 1},
                {{3, 3, 3, _}, {2, 2, _, _}, {1, 1, 1, 1}}},
        RleCase{
            "DeltaSkipsPixels", 8, 4, 3, {1, 5, 0, 2, 2, 1, 1, 6, 0, 1}, {{_, _, _, _}, {_, _, _, 6}, {5, _, _, _}}},
        RleCase{"AbsoluteOddLengthIsPaddedToAWord",
                8,
                4,
                2,
                {0, 3, 7, 8, 9, 0, 1, 10, 0, 1},
                {{_, _, _, _}, {7, 8, 9, 10}}},
        RleCase{"AbsoluteEvenLengthHasNoPadding",
                8,
                4,
                2,
                {0, 4, 1, 2, 3, 4, 0, 0, 1, 5, 0, 1},
                {{5, _, _, _}, {1, 2, 3, 4}}},
        RleCase{"RunPastTheRightEdgeIsClippedNotWrapped", 8, 4, 2, {6, 2, 0, 1}, {{_, _, _, _}, {2, 2, 2, 2}}},
        RleCase{"AbsoluteRunPastTheRightEdgeIsClipped", 8, 2, 2, {0, 4, 1, 2, 3, 4, 1, 5, 0, 1}, {{_, _}, {1, 2}}},
        RleCase{"EndOfBitmapStopsEarly", 8, 4, 2, {1, 1, 0, 1, 1, 2}, {{_, _, _, _}, {1, _, _, _}}},
        RleCase{"CodesCutShortWithoutEndOfBitmap", 8, 4, 2, {2, 3, 0}, {{_, _, _, _}, {3, 3, _, _}}},
        RleCase{"AbsoluteRunCutShort", 8, 4, 2, {0, 5, 1, 2}, {{_, _, _, _}, {1, 2, _, _}}},
        RleCase{"DeltaAboveTheTopStopsPainting", 8, 2, 2, {0, 2, 0, 5, 1, 1, 0, 0, 1, 1}, {{_, _}, {_, _}}},
        RleCase{"MoreLinesThanThePictureAreDropped", 8, 2, 1, {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 1}, {{1, _}}},
        RleCase{"IndexBeyondTheTableIsBlack", 8, 2, 1, {2, 9, 0, 1}, {{9, 9}}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts are in pixels, not bytes, and the high nibble comes first: 5, 0x12 paints 1, 2, 1, 2, 1.
// Padding goes by the bytes: five literal pixels fill 3 bytes and need one more, while three fill
// 2 and need none, the unused low nibble being ignored.
INSTANTIATE_TEST_SUITE_P(
    Rle4, BmpRle,
    testing::Values(RleCase{"RunsAlternateHighAndLowNibble",
                            4,
                            5,
                            2,
                            {5, 0x12, 0, 0, 3, 0x34, 0, 1},
                            {{3, 4, 3, _, _}, {1, 2, 1, 2, 1}}},
                    RleCase{"AbsoluteOddByteCountIsPaddedToAWord",
                            4,
                            5,
                            2,
                            {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0x70, 0, 1},
                            {{7, _, _, _, _}, {1, 2, 3, 4, 5}}},
                    RleCase{"AbsoluteEvenByteCountHasNoPadding",
                            4,
                            5,
                            2,
                            {0, 3, 0x12, 0x30, 1, 0x40, 0, 1},
                            {{_, _, _, _, _}, {1, 2, 3, 4, _}}},
                    RleCase{
                        "DeltaAndEndOfLine", 4, 5, 2, {0, 2, 1, 1, 2, 0x56, 0, 1}, {{_, 5, 6, _, _}, {_, _, _, _, _}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
