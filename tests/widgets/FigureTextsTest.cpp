// The figures panel's lines, each figure in its place with its sign, against
// texts written out by hand.
#include "workbench/figures/FigureTexts.h"

#include <gtest/gtest.h>

namespace {

// The returned facts hold a pointer to wraps, so the caller's object must outlive them. The
// figures all differ from one another, so one printed in another's place breaks the comparison.
PanelFacts EveryFigure(double worstDifference, WrapObservation& wraps)
{
    PanelFacts facts;
    facts.loaded = true;
    facts.matrixWhite = 0.4932;
    // Shares print as percentages rounded to one decimal: 0.5178 must give 51.8 %, where cutting
    // off would give 51.7 %.
    facts.pixelColorWhite = 0.5178;
    facts.originalGrey = 0.5;
    ToneErrors tone;
    // Each pair is the mean error, then the share of pixels more than 5 % off: 0.0083 and 0.0012
    // print as 0.8 % and 0.1 %.
    tone.matrix = {0.0083, 0.0012};
    tone.pixelColor = {0.0291, 0.1137};
    tone.worst = {17, 203, worstDifference};
    facts.tone = tone;
    facts.placedDifferently = 12345;
    facts.pixels = 1000000;
    // Shares sent, carries, borrows, negatives; the panel's line puts borrows ahead of carries.
    wraps.counts = {1234567, 2045, 18890, 7};
    wraps.pixelsCarried = 2001;
    wraps.pixelsBorrowed = 18548;
    wraps.pixelsNegative = 6;
    facts.wraps = &wraps;
    facts.working = true;
    return facts;
}

TEST(FigureTextsTest, ThePanelGivesEveryFigureALineOfItsOwn)
{
    struct Case {
        double worstDifference;
        const char* worstLine;
    };
    // Both signs are run because the line gives TBitmap minus Matrix, and a positive difference
    // needs its plus written out.
    for (const Case& c : {Case{-0.0462, "局部色調差最大處 (17, 203)：TBitmap − Matrix −4.6 %"},
                          Case{0.0462, "局部色調差最大處 (17, 203)：TBitmap − Matrix +4.6 %"}}) {
        WrapObservation wraps;
        const QStringList lines = PanelFigureLines(EveryFigure(c.worstDifference, wraps));
        const QStringList expected{
            QString::fromUtf8("白點比例 Matrix 49.3 % TBitmap 51.8 % 原圖灰階 50.0 %"),
            QString::fromUtf8("色調誤差 Matrix 0.8 %（>5 %: 0.1 %）TBitmap 2.9 %（>5 %: 11.4 %）"),
            QString::fromUtf8("（局部色調：σ = 4 px 平滑後與原圖之差，取絕對值的平均；>5 %：差超過 5 % 的點所佔比例）"),
            QString::fromUtf8(c.worstLine),
            QString::fromUtf8("位置不同的點 12,345（1.2 %；多半只是點挪了位置，色調未必不同）"),
            QString::fromUtf8("溢位（TBitmap 送出 1,234,567 份誤差）：▲ 借位 18,890 次（18,548 點），"
                              "▼ 進位 2,045 次（2,001 點），■ 負色 7 次（6 點）"),
            QString::fromUtf8("計算中…"),
        };
        EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
    }
}

TEST(FigureTextsTest, AFigureNotKnownYetLeavesOnlyItsOwnPartOut)
{
    // With no Matrix white share and no tone errors, the first line keeps its TBitmap half alone.
    PanelFacts facts;
    facts.loaded = true;
    facts.pixelColorWhite = 0.25;
    // The missing figures name the command that makes them.
    EXPECT_EQ(PanelFigureLines(facts),
              (QStringList{QString::fromUtf8("白點比例 TBitmap 25.0 %"),
                           QString::fromUtf8("Matrix 結果：請執行 Processing → 半色調 Matrix in_out(處理正確)"),
                           QString::fromUtf8("色調誤差與位置不同的點要兩個結果都有才列出")}));
    facts = {};
    facts.loaded = true;
    facts.matrixWhite = 0.5;
    facts.pixelColorWhite = 0.5;
    ToneErrors tone; // nothing differs: no worst spot
    facts.tone = tone;
    const QStringList lines = PanelFigureLines(facts);
    // Stops here on a wrong count, since lines[1] would read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QString::fromUtf8("色調誤差 Matrix 0.0 %（>5 %: 0.0 %）TBitmap 0.0 %（>5 %: 0.0 %）"));
}

TEST(FigureTextsTest, ASpotIsCountedFromOneAndSigned)
{
    // The index counts from zero, so 1 prints as 2 of 20, while the coordinates print unchanged.
    EXPECT_EQ(SpotText(1, 20, ToneSpot{5, 9, -0.125}),
              QString::fromUtf8("第 2／20 處 (5, 9)：局部色調 TBitmap − Matrix −12.5 %"));
    EXPECT_EQ(SpotText(0, 3, ToneSpot{0, 0, 0.5}),
              QString::fromUtf8("第 1／3 處 (0, 0)：局部色調 TBitmap − Matrix +50.0 %"));
}

} // namespace
