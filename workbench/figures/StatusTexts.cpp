/*
 * Turns plain facts into lines of text parts and keeps no state. MakeStatusTexts looks up the
 * view's row, lets FileLine, ViewLine and FiguresLine build a line each, and then adds to or
 * replaces the figures: tone errors behind them, a notice for a picture from an earlier load in
 * their place, the spot and the done note in front. As lines give way from the end, the order in
 * which parts are appended is their order of importance. The remaining functions word the
 * pointer's place, empty panes and what was saved.
 */
#include "StatusTexts.h"

#include "workbench/base/WindowKeys.h"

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

QString Count(std::int64_t count)
{
    // The English locale fixes the grouping whatever the system's own is: 307200 gives "307,200".
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(count));
}

QString RunHint(bool isMatrix)
{
    return Text("請執行 Processing → ") + Text(isMatrix ? MatrixCaption : PixelColorCaption);
}

// Names what the comparison still needs from the current load.
QString MissingForComparison(const StatusFacts& facts)
{
    if (!facts.loaded) return Text("請先載入圖檔（檔案 → 載入BMP檔）");
    // A result made from an earlier picture counts as missing here, because a comparison needs
    // both halftones of the same picture.
    const bool matrix = facts.matrix && facts.matrix->current;
    const bool pixelColor = facts.pixelColor && facts.pixelColor->current;
    if (!matrix && !pixelColor)
        return Text("比較需要兩個半色調：") + RunHint(true) + Text(" 與 ") + Text(PixelColorCaption);
    // With only the TBitmap result current, !matrix is true and the hint names the Matrix command;
    // with only Matrix current it names the other.
    return Text("比較還缺一個結果：") + RunHint(!matrix);
}

QString ToneOf(const ResultFacts& result)
{
    // The sign is written apart from the number so that a real minus sign can be used: a white
    // share of 0.493 against a mean grey of 0.5 gives "−0.7%". An error of exactly 0 gets a plus.
    const double error = result.whiteShare - result.meanGrey;
    QString sign = error < 0 ? Text("−") : QStringLiteral("+");
    return Text("白點 ") + Percent(result.whiteShare) + Text("，原圖平均灰階 ") + Percent(result.meanGrey) +
        Text("（") + sign + QString::number(std::abs(error) * 100, 'f', 1) + Text("%）");
}

QString Differing(const StatusFacts& facts)
{
    // Callers check that differing holds a value. Without pixels the share is 0 instead of a
    // division by zero; 3072 of 307200 give 0.01, shown as "1.0%".
    const double share = facts.pixels ? static_cast<double>(*facts.differing) / static_cast<double>(facts.pixels) : 0;
    return Text("位置不同的點 ") + Count(*facts.differing) + Text("（") + Percent(share) + Text("）");
}

} // namespace

QString Percent(double share)
{
    return QString::number(share * 100, 'f', 1) + u'%';
}

