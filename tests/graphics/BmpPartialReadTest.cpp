// Reading only what a picture needs: how many rows a short file lacked, the
// bytes taken from the file, every n-th row and column for a preview, and a
// read given up half way.
#include "platform/graphics/bmp/BmpReader.h"
#include "platform/graphics/bmp/BmpRle.h"
#include "platform/graphics/picture/Canvas.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A file in memory that counts what is read of it.
class CountingBytes final : public ByteSource {
public:
    explicit CountingBytes(const std::vector<std::uint8_t>& bytes)
        : bytes_(bytes)
    {
    }
    std::uint64_t Size() const override { return bytes_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const override
    {
        const std::size_t got = bytes_.ReadAt(offset, into, count);
        read += got;
        return got;
    }
    mutable std::uint64_t read = 0;

private:
    MemoryBytes bytes_;
};

std::array<std::uint8_t, 3> Pattern(int x, int y)
{
    return {static_cast<std::uint8_t>(x * 16 + y), static_cast<std::uint8_t>(y * 8), static_cast<std::uint8_t>(x ^ y)};
}

std::vector<std::array<std::uint8_t, 3>> Palette16()
{
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (int i = 0; i < 16; ++i) palette.push_back({static_cast<std::uint8_t>(10 + i), 20, 30});
    return palette;
}

BmpRecipe Rle8(int width, int height, std::vector<std::uint8_t> codes)
{
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.bitsPerPixel = 8;
    recipe.compression = kBiRle8;
    recipe.palette = Palette16();
    recipe.colorsUsed = 16;
    recipe.pixelData = std::move(codes);
    return recipe;
}

struct MissingRowsCase {
    const char* name;
    std::vector<std::uint8_t> file;
    int missing;
};

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> file, std::size_t size)
{
    file.resize(size);
    return file;
}

BmpRecipe HeaderOnly(int width, int height)
{
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    return recipe;
}

TEST(BmpMissingRows, CountsTheRowsThePixelDataWasTooShortFor)
{
    const auto full = MakeBmp24(3, 4, Pattern); // rows of 12 bytes (9 of pixels) after 54
    BmpRecipe topDown;
    topDown.width = 3;
    topDown.height = -4;
    topDown.pixelData = PackRows(
        3, 4, 24, [](int x, int y) { return static_cast<std::uint32_t>(x + y); }, true);
    const MissingRowsCase cases[] = {
        {"whole file", full, 0},
        {"only the padding of the last row missing", Cut(full, 54 + 3 * 12 + 9), 0},
        {"last row cut inside its pixels", Cut(full, 54 + 3 * 12 + 8), 1},
        {"two rows and a bit", Cut(full, 54 + 2 * 12 + 1), 2},
        {"no pixel data", WriteBmp(HeaderOnly(3, 4)), 4},
        {"top-down, one row", Cut(WriteBmp(topDown), 54 + 12), 3},
        {"codes ending with the end of the bitmap", WriteBmp(Rle8(4, 3, {4, 1, 0, 0, 4, 2, 0, 1})), 0},
        {"codes passing the top row", WriteBmp(Rle8(2, 2, {2, 1, 0, 0, 2, 1, 0, 0})), 0},
        {"codes ending after the first row", WriteBmp(Rle8(4, 3, {4, 1, 0, 0})), 2},
        {"codes ending inside the first row", WriteBmp(Rle8(4, 3, {2, 1})), 3},
    };
    for (const auto& c : cases) {
        const auto image = ReadBmp(c.file);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->missingRows, c.missing) << c.name;
    }
}

TEST(BmpBytesRead, StopAtThePixelDataTheHeaderDeclares)
{
    std::vector<std::uint8_t> padded = MakeBmp24(40, 30, Pattern);
    const std::size_t pictureBytes = padded.size();
    padded.resize(pictureBytes + (std::size_t{4} << 20), 0xEE); // 4 MiB that no row needs
    const CountingBytes file(padded);
    const auto image = ReadBmp(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->missingRows, 0);
    EXPECT_LE(file.read, MaxBmpHeadBytes + pictureBytes);
    EXPECT_EQ(image->bits, ReadBmp(MakeBmp24(40, 30, Pattern))->bits);
}

TEST(BmpBytesRead, RunLengthCodesStopWithTheEndOfTheBitmap)
{
    std::vector<std::uint8_t> padded = WriteBmp(Rle8(4, 2, {4, 3, 0, 0, 4, 5, 0, 1}));
    padded.resize(padded.size() + (std::size_t{4} << 20), 0x01); // runs that would paint
    const CountingBytes file(padded);
    const auto image = ReadBmp(file);
    ASSERT_NE(image, nullptr);
    EXPECT_LE(file.read, MaxBmpHeadBytes + RleCodes::BlockBytes);
    EXPECT_EQ(image->bits[0], 10 + 5); // top row: index 5
}

// Pixel (x, y) of a 32-bit image as blue, green, red.
std::array<std::uint8_t, 3> At(const BitmapImage& image, int x, int y)
{
    const std::uint8_t* p =
        image.bits.data() + static_cast<std::size_t>(y) * image.stride + 4 * static_cast<std::size_t>(x);
    return {p[0], p[1], p[2]};
}

