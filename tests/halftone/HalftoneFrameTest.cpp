/*
 * Runs both halftone commands through the same checks on how they treat their source, their result
 * and the state around them. The commands share one signature, so the fixtures take the command as
 * a parameter and call it through GetParam(). Without a picture a call has to return false, give a
 * notice and leave the result alone. With one it has to give pure black and white at the source's
 * size, and the same bytes when repeated.
 */
#include "HalftoneFixtures.h"

#include "halftone/HalftoneState.h"
#include "halftone/Matrices.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include "platform/graphics/picture/Icon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using Command = bool (*)(TPicture&, TPicture&);

class WithoutAPicture : public testing::TestWithParam<Command> { };

TEST_P(WithoutAPicture, ShowsTheNoticeAndChangesNothingElse)
{
    TPicture shown;
    FillPicture(shown, 5, 4, PhotoLike);
    const std::vector<std::uint8_t> before = PixelBytes(shown);
    TPicture empty;
    // Marker values in the shared state show whether a refused call got as far as the halftone
    // work. FitPicture has to come first, so that cell (0, 0) exists when it is written.
    QuantError = 77;
    Matrices.FitPicture(1, 1);
    InMatrix.At(0, 0) = 4242;
    NoticeRecorder recorder;

    // Two calls, because one refusal must not silence the next: the list below expects a notice
    // for each.
    EXPECT_FALSE(GetParam()(empty, shown));
    EXPECT_FALSE(GetParam()(empty, shown));

    EXPECT_EQ(recorder.notices, (std::vector<std::string>{"請載入圖檔!!", "請載入圖檔!!"}));
    EXPECT_EQ(PixelBytes(shown), before);
    EXPECT_EQ(QuantError, 77);
    EXPECT_EQ(InMatrix.At(0, 0), 4242);
}

TEST_P(WithoutAPicture, AnEmptyBitmapCountsAsNoPicture)
{
    TPicture source, result;
    TBitmap empty;
    source.Assign(&empty);
    NoticeRecorder recorder;
    EXPECT_FALSE(GetParam()(source, result));
    EXPECT_EQ(recorder.notices.size(), 1u);
    // A refused call must not even leave an empty bitmap in the result.
    EXPECT_EQ(result.Graphic(), nullptr);
}

TEST_P(WithoutAPicture, TheNoticeIsTheOnlyOutcomeWithNoHandler)
{
    // With no recorder installed, the return value and the untouched result are what remains to be
    // checked.
    TPicture source, result;
    EXPECT_FALSE(GetParam()(source, result));
    EXPECT_EQ(result.Graphic(), nullptr);
}

// An icon holds no bitmap: asking for one replaces it with an empty bitmap.
TEST_P(WithoutAPicture, AnIconIsReplacedByAnEmptyBitmap)
{
    const std::vector<std::uint8_t> icon = {0, 0, 1, 0, 1,  0, // icon directory, one entry
                                            1, 1, 0, 0, 1,  0, 32, 0,
                                            4, 0, 0, 0, 22, 0, 0,  0, // 1 x 1, 32 bits, 4 bytes at 22
                                            0, 0, 0, 0};
    const std::string path = testing::TempDir() + "halftone_frame_test.ico";
    {
        // The inner scope closes the stream, so the bytes are written out before LoadFromFile
        // opens the path.
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    }
    TPicture source, result;
    source.LoadFromFile(path);
    // Removed before the assertion, because a failing ASSERT returns at once and would leave the
    // file behind.
    std::remove(path.c_str());
    ASSERT_NE(dynamic_cast<TIcon*>(source.Graphic()), nullptr);
    NoticeRecorder recorder;

    EXPECT_FALSE(GetParam()(source, result));
    EXPECT_FALSE(GetParam()(source, result));

    // The first call meets the icon, the second the empty bitmap that replaced it, and both have
    // to give a notice.
    EXPECT_EQ(recorder.notices.size(), 2u);
    auto* bitmap = dynamic_cast<TBitmap*>(source.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(result.Graphic(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothCommands, WithoutAPicture, testing::Values(MatrixHalftone, PixelColorHalftone),
                         [](const testing::TestParamInfo<Command>& info) {
                             // Test names within a suite must be unique, so a third command would
                             // need its own branch here.
                             return info.param == MatrixHalftone ? "Matrix" : "PixelColor";
                         });

// What the frame gives either command once there is a picture.
class WithAPicture : public testing::TestWithParam<Command> {
protected:
    std::vector<std::string> Rows(TPicture& source)
    {
        TPicture result;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(GetParam()(source, result));
        return BlackWhiteRows(result);
    }
};

TEST_P(WithAPicture, EveryOutputPixelIsPureBlackOrWhite)
{
    for (const auto& [width, height] : {std::pair{61, 47}, std::pair{67, 45}}) {
        TPicture source;
        FillPicture(source, width, height, PhotoLike);
        EXPECT_EQ(CountOf(Rows(source), '?'), 0) << width << "x" << height;
    }
    // Hard edges between black and light areas give the pixel-colour
    // command its negative writes.
    TPicture edges;
    // Grey 0 becomes pixel value 1 and 254 becomes 255, so a dark pixel merely copied from the
    // source would show up as '?'.
    FillWithGreys(edges, 40, 40, [](int x, int y) { return (x / 5 + y / 7) % 2 ? 254 : 0; });
    EXPECT_EQ(CountOf(Rows(edges), '?'), 0);
}

TEST_P(WithAPicture, LeavesTheSourceIntactAndRepeats)
{
    TPicture source;
    FillPicture(source, 33, 21, PhotoLike);
    const std::vector<std::uint8_t> loaded = PixelBytes(source);
    const Command other = GetParam() == MatrixHalftone ? PixelColorHalftone : MatrixHalftone;
    TPicture first, second, between;
    ASSERT_TRUE(GetParam()(source, first));
    EXPECT_EQ(PixelBytes(source), loaded);
    // The other command runs in between, so anything it leaves in shared state would show as a
    // difference between first and second.
    ASSERT_TRUE(other(source, between));
    ASSERT_TRUE(GetParam()(source, second));
    EXPECT_EQ(PixelBytes(first), PixelBytes(second));
    EXPECT_EQ(PixelBytes(source), loaded);
    EXPECT_EQ(first.Width(), 33);
    EXPECT_EQ(first.Height(), 21);
}

TEST_P(WithAPicture, ResultTakesTheSourceSizeWhateverItHeldBefore)
{
    TPicture large, small, result;
    FillPicture(large, 64, 48, PhotoLike);
    FillPicture(small, 40, 30, PhotoLike);
    ASSERT_TRUE(GetParam()(large, result));
    // The same result is used again without clearing, so a size kept from the 64 x 48 run would
    // show here.
    ASSERT_TRUE(GetParam()(small, result));
    EXPECT_EQ(result.Width(), 40);
    EXPECT_EQ(result.Height(), 30);
}

INSTANTIATE_TEST_SUITE_P(BothCommands, WithAPicture, testing::Values(MatrixHalftone, PixelColorHalftone),
                         [](const testing::TestParamInfo<Command>& info) {
                             return info.param == MatrixHalftone ? "Matrix" : "PixelColor";
                         });

} // namespace