namespace {

StatusLine FileLine(const StatusFacts& facts)
{
    if (!facts.loaded) return {{Text("尚未載入圖檔")}};
    // An empty bitmap, an icon or a metafile: nothing to halftone.
    if (facts.loaded->width == 0) return {{Name(facts.loaded->name), Text("（沒有可半色調的點陣圖）")}};
    StatusLine line{
        {Name(facts.loaded->name),
         Text("　") + QString::number(facts.loaded->width) + Text(" × ") + QString::number(facts.loaded->height)}};
    if (facts.loaded->missingRows > 0)
        line.parts << Text("（檔案不完整：") + QString::number(facts.loaded->missingRows) + Text(" 列缺少像素資料）");
    // Appended last, so the bit depth gives way before the notice of missing rows does.
    line.parts << Text("，") + QString::number(facts.loaded->bitsPerPixel) + Text(" 位元");
    return line;
}

// What each key opens, while the specified view shows; first, after a load
// that has no result yet, what to do next (the specified window shows
// nothing of the picture until a command runs).
StatusLine KeyHint(const StatusFacts& facts)
{
    StatusLine line;
    const bool anyResult = (facts.matrix && facts.matrix->current) || (facts.pixelColor && facts.pixelColor->current);
    if (facts.loaded && facts.loaded->width > 0 && !anyResult)
        line.parts << Text("下一步：Ctrl+1 看原圖，或執行 Processing → ") + Text(MatrixCaption) + Text(" 或 ") +
                Text(PixelColorCaption) + Text("｜");
    // A wide space parts one key from the next, but none is put at the start of the line or
    // straight after the bar that ends the next-step hint.
    for (const ViewRow& row : MenuViews())
        line.parts << (line.parts.isEmpty() || line.parts.back().endsWith(Text("｜")) ? QString() : Text("　")) +
                QString::fromLatin1(row.key) + u' ' + Text(row.name);
    for (const WindowActionRow& row : WindowActions())
        if (row.hint) line.parts << Text("　") + QString::fromLatin1(row.keys[0]) + u' ' + Text(row.hint);
    return line;
}

StatusLine SideBySideFigures(const StatusFacts& facts)
{
    // Beyond this test both results are dereferenced without another check: a value in differing
    // has to mean that matrix and pixelColor are both held.
    if (!facts.differing) return {{MissingForComparison(facts)}};
    return {{Differing(facts), Text("｜白點 Matrix ") + Percent(facts.matrix->whiteShare),
             Text("｜TBitmap ") + Percent(facts.pixelColor->whiteShare),
             Text("｜原圖灰階 ") + Percent(facts.meanGrey)}};
}

StatusLine FiguresLine(const StatusFacts& facts, const ViewRow& row)
{
    switch (row.figures) {
    case Figures::Hint: return KeyHint(facts);
    case Figures::MeanGrey:
        if (facts.loaded) return {{Text("平均灰階 ") + Percent(facts.meanGrey)}};
        return {};
    case Figures::Result: {
        const bool isMatrix = row.halftone == Command::Matrix;
        const auto& result = isMatrix ? facts.matrix : facts.pixelColor;
        if (!result) return {{Text("尚無此結果："), RunHint(isMatrix)}};
        StatusLine line{{ToneOf(*result)}};
        // A result of an earlier picture still has its figures shown, since they are stored with
        // it; the added part names the file they belong to.
        if (!result->current) line.parts << Text("；這是先前載入的 ") + Name(result->name) + Text(" 的結果");
        return line;
    }
    case Figures::Difference:
        if (!facts.differing) return {{MissingForComparison(facts)}};
        return {{Differing(facts)}};
    case Figures::ToneDifference:
        // The map is the tone errors' picture: they are its own figures.
        if (!facts.differing) return {{MissingForComparison(facts)}};
        // The errors are put in front here, which is why MakeStatusTexts leaves this kind of
        // figures out of its own adding of them; otherwise they would appear twice.
        if (facts.toneErrors) return {{*facts.toneErrors, Text("｜") + Differing(facts)}};
        return {{Differing(facts)}};
    case Figures::SideBySide: return SideBySideFigures(facts);
    case Figures::Wraps:
        // Checked before wraps, so that without a current TBitmap result the line asks for the
        // command instead of claiming that a count is under way.
        if (!facts.pixelColor || !facts.pixelColor->current)
            return {{Text("溢位圖需要這張圖的 TBitmap 結果："), RunHint(false)}};
        if (facts.wraps) return {{*facts.wraps}};
        return {{Text("計算溢位中…")}};
    case Figures::None: return {};
    }
    return {};
}

StatusLine ViewLine(const StatusFacts& facts, const ViewRow& row)
{
    if (row.placement == Placement::FormArea) return {};
    StatusLine line{{Text(row.statusView)}};
    if (row.halftone) {
        // The name comes from the result itself and not from the loaded file, as the two differ
        // once another picture has been loaded.
        const auto& result = row.halftone == Command::Matrix ? facts.matrix : facts.pixelColor;
        if (result) line.parts << Text("（") + Name(result->name) + Text("）");
    } else if (row.namesShownFile && !facts.shownFile.empty()) {
        line.parts << Text("（") + Name(facts.shownFile) + Text("）");
    }
    return line;
}

} // namespace

