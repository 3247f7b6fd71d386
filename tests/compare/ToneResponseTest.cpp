// The tone-response measurement runs the real commands; its known points,
// and where the plot puts them.
#include "compare/ToneResponse.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ToneResponseTest : public testing::Test {
protected:
    static void SetUpTestSuite() { response_ = MeasureToneResponse(MatrixHalftone, PixelColorHalftone); }
    static ToneResponse response_;
};
ToneResponse ToneResponseTest::response_;

TEST_F(ToneResponseTest, KnownPoints)
{
    // Black stays black. White (grey value 254) leaves an error of -1 a
    // pixel, which the matrix halftone spends on a black dot now and then;
    // in the pixel-colour halftone it borrows from green and darkens more.
    EXPECT_EQ(response_.matrix[0], 0);
    EXPECT_EQ(response_.pixelColor[0], 0);
    EXPECT_GT(response_.matrix[255], 0.99);
    EXPECT_LT(response_.pixelColor[255], response_.matrix[255]);
    // On grey 128 the two commands agree.
    EXPECT_EQ(response_.matrix[128], response_.pixelColor[128]);
    EXPECT_NEAR(response_.matrix[128], 0.5, 0.02);
}

// The matrix line runs under the ideal for three reasons, which the reference
// line separates: at source level 64 the grey rule gives 63 (ideal 64/255 =
// 25.10 %); the same diffusion without truncation, which still loses the
// shares aimed outside the patch, gives 998 of 4096 (24.37 %); with the
// truncating share rule, 969 (23.66 %).
TEST_F(ToneResponseTest, TheUntruncatedReferenceSeparatesTheTruncationFromTheOtherLosses)
{
    EXPECT_EQ(response_.untruncated[64], UntruncatedWhiteShare(63, ToneResponsePatchSide));
    EXPECT_EQ(response_.untruncated[64], 998.0 / 4096);
    EXPECT_EQ(response_.matrix[64], 969.0 / 4096);
    // Without truncation white stays white: the error of -1 a pixel never
    // adds up to a black dot.
    EXPECT_EQ(UntruncatedWhiteShare(254, ToneResponsePatchSide), 1.0);
    EXPECT_LT(response_.matrix[255], 1.0);
    for (int g = 1; g < 255; ++g)
        EXPECT_GE(response_.untruncated[static_cast<std::size_t>(g)] + 0.004,
                  response_.matrix[static_cast<std::size_t>(g)])
            << g;
}

TEST_F(ToneResponseTest, MatrixFollowsTheIdealLineAndPixelColorDepartsFromIt)
{
    double worstMatrix = 0, worstPixelColor = 0;
    for (int g = 0; g < 256; ++g) {
        worstMatrix = std::max(worstMatrix, std::abs(response_.matrix[static_cast<std::size_t>(g)] - g / 255.0));
        worstPixelColor =
            std::max(worstPixelColor, std::abs(response_.pixelColor[static_cast<std::size_t>(g)] - g / 255.0));
    }
    EXPECT_LT(worstMatrix, 0.03);
    EXPECT_GT(worstPixelColor, 0.05);
}

TEST_F(ToneResponseTest, PlotDrawsEachCurveThroughItsPoints)
{
    TBitmap plot;
    DrawToneResponsePlot(response_, plot);
    ASSERT_EQ(plot.Width(), PlotFrame::pictureWidth);
    ASSERT_EQ(plot.Height(), PlotFrame::pictureHeight);
    // The pixel-colour curve, drawn last, lies on top at every grey.
    for (const int g : {0, 64, 128, 200, 255}) {
        const double share = response_.pixelColor[static_cast<std::size_t>(g)];
        EXPECT_EQ(PixelAt(plot, PlotFrame::X(g), PlotFrame::Y(share)), PlotPixelColorColor) << g;
    }
    // Where the matrix curve runs apart from it, the matrix colour shows.
    for (int g = 1; g < 255; ++g) {
        const double matrix = response_.matrix[static_cast<std::size_t>(g)];
        if (std::abs(matrix - response_.pixelColor[static_cast<std::size_t>(g)]) < 0.05) continue;
        EXPECT_EQ(PixelAt(plot, PlotFrame::X(g), PlotFrame::Y(matrix)), PlotMatrixColor) << g;
        break;
    }
    EXPECT_EQ(PlotFrame::Y(0), PlotFrame::bottom);
    EXPECT_EQ(PlotFrame::Y(1), PlotFrame::top);
}

// The notes' figures are grey 64's, each from its own curve: ideal 64 / 255.
TEST(ToneResponseNotesTest, TheFirstNoteGivesGrey64sFiguresEachFromItsCurve)
{
    ToneResponse response;
    response.matrix[64] = 0.2345;
    response.untruncated[64] = 0.24561;
    response.pixelColor[64] = 0.9;
    response.matrix[63] = response.untruncated[65] = 0.5; // the neighbours are not taken
    const std::vector<std::string> notes = ToneResponseNotes(response);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0],
              "WHY MATRIX RUNS UNDER THE IDEAL (GREY/255), AT 64: IDEAL 25.10%, UNTRUNCATED 24.56%, MATRIX "
              "23.45%");
    EXPECT_EQ(notes[3], "3. EVERY SHARE IS TRUNCATED TOWARD ZERO, SO A NEGATIVE ERROR TAKES UP TO 1 MORE EACH TIME.");
}

} // namespace
