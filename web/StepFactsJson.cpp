/*
 * Turns a diffusion step, the cells around it and the table of marks into JSON by joining strings,
 * with small helpers that each return one complete value. StepStateJson is the widest path:
 * StepJson writes the figures, List and CellJson the neighbourhood, and WordsJson the sentences
 * made by the step words' own functions, so the page needs no wording of its own. Free text passes
 * through JsonText, while fixed names such as those of MarkName are put between quotes as they
 * are. Nothing is kept between calls.
 */
#include "StepFactsJson.h"

#include "compare/Marks.h"
#include "steps/StepWords.h"
#include "tools/Figures.h"

#include <cstdio>

namespace {

std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Place(RasterPlace p)
{
    return "{\"x\":" + Number(p.x) + ",\"y\":" + Number(p.y) + "}";
}

// Colours as numbers: the page formats them as the window does.
std::string MatrixShareJson(const MatrixShare& share)
{
    // The direction goes out as its enumerator's number, so renumbering that enum changes what the
    // page reads.
    return "{\"direction\":" + Number(static_cast<int>(share.direction)) + ",\"to\":" + Place(share.to) +
        ",\"outside\":" + Bool(share.outside) + ",\"before\":" + Number(share.before) +
        ",\"after\":" + Number(share.after) + "}";
}

std::string PixelColorShareJson(const PixelColorShare& share)
{
    return "{\"direction\":" + Number(static_cast<int>(share.direction)) + ",\"to\":" + Place(share.to) +
        ",\"outside\":" + Bool(share.outside) + ",\"before\":" + Number(share.before) +
        ",\"after\":" + Number(share.after) + ",\"written\":" + Number(share.written) +
        ",\"wrap\":" + Number(static_cast<int>(share.wrap)) + "}";
}

template <class Share, class Json>
std::string List(const std::vector<Share>& shares, Json json)
{
    // Works for either kind of share, with json writing one of them. The separator depends on out
    // having grown past its opening bracket, so an empty vector gives "[]".
    std::string out = "[";
    for (const Share& share : shares) out += (out.size() > 1 ? "," : "") + json(share);
    return out + "]";
}

std::string CellJson(const StepCell& cell)
{
    // An array without keys, which keeps a long list of cells short. Its reader goes by position,
    // so a new field belongs at the end and the present order has to stay.
    return "[" + Bool(cell.decided) + "," + Number(cell.matrixValue) + "," + Bool(cell.matrixWhite) + "," +
        Number(cell.color) + "," + Bool(cell.pixelColorWhite) + "," + Number(cell.received) + "]";
}

std::string StepJson(const DiffusionStep& step)
{
    const MatrixStep& m = step.matrix;
    const PixelColorStep& p = step.pixelColor;
    return "{\"at\":" + Place(step.at) + ",\"grey\":" + Number(step.grey) + ",\"differs\":" + Bool(step.Differs()) +
        ",\"matrix\":{\"value\":" + Number(m.value) + ",\"white\":" + Bool(m.white) + ",\"error\":" + Number(m.error) +
        ",\"shares\":" + List(m.shares, MatrixShareJson) + "},\"pixel_color\":{\"color\":" + Number(p.color) +
        ",\"red\":" + Number(p.red) + ",\"white\":" + Bool(p.white) + ",\"error\":" + Number(p.error) +
        ",\"shares\":" + List(p.shares, PixelColorShareJson) + "}}";
}

std::string WordsJson(const StepState& state, const DivergenceCause& cause, const StepViewFacts& view)
{
    StepHeaderFacts header;
    header.at = state.step.at;
    header.width = view.width;
    header.height = view.height;
    header.anchor = view.anchor;
    header.anchorSource = view.anchorSource;
    header.divergence = view.divergence;
    header.cause = cause;
    header.playing = view.playing;
    header.stepsPerSecond = view.stepsPerSecond;
    header.causeCounts = view.causeCounts;
    // Both lists are left open here and closed in the return below. One index serves both methods
    // and the count comes from the matrix shares, so share i of one list stands beside share i of
    // the other and the two come out equally long.
    std::string matrixShares = "[", pixelShares = "[";
    for (std::size_t i = 0; i < state.step.matrix.shares.size(); ++i) {
        const std::string sep = i > 0 ? "," : "";
        matrixShares += sep + JsonText(MatrixShareArithmetic(state.step, i));
        pixelShares += sep + JsonText(PixelColorShareArithmetic(state.step, i));
    }
    return "{\"header\":" + JsonText(HeaderLine(header)) + ",\"line\":" + JsonText(StepLine(state)) +
        ",\"cause\":" + JsonText(CauseLine(cause)) + ",\"matrix_shares\":" + matrixShares +
        "],\"pixel_shares\":" + pixelShares + "]}";
}

const char* MarkName(Mark mark)
{
    switch (mark) {
    case Mark::Borrow: return "borrow";
    case Mark::Carry: return "carry";
    case Mark::CarryAndBorrow: return "carry_and_borrow";
    case Mark::Negative: return "negative";
    case Mark::Lighter: return "lighter";
    case Mark::Darker: return "darker";
    case Mark::Anchor: return "anchor";
    case Mark::PixelInTurn: return "pixel_in_turn";
    case Mark::Pin: return "pin";
    case Mark::Share: return "share";
    }
    // No enumerator gets here. A new Mark needs its own case above, or its key in MarksJson would
    // be empty.
    return "";
}

const char* ShapeName(MarkShape shape)
{
    switch (shape) {
    case MarkShape::None: return "none";
    case MarkShape::Up: return "up";
    case MarkShape::Down: return "down";
    case MarkShape::Diamond: return "diamond";
    case MarkShape::Block: return "block";
    case MarkShape::Disc: return "disc";
    case MarkShape::Frame: return "frame";
    case MarkShape::Cross: return "cross";
    case MarkShape::Arrow: return "arrow";
    }
    return "";
}

// A colour as CSS takes it: "rgb(204,51,0)".
std::string CssColor(Rgb color)
{
    // The quotes are part of the result, so callers insert it as a whole JSON value and add none
    // themselves.
    return "\"rgb(" + Number(color.red) + "," + Number(color.green) + "," + Number(color.blue) + ")\"";
}

} // namespace

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // Bytes from 0x80 up go through unchanged, so UTF-8 text stays as it is. The cast in
            // the test matters for that: where char is signed, such a byte is negative and would
            // be taken for a control character.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string StepJsonLine(const DiffusionStep& step)
{
    std::string words, line;
    // Fills both strings in one call; the words are dropped and the line alone is returned.
    AddStepFigures(step, words, line);
    return line;
}

