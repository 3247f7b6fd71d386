/*
 * Turns the numbers of one diffusion step into sentences: the sum each command's decision read,
 * the cause of a difference between the two, and the shares given to neighbours. StepLine joins
 * the two arithmetic texts. The PixelColor one needs the most care, because its errors are added
 * to a packed colour and can carry, borrow or go negative, and the text has to retell that from
 * the recorded shares. Nothing is diffused again here, and no state is kept between calls.
 */
#include "StepTexts.h"

#include "FigureTexts.h"

#include "compare/Marks.h"
#include "halftone/Diffusion.h"

#include <QLocale>

namespace {

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Number(int value)
{
    return QString::number(value);
}

// " + 37" or " - 8": a sum of shares after the value it adds to.
QString Plus(int sum)
{
    return sum < 0 ? QStringLiteral(" - ") + Number(-sum) : QStringLiteral(" + ") + Number(sum);
}

QString Place(RasterPlace p)
{
    return QStringLiteral("(%1, %2)").arg(p.x).arg(p.y);
}

// "；判斷讀到 25 ≤ 128 → 黑，誤差 25"
QString DecisionWords(int read, bool white, int error)
{
    return Text("判斷讀到 ") + Number(read) + Text(white ? " > 128 → 白" : " ≤ 128 → 黑") + Text("，誤差 ") +
        Number(error);
}

// The cast to unsigned keeps a negative colour from being shifted with its sign. Shift 0 gives
// red, 8 green and 16 blue.
int Byte(TColor color, int shift)
{
    return static_cast<int>((static_cast<std::uint32_t>(color) >> shift) & 0xFF);
}

} // namespace

// Replays the shares received in order, keeping base plus sum as the red value that would result
// without the limits of a byte. With grey 244 and a share from 0xF4F4F4 to 0xF4F519, the sum is 37
// and the value 281, stored as 25 with green going from 244 to 245.
QString PixelColorArithmetic(const StepState& state)
{
    const PixelColorStep& step = state.step.pixelColor;
    // The shares received add to the whole packed colour, so the red byte's
    // sum runs on past 255 or below 0 while green takes the carry or the
    // borrow. A negative colour is stored black, from which the sum starts
    // again at 0.
    TColor start = static_cast<TColor>(state.step.grey) * 0x010101;
    // base and sum cover the stretch since the last restart. received tells whether that stretch
    // has a sum to print, and restarted holds back "；紅 0" until another share really follows.
    int base = state.step.grey, sum = 0;
    bool received = false, restarted = false, wrappedOnTheWay = false;
    QString text = Text("TBitmap：紅 ") + Number(base);
    for (const PixelColorShare& share : state.pixelColorReceived) {
        if (restarted) text += Text("；紅 0");
        restarted = false;
        if (share.wrap == WrapKind::Negative) {
            // The value written is used here, as the one stored is already black. Grey 0 with a
            // share of -10 reads "紅 0 - 10 = -10，成了負值，存成黑 0", and a later +7 goes on as "；紅 0 + 7
            // = 7".
            sum += share.written - share.before;
            text += Plus(sum) + Text(" = ") + Number(share.written) + Text("，成了負值，存成黑 0");
            start = 0;
            base = sum = 0;
            received = false;
            restarted = true;
            continue;
        }
        sum += share.after - share.before;
        received = true;
        wrappedOnTheWay |= share.wrap != WrapKind::None;
    }
    const int unwrapped = base + sum;
    if (received) text += Plus(sum) + Text(" = ") + Number(unwrapped);
    // Shows a higher byte before and after; start is the grey in all three bytes, or 0 after a
    // restart.
    const auto bytes = [&](const char* byteName, int shift) {
        return Text("，") + Text(byteName) + QStringLiteral(" ") + Number(Byte(start, shift)) + Text(" → ") +
            Number(Byte(step.color, shift));
    };
    // Outside 0 to 255 the red byte wraps into green. 5 - 10 = -5 is stored as 251, and green
    // drops from 5 to 4. Blue is mentioned only if the carry or borrow got that far.
    if (unwrapped > 255 || unwrapped < 0) {
        text += Text(unwrapped > 255 ? " → 超過 255，存成 " : " → 低於 0，存成 ") + Number(step.red) + bytes("綠", 8);
        if (Byte(start, 16) != Byte(step.color, 16)) text += bytes("藍", 16);
        text += Text(unwrapped > 255 ? "（進位）" : "（借位）");
    } else if (wrappedOnTheWay) {
        // A carry can be undone by a later share: 244 + 37 = 281 wraps, but a further -30 ends at
        // 251, with green back at 244.
        text += Text("（途中的進位與借位相抵）");
    }
    return text + Text("；") + DecisionWords(step.red, step.white, step.error);
}

