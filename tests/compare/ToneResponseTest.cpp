// The tone-response measurement runs the real commands; its known points,
// and where the plot puts them.
#include "compare/FontFiles.h"
#include "compare/Text.h"
#include "compare/ToneResponse.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/Wraps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ToneResponseTest : public testing::Test {
protected:
    static void SetUpTestSuite() { response_ = MeasureToneResponse(MatrixHalftone, PixelColorHalftone, ObserveWraps); }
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
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        TBitmap plot;
        DrawToneResponsePlot(response_, plot, scale);
        const TextPainter text(static_cast<int>(WindowFontPixels * scale));
        const PlotFrame frame = PlotFrameAt(scale, text.LineHeight());
        ASSERT_GE(plot.Width(), frame.pictureWidth);
        ASSERT_EQ(plot.Height(), frame.pictureHeight);
        EXPECT_EQ(frame.width, 512 * scale);
        // The pixel-colour curve, drawn last, lies on top at every grey.
        for (const int g : {0, 64, 128, 200, 255}) {
            const double share = response_.pixelColor[static_cast<std::size_t>(g)];
            EXPECT_EQ(PixelAt(plot, frame.X(g), frame.Y(share)), PlotPixelColorColor) << g;
        }
        // Where the matrix curve runs apart from it, the matrix colour shows.
        for (int g = 1; g < 255; ++g) {
            const double matrix = response_.matrix[static_cast<std::size_t>(g)];
            if (std::abs(matrix - response_.pixelColor[static_cast<std::size_t>(g)]) < 0.05) continue;
            EXPECT_EQ(PixelAt(plot, frame.X(g), frame.Y(matrix)), PlotMatrixColor) << g;
            break;
        }
        EXPECT_EQ(frame.Y(0), frame.bottom);
        EXPECT_EQ(frame.Y(1), frame.top);
    }
}

// The pixel-colour command wraps on flat patches of the greys where its
// curve leaves the matrix curve's: the band marks them, and only them.
TEST_F(ToneResponseTest, TheBandMarksWhereThePixelColourCommandWraps)
{
    // At 182 a carry reached 181 of the 4096 pixels and the curve lies 4.4
    // points under the matrix's; at 128 nothing wraps and the two agree.
    EXPECT_EQ(response_.wraps.carried[182], 181.0 / 4096);
    EXPECT_EQ(response_.wraps.borrowed[182], 0);
    EXPECT_EQ(response_.wraps.carried[128] + response_.wraps.borrowed[128], 0);
    int departing = 0, departingOnBand = 0;
    for (int g = 0; g < 256; ++g) {
        const auto i = static_cast<std::size_t>(g);
        if (std::abs(response_.pixelColor[i] - response_.matrix[i]) < 0.02) continue;
        ++departing;
        departingOnBand += response_.wraps.carried[i] + response_.wraps.borrowed[i] >= PlotWrapBandShare;
    }
    EXPECT_GT(departing, 40);
    EXPECT_EQ(departingOnBand, departing) << "every departure of 2 points or more lies on the band";
    TBitmap plot;
    DrawToneResponsePlot(response_, plot);
    const TextPainter text(WindowFontPixels);
    const PlotFrame frame = PlotFrameAt(1, text.LineHeight());
    EXPECT_EQ(PixelAt(plot, frame.X(182) + 1, frame.Y(0.1)), PlotWrapBandColor);
    EXPECT_EQ(PixelAt(plot, frame.X(140) + 1, frame.Y(0.1)), RgbWhite);
}

// The ideal line is dashed, so that the untruncated one shows beside it.
TEST_F(ToneResponseTest, TheIdealLineIsDashed)
{
    TBitmap plot;
    DrawToneResponsePlot(response_, plot);
    const TextPainter text(WindowFontPixels);
    const PlotFrame frame = PlotFrameAt(1, text.LineHeight());
    int ideal = 0, gaps = 0;
    for (int g = 100; g < 160; ++g) {
        const Rgb at = PixelAt(plot, frame.X(g), frame.Y(g / 255.0));
        ideal += at == PlotIdealColor;
        gaps += at != PlotIdealColor;
    }
    EXPECT_GT(ideal, 10);
    EXPECT_GT(gaps, 10);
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
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0],
              "Matrix 的線略低於理想（灰階 / 255）。以灰階 64 為例：理想 25.10 %，不截斷 24.56 %，"
              "Matrix 23.45 %。原因：");
    // The third cause as the share rule has it: the new value is truncated.
    EXPECT_EQ(notes[3],
              "3. 份額規則把鄰點的新值 (16 × 值 + k × 誤差) / 16 向零截斷（k = 7、3、5、1），"
              "新值為正時每次最多少 1。");
}

} // namespace
