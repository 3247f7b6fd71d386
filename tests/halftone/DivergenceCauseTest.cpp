#include "HalftoneFixtures.h"

#include "compare/PackedHalftone.h"
#include "halftone/DecisionTrace.h"
#include "halftone/DivergenceCause.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

DivergenceCause Upstream(int x, int y)
{
    DivergenceCause cause;
    cause.kind = CauseKind::UpstreamWrap;
    cause.wrapped = RasterPlace{x, y};
    return cause;
}

DivergenceCause Kind(CauseKind kind)
{
    DivergenceCause cause;
    cause.kind = kind;
    return cause;
}

// The row of greys 10, 254, 128, worked on paper. Pixel 0 is black in both,
// error 10. Pixel 1: the matrix command reads 254 + 4 = 258, white, error 3;
// the pixel-colour command's 0xFEFEFE + 4 carries into green, 0xFEFF02, and
// its red byte 2 is black, error 2. Pixel 2 receives no wrap: the matrix
// command reads 128 + 3 x 7/16 = 129 (white), the pixel-colour command 128 +
// 2 x 7/16 = 128 (black). It differs downstream of pixel 1's carry.
TEST(DivergenceCause, OwnWrapDownstreamOfAWrapAndAgreement)
{
    TPicture picture;
    FillWithGreys(picture, 3, 1, [](int x, int) {
        return std::vector<int>{10, 254, 128}[static_cast<std::size_t>(x)];
    });
    WrapObservation wraps;
    const DecisionTrace trace(*picture.Bitmap(), &wraps);
    const auto causeAt = [&](int x) {
        const DecisionsAtPixel at = trace.At(x, 0);
        return CauseAt(wraps, {x, 0}, at.matrix.white, at.pixelColor.white);
    };
    EXPECT_EQ(trace.At(1, 0).pixelColor.color, 0xFEFF02);
    EXPECT_EQ(trace.At(2, 0).matrix.value, 129);
    EXPECT_EQ(trace.At(2, 0).pixelColor.color, 0x808080);
    EXPECT_EQ(causeAt(0), Kind(CauseKind::Same));
    EXPECT_EQ(causeAt(1), Kind(CauseKind::OwnWrap));
    EXPECT_EQ(causeAt(2), Upstream(1, 0));
    EXPECT_STREQ(CauseWord(causeAt(2).kind), "upstream_wrap");
}

struct NearestCase {
    const char* name;
    std::vector<RasterPlace> wrapped; // pixels marked as having received a wrapped share
    DivergenceCause expected;         // at (3, 3) of a 7 x 5 picture, where the decisions differ
};

class NearestWrap : public testing::TestWithParam<NearestCase> { };

