// The words of the spectra page, as a person reads them, for spectra whose
// figures are known by hand: a checkerboard (half white, f_g = sqrt(1/2),
// nothing at low frequencies) and an all-black patch (no spectrum); and the
// place of each source value on the curve's plot.
#include "compare/RasterCanvas.h"
#include "compare/SpectrumPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps what is written, drawing nothing.
class RecordingCanvas final : public PlotCanvas {
public:
    void Fill(double, double, double, double, Rgb) override { }
    void Lines(std::span<const PlotPoint>, Rgb, double, LineStyle) override { }
    void Write(PlotPoint at, const Words& words, Rgb, TextSize, TextAnchor) override
    {
        written.push_back(words);
        writtenAt.push_back(at);
    }
    void Picture(double left, double top, const GreyPicture& picture) override
    {
        ++pictures;
        drawn.push_back({left, top, picture});
    }
    void WriteSized(PlotPoint at, std::string_view utf8, Rgb, double, TextAnchor) override
    {
        sized.push_back({at, std::string(utf8)});
    }
    double TextWidth(std::string_view utf8, double) override { return 6.0 * static_cast<double>(utf8.size()); }
    void Polygon(std::span<const PlotPoint>, Rgb) override { }

    bool Wrote(const std::string& text) const
    {
        return std::any_of(written.begin(), written.end(), [&](const Words& w) { return w.text == text; });
    }
    bool WroteCapitals(const std::string& capitals) const
    {
        return std::any_of(written.begin(), written.end(), [&](const Words& w) { return w.capitals == capitals; });
    }
    std::vector<Words> written;
    std::vector<PlotPoint> writtenAt;
    int pictures = 0;
    struct Drawn {
        double left, top;
        GreyPicture picture;
    };
    std::vector<Drawn> drawn;
    struct Sized {
        PlotPoint at;
        std::string text;
    };
    std::vector<Sized> sized;
};

// The levels of a picture that are not black, as (x, y).
std::vector<std::pair<int, int>> LitPixels(const GreyPicture& picture)
{
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.levels[static_cast<std::size_t>(y * picture.width + x)] != 0) lit.emplace_back(x, y);
    return lit;
}

bool IsCheckerboard(const GreyPicture& picture)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.levels[static_cast<std::size_t>(y * picture.width + x)] != ((x + y) % 2 == 1 ? 255 : 0))
                return false;
    return true;
}

OneBitPicture Patch(bool checkerboard)
{
    OneBitPicture patch(SpectrumPatchSide, SpectrumPatchSide);
    if (checkerboard)
        for (int y = 0; y < SpectrumPatchSide; ++y)
            for (int x = 0; x < SpectrumPatchSide; ++x) patch.SetWhite(x, y, (x + y) % 2 == 1);
    return patch;
}

std::shared_ptr<const FlatPatchSpectra> HandMadeSpectra()
{
    auto spectra = std::make_shared<FlatPatchSpectra>();
    spectra->source = 129;
    spectra->grey = 128;
    spectra->matrixPatch = spectra->untruncatedPatch = Patch(true);
    spectra->pixelColorPatch = Patch(false);
    spectra->matrix = spectra->untruncated = SpectrumOfPatch(spectra->matrixPatch);
    spectra->pixelColor = SpectrumOfPatch(spectra->pixelColorPatch);
    return spectra;
}

