// The wrap picture: the pixel-colour result faded, the marks by kind, the key
// below, and marks that survive a reduced view.
#include "CompareFixtures.h"

#include "compare/WrapPicture.h"

#include <gtest/gtest.h>

namespace {

// Flattens the rows in order, so the marks of pixel (x, y) land at y * width + x. The width comes
// from the first row alone: there must be at least one row, and all rows must be equally long.
WrapObservation MarksOf(const std::vector<std::vector<WrapMarks>>& rows)
{
    WrapObservation wraps;
    wraps.height = static_cast<int>(rows.size());
    wraps.width = static_cast<int>(rows[0].size());
    for (const auto& row : rows) wraps.marks.insert(wraps.marks.end(), row.begin(), row.end());
    return wraps;
}

// Each constant is one kind as a mask. Kinds combine with |, so a pixel can carry more than one,
// as B | C and N | B do below.
constexpr WrapMarks C = static_cast<WrapMarks>(WrapKind::Carried);
constexpr WrapMarks B = static_cast<WrapMarks>(WrapKind::Borrowed);
constexpr WrapMarks N = static_cast<WrapMarks>(WrapKind::Negative);

TEST(WrapPicture, FadesTheResultAndMarksEachKind)
{
    const OneBitPicture result = BitsFromRows({"#.#.#.", "......"});
    // Columns 0 and 1 have no mark and show the result itself, '#' as white and '.' as faded
    // black. Column 5 carries two kinds, and the negative one decides its colour.
    const WrapObservation wraps = MarksOf({{0, 0, B, C, B | C, N | B}, {0, 0, 0, 0, 0, 0}});
    TBitmap picture;
    DrawWrapPicture(result, wraps, picture);
    ASSERT_EQ(picture.Width(), 6);
    EXPECT_EQ(PixelAt(picture, 0, 0), RgbWhite);
    EXPECT_EQ(PixelAt(picture, 1, 0), FadedBlack);
    EXPECT_EQ(PixelAt(picture, 2, 0), MarkTBitmapLighter);
    EXPECT_EQ(PixelAt(picture, 3, 0), MarkTBitmapDarker);
    EXPECT_EQ(PixelAt(picture, 4, 0), MarkBoth);
    EXPECT_EQ(PixelAt(picture, 5, 0), MarkNegative);
    // A pixel of the second row, to show that the marks of the first row stay in their own row.
    EXPECT_EQ(PixelAt(picture, 5, 1), FadedBlack);
}

// Each pixel counts once, for the mark it is drawn with.
TEST(WrapPicture, MarksAreCountedAsTheyAreDrawn)
{
    // Six of the twelve pixels are marked: B twice, C once, B | C once, and N twice, since N | B
    // counts as negative and not as lighter too.
    const WrapObservation wraps = MarksOf({{0, 0, B, C, B | C, N | B}, {0, B, 0, 0, 0, N}});
    const WrapMarkCounts counts = CountWrapMarks(wraps);
    EXPECT_EQ(counts.pixels, 12);
    EXPECT_EQ(counts.lighter, 2);
    EXPECT_EQ(counts.darker, 1);
    EXPECT_EQ(counts.both, 1);
    EXPECT_EQ(counts.negative, 2);
    EXPECT_EQ(MarkShareText(2, 12), "16.7 %");
    EXPECT_EQ(MarkShareText(0, 12), "0.0 %");
    // 1 of 100000 is 0.001 %, which would round to the same text as no mark at all. 5 of 10000 is
    // 0.05 % and is already shown as 0.1 %.
    EXPECT_EQ(MarkShareText(1, 100000), "< 0.1 %");
    EXPECT_EQ(MarkShareText(5, 10000), "0.1 %");
}

TEST(WrapPicture, TheKeyLiesBelowThePictureAsTheToneMapsLegendDoes)
{
    // A picture of 2 by 2 pixels is narrower than the key, so the key sets the width of the two
    // together.
    const OneBitPicture result = BitsFromRows({"##", "##"});
    const WrapObservation wraps = MarksOf({{0, B}, {0, 0}});
    TBitmap key, picture;
    DrawWrapKey(wraps, key);
    DrawWrapPictureWithKey(result, wraps, picture);
    EXPECT_EQ(picture.Width(), key.Width());
    EXPECT_GT(picture.Height(), key.Height() + 2);
    EXPECT_EQ(PixelAt(picture, 1, 0), MarkTBitmapLighter);
    // Every mark's swatch, its shape in the mark's ink, below the picture.
    for (const Rgb mark : {MarkTBitmapLighter, MarkTBitmapDarker, MarkBoth, MarkNegative, FadedBlack}) {
        // colored counts the pixels in the mark's colour. shaped counts how often such a pixel has
        // the shape's ink directly to its right or below it, which ties the ink to this swatch and
        // not to something drawn elsewhere in the key.
        int colored = 0, shaped = 0;
        for (int y = 0; y < key.Height(); ++y)
            for (int x = 0; x < key.Width(); ++x) {
                if (PixelAt(key, x, y) != mark) continue;
                ++colored;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
                    shaped +=
                        x + dx < key.Width() && y + dy < key.Height() && PixelAt(key, x + dx, y + dy) == ShapeInk(mark);
            }
        EXPECT_GT(colored, 40) << "the key shows every mark";
        // Faded black stands for no mark, so its swatch needs no shape.
        if (mark != FadedBlack) {
            EXPECT_GT(shaped, 4) << "with its shape";
        }
    }
    // The key starts at row 10, after the 2 picture rows and a gap of 8, and at the left edge. It
    // must be the same, pixel for pixel, as the key drawn alone.
    for (int y = 0; y < key.Height(); ++y)
        for (int x = 0; x < key.Width(); ++x)
            ASSERT_EQ(PixelAt(picture, x, 2 + 8 + y), PixelAt(key, x, y)) << x << ", " << y;
}

// Up, down, diamond and block differ at every size a mark may take, point
// the way they say and are mirror images left to right.
TEST(WrapPicture, ShapesTellTheMarksApart)
{
    constexpr MarkShape Shapes[] = {MarkShape::Up, MarkShape::Down, MarkShape::Diamond, MarkShape::Block};
    // The masks of one size are gathered first and then compared in pairs, because two shapes
    // could differ at a large size and still fall together at a small one.
    for (int size = ShapeMinimumSize; size <= 48; ++size) {
        SCOPED_TRACE(size);
        std::vector<std::vector<bool>> masks;
        for (const MarkShape shape : Shapes) {
            std::vector<bool> mask;
            int upper = 0, lower = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const bool on = ShapeCovers(shape, size, x, y);
                    mask.push_back(on);
                    (y < size / 2 ? upper : lower) += on;
                    // Column x must match column size - 1 - x, which is the mirror image left to
                    // right.
                    EXPECT_EQ(on, ShapeCovers(shape, size, size - 1 - x, y));
                }
            EXPECT_GE(upper + lower, size) << "a shape one can see";
            // Up is wide at the bottom, so its lower half covers more. At an odd size the middle
            // row counts as lower: at 9, rows 0 to 3 are upper and 4 to 8 lower.
            if (shape == MarkShape::Up) {
                EXPECT_GT(lower, upper);
            }
            if (shape == MarkShape::Down) {
                EXPECT_GT(upper, lower);
            }
            EXPECT_FALSE(ShapeCovers(shape, size, 0, 0)) << "a margin around it";
            masks.push_back(mask);
        }
        for (std::size_t i = 0; i < masks.size(); ++i)
            for (std::size_t j = i + 1; j < masks.size(); ++j) EXPECT_NE(masks[i], masks[j]) << i << " and " << j;
    }
    EXPECT_EQ(ShapeInk(MarkTBitmapLighter), RgbWhite);
    EXPECT_EQ(ShapeInk(MarkTBitmapDarker), RgbWhite);
    EXPECT_EQ(ShapeInk(MarkBoth), RgbBlack);
    EXPECT_EQ(ShapeInk(MarkNegative), RgbBlack);
}

