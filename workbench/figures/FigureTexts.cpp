/*
 * Turns plain figures into the Chinese lines of the panel and the status bar, without reading any
 * state beyond its arguments. Shares arrive as fractions and pass through SpacedPercent, large
 * counts through Count, and the wrap marks through MarkWords, so a figure reads the same wherever
 * it appears. PanelFigureLines puts the panel together from these pieces; an optional fact that is
 * empty either drops its line or is replaced by the command that would supply it.
 */
#include "FigureTexts.h"

#include "steps/StepWords.h"
#include "compare/Marks.h"

#include <QLocale>

#include <cmath>

namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Count(std::int64_t count)
{
    // The English locale groups thousands with commas whatever the system's own locale: 18890
    // becomes 18,890.
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(count));
}

QString SignedPercent(double share)
{
    // The sign comes from the share before rounding, and zero counts as plus: 0.021 gives "+2.1
    // %", while -0.0004 gives "−0.0 %".
    return (share < 0 ? Text("−") : QStringLiteral("+")) + SpacedPercent(std::abs(share));
}

// A mark's glyph and word, from the table of marks: "▲ 借位".
QString MarkWords(Mark mark)
{
    return QString::fromUtf8(MarkOf(mark).glyph) + QStringLiteral(" ") + QString::fromUtf8(MarkOf(mark).word);
}

QString DecisionWord(bool white)
{
    return Text(white ? "白" : "黑");
}

QString Figures(const ToneErrorFigures& figures)
{
    return SpacedPercent(figures.mean) + Text("（>5 %: ") + SpacedPercent(figures.overLarge) + Text("）");
}

} // namespace

QString SpacedPercent(double share)
{
    return QString::number(share * 100, 'f', 1) + QStringLiteral(" %");
}

QString ToneErrorText(const ToneErrors& errors)
{
    // The full-width bracket that ends Figures is all that parts the two entries; the short form
    // has no bracket and so needs its own comma.
    return Text("色調誤差 Matrix ") + Figures(errors.matrix) + Text("TBitmap ") + Figures(errors.pixelColor);
}

QString ShortToneErrorText(const ToneErrors& errors)
{
    return Text("色調誤差 Matrix ") + SpacedPercent(errors.matrix.mean) + Text("，TBitmap ") +
        SpacedPercent(errors.pixelColor.mean);
}

QString PackedColorText(TColor color)
{
    return QString::fromStdString(HexColorText(color));
}

QString ReadoutText(const DecisionsAtPixel& seen)
{
    QStringList lines;
    // The + binds tighter than <<, so each of these statements adds one whole line, four in all.
    lines << QStringLiteral("(%1, %2)　RGB %3, %4, %5　")
                 .arg(seen.x)
                 .arg(seen.y)
                 .arg(seen.red)
                 .arg(seen.green)
                 .arg(seen.blue) +
            Text("灰階 ") + QString::number(seen.grey);
    lines << Text("Matrix：讀到 ") + QString::number(seen.matrix.value) + Text(" → ") +
            DecisionWord(seen.matrix.white) + Text("，傳出誤差 ") + QString::number(seen.matrix.error);
    const PixelColorDecisionSeen& p = seen.pixelColor;
    lines << Text("TBitmap：讀到 ") + PackedColorText(p.color) + Text("（紅色位元組 ") + QString::number(p.red) +
            Text("）→ ") + DecisionWord(p.white) + Text("，傳出誤差 ") + QString::number(p.error);
    // The received shares are those of the TBitmap decision alone; the Matrix line has no
    // counterpart to them.
    lines << Text("　此點收到 ") + QString::number(p.received.shares) + Text(" 份誤差：") + MarkWords(Mark::Borrow) +
            QStringLiteral(" ") + QString::number(p.received.borrowed) + Text("，") + MarkWords(Mark::Carry) +
            QStringLiteral(" ") + QString::number(p.received.carried) + Text("，") + MarkWords(Mark::Negative) +
            QStringLiteral(" ") + QString::number(p.received.negative);
    return lines.join(u'\n');
}

QString WrapCountsText(const WrapObservation& w)
{
    // Times and pixels are counted apart because one pixel receives several shares and can wrap at
    // more than one of them, so the first number may exceed the second.
    const auto kind = [](Mark mark, std::int64_t times, std::int64_t pixels) {
        return MarkWords(mark) + QStringLiteral(" ") + Count(times) + Text(" 次（") + Count(pixels) + Text(" 點）");
    };
    return kind(Mark::Borrow, w.counts.borrowed, w.pixelsBorrowed) + Text("，") +
        kind(Mark::Carry, w.counts.carried, w.pixelsCarried) + Text("，") +
        kind(Mark::Negative, w.counts.negative, w.pixelsNegative);
}