TEST(SpectrumPage, TheFiguresReadAsTheyWereWorkedOut)
{
    LowFrequencyCurve curve;
    curve[10] = LowFrequencyShares{0.01, 0.11};
    curve[129] = LowFrequencyShares{0.0, std::nullopt};
    RecordingCanvas canvas;
    DrawSpectrumPage(SpectrumPageFacts{HandMadeSpectra(), 129, &curve, SourceValues, true}, canvas);
    EXPECT_TRUE(canvas.Wrote("來源值 129（灰階值 128）的 1024 × 1024 平塊，九個 256 × 256 視窗的頻譜"));
    EXPECT_TRUE(canvas.Wrote("Matrix　白點 50.00 %　主頻 f_g 0.707 週期／像素　低頻占比 0.00 %"));
    EXPECT_TRUE(canvas.Wrote("TBitmap　白點 0.00 %：全黑，沒有頻譜"));
    EXPECT_TRUE(canvas.Wrote("未截斷（參考）　白點 50.00 %　主頻 f_g 0.707 週期／像素　低頻占比 0.00 %"));
    EXPECT_TRUE(canvas.Wrote("相差最多：來源值 10（Matrix 1.00 %，TBitmap 11.00 %）"));
    // Axes in the window's words, with their units.
    for (const char* axis : {"徑向頻率 f（週期／像素）", "平塊的來源值 s（顏色 s, s, s）", "+30 dB", "−30 dB", "0.7",
                             "0", "255", "各向異性 A（dB）：環上的功率隨方向的變化"})
        EXPECT_TRUE(canvas.Wrote(axis)) << axis;
    // The curve's scale goes up to the next 5 % above its largest share (11 %), by 5 %.
    EXPECT_TRUE(canvas.Wrote("15 %"));
    EXPECT_TRUE(canvas.Wrote("10 %"));
    EXPECT_FALSE(canvas.Wrote("20 %"));
    EXPECT_FALSE(canvas.Wrote("12 %"));
    // The same page in capitals for a surface with the built-in font.
    EXPECT_TRUE(canvas.WroteCapitals("MATRIX: WHITE 50.00 %, FG 0.707 CYCLES/PIXEL, LOW-FREQUENCY SHARE 0.00 %"));
    EXPECT_TRUE(canvas.WroteCapitals("TBITMAP: WHITE 0.00 %, ALL BLACK, NO SPECTRUM"));
    // Two pieces, two periodograms, and the scale's 14 columns, each in its
    // place: pieces 128 px from the left margin, one above the other below
    // their captions; the periodograms at 160 and 432; the scale at 704.
    ASSERT_EQ(canvas.drawn.size(), 18u);
    const auto& matrixPiece = canvas.drawn[0];
    EXPECT_EQ(std::pair(matrixPiece.left, matrixPiece.top), std::pair(10.0, 122.0));
    ASSERT_EQ(std::pair(matrixPiece.picture.width, matrixPiece.picture.height), std::pair(128, 128));
    EXPECT_TRUE(IsCheckerboard(matrixPiece.picture)); // the patch's window starts at an even place
    // A checkerboard's power is all at the corner frequency (-1/2, -1/2), the
    // periodogram's top-left pixel: N^2 times white noise's, 48 dB, white.
    const auto& matrixPeriodogram = canvas.drawn[1];
    EXPECT_EQ(std::pair(matrixPeriodogram.left, matrixPeriodogram.top), std::pair(160.0, 122.0));
    ASSERT_EQ(std::pair(matrixPeriodogram.picture.width, matrixPeriodogram.picture.height), std::pair(256, 256));
    EXPECT_EQ(LitPixels(matrixPeriodogram.picture), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(matrixPeriodogram.picture.levels[0], 255);
    // The all-black patch: a black piece and a black periodogram.
    const auto& pixelColorPiece = canvas.drawn[2];
    EXPECT_EQ(std::pair(pixelColorPiece.left, pixelColorPiece.top), std::pair(10.0, 282.0));
    EXPECT_EQ(pixelColorPiece.picture.width, 128);
    EXPECT_TRUE(LitPixels(pixelColorPiece.picture).empty());
    const auto& pixelColorPeriodogram = canvas.drawn[3];
    EXPECT_EQ(std::pair(pixelColorPeriodogram.left, pixelColorPeriodogram.top), std::pair(432.0, 122.0));
    EXPECT_EQ(pixelColorPeriodogram.picture.width, 256);
    EXPECT_TRUE(LitPixels(pixelColorPeriodogram.picture).empty());
    for (int column = 0; column < 14; ++column) {
        const auto& scale = canvas.drawn[static_cast<std::size_t>(4 + column)];
        EXPECT_EQ(std::pair(scale.left, scale.top), std::pair(704.0 + column, 122.0));
        ASSERT_EQ(std::pair(scale.picture.width, scale.picture.height), std::pair(1, 256));
        EXPECT_EQ(scale.picture.levels.front(), 255); // +30 dB
        EXPECT_EQ(scale.picture.levels.back(), 0);    // -30 dB
    }
}

TEST(SpectrumPage, WhileTheCurveIsMeasuredThePageSaysHowFarItIs)
{
    LowFrequencyCurve curve;
    RecordingCanvas canvas;
    DrawSpectrumPage(SpectrumPageFacts{nullptr, -1, &curve, 95, false}, canvas);
    EXPECT_TRUE(canvas.Wrote("正在量測每個來源值的低頻占比（95／256），完成後顯示兩個指令相差最多的來源值"));
    EXPECT_TRUE(canvas.Wrote("量測中：95／256"));
    EXPECT_EQ(canvas.pictures, 14); // the scale only
}

// A curve reaching 100 % gets ticks far enough apart for their labels: every
// 10 % on the tall page's 356 points, every 20 % on the wide page's 170.
TEST(SpectrumPage, TheCurvesTicksLeaveRoomForTheirLabels)
{
    LowFrequencyCurve curve;
    curve[77] = LowFrequencyShares{0.07, 0.98};
    struct Case {
        SpectrumPageArrangement arrangement;
        std::vector<std::string> written, left;
    };
    for (const Case& c : {Case{SpectrumPageArrangement::Tall, {"0 %", "10 %", "90 %", "100 %"}, {"5 %", "95 %"}},
                          Case{SpectrumPageArrangement::Wide, {"0 %", "20 %", "80 %", "100 %"}, {"10 %", "90 %"}}}) {
        RecordingCanvas canvas;
        DrawSpectrumPage(SpectrumPageFacts{nullptr, 77, &curve, SourceValues, false}, canvas, c.arrangement);
        for (const std::string& label : c.written) EXPECT_TRUE(canvas.Wrote(label)) << label;
        for (const std::string& label : c.left) EXPECT_FALSE(canvas.Wrote(label)) << label;
    }
}

// Flat patches that carry at source values 10-20 and 30-36, borrow at
// 200-230, and wrap too rarely to count at 100 and only at 250: the band
// lies under the low-frequency curve at those values and nowhere else, as
// the page draws it; 10-20 and 200-230 are named, each word centred over
// its stretch near the plot's top (30-36, too close to 10-20 for its own
// words, is not), and the key says what the band is.
TEST(SpectrumPage, TheBandUnderTheCurveLiesWhereThePixelColourCommandWraps)
{
    FlatPatchWraps wraps;
    for (int s = 10; s <= 20; ++s) wraps.carried[static_cast<std::size_t>(s)] = 0.2;
    for (int s = 30; s <= 36; ++s) wraps.carried[static_cast<std::size_t>(s)] = 0.1;
    for (int s = 200; s <= 230; ++s) wraps.borrowed[static_cast<std::size_t>(s)] = 0.05;
    wraps.borrowed[100] = 0.005;
    wraps.carried[250] = 0.01;
    LowFrequencyCurve curve;
    for (const SpectrumPageArrangement arrangement : {SpectrumPageArrangement::Tall, SpectrumPageArrangement::Wide}) {
        const SpectrumPageFacts facts{nullptr, -1, &curve, SourceValues, false, &wraps};
        TBitmap page;
        const SpectrumPageSize size = SizeOf(arrangement);
        RasterCanvas raster(page, static_cast<int>(size.width), static_cast<int>(size.height));
        DrawSpectrumPage(facts, raster, arrangement);
        // The curve's plot: value s at x = left + s / 255 x width, its
        // column half a value either side. Along a row a third of the way
        // down, clear of the band's words at the top, the runs of the
        // band's colour (a grid line, every 32 values, may cut one) begin
        // and end where the wrapping values' columns do, to a pixel.
        const bool tall = arrangement == SpectrumPageArrangement::Tall;
        const double left = tall ? 470 : 672, width = tall ? 330 : 318, top = 470, height = tall ? 356 : 170;
        const auto edge = [&](double s) { return left + s * width / 255; };
        const int y = static_cast<int>(top + height / 3) + 5;
        std::vector<std::pair<int, int>> runs;
        for (int x = static_cast<int>(left) + 1; x < static_cast<int>(left + width); ++x) {
            if (PixelAt(page, x, y) != PlotWrapBandColor) continue;
            if (!runs.empty() && x - runs.back().second <= 2)
                runs.back().second = x;
            else
                runs.emplace_back(x, x);
        }
        const std::vector<std::pair<double, double>> expected{
            {edge(9.5), edge(20.5)}, {edge(29.5), edge(36.5)}, {edge(199.5), edge(230.5)}, {edge(249.5), edge(250.5)}};
        ASSERT_EQ(runs.size(), expected.size()) << (tall ? "tall" : "wide");
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].first, expected[i].first, 1) << (tall ? "tall " : "wide ") << i;
            EXPECT_NEAR(runs[i].second + 1, expected[i].second, 1) << (tall ? "tall " : "wide ") << i;
        }
        RecordingCanvas canvas;
        DrawSpectrumPage(facts, canvas, arrangement);
        EXPECT_TRUE(canvas.Wrote("TBitmap 紅色位元組越界"));
        ASSERT_EQ(canvas.sized.size(), 2u);
        const auto within = [&](const RecordingCanvas::Sized& words, int first, int last) {
            const double from = left + (first - 0.5) * width / 255, to = left + (last + 0.5) * width / 255;
            const double centre = words.at.x + 3.0 * static_cast<double>(words.text.size());
            return centre >= from && centre <= to && words.at.y > top && words.at.y < top + height / 4;
        };
        EXPECT_EQ(canvas.sized[0].text, "進位");
        EXPECT_TRUE(within(canvas.sized[0], 10, 20)) << canvas.sized[0].at.x << ", " << canvas.sized[0].at.y;
        EXPECT_EQ(canvas.sized[1].text, "借位");
        EXPECT_TRUE(within(canvas.sized[1], 200, 230)) << canvas.sized[1].at.x << ", " << canvas.sized[1].at.y;
    }
    // Without the observation, no band and no word for it.
    RecordingCanvas canvas;
    DrawSpectrumPage(SpectrumPageFacts{nullptr, -1, &curve, SourceValues, false}, canvas);
    EXPECT_FALSE(canvas.Wrote("TBitmap 紅色位元組越界"));
    EXPECT_TRUE(canvas.sized.empty());
}

