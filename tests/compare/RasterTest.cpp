// The line drawing of compare/'s pictures.
#include "compare/Raster.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RasterTest, ADashedLineLeavesGapsOfItsDash)
{
    TBitmap bitmap;
    SetFilled(bitmap, 14, 3, RgbWhite);
    // Dashes of 3 blacken x 0-2, 6-8 and 12-13; the last is cut short at the end point, which is
    // itself drawn.
    DrawLine(bitmap, 0, 1, 13, 1, RgbBlack, 1, 3);
    std::string row;
    for (int x = 0; x < 14; ++x) row += PixelAt(bitmap, x, 1) == RgbBlack ? '#' : '.';
    EXPECT_EQ(row, "###...###...##");
    DrawFrame(bitmap, 0, 0, 14, 3, Rgb{9, 9, 9});
    EXPECT_EQ(PixelAt(bitmap, 13, 2), (Rgb{9, 9, 9}));
    // x = 4 lies in the dashed line's first gap, so a frame that filled its interior would show
    // here.
    EXPECT_EQ(PixelAt(bitmap, 4, 1), RgbWhite) << "inside the frame";
}

TEST(RasterTest, LinesAndRectanglesStayInsideTheBitmap)
{
    TBitmap bitmap;
    SetFilled(bitmap, 10, 10, RgbWhite);
    // Both ends lie outside the bitmap, yet the diagonal between them must still be drawn.
    DrawLine(bitmap, -5, -5, 20, 20, RgbBlack, 3);
    FillRectangle(bitmap, 8, -4, 10, 6, Rgb{1, 2, 3});
    EXPECT_EQ(PixelAt(bitmap, 0, 0), RgbBlack);
    EXPECT_EQ(PixelAt(bitmap, 5, 5), RgbBlack);
    EXPECT_EQ(PixelAt(bitmap, 9, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(PixelAt(bitmap, 0, 9), RgbWhite);
}

} // namespace
