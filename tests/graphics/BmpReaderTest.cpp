// Reading BMP files: every header kind and bit depth, bit-field masks, the
// colour table, where the pixel data starts, and pixel data cut short.
#include "platform/graphics/bmp/BmpReader.h"
#include "platform/graphics/bmp/PixelCodec.h"
#include "tests/support/BmpFormats.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds small BMP files in memory from a BmpRecipe, reads them back with ReadBmp and checks the
// image that comes out. One parameterized suite compares size, depth, colour table, masks and
// stored bytes over a shared list of formats; another turns a single stored pixel into a colour
// through ReadPixelColor. The single tests after them deal with an oversized colour table, the
// start of the pixel data, files cut short, an empty file and large sizes. Expected bytes are
// packed top row first, since the image holds its rows that way whichever order the file used.
constexpr int W = 5; // odd, so that every depth has row padding
constexpr int H = 3;

std::uint32_t RawPattern(int x, int y, int bitsPerPixel)
{
    const std::uint32_t v = static_cast<std::uint32_t>(x * 0x9E3779B1u + y * 0x85EBCA77u + 0x1234567u);
    // A 32-bit value is returned whole because shifting 1u by 32 is undefined; at 4 bits the mask
    // is 16 - 1 = 15.
    return bitsPerPixel >= 32 ? v : v & ((1u << bitsPerPixel) - 1);
}

std::vector<std::array<std::uint8_t, 3>> Palette(int entries)
{
    // Entries are blue, green, red. The casts keep the low byte, so entry 200 is 200, 55 and 600 -
    // 512 = 88.
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(
            {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)});
    return palette;
}

std::vector<TRGBQuad> AsTable(const std::vector<std::array<std::uint8_t, 3>>& palette)
{
    std::vector<TRGBQuad> table;
    for (const auto& e : palette) table.push_back(TRGBQuad{e[0], e[1], e[2], 0});
    return table;
}

using FormatCase = BmpFormat;

class BmpFormats : public testing::TestWithParam<FormatCase> { };

TEST_P(BmpFormats, KeepsSizeBitDepthColorTableMasksAndStoredRows)
{
    const FormatCase c = GetParam();
    BmpRecipe recipe;
    recipe.headerSize = c.headerSize;
    recipe.width = W;
    recipe.height = c.topDown ? -H : H;
    recipe.bitsPerPixel = c.bitsPerPixel;
    recipe.compression = c.compression;
    if (c.bitsPerPixel <= 8) recipe.palette = Palette(1 << c.bitsPerPixel);
    const bool bitFields = c.compression != kBiRgb;
    if (bitFields)
        recipe.masks = c.bitsPerPixel == 16 ? BmpMasks{0xF800, 0x07E0, 0x001F, 0} : BmpMasks{0xFF0000, 0xFF00, 0xFF, 0};
    // The 565 masks already take all 16 bits, so only a 32-bit pixel has a byte left for alpha.
    if (c.compression == kBiAlphaBitfields) recipe.masks.alpha = c.bitsPerPixel == 16 ? 0 : 0xFF000000;
    const auto raw = [&](int x, int y) { return RawPattern(x, y, c.bitsPerPixel); };
    recipe.pixelData = PackRows(W, H, c.bitsPerPixel, raw, c.topDown);

    const auto image = ReadBmp(WriteBmp(recipe));

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, W);
    EXPECT_EQ(image->height, H);
    EXPECT_EQ(image->bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(image->colorTable, AsTable(recipe.palette));
    // Files without bit fields must come back with default-constructed masks, not with their
    // implied layout spelled out.
    const TBitMasks expectedMasks = bitFields
        ? TBitMasks{recipe.masks.red, recipe.masks.green, recipe.masks.blue, recipe.masks.alpha}
        : TBitMasks{};
    EXPECT_EQ(image->masks, expectedMasks);
    // Packed top-down even when the file is bottom-up, so the comparison also proves that the
    // reader turned the rows over. Whole rows are compared, with any padding.
    const auto topFirst = PackRows(W, H, c.bitsPerPixel, raw, true);
    ASSERT_EQ(std::vector<std::uint8_t>(image->bits.begin(), image->bits.end()), topFirst);
}

INSTANTIATE_TEST_SUITE_P(EveryHeaderAndDepth, BmpFormats, testing::ValuesIn(AllBmpFormats()),
                         [](const auto& info) { return NameOf(info.param); });

// What a stored pixel means: palette lookups and bit fields of any width and
// position, read back through the layer's pixel codec.
struct ColorCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    BmpRecipe recipe;
    std::uint32_t raw;
    // Red is the low byte and blue the high one: 0xFF0000 is pure blue, the reverse of the order
    // in a palette entry.
    TColor expected;
};