// Which pixels are upstream of (3, 3), and which of them is named.
TEST_P(NearestWrap, NamesTheNearestUpstreamPixelThatReceivedAWrap)
{
    const NearestCase& c = GetParam();
    WrapObservation wraps;
    wraps.width = 7;
    wraps.height = 5;
    wraps.marks.assign(35, 0);
    for (const RasterPlace p : c.wrapped)
        wraps.marks[static_cast<std::size_t>(p.y * 7 + p.x)] = static_cast<WrapMarks>(WrapKind::Carried);
    EXPECT_EQ(CauseAt(wraps, {3, 3}, true, false), c.expected);
    // Where the decisions agree, nothing else counts.
    EXPECT_EQ(CauseAt(wraps, {3, 3}, false, false), Kind(CauseKind::Same));
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestWrap,
                         testing::Values(NearestCase{"own", {{3, 3}, {2, 3}}, Kind(CauseKind::OwnWrap)},
                                         NearestCase{"left_on_its_row", {{0, 3}}, Upstream(0, 3)},
                                         NearestCase{"one_up_one_right", {{4, 2}}, Upstream(4, 2)},
                                         // One row up reaches one column to the right, no further.
                                         NearestCase{"one_up_two_right", {{5, 2}}, Kind(CauseKind::History)},
                                         NearestCase{"two_up_three_right", {{6, 1}}, Kind(CauseKind::History)},
                                         NearestCase{"right_on_its_row", {{4, 3}, {6, 3}}, Kind(CauseKind::History)},
                                         NearestCase{"below", {{3, 4}, {0, 4}}, Kind(CauseKind::History)},
                                         NearestCase{"nearer_wins", {{0, 3}, {1, 2}}, Upstream(1, 2)},
                                         // A tie goes to the first in the commands' order.
                                         NearestCase{"tie_three_away", {{0, 3}, {6, 0}}, Upstream(6, 0)},
                                         NearestCase{"tie_two_away", {{1, 3}, {5, 1}, {1, 1}}, Upstream(1, 1)},
                                         // Two ties in the column to the left: the upper one.
                                         NearestCase{"tie_in_the_column", {{1, 3}, {1, 2}}, Upstream(1, 2)},
                                         NearestCase{"tie_in_the_column_three_away", {{0, 3}, {0, 1}}, Upstream(0, 1)},
                                         // Two ties in the row above: the left one.
                                         NearestCase{"tie_in_the_row", {{5, 1}, {2, 1}}, Upstream(2, 1)},
                                         // The row above the column's top comes first.
                                         NearestCase{"tie_row_before_column", {{1, 2}, {4, 1}}, Upstream(4, 1)},
                                         NearestCase{"far_corner", {{0, 0}}, Upstream(0, 0)}),
                         [](const testing::TestParamInfo<NearestCase>& info) { return std::string(info.param.name); });

// Dark, black and light blocks with some noise: every kind of wrap.
void FillBlocks(TPicture& picture, int width, int height)
{
    FillPicture(picture, width, height, [](int x, int y) {
        std::uint32_t hash = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
        hash ^= hash >> 15;
        const int block = (x / 11 + 3 * (y / 6)) % 4;
        const int base = block == 0 ? 4 : block == 1 ? 20 : block == 2 ? 240 : 128;
        const auto level = static_cast<std::uint8_t>(std::clamp(base + static_cast<int>(hash % 17) - 8, 0, 255));
        return Bgr{level, level, level};
    });
}

// The whole picture's counts, kept a row at a time, against the rule at
// every pixel; and no dot differs without a wrap upstream.
TEST(DivergenceCause, CountsOfAWholePictureAgreeWithEveryPixel)
{
    TPicture source, matrix, pixelColor;
    FillBlocks(source, 53, 41);
    ASSERT_TRUE(MatrixHalftone(source, matrix));
    ASSERT_TRUE(PixelColorHalftone(source, pixelColor));
    const OneBitPicture matrixBits = PackHalftone(*matrix.Bitmap());
    const OneBitPicture pixelColorBits = PackHalftone(*pixelColor.Bitmap());
    const WrapObservation wraps = ObserveWraps(*source.Bitmap());
    CauseCounts tallied;
    for (int y = 0; y < 41; ++y) {
        for (int x = 0; x < 53; ++x) {
            switch (CauseAt(wraps, {x, y}, matrixBits.White(x, y), pixelColorBits.White(x, y)).kind) {
            case CauseKind::Same: ++tallied.same; break;
            case CauseKind::OwnWrap: ++tallied.ownWrap; break;
            case CauseKind::UpstreamWrap: ++tallied.upstreamWrap; break;
            case CauseKind::History: ++tallied.history; break;
            }
        }
    }
    EXPECT_EQ(CountCauses(matrixBits, pixelColorBits, wraps), tallied);
    EXPECT_GT(tallied.ownWrap, 0);
    EXPECT_GT(tallied.upstreamWrap, 0);
    EXPECT_EQ(tallied.history, 0);
    EXPECT_EQ(tallied.same + tallied.ownWrap + tallied.upstreamWrap, 53 * 41);
}

} // namespace