TEST(BmpSampled, KeepsEveryNthRowAndColumnFromTheTopLeft)
{
    const auto image = ReadBmp(MemoryBytes(MakeBmp24(10, 7, Pattern)), BmpReadOptions{MaxBmpPixels, 3, nullptr});
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 4);
    ASSERT_EQ(image->height, 3);
    ASSERT_EQ(image->bitsPerPixel, 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*image, x, y), Pattern(3 * x, 3 * y)) << x << "," << y;
}

TEST(BmpSampled, RunLengthCodesToo)
{
    // 4 x 3, bottom row index 1, middle 2, top 3; every second row and column.
    const auto file = WriteBmp(Rle8(4, 3, {4, 1, 0, 0, 4, 2, 0, 0, 1, 3, 1, 4, 1, 3, 1, 4, 0, 1}));
    const auto image = ReadBmp(MemoryBytes(file), BmpReadOptions{MaxBmpPixels, 2, nullptr});
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 2);
    ASSERT_EQ(image->height, 2);
    const std::array<std::uint8_t, 3> index3{13, 20, 30}, index1{11, 20, 30};
    EXPECT_EQ(At(*image, 0, 0), index3);
    EXPECT_EQ(At(*image, 1, 0), index3);
    EXPECT_EQ(At(*image, 0, 1), index1);
}

TEST(BmpCancel, AReadWhoseFlagIsSetStopsWithLoadCancelled)
{
    const std::atomic<bool> cancel{true};
    const auto plain = MakeBmp24(8, 8, Pattern);
    const auto rle = WriteBmp(Rle8(4, 3, {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 1}));
    for (const auto* file : {&plain, &rle}) {
        EXPECT_THROW(ReadBmp(MemoryBytes(*file), BmpReadOptions{MaxBmpPixels, 1, &cancel}), LoadCancelled);
        EXPECT_THROW(ReadBmp(MemoryBytes(*file), BmpReadOptions{MaxBmpPixels, 2, &cancel}), LoadCancelled);
    }
}

// An 8-bit picture whose colour 0 is not black, cut short after rows of it.
std::vector<std::uint8_t> ShortPaletted(int width, int height, int storedRows, bool topDown)
{
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = topDown ? -height : height;
    recipe.bitsPerPixel = 8;
    recipe.palette = {{1, 2, 3}, {40, 50, 60}, {70, 80, 90}};
    recipe.colorsUsed = 3;
    recipe.pixelData = PackRows(
        width, height, 8, [](int x, int y) { return static_cast<std::uint32_t>(1 + (x + y) % 2); }, topDown);
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    recipe.pixelData.resize(stride * static_cast<std::size_t>(storedRows));
    return WriteBmp(recipe);
}

TEST(BmpUnwrittenRows, AreTheRowsTheFileNeverReachedAtTheTopOrBottom)
{
    const auto bottomUp = ReadBmp(ShortPaletted(5, 6, 2, false));
    EXPECT_EQ(bottomUp->unwrittenFrom, 0);
    EXPECT_EQ(bottomUp->unwrittenTo, 4);
    const auto topDown = ReadBmp(ShortPaletted(5, 6, 2, true));
    EXPECT_EQ(topDown->unwrittenFrom, 2);
    EXPECT_EQ(topDown->unwrittenTo, 6);
    auto cutInARow = ShortPaletted(5, 6, 6, false);
    cutInARow.resize(cutInARow.size() - 8 * 4 - 4); // four rows of 8 bytes and a pixel of another gone
    const auto partly = ReadBmp(cutInARow);
    EXPECT_EQ(partly->missingRows, 5);
    EXPECT_EQ(partly->unwrittenTo - partly->unwrittenFrom, 4); // the row read in part was written
    EXPECT_EQ(ReadBmp(ShortPaletted(5, 6, 6, false))->unwrittenTo, 0);
}