// Once measured, the curve's note names where the two commands differ
// most: on the tall page inside the plot's top, where the band's words
// would stand. Those words give way to it; on the wide page the note is on
// the key's line and both stretches are named.
TEST(SpectrumPage, TheBandsWordsGiveWayToTheCurvesNote)
{
    FlatPatchWraps wraps;
    for (int s = 10; s <= 20; ++s) wraps.carried[static_cast<std::size_t>(s)] = 0.2;
    for (int s = 200; s <= 230; ++s) wraps.borrowed[static_cast<std::size_t>(s)] = 0.05;
    LowFrequencyCurve curve;
    curve[77] = LowFrequencyShares{0.02, 0.12};
    const std::string note = "相差最多：來源值 77（Matrix 2.00 %，TBitmap 12.00 %）";
    for (const SpectrumPageArrangement arrangement : {SpectrumPageArrangement::Tall, SpectrumPageArrangement::Wide}) {
        const bool tall = arrangement == SpectrumPageArrangement::Tall;
        SCOPED_TRACE(tall ? "tall" : "wide");
        RecordingCanvas canvas;
        DrawSpectrumPage(SpectrumPageFacts{nullptr, 77, &curve, SourceValues, false, &wraps}, canvas, arrangement);
        const auto at =
            std::find_if(canvas.written.begin(), canvas.written.end(), [&](const Words& w) { return w.text == note; });
        ASSERT_NE(at, canvas.written.end());
        const PlotPoint noteAt = canvas.writtenAt[static_cast<std::size_t>(at - canvas.written.begin())];
        const double noteRight = noteAt.x + 6.0 * static_cast<double>(note.size());
        for (const RecordingCanvas::Sized& words : canvas.sized) {
            const double right = words.at.x + 6.0 * static_cast<double>(words.text.size());
            const bool across = words.at.x < noteRight && right > noteAt.x;
            EXPECT_FALSE(across && std::abs(words.at.y - noteAt.y) < 12) << words.text << " over the note";
        }
        if (tall) {
            EXPECT_GT(noteAt.y, 470) << "inside the plot";
        } else {
            ASSERT_EQ(canvas.sized.size(), 2u);
            EXPECT_EQ(canvas.sized[0].text, "進位");
            EXPECT_EQ(canvas.sized[1].text, "借位");
        }
    }
}

TEST(SpectrumPage, EachSourceValueHasItsPlaceOnTheCurve)
{
    // The plot spans x = 470 (value 0) to 800 (value 255), y = 470 to 826.
    EXPECT_EQ(CurveSourceAt({470, 600}), 0);
    EXPECT_EQ(CurveSourceAt({800, 600}), 255);
    EXPECT_EQ(CurveSourceAt({470 + 330.0 * 100 / 255, 480}), 100);
    EXPECT_EQ(CurveSourceAt({803, 600}), 255); // just beyond the edge
    EXPECT_FALSE(CurveSourceAt({300, 600}));   // another plot
    EXPECT_FALSE(CurveSourceAt({600, 440}));   // its title
}

} // namespace
