#include "HalftoneFixtures.h"

#include "halftone/GreyPass.h"
#include "halftone/HalftoneFrame.h"
#include "halftone/HalftoneState.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorDiffusion.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/Wraps.h"

#include "platform/graphics/picture/Canvas.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The counting seam: a bitmap whose canvas counts every canvas request and
// every pixel read and write, and passes each on to a real TBitmap's canvas.
class CountingBitmap {
public:
    explicit CountingBitmap(TBitmap& bitmap)
        : bitmap_(bitmap)
        , canvas_(*this)
    {
    }

    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }

    class Canvas_;
    Canvas_* Canvas()
    {
        ++canvasRequests;
        return &canvas_;
    }

    class Canvas_ {
    public:
        explicit Canvas_(CountingBitmap& owner)
            : Pixels{&owner}
        {
        }

        class Ref {
        public:
            Ref(CountingBitmap& owner, int x, int y)
                : owner_(owner)
                , x_(x)
                , y_(y)
            {
            }
            operator TColor() const
            {
                ++owner_.reads;
                if (!owner_.Inside(x_, y_)) ++owner_.readsOutside;
                return owner_.bitmap_.Canvas()->Pixels[x_][y_];
            }
            Ref& operator=(TColor value)
            {
                ++owner_.writes;
                if (!owner_.Inside(x_, y_)) ++owner_.writesOutside;
                owner_.written.push_back(value);
                owner_.bitmap_.Canvas()->Pixels[x_][y_] = value;
                return *this;
            }

        private:
            CountingBitmap& owner_;
            int x_, y_;
        };
        struct Column {
            CountingBitmap* owner;
            int x;
            Ref operator[](int y) const { return Ref(*owner, x, y); }
        };
        struct Property {
            CountingBitmap* owner;
            Column operator[](int x) const { return Column{owner, x}; }
        };
        const Property Pixels;
    };

    long canvasRequests = 0, reads = 0, writes = 0, readsOutside = 0, writesOutside = 0;
    std::vector<TColor> written;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

    TBitmap& bitmap_;
    Canvas_ canvas_;
};

std::vector<std::string> RowsOfGreys(bool (*command)(TPicture&, TPicture&), int width, int height,
                                     const std::function<int(int, int)>& greyAt)
{
    TPicture source, result;
    FillWithGreys(source, width, height, greyAt);
    EXPECT_TRUE(command(source, result));
    return BlackWhiteRows(result);
}

std::vector<std::string> PixelRowsOfGreys(int width, int height, const std::function<int(int, int)>& greyAt)
{
    return RowsOfGreys(PixelColorHalftone, width, height, greyAt);
}

std::vector<std::string> MatrixRowsOfGreys(int width, int height, const std::function<int(int, int)>& greyAt)
{
    return RowsOfGreys(MatrixHalftone, width, height, greyAt);
}

// A 24-bit bitmap holding these packed colours exactly (as after a grey pass
// or a few shares), for running the diffusion pass on its own.
void SetColors(TBitmap& bitmap, int width, int height, const std::function<TColor(int, int)>& colorAt)
{
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.Canvas()->Pixels[x][y] = colorAt(x, y);
}

TEST(PixelColorHalftone, DecidesOnTheRedByteAlone)
{
    struct Case {
        TColor color;
        TColor decided;
        int error;
    };
    const Case cases[] = {
        {0x000080, clBlack, 128}, {0x000081, clWhite, -126}, {0x0000FF, clWhite, 0},  {0x000000, clBlack, 0},
        {0xFEFF7E, clBlack, 126}, {0x0101FF, clWhite, 0},    {0xC8C80A, clBlack, 10}, {0x000A81, clWhite, -126},
    };
    for (const Case& c : cases) {
        TBitmap bitmap;
        SetColors(bitmap, 1, 1, [&](int, int) { return c.color; });
        DiffuseOnPixelColors(bitmap);
        EXPECT_EQ(static_cast<TColor>(bitmap.Canvas()->Pixels[0][0]), c.decided) << std::hex << c.color;
        EXPECT_EQ(QuantError, c.error) << std::hex << c.color;
    }
}

TEST(PixelColorHalftone, OnePixelIsWhiteExactlyAboveGrey128)
{
    for (int grey : {0, 1, 127, 128, 129, 200, 254})
        EXPECT_EQ(PixelRowsOfGreys(1, 1, [&](int, int) { return grey; }),
                  std::vector<std::string>{grey > 128 ? "W" : "B"})
            << grey;
}