// Only the top rows, for a look at one pixel: their pixels as a whole read
// gives them, the file's bytes of no other row taken, the rows below zeros
// that nothing wrote, and the rows the file lacks counted over the whole.
TEST(BmpTopRows, AreReadAloneAsAWholeReadReadsThem)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int topRows;
    };
    BmpRecipe topDown;
    topDown.width = 40;
    topDown.height = -30;
    topDown.pixelData = PackRows(
        40, 30, 24, [](int x, int y) { return static_cast<std::uint32_t>(x * 5 + y * 77); }, true);
    const std::vector<std::uint8_t> bottomUp = MakeBmp24(40, 30, Pattern); // rows of 120 bytes after 54
    const Case cases[] = {
        {"bottom-up, the top row", bottomUp, 1},
        {"bottom-up, ten rows", bottomUp, 10},
        {"top-down, seven rows", WriteBmp(topDown), 7},
        {"bottom-up, cut short: its top rows lacking", Cut(bottomUp, 54 + 25 * 120 + 7), 3},
        {"top-down, cut short below the rows read", Cut(WriteBmp(topDown), 54 + 20 * 120), 7},
    };
    for (const Case& c : cases) {
        const auto whole = ReadBmp(c.file);
        const CountingBytes counted(c.file);
        BmpReadOptions options;
        options.topRows = c.topRows;
        const auto top = ReadBmp(counted, options);
        ASSERT_NE(top, nullptr) << c.name;
        const std::size_t topBytes = whole->stride * static_cast<std::size_t>(c.topRows);
        EXPECT_TRUE(std::equal(whole->bits.begin(), whole->bits.begin() + topBytes, top->bits.begin())) << c.name;
        EXPECT_TRUE(std::all_of(top->bits.begin() + topBytes, top->bits.end(), [](auto b) { return b == 0; }))
            << c.name;
        EXPECT_LE(counted.read, MaxBmpHeadBytes + topBytes) << c.name;
        EXPECT_EQ(top->unwrittenFrom, c.topRows) << c.name;
        EXPECT_EQ(top->unwrittenTo, 30) << c.name;
        EXPECT_EQ(top->missingRows, whole->missingRows) << c.name;
    }
    EXPECT_EQ(ReadBmp(Cut(bottomUp, 54 + 25 * 120 + 7))->missingRows, 5);
}

// A picture of more than 16 MiB of pixel data is read by two threads, each
// half of the rows: every row lands in its place, and a cut in the second
// half is counted as in the first.
TEST(BmpLargeRead, TwoThreadsReadEveryRowIntoItsPlace)
{
    constexpr int side = 2400; // rows of 7,200 bytes: 17.3 MB
    const auto colour = [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                           static_cast<std::uint8_t>((x * 7) ^ (y * 3))};
    };
    const std::vector<std::uint8_t> file = MakeBmp24(side, side, colour);
    for (const std::size_t cut : {std::size_t{0}, std::size_t{7200} * 100 + 5, std::size_t{7200} * 2000}) {
        const auto image = ReadBmp(Cut(file, file.size() - cut));
        ASSERT_NE(image, nullptr);
        // A bottom-up file cut short lacks its top rows.
        const int missing = static_cast<int>((cut + 7199) / 7200);
        EXPECT_EQ(image->missingRows, missing) << cut;
        bool same = true;
        for (int y = missing; y < side && same; ++y)
            for (int x = 0; x < side && same; ++x) {
                const std::uint8_t* const p = image->bits.data() + static_cast<std::size_t>(y) * image->stride + 3 * x;
                same = std::array<std::uint8_t, 3>{p[0], p[1], p[2]} == colour(x, y);
            }
        EXPECT_TRUE(same) << cut;
    }
}

// The 24-bit conversion of image made by reading every pixel.
std::vector<std::array<std::uint8_t, 3>> ConvertedByReadingEveryPixel(const std::vector<std::uint8_t>& file)
{
    TBitmap bitmap;
    bitmap.LoadFromBytes(file);
    bitmap.ScanLine(0); // a row handed out for writing: every row is read from now on
    bitmap.ConvertTo24Bit();
    std::vector<std::array<std::uint8_t, 3>> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint8_t* p = bitmap.ConstScanLine(y) + 3 * x;
            pixels.push_back({p[0], p[1], p[2]});
        }
    return pixels;
}

TEST(BmpUnwrittenRows, ConvertToTheZeroPixelsColorWithoutBeingRead)
{
    for (const bool topDown : {false, true}) {
        const auto file = ShortPaletted(5, 6, 2, topDown);
        TBitmap bitmap;
        bitmap.LoadFromBytes(file);
        bitmap.ConvertTo24Bit();
        std::vector<std::array<std::uint8_t, 3>> pixels;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 5; ++x) {
                const std::uint8_t* p = bitmap.ConstScanLine(y) + 3 * x;
                pixels.push_back({p[0], p[1], p[2]});
            }
        EXPECT_EQ(pixels, ConvertedByReadingEveryPixel(file)) << (topDown ? "top-down" : "bottom-up");
        EXPECT_EQ(pixels.front(),
                  (std::array<std::uint8_t, 3>{topDown ? std::uint8_t{40} : std::uint8_t{1},
                                               topDown ? std::uint8_t{50} : std::uint8_t{2},
                                               topDown ? std::uint8_t{60} : std::uint8_t{3}}));
    }
}

TEST(BmpUnwrittenRows, APixelWrittenIntoOneIsConvertedAsWritten)
{
    TBitmap bitmap;
    bitmap.LoadFromBytes(ShortPaletted(5, 6, 2, false)); // rows 0 to 3 unwritten
    bitmap.Canvas()->Pixels[2][1] = 0x5A4632;            // the table's nearest: index 2 (90, 80, 70 as RGB)
    bitmap.ConvertTo24Bit();
    const std::uint8_t* p = bitmap.ConstScanLine(1) + 3 * 2;
    EXPECT_EQ((std::array<std::uint8_t, 3>{p[0], p[1], p[2]}), (std::array<std::uint8_t, 3>{70, 80, 90}));
}

} // namespace
