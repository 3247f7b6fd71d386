/*
 * Puts the recorded numbers of a diffusion step into Chinese lines for display. The stored
 * results, such as a share's before, after and wrap or a step's red and error, are taken from the
 * step as they stand; only the exact sums shown between them are worked out here, in whole
 * sixteenths, so that no fraction is lost before it is printed. StepLine joins the two commands'
 * accounts of one pixel, the share functions tell what was given to a neighbour, and HeaderLine
 * adds position, cause and playing speed. No state is kept between calls, so they can be made in
 * any order.
 */
#include "StepWords.h"

#include "compare/Marks.h"
#include "halftone/Diffusion.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

// " + 37" or " - 8": a sum of shares after the value it adds to.
std::string Plus(std::int64_t sum)
{
    return sum < 0 ? " - " + Number(-sum) : " + " + Number(sum);
}

// The same for a share in sixteenths: " + 53.8125", " - 55.125".
std::string PlusSixteenths(std::int64_t sixteenths)
{
    return sixteenths < 0 ? " - " + SixteenthsText(-sixteenths) : " + " + SixteenthsText(sixteenths);
}

// "0xCC", "0x101", "-46": a byte's value as hex where it is one.
std::string Hex(std::int64_t value)
{
    // A value below 0 would turn into sixteen hex digits once cast to unsigned, so it stays
    // decimal. At least two digits are printed otherwise, and a sum past a byte keeps its third:
    // 257 gives "0x101".
    if (value < 0) return Number(value);
    char text[24];
    std::snprintf(text, sizeof text, "0x%02llX", static_cast<unsigned long long>(value));
    return text;
}

// "；判斷讀到 25 ≤ 128 → 黑，誤差 25"
std::string DecisionWords(int read, bool white, int error)
{
    // 128 itself counts as black: only a value above it is white.
    return "判斷讀到 " + Number(read) + (white ? " > 128 → 白" : " ≤ 128 → 黑") + "，誤差 " + Number(error);
}

int Byte(TColor color, int shift)
{
    // Shift 0 picks red, 8 green and 16 blue. The colour is made unsigned first so that no sign
    // bits are shifted in.
    return static_cast<int>((static_cast<std::uint32_t>(color) >> shift) & 0xFF);
}

// "右 7/16 × -126 = -55.125"
std::string WeightTimesError(ShareDirection direction, int error)
{
    const int weight = ShareWeight(direction);
    // The product is widened before it is multiplied and stays in sixteenths: 7 × -126 = -882,
    // written "-55.125".
    return DirectionWord(direction) + " " + Number(weight) + "/16 × " + Number(error) + " = " +
        SixteenthsText(static_cast<std::int64_t>(weight) * error);
}

const char* Lost = "：圖外，這份誤差丟掉";

} // namespace

std::string SixteenthsText(std::int64_t sixteenths)
{
    const std::int64_t magnitude = std::llabs(sixteenths);
    // The sign is written apart from the magnitude, because the whole part alone would lose it
    // between -1 and 0: -8 sixteenths has whole part 0 and must read "-0.5".
    std::string text = sixteenths < 0 ? "-" : "";
    text += Number(magnitude / WeightDenominator);
    // A sixteenth is 0.0625: four decimals hold every one exactly.
    std::int64_t tenThousandths = magnitude % WeightDenominator * 625;
    // Whole numbers end here, which also ensures that the loop below meets a digit other than 0
    // and stops.
    if (tenThousandths == 0) return text;
    // Adding 10000 and dropping the leading 1 keeps the zeros after the point: 1 sixteenth is 625,
    // then "10625", then "0625". For 882 the remainder 2 gives "1250", trimmed to "125".
    std::string decimals = std::to_string(10000 + tenThousandths).substr(1);
    while (decimals.back() == '0') decimals.pop_back();
    return text + "." + decimals;
}

