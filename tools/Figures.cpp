#include "Figures.h"

#include <cstdio>

std::string JsonNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

namespace {

std::string Percent(double fraction)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f %%", 100 * fraction);
    return text;
}

std::string Hex(TColor color)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(color));
    return text;
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string FiguresJson(const ToneErrorFigures& figures)
{
    return "{\"mean\":" + JsonNumber(figures.mean) + ",\"over_5pct\":" + JsonNumber(figures.overLarge) + "}";
}

std::string FiguresWords(const char* name, const ToneErrorFigures& figures)
{
    return std::string(name) + ": mean " + Percent(figures.mean) + ", over 5 % at " + Percent(figures.overLarge) +
        " of the pixels\n";
}

std::string Shade(bool white)
{
    return white ? "white" : "black";
}

std::string SpotJson(const ToneSpot& spot)
{
    return "{\"x\":" + std::to_string(spot.x) + ",\"y\":" + std::to_string(spot.y) +
        ",\"difference\":" + JsonNumber(spot.difference) + "}";
}

} // namespace

void AddComparisonFigures(const HalftoneComparison& counts, const ToneErrors& errors,
                          const std::vector<ToneSpot>& spots, std::string& words, std::string& jsonMembers)
{
    const std::string matrix = std::to_string(counts.matrixWhite);
    const std::string pixel = std::to_string(counts.pixelWhite);
    const std::string differing = std::to_string(counts.differing);
    words += "matrix white: " + matrix + "\npixel white: " + pixel + "\ndiffering: " + differing + "\n";
    words += FiguresWords("matrix tone error", errors.matrix);
    words += FiguresWords("pixel tone error", errors.pixelColor);
    words += FiguresWords("local tone between (pixel - matrix)", errors.between);
    words += "largest difference of local tone: " + JsonNumber(errors.worst.difference) + " at x " +
        std::to_string(errors.worst.x) + ", y " + std::to_string(errors.worst.y) + "\n";
    jsonMembers += "\"matrix_white\":" + matrix + ",\"pixel_white\":" + pixel + ",\"differing\":" + differing;
    jsonMembers += ",\"tone_error\":{\"matrix\":" + FiguresJson(errors.matrix) +
        ",\"pixel_color\":" + FiguresJson(errors.pixelColor) + ",\"between\":" + FiguresJson(errors.between) + "}";
    jsonMembers += ",\"worst\":" + SpotJson(errors.worst);
    words += "spots of largest difference, at least " + std::to_string(SpotSeparation) +
        " px apart: " + std::to_string(spots.size()) + "\n";
    jsonMembers += ",\"spots\":[";
    for (std::size_t i = 0; i < spots.size(); ++i) {
        words += "  " + JsonNumber(spots[i].difference) + " at x " + std::to_string(spots[i].x) + ", y " +
            std::to_string(spots[i].y) + "\n";
        if (i > 0) jsonMembers += ',';
        jsonMembers += SpotJson(spots[i]);
    }
    jsonMembers += "]";
}

void AddWrapFigures(const WrapObservation& wraps, std::string& words, std::string& jsonMembers)
{
    const auto n = [](std::int64_t v) { return std::to_string(v); };
    words += "shares inside the picture: " + n(wraps.counts.shares) + "\ncarried: " + n(wraps.counts.carried) +
        " (into " + n(wraps.pixelsCarried) + " pixels)\nborrowed: " + n(wraps.counts.borrowed) + " (into " +
        n(wraps.pixelsBorrowed) + " pixels)\nnegative: " + n(wraps.counts.negative) + " (into " +
        n(wraps.pixelsNegative) + " pixels)\n";
    jsonMembers += "\"shares\":" + n(wraps.counts.shares) + ",\"carried\":" + n(wraps.counts.carried) +
        ",\"borrowed\":" + n(wraps.counts.borrowed) + ",\"negative\":" + n(wraps.counts.negative) +
        ",\"pixels_carried\":" + n(wraps.pixelsCarried) + ",\"pixels_borrowed\":" + n(wraps.pixelsBorrowed) +
        ",\"pixels_negative\":" + n(wraps.pixelsNegative);
}

void AddDecisionFigures(const DecisionsAtPixel& at, std::string& words, std::string& jsonMembers)
{
    const auto n = [](auto v) { return std::to_string(v); };
    const MatrixDecisionSeen& m = at.matrix;
    const PixelColorDecisionSeen& p = at.pixelColor;
    words += "pixel " + n(at.x) + ", " + n(at.y) + ": source R " + n(at.red) + " G " + n(at.green) + " B " +
        n(at.blue) + ", grey " + n(at.grey) + "\n";
    words += "matrix: read " + n(m.value) + ", " + Shade(m.white) + ", error " + n(m.error) + "\n";
    words += "pixel: read " + Hex(p.color) + " (red " + n(p.red) + "), " + Shade(p.white) + ", error " + n(p.error) +
        "; received " + n(p.received.shares) + " shares: " + n(p.received.carried) + " carried, " +
        n(p.received.borrowed) + " borrowed, " + n(p.received.negative) + " negative\n";
    jsonMembers += "\"x\":" + n(at.x) + ",\"y\":" + n(at.y) + ",\"source\":[" + n(at.red) + "," + n(at.green) + "," +
        n(at.blue) + "],\"grey\":" + n(at.grey);
    jsonMembers +=
        ",\"matrix\":{\"value\":" + n(m.value) + ",\"white\":" + Bool(m.white) + ",\"error\":" + n(m.error) + "}";
    jsonMembers += ",\"pixel_color\":{\"color\":\"" + Hex(p.color) + "\",\"red\":" + n(p.red) +
        ",\"white\":" + Bool(p.white) + ",\"error\":" + n(p.error) + ",\"carried\":" + n(p.received.carried) +
        ",\"borrowed\":" + n(p.received.borrowed) + ",\"negative\":" + n(p.received.negative) + "}";
}

void AddToneResponseFigures(const ToneResponse& response, std::string& jsonMembers)
{
    const auto curve = [](const std::array<double, 256>& shares) {
        std::string text = "[";
        for (std::size_t g = 0; g < shares.size(); ++g) {
            if (g > 0) text += ',';
            text += JsonNumber(shares[g]);
        }
        return text + "]";
    };
    jsonMembers += "\"patch_side\":" + std::to_string(ToneResponsePatchSide) + ",\"matrix\":" + curve(response.matrix) +
        ",\"pixel_color\":" + curve(response.pixelColor) + ",\"untruncated\":" + curve(response.untruncated) +
        ",\"borrowed\":" + curve(response.borrowed) + ",\"carried\":" + curve(response.carried);
}
