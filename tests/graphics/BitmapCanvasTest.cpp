// Bitmaps: shared storage after Assign, copied on the first change; row
// access and its bounds; the canvas's Pixels accessor.
#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/bmp/BmpReader.h"
#include "platform/graphics/picture/Canvas.h"
#include "platform/graphics/picture/OneBitPicture.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Blue, green and red in the order a file row stores them. The values differ between neighbouring
// pixels and between channels, so swapped rows, columns or colours show: (2, 1) gives {21, 102,
// 201}.
std::array<std::uint8_t, 3> Pattern(int x, int y)
{
    return {static_cast<std::uint8_t>(10 * x + y), static_cast<std::uint8_t>(100 + x),
            static_cast<std::uint8_t>(200 + y)};
}

// Loads a 24-bit file of width x height into bitmap.
void Load(TBitmap& bitmap, int width = 3, int height = 2)
{
    bitmap.LoadFromBytes(MakeBmp24(width, height, Pattern));
}

// The same pixel as a TColor, with red in the low byte and blue in the third. For (2, 1) that is
// 201 + 256 * 102 + 65536 * 21, or 0x1566C9.
TColor PackedPattern(int x, int y)
{
    const auto bgr = Pattern(x, y);
    return bgr[2] + 256 * bgr[1] + 65536 * bgr[0];
}

// The order matters: sharing is checked through ConstScanLine before the first ScanLine call,
// since asking for a writable row is what separates the two, even if nothing is written to it.
TEST(BitmapAssign, SharesPixelsUntilTheTargetsFirstRowAccess)
{
    TBitmap source;
    Load(source);
    TBitmap target;
    target.Assign(source);
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.Height(), 2);
    EXPECT_EQ(target.PixelFormat(), TPixelFormat::pf24bit);
    // Compares addresses, not bytes; equal contents in two buffers would fail.
    EXPECT_EQ(target.ConstScanLine(1), source.ConstScanLine(1)); // still one storage

    std::uint8_t* row = target.ScanLine(1);
    EXPECT_NE(row, source.ConstScanLine(1));
    row[0] = 0xEE;
    EXPECT_EQ(source.ConstScanLine(1)[0], Pattern(0, 1)[0]);
}

// The reverse direction: here the source is the one that changes, first through a row and then
// through its canvas, and the target must keep the loaded pixels.
TEST(BitmapAssign, ChangingTheSourceLeavesTheTargetAlone)
{
    TBitmap source;
    Load(source);
    TBitmap target;
    target.Assign(source);
    source.ScanLine(0)[0] = 0xEE;
    source.Canvas()->Pixels[1][1] = 0x123456;
    EXPECT_EQ(target.ConstScanLine(0)[0], Pattern(0, 0)[0]);
    EXPECT_EQ(static_cast<TColor>(target.Canvas()->Pixels[1][1]), PackedPattern(1, 1));
}

// A canvas write must take the copy just as ScanLine does. Reading the source afterwards shows
// that the write did not reach the storage both had.
TEST(BitmapAssign, ACanvasWriteGivesTheTargetItsOwnCopy)
{
    TBitmap source;
    Load(source);
    TBitmap target;
    target.Assign(source);
    target.Canvas()->Pixels[2][0] = 0x010203;
    EXPECT_EQ(static_cast<TColor>(source.Canvas()->Pixels[2][0]), PackedPattern(2, 0));
    EXPECT_EQ(static_cast<TColor>(target.Canvas()->Pixels[2][0]), 0x010203);
}