std::string PixelColorArithmetic(const StepState& state)
{
    const PixelColorStep& step = state.step.pixelColor;
    // The shares received add to the whole packed colour, so the red byte's
    // sum runs on past 255 or below 0 while green takes the carry or the
    // borrow. A negative colour is stored black, from which the sum starts
    // again at 0.
    TColor start = static_cast<TColor>(state.step.grey) * 0x010101;
    // base + sum is the red value as if a byte had no limits, counted from the grey or, after a
    // negative colour, from 0.
    int base = state.step.grey, sum = 0;
    bool received = false, restarted = false, wrappedOnTheWay = false;
    std::string text = "TBitmap：紅 " + Number(base);
    for (const PixelColorShare& share : state.pixelColorReceived) {
        // The new start at 0 is written only when another share follows, so a negative colour from
        // the last share ends the account without an empty sum.
        if (restarted) text += "；紅 0";
        restarted = false;
        if (share.wrap == WrapKind::Negative) {
            // The computed value is used here, not the stored one: after a negative result the
            // stored colour is black and would hide how far below 0 the sum went.
            sum += share.written - share.before;
            text += Plus(sum) + " = " + Number(share.written) + "，成了負值，存成黑 0";
            start = 0;
            base = sum = 0;
            received = false;
            restarted = true;
            continue;
        }
        // The difference of the packed colours is the share's whole effect, carry included:
        // 0xF4F4F4 to 0xF4F519 is 37, although the red byte alone went from 244 to 25.
        sum += share.after - share.before;
        received = true;
        wrappedOnTheWay |= share.wrap != WrapKind::None;
    }
    const int unwrapped = base + sum;
    if (received) text += Plus(sum) + " = " + Number(unwrapped);
    const auto bytes = [&](const char* byteName, int shift) {
        return std::string("，") + byteName + " " + Number(Byte(start, shift)) + " → " +
            Number(Byte(step.color, shift));
    };
    // Out of range, the red byte holds something other than the sum: 244 + 37 = 281 is 0x119, so
    // red keeps 0x19 = 25 and the 1 goes to green, 244 → 245.
    if (unwrapped > 255 || unwrapped < 0) {
        text += (unwrapped > 255 ? " → 超過 255，存成 " : " → 低於 0，存成 ") + Number(step.red) + bytes("綠", 8);
        // Blue changes only when green itself ran over or under, so it is named only then.
        if (Byte(start, 16) != Byte(step.color, 16)) text += bytes("藍", 16);
        text += unwrapped > 255 ? "（進位）" : "（借位）";
    } else if (wrappedOnTheWay) {
        // The sum is back within a byte although a share wrapped: 250 + 10 = 260 carries into
        // green, then - 8 = 252 borrows it back.
        text += "（途中的進位與借位相抵）";
    }
    // The decision is told from the stored red byte, not from the unwrapped sum, which is where
    // the two commands can part.
    return text + "；" + DecisionWords(step.red, step.white, step.error);
}

std::string MatrixArithmetic(const StepState& state)
{
    const MatrixStep& step = state.step.matrix;
    std::string text = "Matrix：" + Number(state.step.grey);
    // The total received is taken as the value less the grey, so it holds the changes as stored,
    // after truncation. The value is not confined to a byte, hence 281 can be compared with 128 as
    // it is.
    if (!state.matrixReceived.empty()) text += Plus(step.value - state.step.grey) + " = " + Number(step.value);
    return text + (step.white ? " > 128 → 白" : " ≤ 128 → 黑") + "，誤差 " + Number(step.error);
}

std::string StepLine(const StepState& state)
{
    return PixelColorArithmetic(state) + "　｜　" + MatrixArithmetic(state);
}

std::string CauseLine(const DivergenceCause& cause)
{
    switch (cause.kind) {
    case CauseKind::Same: return "兩個指令在此點的決定相同";
    case CauseKind::OwnWrap: return "兩者不同：此點自己收到的誤差溢位了（進位、借位或負色）";
    case CauseKind::UpstreamWrap:
        // An UpstreamWrap cause must carry its place in wrapped: it is read without a check.
        return "兩者不同：此點沒收到溢位的誤差，原因在上游；最近的溢位點在 " + PlaceText(*cause.wrapped);
    case CauseKind::History: return "兩者不同，而能影響此點的上游都沒有溢位";
    }
    return {};
}

std::string CauseCountsLine(const CauseCounts& counts)
{
    // The percentages are of the differing dots, not of the whole picture. With none differing,
    // each share is given as 0.0 instead of dividing by 0.
    const std::int64_t differing = counts.ownWrap + counts.upstreamWrap + counts.history;
    const auto share = [&](std::int64_t n) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f %%",
                      differing ? 100.0 * static_cast<double>(n) / static_cast<double>(differing) : 0.0);
        return std::string(text);
    };
    // Thousands parted by commas, as the window's English locale writes them.
    const std::string digits = Number(differing);
    std::string number;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: "1234567" gets them
        // before 2 and 5. The test for i > 0 keeps "123456" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) number.push_back(',');
        number.push_back(digits[i]);
    }
    return "全圖 " + number + " 點不同：自身溢位 " + share(counts.ownWrap) + "，上游溢位 " +
        share(counts.upstreamWrap) + "，上游無溢位 " + share(counts.history);
}