std::string StepStateJson(const StepState& state, const DivergenceCause& cause, const StepViewFacts& view)
{
    const int width = view.width, height = view.height;
    const std::optional<RasterPlace>& divergence = view.divergence;
    std::string cells = "[";
    for (const StepCell& cell : state.cells) cells += (cells.size() > 1 ? "," : "") + CellJson(cell);
    cells += "]";
    const StepArea& area = state.area;
    // cause.wrapped is optional: without a place the page gets null, and the dereference happens
    // only when there is one. The divergence below is handled the same way.
    std::string causeJson = "{\"kind\":\"" + std::string(CauseWord(cause.kind)) +
        "\",\"wrapped\":" + (cause.wrapped ? Place(*cause.wrapped) : "null") + "}";
    // For "pixels" the width is widened before the multiplication, so the product is worked out in
    // 64 bits: 65536 × 65536 gives 4294967296, more than a 32-bit int holds.
    return "{\"step\":" + StepJson(state.step) + ",\"index\":" + Number(RasterIndex(state.step.at, width)) +
        ",\"pixels\":" + Number(static_cast<std::int64_t>(width) * height) +
        ",\"area\":{\"left\":" + Number(area.left) + ",\"top\":" + Number(area.top) +
        ",\"width\":" + Number(area.width) + ",\"height\":" + Number(area.height) + "},\"cells\":" + cells +
        ",\"matrix_received\":" + List(state.matrixReceived, MatrixShareJson) +
        ",\"pixel_color_received\":" + List(state.pixelColorReceived, PixelColorShareJson) + ",\"cause\":" + causeJson +
        ",\"first_divergence\":" + (divergence ? Place(*divergence) : "null") +
        ",\"jumps\":" + Number(static_cast<std::int64_t>(view.jumps)) + ",\"anchor\":" + Place(view.anchor) +
        ",\"anchor_source\":" + JsonText(AnchorWords(view.anchorSource)) +
        ",\"words\":" + WordsJson(state, cause, view) + "}";
}

std::string MarksJson()
{
    std::string marks = "{";
    // An object keyed by MarkName, so two entries for the same mark would repeat a key. The names
    // in "step_view" and "wraps" are those same keys, which lets the page look a mark up from
    // either list.
    for (const MarkStyle& style : Marks) {
        if (marks.size() > 1) marks += ',';
        marks += "\"" + std::string(MarkName(style.mark)) + "\":{\"shape\":\"" + ShapeName(style.shape) +
            "\",\"glyph\":" + JsonText(style.glyph) + ",\"color\":" + CssColor(style.color) +
            ",\"halo\":" + (style.halo ? CssColor(*style.halo) : "null") +
            ",\"color_name\":" + JsonText(style.colorName) + ",\"word\":" + JsonText(style.word) + "}";
    }
    std::string stepView = "[";
    for (const Mark mark : StepViewMarks)
        stepView += (stepView.size() > 1 ? ",\"" : "\"") + std::string(MarkName(mark)) + "\"";
    // In the order the window draws a cell's received wraps.
    std::string wraps = "[";
    for (const WrapKind kind : {WrapKind::Carried, WrapKind::Borrowed, WrapKind::Negative})
        wraps += (wraps.size() > 1 ? "," : "") + std::string("{\"bit\":") + Number(static_cast<int>(kind)) +
            ",\"mark\":\"" + MarkName(*MarkOfWrap(kind)) + "\"}";
    return "{\"marks\":" + marks + "},\"step_view\":" + stepView + "],\"wraps\":" + wraps + "]}";
}