// Both canvases exist before the Assign. One that held on to the image it was made for would go on
// reading the 1x1 bitmap.
TEST(BitmapAssign, CanvasesMadeBeforeTheAssignFollowTheNewSharing)
{
    TBitmap source;
    Load(source);
    TCanvas* sourceCanvas = source.Canvas();
    TBitmap target;
    target.SetSize(1, 1);
    TCanvas* targetCanvas = target.Canvas();

    target.Assign(source);
    // Column 2, row 1 lies outside the old 1x1 target, so the colour can come from the new image
    // alone.
    EXPECT_EQ(static_cast<TColor>(targetCanvas->Pixels[2][1]), PackedPattern(2, 1));
    // Column 3 is the first one outside the new width of 3.
    EXPECT_EQ(static_cast<TColor>(targetCanvas->Pixels[3][0]), static_cast<TColor>(CLR_INVALID));

    // Both sides now share storage: a write through either canvas must copy it first.
    sourceCanvas->Pixels[0][0] = 0x0A0B0C;
    // The write before this one has already given the source its own pixels. The four checks that
    // follow read each changed pixel from both sides: the writer sees its new value, the other
    // side the loaded one.
    targetCanvas->Pixels[1][0] = 0x0D0E0F;
    EXPECT_EQ(static_cast<TColor>(targetCanvas->Pixels[0][0]), PackedPattern(0, 0));
    EXPECT_EQ(static_cast<TColor>(sourceCanvas->Pixels[1][0]), PackedPattern(1, 0));
    EXPECT_EQ(static_cast<TColor>(sourceCanvas->Pixels[0][0]), 0x0A0B0C);
    EXPECT_EQ(static_cast<TColor>(targetCanvas->Pixels[1][0]), 0x0D0E0F);
}

// One canvas pointer is used through three states: no image, an 8-bit image and a 24-bit image. It
// must look up the bitmap's present pixels and format at each access.
TEST(BitmapAssign, ACanvasFollowsANewImageAndFormat)
{
    TBitmap bitmap;
    TCanvas* canvas = bitmap.Canvas();
    EXPECT_EQ(static_cast<TColor>(canvas->Pixels[0][0]), static_cast<TColor>(CLR_INVALID));

    bitmap.SetSize(2, 2, TPixelFormat::pf8bit);
    canvas->Pixels[1][1] = clWhite;
    EXPECT_EQ(static_cast<TColor>(canvas->Pixels[1][1]), clWhite);

    // Conversion replaces the storage behind the canvas; the white pixel written at 8 bits must
    // come through it unchanged.
    bitmap.ConvertTo24Bit();
    canvas->Pixels[0][1] = 0x123456;
    EXPECT_EQ(static_cast<TColor>(canvas->Pixels[0][1]), 0x123456);
    EXPECT_EQ(static_cast<TColor>(canvas->Pixels[1][1]), clWhite);
    EXPECT_EQ(bitmap.ConstScanLine(1)[0], 0x12); // blue, the packed colour's top byte, comes first in the row
}

// A table of two colours must arrive with two entries, not filled up to the 16 that 4 bits can
// index. The triples are blue, green, red, and the fourth byte of each TRGBQuad is 0.
TEST(BitmapAssign, KeepsColorTableAndBitDepth)
{
    BmpRecipe recipe;
    recipe.width = 2;
    recipe.bitsPerPixel = 4;
    recipe.palette = {{1, 2, 3}, {4, 5, 6}};
    recipe.colorsUsed = 2;
    recipe.pixelData = PackRows(2, 1, 4, [](int x, int) { return static_cast<std::uint32_t>(x); });
    TBitmap source;
    source.LoadFromBytes(WriteBmp(recipe));
    TBitmap target;
    target.Assign(source);
    EXPECT_EQ(target.PixelFormat(), TPixelFormat::pf4bit);
    EXPECT_EQ(target.ColorTable(), (std::vector<TRGBQuad>{{1, 2, 3, 0}, {4, 5, 6, 0}}));
}