std::string DirectionWord(ShareDirection direction)
{
    switch (direction) {
    case ShareDirection::Right: return "右";
    case ShareDirection::LowerLeft: return "左下";
    case ShareDirection::Below: return "下";
    case ShareDirection::LowerRight: return "右下";
    }
    return {};
}

int ShareWeight(ShareDirection direction)
{
    return WeightOf(direction).sixteenths;
}

std::string PlaceText(RasterPlace p)
{
    std::string text = "(";
    return text.append(Number(p.x)).append(", ").append(Number(p.y)).append(")");
}

std::string HexColorText(TColor color)
{
    char text[16];
    // The mask keeps the three colour bytes, so the text is always six digits long.
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(static_cast<std::uint32_t>(color) & 0xFFFFFFu));
    return text;
}

std::string ChangeText(int change)
{
    // Only the plus is added, for 0 too; a negative number brings its own sign.
    std::string text = change < 0 ? "" : "+";
    return text + Number(change);
}

std::string WrapWord(WrapKind kind)
{
    switch (kind) {
    case WrapKind::None: return {};
    case WrapKind::Carried: return "進位";
    case WrapKind::Borrowed: return "借位";
    case WrapKind::Negative: return "負色";
    }
    return {};
}

std::string ShareLine(const MatrixShare& share)
{
    const std::string where = DirectionWord(share.direction) + " " + PlaceText(share.to);
    if (share.outside) return where + Lost;
    return where + "：" + Number(share.before) + " → " + Number(share.after) + "（" +
        ChangeText(share.after - share.before) + "）";
}

std::string ShareLine(const PixelColorShare& share)
{
    const std::string where = DirectionWord(share.direction) + " " + PlaceText(share.to);
    if (share.outside) return where + Lost;
    std::string text = where + "：" + HexColorText(share.before) + " → " + HexColorText(share.after) + "（" +
        ChangeText(share.after - share.before) + "）";
    // The stored colour is black here, so the change in brackets only says what was lost; the
    // computed negative value is added to explain it.
    if (share.wrap == WrapKind::Negative)
        text += "負色：算出 " + Number(share.written) + "，存成黑";
    else
        text += WrapWord(share.wrap);
    return text;
}

std::string MatrixShareArithmetic(const DiffusionStep& step, std::size_t i)
{
    const MatrixShare& share = step.matrix.shares[i];
    const std::string product = WeightTimesError(share.direction, step.matrix.error);
    if (share.outside) return product + Lost;
    const std::int64_t given = static_cast<std::int64_t>(ShareWeight(share.direction)) * step.matrix.error;
    const std::int64_t sum = WeightDenominator * static_cast<std::int64_t>(share.before) + given;
    std::string text = product + "：" + Number(share.before) + PlusSixteenths(given) + " = " + SixteenthsText(sum);
    // With no fraction left there is no truncation to explain: 10 + 7/16 × 16 is 17 exactly.
    if (sum % WeightDenominator == 0) return text;
    text += " → " + Number(share.after);
    // Dropping the fraction moves a negative sum up: 160 - 882 = -722 sixteenths is -45.125,
    // stored as -45.
    return text + (sum < 0 ? "（小數捨去，向 0 取整：負數變大）" : "（小數捨去）");
}

std::string PixelColorShareArithmetic(const DiffusionStep& step, std::size_t i)
{
    const PixelColorShare& share = step.pixelColor.shares[i];
    const std::string direction = DirectionWord(share.direction);
    const int error = step.pixelColor.error;
    if (share.outside) return WeightTimesError(share.direction, error) + Lost;
    const int weight = ShareWeight(share.direction);
    const std::int64_t given = static_cast<std::int64_t>(weight) * error;
    std::string text = direction + " " + HexColorText(share.before) + " + " + Number(weight) + "/16 × " +
        Number(error) + " = " + HexColorText(share.before) + PlusSixteenths(given);
    if (share.wrap == WrapKind::Negative)
        return text + " = " + SixteenthsText(WeightDenominator * static_cast<std::int64_t>(share.before) + given) +
            " → " + Number(share.written) +
            "：負的色值存成黑 0x000000，此點原有的值和收到的誤差都丟掉，之後的誤差從 0 加起";
    // The change of the whole packed colour, after truncation: 0x0A0A0A - 55.125 is stored as
    // 0x0A09D2, a change of -56. Red is then shown as 0x0A - 56 = -46, stored as 0xD2, with green
    // going from 0x0A to 0x09.
    const int change = share.after - share.before;
    text += " → " + HexColorText(share.after) + "：紅 " + Hex(Byte(share.before, 0)) + Plus(change) + " = " +
        Hex(Byte(share.before, 0) + change);
    if (share.wrap != WrapKind::None) {
        text += "，存成 " + Hex(Byte(share.after, 0)) + "，綠 " + Hex(Byte(share.before, 8)) + " → " +
            Hex(Byte(share.after, 8));
        if (Byte(share.before, 16) != Byte(share.after, 16))
            text += "，藍 " + Hex(Byte(share.before, 16)) + " → " + Hex(Byte(share.after, 16));
        text += "（" + WrapWord(share.wrap) + "）";
    }
    // The packed colour as a whole stays positive, so its sum is rounded
    // down; Matrix's value rounds toward 0, up where it went below 0.
    const MatrixShare& matrix = step.matrix.shares[i];
    const int matrixChange = matrix.after - matrix.before;
    // The rounding explains a difference only if both commands spread the same error; otherwise
    // the shares differ for that reason already. With error -126 and 10 before, Matrix changes by
    // -55 and the packed colour by -56.
    if (!matrix.outside && step.matrix.error == error && matrixChange != change)
        text += "；Matrix 是 " + ChangeText(matrixChange) + "：它的和 " +
            SixteenthsText(WeightDenominator * static_cast<std::int64_t>(matrix.before) + given) +
            " 低於 0，向 0 取整是進一；包裝色整體仍是正數，小數捨去是退一，成了 " + ChangeText(change);
    return text;
}