TEST(WrapPicture, AReducedViewKeepsAMarkIfAnyPixelUnderItHasOne)
{
    // The marks sit at (1, 1), (4, 4) and (3, 0), counted as (x, y) although rows is indexed by y
    // first.
    std::vector<std::vector<WrapMarks>> rows(5, std::vector<WrapMarks>(5, 0));
    rows[1][1] = B;
    rows[4][4] = C;
    rows[0][3] = N;
    const WrapObservation wraps = MarksOf(rows);
    // Reduced by 2, five pixels need three cells a side. B falls in cell (0, 0), N in (1, 0), and
    // C in (2, 2), a corner cell with a single pixel under it.
    EXPECT_EQ(ReduceWrapMarks(wraps, 2), (std::vector<WrapMarks>{B, N, 0, 0, 0, 0, 0, 0, C}));
    // A factor larger than the picture leaves one cell, which gathers the marks of all its pixels.
    EXPECT_EQ(ReduceWrapMarks(wraps, 8), (std::vector<WrapMarks>{static_cast<WrapMarks>(B | C | N)}));
    EXPECT_EQ(WrapMarksUnder(wraps, 0, 0, 2, 2), B);
    EXPECT_EQ(WrapMarksUnder(wraps, 2, 2, 2, 2), 0);
    // The area reaches past the picture's edge, and only the pixels that exist count.
    EXPECT_EQ(WrapMarksUnder(wraps, 3, 3, 10, 10), C);
}

} // namespace
