// The built-in font and the line drawing of compare/'s pictures.
#include "compare/Raster.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The dots of text drawn at scale 1 as rows of '#' and '.'.
std::vector<std::string> Drawn(const std::string& text)
{
    TBitmap bitmap;
    SetFilled(bitmap, TextWidth(text, 1), TextHeight(1), RgbWhite);
    DrawText(bitmap, 0, 0, text, RgbBlack, 1);
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) row += PixelAt(bitmap, x, y) == RgbBlack ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(RasterTest, TextDrawsItsGlyphsOneCellApart)
{
    const std::vector<std::string> expected{
        "...........", "..#...#####", ".##.......#", "..#......#.", "..#.....#..",
        "..#....#...", "..#...#....", ".###..#####", "...........",
    };
    EXPECT_EQ(Drawn("1z"), expected); // small letters are drawn as capitals
    EXPECT_EQ(TextWidth("25%", 2), (3 * GlyphAdvance - 1) * 2);
}

TEST(RasterTest, LinesAndRectanglesStayInsideTheBitmap)
{
    TBitmap bitmap;
    SetFilled(bitmap, 10, 10, RgbWhite);
    DrawLine(bitmap, -5, -5, 20, 20, RgbBlack, 3);
    FillRectangle(bitmap, 8, -4, 10, 6, Rgb{1, 2, 3});
    EXPECT_EQ(PixelAt(bitmap, 0, 0), RgbBlack);
    EXPECT_EQ(PixelAt(bitmap, 5, 5), RgbBlack);
    EXPECT_EQ(PixelAt(bitmap, 9, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(PixelAt(bitmap, 0, 9), RgbWhite);
}

} // namespace