// Leaves width and height at the recipe's defaults; a test that needs another size sets it
// afterwards, and each one supplies its own pixel data.
BmpRecipe OnePixel(std::uint32_t headerSize, std::uint16_t bpp, std::uint32_t compression, BmpMasks masks = {},
                   std::vector<std::array<std::uint8_t, 3>> palette = {}, std::uint32_t colorsUsed = 0)
{
    BmpRecipe recipe;
    recipe.headerSize = headerSize;
    recipe.bitsPerPixel = bpp;
    recipe.compression = compression;
    recipe.masks = masks;
    recipe.palette = std::move(palette);
    recipe.colorsUsed = colorsUsed;
    return recipe;
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ColorCase.
// Failures then show the name instead of the struct's raw bytes.
void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << c.name;
}

class BmpColors : public testing::TestWithParam<ColorCase> { };

TEST_P(BmpColors, StoredPixelReadsAsItsColor)
{
    // A copy, because the parameter is const and the pixel data is packed into the recipe only
    // here.
    ColorCase c = GetParam();
    c.recipe.pixelData = PackRows(1, 1, c.recipe.bitsPerPixel, [&](int, int) { return c.raw; });
    const auto image = ReadBmp(WriteBmp(c.recipe));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ReadPixelColor(*image, 0, 0), c.expected);
}

const std::vector<std::array<std::uint8_t, 3>> kTwoColors{{0, 0, 255}, {255, 0, 0}};

// Narrow fields are scaled to 0..255 and rounded. In the 555 case 0x0200 is green 16 of 31, and 16
// * 255 / 31 = 131.6 gives 132, or 0x84; cutting off the fraction would give 0x83. In the
// odd-width case 0x1A5F splits into red 15 of 15, green 0xA5 and blue 1 of 3, hence 0xFF, 0xA5 and
// 0x55. The last two cases store the same pixel under the same masks, and only the compression
// decides whether those masks count.
INSTANTIATE_TEST_SUITE_P(
    PixelMeanings, BmpColors,
    testing::Values(
        ColorCase{"OneBitSecondEntry", OnePixel(40, 1, kBiRgb, {}, kTwoColors), 1, 0xFF0000},
        ColorCase{"CoreHeaderThreeByteEntries", OnePixel(12, 8, kBiRgb, {}, Palette(256)), 200,
                  88 | 55 << 8 | 200 << 16},
        ColorCase{"Os2HeaderFourByteEntries", OnePixel(16, 4, kBiRgb, {}, Palette(16)), 7, 21 | 248 << 8 | 7 << 16},
        ColorCase{"IndexBeyondShortTableIsBlack", OnePixel(40, 4, kBiRgb, {}, Palette(2), 2), 5, 0},
        ColorCase{"SixteenBitDefaultIs555Red", OnePixel(40, 16, kBiRgb), 0x7C00, 0x0000FF},
        ColorCase{"SixteenBitDefault555GreenRounds", OnePixel(40, 16, kBiRgb), 0x0200, 0x008400},
        ColorCase{"SixteenBit565Green", OnePixel(40, 16, kBiBitfields, {0xF800, 0x07E0, 0x001F}), 0x0020, 0x000400},
        ColorCase{"SixteenBitOddWidthsAndPositions", OnePixel(40, 16, kBiBitfields, {0x000F, 0x0FF0, 0x3000}), 0x1A5F,
                  0x55A5FF},
        ColorCase{"ThirtyTwoBitDefaultIgnoresFourthByte", OnePixel(40, 32, kBiRgb), 0xAA112233, 0x332211},
        ColorCase{"ThirtyTwoBitTenTenTen", OnePixel(40, 32, kBiBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF}),
                  (1023u << 20) | (512u << 10), 0x0080FF},
        ColorCase{"ThirtyTwoBitAlphaBitfieldsAfterHeader",
                  OnePixel(40, 32, kBiAlphaBitfields, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}), 0x11223344, 0x112233},
        ColorCase{"MasksInsideV5Header", OnePixel(124, 32, kBiBitfields, {0xFF, 0xFF00, 0xFF0000}), 0x00123456,
                  0x123456},
        ColorCase{"V5HeaderMasksIgnoredWithoutBitfields", OnePixel(124, 32, kBiRgb, {0xFF, 0xFF00, 0xFF0000}),
                  0x00123456, 0x563412}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::uint8_t> TopRowOf(const BitmapImage& image, std::size_t bytes)
{
    return {image.bits.begin(), image.bits.begin() + static_cast<std::ptrdiff_t>(bytes)};
}