// Case 5: the right share borrows from green and a dark pixel turns white.
// Case 6: it carries into green and a light pixel turns black.
TEST(PixelColorHalftone, BorrowAndCarryAcrossTheRedByte)
{
    struct Case {
        int greys[2];
        std::string pixelColor, matrix;
        TColor secondAfterShare; // the second pixel's colour as its decision sees it
        int lastError, matrixLastError;
    };
    const Case cases[] = {
        {{129, 10}, "WW", "WB", 10 << 16 | 9 << 8 | 210, -45, -45},
        {{128, 200}, "BB", "BW", 200 << 16 | 201 << 8 | 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto greyAt = [&](int x, int) { return c.greys[x]; };
        EXPECT_EQ(PixelRowsOfGreys(2, 1, greyAt), std::vector<std::string>{c.pixelColor});
        EXPECT_EQ(QuantError, c.lastError);
        EXPECT_EQ(MatrixRowsOfGreys(2, 1, greyAt), std::vector<std::string>{c.matrix});
        EXPECT_EQ(QuantError, c.matrixLastError);

        TBitmap bitmap;
        SetColors(bitmap, 2, 1, [&](int x, int) { return c.greys[x] * 0x010101; });
        CountingBitmap counting(bitmap);
        DiffuseOnPixelColors(counting);
        EXPECT_EQ(counting.written[1], c.secondAfterShare); // the first right share
    }
}

// Each pixel's error is QuantError after the pass over the row cut after it,
// since no share goes left.
std::vector<int> RowErrors(bool (*command)(TPicture&, TPicture&), const std::vector<int>& greys)
{
    std::vector<int> errors;
    for (std::size_t n = 1; n <= greys.size(); ++n) {
        TPicture source, result;
        FillWithGreys(source, static_cast<int>(n), 1, [&](int x, int) { return greys[x]; });
        command(source, result);
        errors.push_back(QuantError);
    }
    return errors;
}

TEST(PixelColorHalftone, RowOfEightWithItsErrors)
{
    const std::vector<int> greys{200, 10, 10, 10, 10, 10, 10, 10};
    const std::vector<int> errors{-55, -14, 3, 11, 14, 16, 17, 17};
    EXPECT_EQ(PixelRowsOfGreys(8, 1, [&](int x, int) { return greys[x]; }), std::vector<std::string>{"WWBBBBBB"});
    EXPECT_EQ(RowErrors(PixelColorHalftone, greys), errors);
    EXPECT_EQ(MatrixRowsOfGreys(8, 1, [&](int x, int) { return greys[x]; }), std::vector<std::string>{"WBBBBBBB"});
    EXPECT_EQ(RowErrors(MatrixHalftone, greys), errors);
}

TEST(PixelColorHalftone, LightBandOverADarkBandGainsWhite)
{
    auto greyAt = [](int, int y) { return y < 2 ? 230 : 12; };
    EXPECT_EQ(PixelRowsOfGreys(8, 4, greyAt),
              (std::vector<std::string>{"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "BWWWWWWW"}));
    EXPECT_EQ(MatrixRowsOfGreys(8, 4, greyAt),
              (std::vector<std::string>{"WWWWWWWW", "WWWWWWWW", "BBBBBBBB", "BBBBBBBB"}));
}

// The white counts of both commands side by side.
TEST(PixelColorHalftone, UniformAreasOf32By32)
{
    struct Case {
        int grey;
        long pixelColorWhite, matrixWhite;
    };
    const Case cases[] = {{5, 7, 3},       {10, 49, 24},    {20, 79, 66},    {40, 150, 144},  {100, 391, 391},
                          {128, 509, 509}, {190, 750, 762}, {235, 912, 946}, {245, 977, 985}, {250, 996, 1007}};
    for (const Case& c : cases) {
        auto greyAt = [&](int, int) { return c.grey; };
        EXPECT_EQ(CountOf(PixelRowsOfGreys(32, 32, greyAt), 'W'), c.pixelColorWhite) << "grey " << c.grey;
        EXPECT_EQ(CountOf(MatrixRowsOfGreys(32, 32, greyAt), 'W'), c.matrixWhite) << "grey " << c.grey;
    }
}

TEST(PixelColorHalftone, AgreesWithTheMatrixCommandAtMiddleGreys)
{
    for (int grey : {100, 127, 128, 129, 150, 160}) {
        auto greyAt = [&](int, int) { return grey; };
        EXPECT_EQ(PixelRowsOfGreys(32, 32, greyAt), MatrixRowsOfGreys(32, 32, greyAt)) << "grey " << grey;
    }
}

// A negative share reaches the accessor, which takes it for a system colour
// with no entry and stores black; the pixel goes on from 0.
TEST(PixelColorHalftone, NegativeShareIsStoredAsBlack)
{
    TBitmap bitmap;
    SetColors(bitmap, 2, 1, [](int x, int) { return x == 0 ? 200 * 0x010101 : 0; });
    CountingBitmap counting(bitmap);
    DiffuseOnPixelColors(counting);
    EXPECT_EQ(counting.written[1], -24);
    EXPECT_EQ(QuantError, 0);
    EXPECT_EQ(static_cast<TColor>(bitmap.Canvas()->Pixels[1][0]), clBlack);
    EXPECT_EQ(PixelRowsOfGreys(2, 1, [](int x, int) { return x == 0 ? 200 : 0; }), std::vector<std::string>{"WB"});
}

TEST(PixelColorHalftone, EveryAccessGoesThroughAFreshCanvasRequest)
{
    TBitmap bitmap;
    SetColors(bitmap, 3, 2, [](int x, int y) { return (40 + 60 * x + 30 * y) * 0x010101; });
    const TColor before = bitmap.Canvas()->Pixels[0][0];
    ASSERT_EQ(before, 40 * 0x010101);
    CountingBitmap counting(bitmap);
    DiffuseOnPixelColors(counting);
    EXPECT_EQ(counting.reads, 34);
    EXPECT_EQ(counting.writes, 28);
    EXPECT_EQ(counting.canvasRequests, 34 + 28);
    // Right and lower-right shares of column 2, every lower share of row 1.
    EXPECT_EQ(counting.readsOutside, 11);
    EXPECT_EQ(counting.writesOutside, 11);
}

// The bytes after a row's last pixel belong to no pixel: neither the shares
// aimed at column Width nor any pass may touch them.
TEST(PixelColorHalftone, RowPaddingIsNeverTouched)
{
    for (bool (*command)(TPicture&, TPicture&) : {PixelColorHalftone, MatrixHalftone}) {
        TBitmap bitmap;
        bitmap.SetSize(3, 2); // 9 bytes of pixels, 3 of padding per row
        for (int y = 0; y < 2; ++y) {
            std::uint8_t* row = bitmap.ScanLine(y);
            for (int i = 0; i < 9; ++i) row[i] = static_cast<std::uint8_t>(100 + 20 * y + i);
            row[9] = row[10] = row[11] = 0xA5;
        }
        TPicture source, result;
        source.Assign(&bitmap);
        ASSERT_TRUE(command(source, result));
        for (int y = 0; y < 2; ++y) {
            const std::uint8_t* row = result.Bitmap()->ConstScanLine(y);
            EXPECT_EQ(row[9], 0xA5);
            EXPECT_EQ(row[10], 0xA5);
            EXPECT_EQ(row[11], 0xA5);
        }
    }
}

// The command as its frame first ran it: the grey pass, then every pixel
// access of the diffusion through a freshly requested canvas. The command's
// own steps (bands of 16-bit cells, each decision written once) must leave
// every byte as this does.
void StepsThroughTheCanvas(TBitmap& working)
{
    GreyPass(working);
    DiffuseOnPixelColors(working);
}

bool PixelColorHalftoneThroughTheCanvas(TPicture& source, TPicture& result)
{
    return RunHalftoneFrame(source, result, StepsThroughTheCanvas, nullptr);
}

// Every byte of every stored row, the padding after the last pixel included.
std::vector<std::uint8_t> StoredBytes(TPicture& picture)
{
    TBitmap& bitmap = *picture.Bitmap();
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ConstScanLine(y);
        bytes.insert(bytes.end(), row, row + bitmap.RowBytes());
    }
    return bytes;
}

// Black areas beside light ones, dark beside light, with noise: greys that
// carry, borrow and go negative, in rows and columns around the band edges.
void FillWithWrappingGreys(TPicture& picture, int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    FillWithGreys(picture, width, height, [&](int x, int y) {
        const int block = (x / 7 + 3 * (y / 5) + static_cast<int>(seed)) % 5;
        const int base = block == 0 ? 0 : block == 1 ? 14 : block == 2 ? 236 : block == 3 ? 128 : 60;
        return base == 0 ? 0 : std::clamp(base + noise(random), 0, 254);
    });
}

struct CommandRun {
    std::vector<std::uint8_t> bytes;
    int lastError = 0;
    bool currentRowIsTheLastRow = false;
    std::shared_ptr<const OneBitPicture> packed; // what the result says it packs to
};

// The pixels of a black-and-white 24-bit picture packed (white: 255).
OneBitPicture PackedFromStoredBytes(const std::vector<std::uint8_t>& bytes, int width, int height)
{
    const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    OneBitPicture packed(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            packed.SetWhite(x, y, bytes[static_cast<std::size_t>(y) * stride + 3 * static_cast<std::size_t>(x)] == 255);
    return packed;
}

// Runs command on a picture of its own, made by fill (one that takes its
// source works on those very pixels).
CommandRun RunCommand(bool (*command)(TPicture&, TPicture&), const std::function<void(TPicture&)>& fill)
{
    TPicture source, result;
    fill(source);
    QuantError = 999;
    CurrentRow = nullptr;
    EXPECT_TRUE(command(source, result));
    const TBitmap& bitmap = *result.Bitmap();
    return {StoredBytes(result), QuantError, CurrentRow == bitmap.ConstScanLine(bitmap.Height() - 1),
            bitmap.BlackAndWhite()};
}

TEST(PixelColorHalftone, BandsLeaveEveryByteAsTheCanvasPassDoes)
{
    const std::pair<int, int> sizes[] = {{1, 1},   {2, 1},   {1, 40},  {3, 2},   {17, 31},   {16, 32},
                                         {15, 33}, {63, 95}, {64, 96}, {65, 97}, {200, 130}, {333, 257}};
    WrapCounts seen;
    unsigned seed = 1;
    for (const auto& [width, height] : sizes) {
        const auto fill = [&, seed = seed++](TPicture& picture) {
            FillWithWrappingGreys(picture, width, height, seed);
        };
        const CommandRun canvas = RunCommand(PixelColorHalftoneThroughTheCanvas, fill);
        const CommandRun bands = RunCommand(PixelColorHalftone, fill);
        const CommandRun handedOver = RunCommand(PixelColorHalftoneTakingSource, fill);
        EXPECT_EQ(bands.bytes, canvas.bytes) << width << "x" << height;
        EXPECT_EQ(bands.lastError, canvas.lastError) << width << "x" << height;
        EXPECT_TRUE(canvas.currentRowIsTheLastRow && bands.currentRowIsTheLastRow) << width << "x" << height;
        EXPECT_EQ(handedOver.bytes, canvas.bytes) << width << "x" << height;
        // Both commands leave their results packed too, as their pixels pack.
        const OneBitPicture packed = PackedFromStoredBytes(canvas.bytes, width, height);
        ASSERT_NE(bands.packed, nullptr);
        EXPECT_EQ(*bands.packed, packed) << width << "x" << height;
        const CommandRun matrix = RunCommand(MatrixHalftone, fill);
        ASSERT_NE(matrix.packed, nullptr);
        EXPECT_EQ(*matrix.packed, PackedFromStoredBytes(matrix.bytes, width, height)) << width << "x" << height;
        TPicture source;
        fill(source);
        const WrapCounts counts = ObserveWraps(*source.Bitmap()).counts;
        seen.carried += counts.carried;
        seen.borrowed += counts.borrowed;
        seen.negative += counts.negative;
    }
    // The pictures reach every kind of overrun.
    EXPECT_GT(seen.carried, 100);
    EXPECT_GT(seen.borrowed, 100);
    EXPECT_GT(seen.negative, 100);
}

// The cells store a negative sum as black, as the accessor does with every
// value a share can make below 0 (a system colour without an entry).
TEST(PixelColorHalftone, EveryNegativeShareValueIsStoredAsBlack)
{
    for (TColor v = -56; v < 0; ++v) EXPECT_EQ(ColorToRGB(v) & 0xFFFFFF, 0) << v;
}

} // namespace
