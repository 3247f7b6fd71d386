#include "StepFactsJson.h"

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
    std::string out = "[";
    for (const Share& share : shares) out += (out.size() > 1 ? "," : "") + json(share);
    return out + "]";
}

std::string CellJson(const StepCell& cell)
{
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
    header.anchor = {0, 0};
    header.anchorSource = AnchorSource::FirstPixel;
    header.divergence = view.divergence;
    header.cause = cause;
    header.playing = view.playing;
    header.stepsPerSecond = view.stepsPerSecond;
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

} // namespace

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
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

std::string MarkKeyJson()
{
    std::string json = "[";
    for (const std::string& entry : MarkKeyEntries()) json += (json.size() > 1 ? "," : "") + JsonText(entry);
    return json + "]";
}

std::string StepJsonLine(const DiffusionStep& step)
{
    std::string words, line;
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
    std::string causeJson = "{\"kind\":\"" + std::string(CauseWord(cause.kind)) +
        "\",\"wrapped\":" + (cause.wrapped ? Place(*cause.wrapped) : "null") + "}";
    return "{\"step\":" + StepJson(state.step) + ",\"index\":" + Number(RasterIndex(state.step.at, width)) +
        ",\"pixels\":" + Number(static_cast<std::int64_t>(width) * height) +
        ",\"area\":{\"left\":" + Number(area.left) + ",\"top\":" + Number(area.top) +
        ",\"width\":" + Number(area.width) + ",\"height\":" + Number(area.height) + "},\"cells\":" + cells +
        ",\"matrix_received\":" + List(state.matrixReceived, MatrixShareJson) +
        ",\"pixel_color_received\":" + List(state.pixelColorReceived, PixelColorShareJson) + ",\"cause\":" + causeJson +
        ",\"first_divergence\":" + (divergence ? Place(*divergence) : "null") +
        ",\"words\":" + WordsJson(state, cause, view) + "}";
}
