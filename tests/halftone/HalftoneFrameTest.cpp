#include "HalftoneFixtures.h"

#include "halftone/HalftoneState.h"
#include "halftone/Matrices.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColourHalftone.h"

#include <gtest/gtest.h>

namespace {

using Command = bool (*)(TPicture&, TPicture&);

class WithoutAPicture : public testing::TestWithParam<Command> {};

TEST_P(WithoutAPicture, ShowsTheNoticeAndChangesNothingElse)
{
    TPicture shown;
    FillPicture(shown, 5, 4, PhotoLike);
    const std::vector<std::uint8_t> before = PixelBytes(shown);
    TPicture empty;
    QuantError = 77;
    Matrices.FitPicture(1, 1);
    InMatrix.At(0, 0) = 4242;
    NoticeRecorder recorder;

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
    EXPECT_EQ(result.Graphic(), nullptr);
}

TEST_P(WithoutAPicture, TheNoticeIsTheOnlyOutcomeWithNoHandler)
{
    TPicture source, result;
    EXPECT_FALSE(GetParam()(source, result));
    EXPECT_EQ(result.Graphic(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothCommands, WithoutAPicture, testing::Values(MatrixHalftone, PixelColourHalftone),
                         [](const testing::TestParamInfo<Command>& info) {
                             return info.param == MatrixHalftone ? "Matrix" : "PixelColour";
                         });

} // namespace