// The sum is the step's value less its grey, so the shares need not be added up. Without any
// received, the grey is compared directly: "Matrix：244 > 128 → 白".
QString MatrixArithmetic(const StepState& state)
{
    const MatrixStep& step = state.step.matrix;
    QString text = Text("Matrix：") + Number(state.step.grey);
    if (!state.matrixReceived.empty()) text += Plus(step.value - state.step.grey) + Text(" = ") + Number(step.value);
    return text + Text(step.white ? " > 128 → 白" : " ≤ 128 → 黑") + Text("，誤差 ") + Number(step.error);
}

QString StepLine(const StepState& state)
{
    return PixelColorArithmetic(state) + Text("　｜　") + MatrixArithmetic(state);
}

QString CauseLine(const DivergenceCause& cause)
{
    switch (cause.kind) {
    case CauseKind::Same: return Text("兩個指令在此點的決定相同");
    case CauseKind::OwnWrap: return Text("兩者不同：此點自己收到的誤差溢位了（進位、借位或負色）");
    case CauseKind::UpstreamWrap:
        // cause.wrapped must be set for an upstream wrap, as it is read without a test.
        return Text("兩者不同：此點沒收到溢位的誤差，原因在上游；最近的溢位點在 ") + Place(*cause.wrapped);
    case CauseKind::History: return Text("兩者不同，而能影響此點的上游都沒有溢位");
    }
    return {};
}

// The percentages are of the differing dots, not of the whole picture. Counts of 3, 17 and 0 give
// 15.0, 85.0 and 0.0; with no differing dots each share is 0 and nothing is divided.
QString CauseCountsLine(const CauseCounts& counts)
{
    const std::int64_t differing = counts.ownWrap + counts.upstreamWrap + counts.history;
    const auto share = [&](std::int64_t n) {
        const double percent = differing ? 100.0 * static_cast<double>(n) / static_cast<double>(differing) : 0;
        return QString::number(percent, 'f', 1) + QStringLiteral(" %");
    };
    return Text("全圖 ") + QLocale(QLocale::English).toString(static_cast<qlonglong>(differing)) +
        Text(" 點不同：自身溢位 ") + share(counts.ownWrap) + Text("，上游溢位 ") + share(counts.upstreamWrap) +
        Text("，上游無溢位 ") + share(counts.history);
}

QString DirectionWord(ShareDirection direction)
{
    switch (direction) {
    case ShareDirection::Right: return Text("右");
    case ShareDirection::LowerLeft: return Text("左下");
    case ShareDirection::Below: return Text("下");
    case ShareDirection::LowerRight: return Text("右下");
    }
    return {};
}

QString ChangeText(int change)
{
    return change < 0 ? Number(change) : QStringLiteral("+") + Number(change);
}

QString WrapWord(WrapKind kind)
{
    const std::optional<Mark> mark = MarkOfWrap(kind);
    return mark ? Text(MarkOf(*mark).word) : QString();
}

// A share that falls outside the picture returns early, before its values are used.
QString ShareLine(const MatrixShare& share)
{
    const QString where = DirectionWord(share.direction) + QStringLiteral(" ") + Place(share.to) + Text("：");
    if (share.outside) return where + Text("圖外，這份誤差丟掉");
    return where + Number(share.before) + Text(" → ") + Number(share.after) + Text("（") +
        ChangeText(share.after - share.before) + Text("）");
}

// The change is the difference of whole packed colours, so 0xF4F4F4 to 0xF4F519 reads +37 although
// two bytes changed.
QString ShareLine(const PixelColorShare& share)
{
    const QString where = DirectionWord(share.direction) + QStringLiteral(" ") + Place(share.to) + Text("：");
    if (share.outside) return where + Text("圖外，這份誤差丟掉");
    QString text = where + PackedColorText(share.before) + Text(" → ") + PackedColorText(share.after) + Text("（") +
        ChangeText(share.after - share.before) + Text("）");
    // For a negative colour the value after is the stored one, so the computed value is added to
    // show where the black came from.
    if (share.wrap == WrapKind::Negative)
        text += Text("負色：算出 ") + Number(share.written) + Text("，存成黑");
    else
        text += WrapWord(share.wrap);
    return text;
}