std::string ShareSummary(const DiffusionStep& step, std::size_t i)
{
    const MatrixShare& matrix = step.matrix.shares[i];
    const PixelColorShare& color = step.pixelColor.shares[i];
    const std::string head = DirectionWord(matrix.direction) + " " + Number(ShareWeight(matrix.direction)) + "/16";
    // Direction, weight and the outside test are read from Matrix's share for both commands, so
    // share i must mean the same neighbour in both lists.
    if (matrix.outside) return head + Lost;
    std::string text =
        head + "：Matrix " + ChangeText(matrix.after - matrix.before) + " → " + Number(matrix.after) + "　TBitmap ";
    if (color.wrap == WrapKind::Negative) return text + Number(color.written) + " 負色，存成黑";
    text += ChangeText(color.after - color.before) + " → " + HexColorText(color.after);
    return color.wrap == WrapKind::None ? text : text + " " + WrapWord(color.wrap);
}

std::string AnchorWords(AnchorSource source)
{
    switch (source) {
    case AnchorSource::Pinned: return "釘選的點";
    case AnchorSource::Pointer: return "開啟時指標下的點";
    case AnchorSource::Spot: return "到最大差異處的點";
    case AnchorSource::FirstWrap: return "第一個溢位";
    case AnchorSource::FirstPixel: return "第一點";
    case AnchorSource::LessonStart: return "這一課的起點";
    }
    return {};
}

std::string HeaderLine(const StepHeaderFacts& facts)
{
    // The pixel's number counts from 1 for the reader. The total is widened before multiplying, so
    // a large picture does not overflow int.
    std::string text = PlaceText(facts.at) + "　第 " + Number(RasterIndex(facts.at, facts.width) + 1) + "／" +
        Number(static_cast<std::int64_t>(facts.width) * facts.height) + " 點　錨點 " + PlaceText(facts.anchor) + "：" +
        AnchorWords(facts.anchorSource) + "　第一個分歧 ";
    text += facts.divergence ? PlaceText(*facts.divergence) : "沒有：兩者處處相同";
    const std::string playing =
        (facts.playing ? "　播放中，每秒 " : "　暫停；播放時每秒 ") + Number(facts.stepsPerSecond) + " 步";
    // With the counts known the header has three lines instead of two, and the playing speed moves
    // up to the counts' line, leaving the cause alone on the last.
    if (facts.causeCounts)
        return text + "\n" + CauseCountsLine(*facts.causeCounts) + playing + "\n" + CauseLine(facts.cause);
    return text + "\n" + CauseLine(facts.cause) + playing;
}

std::string PresentationHeader(RasterPlace at, const DivergenceCause& cause)
{
    return PlaceText(at) + "　" + CauseLine(cause);
}

std::vector<std::string> PresentationKeyEntries()
{
    return {"F5／Esc 結束簡報"};
}

std::vector<std::string> MarkKeyEntries()
{
    std::vector<std::string> entries;
    // The entries follow the order of StepViewMarks, and glyph and word both come from the marks'
    // table, so a change there shows here without an edit.
    for (const Mark mark : StepViewMarks) entries.push_back(std::string(MarkOf(mark).glyph) + " " + MarkOf(mark).word);
    return entries;
}