// The packed copy a writer of black and white pixels leaves with them goes
// with the pixels where they are shared, and is dropped by every change of a
// pixel: a row handed out for writing, a canvas write, in place or after the
// copy a shared bitmap takes first.
TEST(BitmapBlackAndWhite, GoesWithThePixelsUntilOneChanges)
{
    // Makes a bitmap with a packed copy of the same 4 by 2 size. Each part of the test starts from
    // a new one, because a single change drops the copy.
    const auto blackAndWhite = [](TBitmap& bitmap) {
        bitmap.SetSize(4, 2);
        bitmap.SetBlackAndWhite(std::make_shared<OneBitPicture>(4, 2));
    };
    TBitmap written;
    blackAndWhite(written);
    TBitmap shared;
    shared.Assign(written);
    EXPECT_EQ(shared.BlackAndWhite(), written.BlackAndWhite());
    // The comparison above would also hold for two null pointers, so this check gives it its
    // meaning.
    ASSERT_NE(written.BlackAndWhite(), nullptr);
    written.ScanLine(1); // a copy of its own first, without the packed one
    EXPECT_EQ(written.BlackAndWhite(), nullptr);
    EXPECT_NE(shared.BlackAndWhite(), nullptr);
    shared.ScanLine(0); // the last holder: in place
    EXPECT_EQ(shared.BlackAndWhite(), nullptr);

    // An unshared bitmap written through its canvas: no copy is taken first, and the packed one
    // must go all the same.
    TBitmap drawn;
    blackAndWhite(drawn);
    drawn.Canvas()->Pixels[0][0] = clWhite;
    EXPECT_EQ(drawn.BlackAndWhite(), nullptr);
    TBitmap read;
    blackAndWhite(read);
    // The counterpart: reading a pixel through the canvas is no change and leaves the packed copy
    // in place.
    EXPECT_EQ(read.Canvas()->Pixels[3][1], clBlack);
    EXPECT_NE(read.BlackAndWhite(), nullptr);
}

// Stores the same picture once with a negative height, top row first, and once bottom row first.
// ScanLine must hide the difference.
TEST(BitmapScanLine, RowZeroIsTheTopRowForEitherStoredOrder)
{
    BmpRecipe topDown;
    topDown.width = 3;
    topDown.height = -2;
    topDown.pixelData = PackRows(
        3, 2, 24,
        [](int x, int y) {
            const auto bgr = Pattern(x, y);
            // Blue goes into the lowest byte, which a little-endian file stores first, so the row
            // has the byte order that Pattern returns.
            return static_cast<std::uint32_t>(bgr[0] | bgr[1] << 8 | bgr[2] << 16);
        },
        true);
    TBitmap fromTopDown;
    fromTopDown.LoadFromBytes(WriteBmp(topDown));
    TBitmap fromBottomUp;
    Load(fromBottomUp);
    EXPECT_EQ(fromTopDown.Height(), 2);
    for (int y = 0; y < 2; ++y) {
        // Nine bytes are the three pixels; the padding behind them is left out, as its content is
        // no part of the picture.
        EXPECT_TRUE(std::equal(fromTopDown.ScanLine(y), fromTopDown.ScanLine(y) + 9, fromBottomUp.ScanLine(y)));
        // Anchors the order: red is 200 in row 0 and 201 in row 1, so two bitmaps that were both
        // upside down would pass the comparison above but not this one.
        EXPECT_EQ(fromTopDown.ScanLine(y)[2], Pattern(0, y)[2]);
    }
}

TEST(BitmapScanLine, RowsOutsideTheBitmapFail)
{
    TBitmap bitmap;
    Load(bitmap, 3, 2);
    TBitmap empty;
    // One row above, one row below, the most negative int, and row 0 of a bitmap that has no rows.
    const std::pair<TBitmap*, int> outside[] = {{&bitmap, -1}, {&bitmap, 2}, {&bitmap, INT32_MIN}, {&empty, 0}};
    for (const auto& [target, y] : outside) {
        try {
            target->ScanLine(y);
            // Records the failure without leaving the test, so the remaining rows are still tried.
            ADD_FAILURE() << "row " << y;
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), "Scan line index out of range");
        }
    }
    // The first and last valid rows, next to the two just refused, fix the limits on both sides.
    EXPECT_NO_THROW(bitmap.ScanLine(0));
    EXPECT_NO_THROW(bitmap.ScanLine(1));
}

