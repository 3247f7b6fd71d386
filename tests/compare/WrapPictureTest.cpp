// The wrap picture: the pixel-colour result faded, the marks by kind, the key
// below, and marks that survive a reduced view.
#include "CompareFixtures.h"

#include "compare/WrapPicture.h"

#include <gtest/gtest.h>

namespace {

WrapObservation MarksOf(const std::vector<std::vector<WrapMarks>>& rows)
{
    WrapObservation wraps;
    wraps.height = static_cast<int>(rows.size());
    wraps.width = static_cast<int>(rows[0].size());
    for (const auto& row : rows) wraps.marks.insert(wraps.marks.end(), row.begin(), row.end());
    return wraps;
}

constexpr WrapMarks C = static_cast<WrapMarks>(WrapKind::Carried);
constexpr WrapMarks B = static_cast<WrapMarks>(WrapKind::Borrowed);
constexpr WrapMarks N = static_cast<WrapMarks>(WrapKind::Negative);

TEST(WrapPicture, FadesTheResultAndMarksEachKind)
{
    const OneBitPicture result = BitsFromRows({"#.#.#.", "......"});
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
    EXPECT_EQ(PixelAt(picture, 5, 1), FadedBlack);
}

TEST(WrapPicture, TheKeyLiesBelowThePictureAsTheToneMapsLegendDoes)
{
    const OneBitPicture result = BitsFromRows({"##", "##"});
    const WrapObservation wraps = MarksOf({{0, B}, {0, 0}});
    TBitmap key, picture;
    DrawWrapKey(key);
    DrawWrapPictureWithKey(result, wraps, picture);
    EXPECT_EQ(picture.Width(), key.Width());
    EXPECT_GT(picture.Height(), key.Height() + 2);
    EXPECT_EQ(PixelAt(picture, 1, 0), MarkTBitmapLighter);
    int marked = 0;
    for (int y = 0; y < key.Height(); ++y)
        for (int x = 0; x < key.Width(); ++x) marked += PixelAt(key, x, y) == MarkNegative;
    EXPECT_GT(marked, 50) << "the key shows every mark";
}

TEST(WrapPicture, AReducedViewKeepsAMarkIfAnyPixelUnderItHasOne)
{
    std::vector<std::vector<WrapMarks>> rows(5, std::vector<WrapMarks>(5, 0));
    rows[1][1] = B;
    rows[4][4] = C;
    rows[0][3] = N;
    const WrapObservation wraps = MarksOf(rows);
    EXPECT_EQ(ReduceWrapMarks(wraps, 2), (std::vector<WrapMarks>{B, N, 0, 0, 0, 0, 0, 0, C}));
    EXPECT_EQ(ReduceWrapMarks(wraps, 8), (std::vector<WrapMarks>{static_cast<WrapMarks>(B | C | N)}));
    EXPECT_EQ(WrapMarksUnder(wraps, 0, 0, 2, 2), B);
    EXPECT_EQ(WrapMarksUnder(wraps, 2, 2, 2, 2), 0);
    EXPECT_EQ(WrapMarksUnder(wraps, 3, 3, 10, 10), C);
}

} // namespace