namespace {

// line followed by more, a bar between them: the bar goes with what
// follows, so that a line cut after any part never ends in one.
StatusLine Then(StatusLine line, const StatusLine& more)
{
    // Only the first part of more gets the bar, and only if line has parts already: "A" followed
    // by "B", "C" gives "A", "｜B", "C".
    for (qsizetype i = 0; i < more.parts.size(); ++i)
        line.parts << (i == 0 && !line.parts.isEmpty() ? Text("｜") : QString()) + more.parts[i];
    return line;
}

} // namespace

StatusTexts MakeStatusTexts(const StatusFacts& facts, View shown)
{
    const ViewRow& row = RowOf(shown);
    StatusTexts texts;
    texts.file = FileLine(facts);
    texts.view = ViewLine(facts, row);
    texts.figures = FiguresLine(facts, row);
    // The view's own figures first, so that they are the last to give way;
    // the tone errors of the two results after them.
    const bool comparing = row.figures == Figures::Difference || row.figures == Figures::SideBySide ||
        row.figures == Figures::Wraps || row.figures == Figures::Result;
    // Appended to the end, so these errors are cut before the view's own figures.
    if (comparing && facts.toneErrors) texts.figures = Then(texts.figures, {{*facts.toneErrors}});
    // The figures built so far speak of the current load while the screen still shows an older
    // picture, so they are replaced as a whole, tone errors included.
    if (row.namesShownFile && facts.shownFromEarlierLoad && !facts.shownFile.empty())
        texts.figures = {
            {Text("畫面仍是先前載入的 ") + Name(facts.shownFile), Text("；再選一次這個檢視即顯示新載入的圖")}};
    // What the person just asked for comes first.
    if (facts.spot) texts.figures = Then({{*facts.spot}}, texts.figures);
    // Put in front after the spot has been, so the final order is done, spot, figures.
    if (facts.done) texts.figures = Then({{*facts.done}}, texts.figures);
    return texts;
}

StatusLine PointerText(const PointerFacts& facts)
{
    StatusLine line{{QStringLiteral("(%1, %2)").arg(facts.x).arg(facts.y)}};
    // Dereferences without a check, so it is called only where the optional has been tested.
    const auto decision = [](std::optional<bool> white) { return Text(*white ? "白" : "黑"); };
    if (facts.matrixWhite) line.parts << Text("  Matrix ") + decision(facts.matrixWhite);
    if (facts.pixelColorWhite) line.parts << Text("  TBitmap ") + decision(facts.pixelColorWhite);
    if (facts.earlierFile) line.parts << Text("（先前載入的 ") + Name(*facts.earlierFile) + Text(" 的結果）");
    if (facts.color)
        line.parts
            << QStringLiteral("  RGB %1,%2,%3").arg((*facts.color)[0]).arg((*facts.color)[1]).arg((*facts.color)[2]);
    if (facts.grey) line.parts << Text("  灰階 ") + QString::number(*facts.grey);
    return line;
}

QString WidestPointerDecisions()
{
    // Spelled as PointerText writes the place and both decisions; a change to its spacing or
    // captions has to be made here too, or the room kept no longer matches.
    return Text("(65535, 65535)  Matrix 白  TBitmap 白");
}

QString MissingResultText(bool isMatrix)
{
    return Text("尚無此圖的結果\n") + RunHint(isMatrix);
}

QString MissingOriginalText()
{
    return Text("尚未載入圖檔\n檔案 → 載入BMP檔");
}

QString SavedText(const std::string& fileName, const QString& formatWords, int width, int height)
{
    return Text("已存成 ") + Name(fileName) + Text("（") + formatWords + Text("，") + QString::number(width) +
        Text(" × ") + QString::number(height) + Text("）");
}

QString NothingToTakeText(const QString& why)
{
    // A pane's lines: what is missing, then what to do.
    QStringList lines = why.split(u'\n', Qt::SkipEmptyParts);
    // The first line is the reason and the others become advice: "A\nB\nC" gives "A：B；C". An empty
    // text leaves only the fixed opening words.
    QString reason = lines.isEmpty() ? QString() : lines.takeFirst();
    if (!lines.isEmpty()) reason += Text("：") + lines.join(Text("；"));
    return Text("沒有可存或複製的畫面：") + reason;
}

QString MissingBothText()
{
    return Text("比較需要這張圖的兩個半色調\n") + RunHint(true) + Text("\n") + RunHint(false);
}