TEST(BitmapEmpty, NewBitmapIsEmptyLoadedOneIsNot)
{
    TBitmap fresh;
    EXPECT_TRUE(fresh.Empty());
    TBitmap loaded;
    Load(loaded);
    EXPECT_FALSE(loaded.Empty());
}

// Handlers such as OnChange are set on the canvas object, so a second object would silently lack
// them.
TEST(Canvas, IsCreatedOnceAndThenTheSameObject)
{
    TBitmap bitmap;
    Load(bitmap);
    TCanvas* first = bitmap.Canvas();
    EXPECT_EQ(bitmap.Canvas(), first);
}

// The first index is the column and the second the row; with 3 by 2 pixels a swap of the two would
// show.
TEST(CanvasPixels, ReadInsideGivesRedPlus256GreenPlus65536Blue)
{
    TBitmap bitmap;
    Load(bitmap, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(static_cast<TColor>(bitmap.Canvas()->Pixels[x][y]), PackedPattern(x, y));
}

TEST(CanvasPixels, ReadOfAPaletteBitmapGivesTheTableColor)
{
    BmpRecipe recipe;
    recipe.width = 2;
    recipe.bitsPerPixel = 8;
    recipe.palette = {{1, 2, 3}, {0x40, 0x50, 0x60}};
    recipe.colorsUsed = 2;
    // One row of two pixels, index 1 and then index 0, with two bytes of padding to a multiple of
    // four.
    recipe.pixelData = {1, 0, 0, 0};
    TBitmap bitmap;
    bitmap.LoadFromBytes(WriteBmp(recipe));
    // Palette triples are blue, green, red, so {0x40, 0x50, 0x60} reads as 0x405060, with blue in
    // the top byte.
    EXPECT_EQ(static_cast<TColor>(bitmap.Canvas()->Pixels[0][0]), 0x405060);
    EXPECT_EQ(static_cast<TColor>(bitmap.Canvas()->Pixels[1][0]), 0x010203);
}

// Covers each side, the corner beyond both, and the extreme ints, where computing an offset before
// checking the range could overflow.
TEST(CanvasPixels, ReadOutsideGivesTheInvalidColor)
{
    TBitmap bitmap;
    Load(bitmap, 3, 2);
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {INT32_MIN, INT32_MAX}};
    for (const auto& [x, y] : outside) {
        const TColor c = bitmap.Canvas()->Pixels[x][y];
        EXPECT_EQ(static_cast<std::uint32_t>(c), CLR_INVALID) << x << ", " << y;
        // The same value seen as a signed TColor, the form a caller compares with.
        EXPECT_EQ(c, -1);
    }
    TBitmap empty;
    EXPECT_EQ(static_cast<TColor>(empty.Canvas()->Pixels[0][0]), -1);
}

TEST(CanvasPixels, WriteInsideStoresExactlyWhatIsRead)
{
    TBitmap bitmap;
    Load(bitmap, 3, 2);
    // Values at byte edges: 0xFF fills red and 0x100 is the first to touch green, while 0xABCDEF
    // has three different bytes, so swapped channels show.
    for (const TColor v : {0, 1, 0x80, 0xFF, 0x100, 0x7F7F7F, 0xFFFFFF, 0xABCDEF})
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                bitmap.Canvas()->Pixels[x][y] = v;
                EXPECT_EQ(static_cast<TColor>(bitmap.Canvas()->Pixels[x][y]), v);
            }
    bitmap.Canvas()->Pixels[1][0] = 0x123456;
    // Skips pixel 0, three bytes, to look at the stored bytes of pixel 1 without going through the
    // canvas.
    const std::uint8_t* p = bitmap.ConstScanLine(0) + 3;
    EXPECT_EQ(p[0], 0x12); // blue
    EXPECT_EQ(p[1], 0x34);
    EXPECT_EQ(p[2], 0x56); // red
}

