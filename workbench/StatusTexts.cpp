/*
 * Builds the Chinese status texts of the workbench from facts it is handed, keeping no state of
 * its own. MakeStatusTexts fills three strings: the file loaded, the view shown and the figures
 * for that view. Where a view lacks a result, the figures turn into a hint naming the command to
 * run, so the helpers that take optional facts decide between figures and hint. PointerText does
 * the same job for the pixel under the pointer, and the Missing functions give the longer wording
 * with line breaks.
 */
#include "StatusTexts.h"

#include <QLocale>

#include <cmath>

namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Name(const std::string& name)
{
    return QString::fromStdString(name);
}

// The English locale is fixed so that digits group the same on any system: 12345 becomes "12,345".
QString Count(std::int64_t count)
{
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(count));
}

QString RunHint(bool isMatrix)
{
    return Text("請執行 Processing → ") + Text(isMatrix ? MatrixCaption : PixelColorCaption);
}

// Names what the comparison still needs from the current load.
QString MissingForComparison(const StatusFacts& facts)
{
    // The hints go from the most basic need to the least: no file, then neither result, then one.
    // A result left from an earlier load is not current and counts as missing here.
    if (!facts.loaded) return Text("請先載入圖檔（檔案 → 載入BMP檔）");
    const bool matrix = facts.matrix && facts.matrix->current;
    const bool pixelColor = facts.pixelColor && facts.pixelColor->current;
    if (!matrix && !pixelColor) return Text("比較需要兩個半色調：") + RunHint(true) + Text(" 與 ") + Text(PixelColorCaption);
    // With Matrix current, !matrix is false and the hint names PixelColorCaption; without it,
    // MatrixCaption.
    return Text("比較還缺一個結果：") + RunHint(!matrix);
}

// The figure in brackets is the difference in percentage points. A white share of 0.523 against a
// mean grey of 0.5 gives "+2.3%". The sign is chosen separately and the number made absolute, so
// that a negative shows "−" and not the hyphen that QString::number would write.
QString ToneOf(const ResultFacts& result)
{
    const double error = result.whiteShare - result.meanGrey;
    QString sign = error < 0 ? Text("−") : QStringLiteral("+");
    return Text("白點 ") + Percent(result.whiteShare) + Text("，原圖平均灰階 ") + Percent(result.meanGrey) + Text("（") +
           sign + QString::number(std::abs(error) * 100, 'f', 1) + Text("%）");
}

// A result from an earlier load still shows its figures, with the name of the file it was made
// from added so that it is not taken for the current one.
QString ResultFigures(const std::optional<ResultFacts>& result, bool isMatrix)
{
    if (!result) return Text("尚無此結果：") + RunHint(isMatrix);
    QString text = ToneOf(*result);
    if (!result->current) text += Text("；這是先前載入的 ") + Name(result->name) + Text(" 的結果");
    return text;
}

QString ResultView(const std::optional<ResultFacts>& result, bool isMatrix)
{
    QString text = Text(isMatrix ? "檢視：Matrix 結果" : "檢視：TBitmap 結果");
    if (result) text += Text("（") + Name(result->name) + Text("）");
    return text;
}

// facts.differing must hold a value, since it is read without a test. 20 of 400 pixels gives
// "5.0%"; a pixel count of 0 gives 0 and avoids the division.
QString Differing(const StatusFacts& facts)
{
    const double share = facts.pixels ? static_cast<double>(*facts.differing) / static_cast<double>(facts.pixels) : 0;
    return Text("相異 ") + Count(*facts.differing) + Text(" 點（") + Percent(share) + Text("）");
}

} // namespace

// Takes a fraction, not a percentage: 0.5 becomes "50.0%".
QString Percent(double share)
{
    return QString::number(share * 100, 'f', 1) + u'%';
}