TEST(BmpColorTable, ReadsAtMost256EntriesAndSkipsTheRest)
{
    BmpRecipe recipe = OnePixel(40, 8, kBiRgb, {}, Palette(256), 300);
    // Filler unlike the pixel: a reader that took the pixels to start after entry 256 would find 1
    // here instead of 255.
    for (int i = 256; i < 300; ++i) recipe.palette.push_back({1, 2, 3});
    recipe.dataOffset = 0; // pixels must then follow all 300 entries
    recipe.pixelData = {255, 0, 0, 0};
    const auto image = ReadBmp(WriteBmp(recipe));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->colorTable.size(), 256u);
    EXPECT_EQ(image->bits[0], 255);
}

TEST(BmpPixelDataStart, FollowsTheFileHeaderOffsetPastAGap)
{
    BmpRecipe recipe = OnePixel(40, 24, kBiRgb);
    // If the offset were ignored, the first pixel would read as 9, 9, 9.
    recipe.gap = {9, 9, 9, 9, 9, 9};
    recipe.pixelData = {1, 2, 3, 0};
    const auto image = ReadBmp(WriteBmp(recipe));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(TopRowOf(*image, 3), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(BmpPixelDataStart, UnusableOffsetFallsBackToRightAfterTheColorTable)
{
    for (const std::uint32_t offset : {0u, 20u, 1000u}) { // zero, inside the headers, beyond the file
        // The headers take 14 + 40 bytes and the table 4 * 4, so the pixels start at 70 and the
        // file ends at 74.
        BmpRecipe recipe = OnePixel(40, 8, kBiRgb, {}, Palette(4), 4);
        recipe.dataOffset = offset;
        recipe.pixelData = {3, 0, 0, 0};
        const auto image = ReadBmp(WriteBmp(recipe));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->bits[0], 3) << "offset " << offset;
    }
}

TEST(BmpCutShort, LoadsWhatIsThereAndLeavesMissingPixelsZero)
{
    const auto full = MakeBmp24(3, 3, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(20 + y), 30};
    });
    // Three pixels are 9 bytes, padded to 12; the headers are 14 + 40 bytes. The file is
    // bottom-up, so a cut at its end costs the top rows first.
    const std::size_t stride = 12, header = 54;
    auto cut = full;
    cut.resize(header + stride + 4); // the bottom row and the first pixel and a byte of the middle row
    const auto image = ReadBmp(cut);
    ASSERT_NE(image, nullptr);
    const auto fullImage = ReadBmp(full);
    // Bottom row (top-first row 2) complete.
    EXPECT_TRUE(
        std::equal(fullImage->bits.begin() + 2 * stride, fullImage->bits.end(), image->bits.begin() + 2 * stride));
    // Middle row: four bytes, then zeros.
    for (std::size_t i = 0; i < stride; ++i)
        EXPECT_EQ(image->bits[stride + i], i < 4 ? fullImage->bits[stride + i] : 0) << i;
    // Top row: nothing.
    for (std::size_t i = 0; i < stride; ++i) EXPECT_EQ(image->bits[i], 0);
}

TEST(BmpCutShort, NoPixelDataAtAllGivesAllZeroPicture)
{
    BmpRecipe recipe = OnePixel(40, 24, kBiRgb);
    recipe.width = 4;
    recipe.height = 2;
    const auto image = ReadBmp(WriteBmp(recipe));
    ASSERT_NE(image, nullptr);
    // Four 24-bit pixels make a 12-byte row, and two rows make 24 bytes.
    EXPECT_EQ(image->bits, PixelStorage(24, 0));
}

TEST(BmpEmptyFile, GivesNoImageAndNoFailure)
{
    // Null stands for an empty input only here; a file with headers but no pixels still gives a
    // picture, as the test before shows.
    EXPECT_EQ(ReadBmp({}), nullptr);
}

TEST(BmpLimits, LargestSidesAndPixelCountAreAccepted)
{
    for (const auto& [width, height] : {std::pair{65535, 1}, std::pair{1, -65535}, std::pair{16384, 8192}}) {
        // No pixel data is supplied, so the files stay tiny and only the declared size is tried.
        // One bit per pixel keeps the largest image, 16384 x 8192, at 16 MiB.
        BmpRecipe recipe = OnePixel(40, 1, kBiRgb, {}, Palette(2));
        recipe.width = width;
        recipe.height = height;
        const auto image = ReadBmp(WriteBmp(recipe));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, width);
        // A negative height only marks a top-down file; the image reports 65535, not -65535.
        EXPECT_EQ(image->height, std::abs(height));
    }
}

} // namespace