namespace {

QString RunLine(const char* figure, const char* command)
{
    return Text(figure) + Text("：請執行 Processing → ") + Text(command);
}

QString WhiteLine(const PanelFacts& facts)
{
    QString white = Text("白點比例");
    // Each share present adds its own words, so with none of the three the heading would stand
    // alone; callers check for that first.
    if (facts.matrixWhite) white += Text(" Matrix ") + SpacedPercent(*facts.matrixWhite);
    if (facts.pixelColorWhite) white += Text(" TBitmap ") + SpacedPercent(*facts.pixelColorWhite);
    if (facts.originalGrey) white += Text(" 原圖灰階 ") + SpacedPercent(*facts.originalGrey);
    return white;
}

constexpr const char* MatrixCommand = "半色調 Matrix in_out(處理正確)";
constexpr const char* PixelColorCommand = "半色調 TBitmap(處理錯誤)";

} // namespace

QStringList PanelFigureLines(const PanelFacts& facts)
{
    QStringList lines;
    // This case comes before the test of loaded and returns: the figures below belong to the
    // current load and would be read as those of the older picture still on screen. Only the white
    // shares kept from that picture are listed.
    if (facts.earlierFile) {
        lines << Text("畫面上是先前載入的 ") + QString::fromStdString(*facts.earlierFile) +
                Text(" 的圖；它的數據隨新的載入放下了，只留下：");
        if (facts.matrixWhite || facts.pixelColorWhite) lines << WhiteLine(facts);
        lines << Text("目前載入的 ") + QString::fromStdString(facts.loadedFile) +
                Text(" 的數據，在選擇檢視或執行指令、畫面換成它之後列出");
        return lines;
    }
    if (!facts.loaded) return lines;
    if (facts.matrixWhite || facts.pixelColorWhite || facts.originalGrey) lines << WhiteLine(facts);
    // An empty share stands for a result not there yet, so the line names the command to run. With
    // only Matrix done, the TBitmap line and the line about needing both appear.
    if (!facts.matrixWhite) lines << RunLine("Matrix 結果", MatrixCommand);
    if (!facts.pixelColorWhite) lines << RunLine("TBitmap 結果、溢位", PixelColorCommand);
    if (!facts.matrixWhite || !facts.pixelColorWhite) lines << Text("色調誤差與位置不同的點要兩個結果都有才列出");
    if (facts.tone) {
        lines << ToneErrorText(*facts.tone);
        lines << Text("（局部色調：σ = 4 px 平滑後與原圖之差，取絕對值的平均；>5 %：差超過 5 % 的點所佔比例）");
        // A difference of zero means there is no worst place, and its coordinates would say
        // nothing.
        if (facts.tone->worst.difference != 0)
            lines << Text("局部色調差最大處 (") + QString::number(facts.tone->worst.x) + Text(", ") +
                    QString::number(facts.tone->worst.y) + Text(")：TBitmap − Matrix ") +
                    SignedPercent(facts.tone->worst.difference);
    }
    if (facts.placedDifferently) {
        // With no pixels the share is 0 instead of a division by zero; 500 differing pixels of
        // 10,000 read as "5.0 %".
        const double share =
            facts.pixels ? static_cast<double>(*facts.placedDifferently) / static_cast<double>(facts.pixels) : 0;
        lines << Text("位置不同的點 ") + Count(*facts.placedDifferently) + Text("（") + SpacedPercent(share) +
                Text("；多半只是點挪了位置，色調未必不同）");
    }
    if (facts.wraps) {
        lines << Text("溢位（TBitmap 送出 ") + Count(facts.wraps->counts.shares) + Text(" 份誤差）：") +
                WrapCountsText(*facts.wraps);
    }
    // Last, so that it follows whatever figures are already known.
    if (facts.working) lines << Text("計算中…");
    return lines;
}

QString SpotText(int index, int count, const ToneSpot& spot)
{
    // The index counts from 0 and the text from 1: index 1 of 20 reads "第 2／20 處".
    return Text("第 ") + QString::number(index + 1) + Text("／") + QString::number(count) + Text(" 處 (") +
        QString::number(spot.x) + Text(", ") + QString::number(spot.y) + Text(")：局部色調 TBitmap − Matrix ") +
        SignedPercent(spot.difference);
}

QString NoSpotText(bool resultsOfThisPicture)
{
    // Without both results nothing was compared, which must not be told as two halftones that
    // agree.
    if (!resultsOfThisPicture) return Text("沒有差異處可去：這張圖還沒有兩個半色調結果");
    return Text("沒有差異處可去：兩個半色調的局部色調處處相同");
}