// The file text depends on the load alone, the other two on the view. A view that sets no figures
// leaves them empty.
StatusTexts MakeStatusTexts(const StatusFacts& facts, Workbench::View shown)
{
    using View = Workbench::View;
    StatusTexts texts;
    if (facts.loaded && facts.loaded->width == 0) {
        // An empty bitmap, an icon or a metafile: nothing to halftone.
        texts.file = Name(facts.loaded->name) + Text("（沒有可半色調的點陣圖）");
    } else if (facts.loaded) {
        texts.file = Name(facts.loaded->name) + Text("　") + QString::number(facts.loaded->width) + Text(" × ") +
                     QString::number(facts.loaded->height) + Text("，") + QString::number(facts.loaded->bitsPerPixel) +
                     Text(" 位元");
        if (facts.loaded->missingRows > 0)
            texts.file += Text("（檔案不完整：") + QString::number(facts.loaded->missingRows) + Text(" 列缺少像素資料）");
    } else {
        texts.file = Text("尚未載入圖檔");
    }
    switch (shown) {
    case View::Specified:
        texts.view = Text("Ctrl+1 原圖　Ctrl+2/3 兩種半色調　Ctrl+4 差異　Ctrl+5 並排");
        break;
    case View::Original:
        texts.view = Text("檢視：原圖");
        if (facts.loaded) texts.figures = Text("平均灰階 ") + Percent(facts.meanGrey);
        break;
    case View::Matrix:
    // Both result views share one path; isMatrix picks the facts, the title and the command named
    // in the hint.
    case View::PixelColor: {
        const bool isMatrix = shown == View::Matrix;
        const auto& result = isMatrix ? facts.matrix : facts.pixelColor;
        texts.view = ResultView(result, isMatrix);
        texts.figures = ResultFigures(result, isMatrix);
        break;
    }
    case View::Difference:
        texts.view = Text("檢視：逐點差異");
        texts.figures = facts.differing ? Differing(facts) + Text("　紅＝只有 TBitmap 白，藍＝只有 Matrix 白")
                                        : MissingForComparison(facts);
        break;
    case View::ToneMap:
        texts.view = Text("檢視：色調差異圖");
        texts.figures = facts.differing ? Differing(facts) : MissingForComparison(facts);
        break;
    case View::ToneResponse:
        texts.view = Text("檢視：色調響應曲線（每個灰階一塊 64 × 64 平塊）");
        break;
    case View::SideBySide:
        texts.view = Text("檢視：並排");
        // A value in differing promises that both results are there too: matrix and pixelColor are
        // read below without a test.
        if (facts.differing) {
            texts.figures = Text("白點 Matrix ") + Percent(facts.matrix->whiteShare) + Text("｜TBitmap ") +
                            Percent(facts.pixelColor->whiteShare) + Text("｜原圖灰階 ") + Percent(facts.meanGrey) +
                            Text("｜") + Differing(facts);
        } else {
            texts.figures = MissingForComparison(facts);
        }
        break;
    }
    // The two result views are left out because ResultView already adds the name stored with the
    // result.
    const bool ofOneFile = shown == View::Original || shown == View::Difference || shown == View::ToneMap ||
                           shown == View::SideBySide;
    if (ofOneFile && !facts.shownFile.empty()) {
        texts.view += Text("（") + Name(facts.shownFile) + Text("）");
        // This replaces the figures set in the switch, so that numbers for the new load do not
        // stand beside a picture of the old one.
        if (facts.shownFromEarlierLoad)
            texts.figures = Text("畫面仍是先前載入的 ") + Name(facts.shownFile) + Text("；再選一次這個檢視即顯示新載入的圖");
    }
    return texts;
}

// Each part is added only if its fact is known, so a pixel without results reads, for example,
// "(12, 7)  RGB 10,20,30  灰階 18".
QString PointerText(const PointerFacts& facts)
{
    QString text = QStringLiteral("(%1, %2)").arg(facts.x).arg(facts.y);
    if (facts.color)
        text += QStringLiteral("  RGB %1,%2,%3").arg((*facts.color)[0]).arg((*facts.color)[1]).arg((*facts.color)[2]);
    if (facts.grey) text += Text("  灰階 ") + QString::number(*facts.grey);
    // Reads the optional without a test, so the callers below check it first.
    const auto decision = [](std::optional<bool> white) { return Text(*white ? "白" : "黑"); };
    if (facts.matrixWhite) text += Text("  Matrix ") + decision(facts.matrixWhite);
    if (facts.pixelColorWhite) text += Text("  TBitmap ") + decision(facts.pixelColorWhite);
    return text;
}

QString MissingResultText(bool isMatrix)
{
    return Text("尚無此圖的結果\n") + RunHint(isMatrix);
}

QString MissingOriginalText()
{
    return Text("尚未載入圖檔\n檔案 → 載入BMP檔");
}

// Names both commands whichever result is lacking; MissingForComparison is the one that tells them
// apart.
QString MissingBothText()
{
    return Text("比較需要這張圖的兩個半色調\n") + RunHint(true) + Text("\n") + RunHint(false);
}