// For a negative value the low byte is an index into the system colours, and an index beyond the
// table stores 0. Index 30 is the last one accepted: 0xFF00001E works and 0xFF00001F gives black.
TEST(CanvasPixels, NegativeValuesAreSystemColors)
{
    TBitmap bitmap;
    Load(bitmap, 1, 1);
    struct Case {
        TColor written;
        TColor stored;
    };
    const Case cases[] = {
        {clBtnFace, static_cast<TColor>(GetSysColor(15))},
        {clWindowText, static_cast<TColor>(GetSysColor(8))},
        {static_cast<TColor>(0xFF00001E), static_cast<TColor>(GetSysColor(30))},
        {static_cast<TColor>(0xFF00001F), 0}, // beyond the table
        {-1, 0},                              // low byte 255
        {-55, 0},                             // a negative share: low byte 0xC9
    };
    for (const Case& c : cases) {
        // Sets a known grey first, so that a stored 0 proves a write and is not left over from the
        // case before.
        bitmap.Canvas()->Pixels[0][0] = 0x777777;
        bitmap.Canvas()->Pixels[0][0] = c.written;
        EXPECT_EQ(static_cast<TColor>(bitmap.Canvas()->Pixels[0][0]), c.stored) << c.written;
    }
    // If GetSysColor gave 0 for everything, the cases above could not tell a looked-up colour from
    // black.
    EXPECT_NE(GetSysColor(15), 0u);
}

// 0x01000037 is positive, so it is no system colour: the top byte is dropped and red 0x37 remains.
TEST(CanvasPixels, ValuesAboveWhiteKeepTheirLow24Bits)
{
    TBitmap bitmap;
    Load(bitmap, 1, 1);
    bitmap.Canvas()->Pixels[0][0] = 0x01000037;
    EXPECT_EQ(static_cast<TColor>(bitmap.Canvas()->Pixels[0][0]), 0x000037);
}

TEST(CanvasPixels, WriteOutsideChangesNothing)
{
    TBitmap bitmap;
    Load(bitmap, 3, 2);
    // Copies all rows, because a write with a bad column could land in a neighbouring row: column
    // -1 of one row or column 3 of another.
    const auto rows = [&] {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < bitmap.Height(); ++y)
            bytes.insert(bytes.end(), bitmap.ConstScanLine(y), bitmap.ConstScanLine(y) + bitmap.RowBytes());
        return bytes;
    };
    const std::vector<std::uint8_t> before = rows();
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{3, 0}, std::pair{0, 2}, std::pair{3, 2}})
        bitmap.Canvas()->Pixels[x][y] = 0xFFFFFF;
    EXPECT_EQ(rows(), before);
}

// The handlers record pixel (0, 0) at the time of the call, which shows that OnChanging runs
// before the pixel is stored and OnChange after it. They read through the canvas themselves, so a
// read must not notify.
TEST(CanvasPixels, EachWriteIsWrappedInTheTwoChangeNotifications)
{
    TBitmap bitmap;
    Load(bitmap, 3, 2);
    // Cleared here so that the last check shows the flag was set by what follows.
    bitmap.SetModified(false);
    TCanvas* canvas = bitmap.Canvas();
    std::vector<std::string> events;
    canvas->OnChanging = [&](TCanvas& c) {
        events.push_back("changing " + std::to_string(static_cast<TColor>(c.Pixels[0][0])));
    };
    canvas->OnChange = [&](TCanvas& c) {
        events.push_back("change " + std::to_string(static_cast<TColor>(c.Pixels[0][0])));
    };

    canvas->Pixels[0][0] = 5;
    // A plain read between the two writes; it must add nothing to the list of events.
    const TColor unused = canvas->Pixels[1][1];
    (void)unused;
    canvas->Pixels[9][9] = 6; // outside: still notified

    const std::string old = std::to_string(PackedPattern(0, 0));
    // Four events for two writes. The write at (9, 9) stores nothing, so both of its events still
    // see 5.
    EXPECT_EQ(events, (std::vector<std::string>{"changing " + old, "change 5", "changing 5", "change 5"}));
    EXPECT_TRUE(bitmap.Modified());
}

} // namespace
