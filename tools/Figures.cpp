/*
 * Turns finished measurements into text in two forms, lines of words for a reader and JSON members
 * for a program. The Add functions append to the caller's strings and keep nothing between calls,
 * so the order of calls is the order of the output. Apart from steps, which are complete objects
 * on lines of their own, they write members without the enclosing braces. The cause,
 * first-divergence and cause-count functions begin theirs with a comma, so they have to follow a
 * function that opens the member list.
 */
#include "Figures.h"

#include "halftone/Diffusion.h"

#include <cstdio>

std::string JsonNumber(double value)
{
    // %.9g drops trailing zeros: 0.25 stays 0.25 and a third becomes 0.333333333. The longest
    // result, such as -1.23456789e-308, has 16 characters and fits. The value must be finite,
    // because JSON has no word for infinity or NaN.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

namespace {

std::string Percent(double fraction)
{
    // Takes a fraction of one, not a percentage: 0.0525 prints as 5.2500 %. The doubled sign in
    // the format gives one percent sign.
    char text[32];
    std::snprintf(text, sizeof text, "%.4f %%", 100 * fraction);
    return text;
}

std::string Hex(TColor color)
{
    // Pads to six digits, so 255 prints as 0x0000FF. A negative colour becomes a large unsigned
    // number and takes eight digits: -1 prints as 0xFFFFFFFF, still within the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(color));
    return text;
}

std::string Bool(bool value)
{
    // std::to_string would turn a bool into 1 or 0, which JSON reads as a number.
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

// Where the two local tones never differ there is no worst spot: (0, 0) with
// 0 would name a pixel that is no worse than any other.
bool IsSpot(const ToneSpot& worst)
{
    return worst.difference != 0;
}

std::string WorstSpotWords(const ToneSpot& worst)
{
    if (!IsSpot(worst)) return "none (the two halftones have the same local tone everywhere)";
    return JsonNumber(worst.difference) + " at x " + std::to_string(worst.x) + ", y " + std::to_string(worst.y);
}

std::string WorstSpotJson(const ToneSpot& worst)
{
    // The null keeps the member present, so a reader finds the same keys whether or not the
    // halftones differ.
    return IsSpot(worst) ? SpotJson(worst) : "null";
}

} // namespace

// Opens the member list without a comma, so it has to come first in its object. Both strings are
// built side by side, and a figure added to one form does not appear in the other by itself.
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
    words += "largest difference of local tone: " + WorstSpotWords(errors.worst) + "\n";
    jsonMembers += "\"matrix_white\":" + matrix + ",\"pixel_white\":" + pixel + ",\"differing\":" + differing;
    jsonMembers += ",\"tone_error\":{\"matrix\":" + FiguresJson(errors.matrix) +
        ",\"pixel_color\":" + FiguresJson(errors.pixelColor) + ",\"between\":" + FiguresJson(errors.between) + "}";
    jsonMembers += ",\"worst\":" + WorstSpotJson(errors.worst);
    words += "spots of largest difference, at least " + std::to_string(SpotSeparation) +
        " px apart: " + std::to_string(spots.size()) + "\n";
    // An empty list of spots still gives a valid empty array here, and a count of 0 in the words.
    jsonMembers += ",\"spots\":[";
    for (std::size_t i = 0; i < spots.size(); ++i) {
        words += "  " + JsonNumber(spots[i].difference) + " at x " + std::to_string(spots[i].x) + ", y " +
            std::to_string(spots[i].y) + "\n";
        // The comma goes before each element except the first, which leaves none trailing, as JSON
        // requires.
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
    // The words pair each count of shares with the pixels they went into; here the pixel counts
    // are members of their own, told apart by the pixels_ prefix.
    jsonMembers += "\"shares\":" + n(wraps.counts.shares) + ",\"carried\":" + n(wraps.counts.carried) +
        ",\"borrowed\":" + n(wraps.counts.borrowed) + ",\"negative\":" + n(wraps.counts.negative) +
        ",\"pixels_carried\":" + n(wraps.pixelsCarried) + ",\"pixels_borrowed\":" + n(wraps.pixelsBorrowed) +
        ",\"pixels_negative\":" + n(wraps.pixelsNegative);
}

void AddDecisionFigures(const DecisionsAtPixel& at, std::string& words, std::string& jsonMembers)
{
    // Generic, so that each field keeps its own integer type. A narrow type such as an 8-bit one
    // is promoted and printed as a number, where a stream would print a character.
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
    // The colour is a quoted string because JSON has no hexadecimal numbers. The total of received
    // shares appears only in the words.
    jsonMembers += ",\"pixel_color\":{\"color\":\"" + Hex(p.color) + "\",\"red\":" + n(p.red) +
        ",\"white\":" + Bool(p.white) + ",\"error\":" + n(p.error) + ",\"carried\":" + n(p.received.carried) +
        ",\"borrowed\":" + n(p.received.borrowed) + ",\"negative\":" + n(p.received.negative) + "}";
}

// Has no words form: five curves of 256 values suit a program only. The position in each array is
// the only key to a value, so entries can't be skipped.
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
        ",\"borrowed\":" + curve(response.wraps.borrowed) + ",\"carried\":" + curve(response.wraps.carried);
}

namespace {

std::string PlaceJson(RasterPlace p)
{
    // An array rather than an object: x 3, y 7 gives [3,7].
    return std::string("[").append(std::to_string(p.x)).append(",").append(std::to_string(p.y)).append("]");
}

std::string PlaceWords(RasterPlace p)
{
    return "x " + std::to_string(p.x) + ", y " + std::to_string(p.y);
}

const char* DirectionWords(ShareDirection direction)
{
    switch (direction) {
    case ShareDirection::Right: return "right";
    case ShareDirection::LowerLeft: return "lower-left";
    case ShareDirection::Below: return "below";
    case ShareDirection::LowerRight: return "lower-right";
    }
    // The switch has no default, so a compiler that checks enum switches can report a direction
    // left out. This line only serves a value outside the enum.
    return "";
}

// These words also appear in the step's text, in brackets after a wrapped share, so changing one
// changes both forms.
const char* WrapJsonWord(WrapKind kind)
{
    switch (kind) {
    case WrapKind::None: return "none";
    case WrapKind::Carried: return "carried";
    case WrapKind::Borrowed: return "borrowed";
    case WrapKind::Negative: return "negative";
    }
    return "";
}

// Leaves the object open on purpose: for 4, 2 it gives the x and y members and no closing brace.
// AddStepFigures adds the weight and the rest, then closes it.
std::string ShareTargetJson(RasterPlace to)
{
    return "{\"x\":" + std::to_string(to.x) + ",\"y\":" + std::to_string(to.y);
}

std::string ShareTargetWords(ShareDirection direction, RasterPlace to)
{
    return std::string(DirectionWords(direction)) + " " + std::to_string(to.x) + "," + std::to_string(to.y) + ": ";
}

std::string JsonOrNull(const std::optional<double>& value)
{
    return value ? JsonNumber(*value) : "null";
}

// The white share is written for every patch, while the curves need a defined spectrum and stay
// null without one. A single anisotropy value may be null inside its array even though the power
// beside it is a number.
std::string SpectrumJson(const SpectrumMeasures& m)
{
    std::string rapsd = "null", anisotropy = "null";
    if (m.Defined()) {
        // Replaces the word null in both strings with an opening bracket; appending here would
        // leave null in front of the array.
        rapsd = anisotropy = "[";
        // One index walks both curves, so anisotropyDb must hold at least as many entries as
        // rapsd.
        for (std::size_t k = 0; k < m.rapsd->size(); ++k) {
            if (k > 0) {
                rapsd += ',';
                anisotropy += ',';
            }
            rapsd += JsonNumber((*m.rapsd)[k]);
            anisotropy += JsonOrNull(m.anisotropyDb[k]);
        }
        rapsd += "]";
        anisotropy += "]";
    }
    return "{\"white_share\":" + JsonNumber(m.whiteShare) +
        ",\"principal_frequency\":" + JsonOrNull(m.principalFrequency) + ",\"rapsd\":" + rapsd +
        ",\"anisotropy_db\":" + anisotropy + ",\"low_frequency_share\":" + JsonOrNull(m.lowFrequencyShare) + "}";
}

std::string SpectrumWords(const char* name, const SpectrumMeasures& m)
{
    std::string line = std::string(name) + ": white " + Percent(m.whiteShare);
    // Without a spectrum the patch is reported as one solid tone, so a white share of exactly 0
    // means black and any other means white. Returning here also matters for the next lines, which
    // dereference principalFrequency and so rely on Defined() implying that it is set.
    if (!m.Defined()) return line + ", all " + (m.whiteShare == 0 ? "black" : "white") + ": no spectrum\n";
    char fg[32];
    std::snprintf(fg, sizeof fg, "%.4f", *m.principalFrequency);
    return line + ", principal frequency " + fg + " cycles/pixel, low-frequency share " +
        (m.lowFrequencyShare ? Percent(*m.lowFrequencyShare) : std::string("none")) + "\n";
}

std::string ShareWords(const std::optional<double>& share)
{
    return share ? Percent(*share) : "none";
}

} // namespace

// Begins its members with a comma, so it belongs after figures that open the list, such as those
// of AddDecisionFigures.
void AddCauseFigures(const DivergenceCause& cause, std::string& words, std::string& jsonMembers)
{
    words += "cause: ";
    words += CauseWord(cause.kind);
    switch (cause.kind) {
    case CauseKind::Same: words += " (both decisions agree)\n"; break;
    case CauseKind::OwnWrap:
        words += " (a share this pixel received carried, borrowed or gave a negative colour)\n";
        break;
    case CauseKind::UpstreamWrap:
        // Dereferences wrapped without a test: a cause of this kind must come with its pixel.
        words += " (the nearest pixel upstream that received a wrapped share: " + PlaceWords(*cause.wrapped) + ")\n";
        break;
    case CauseKind::History: words += " (no pixel upstream received a wrapped share)\n"; break;
    }
    jsonMembers += ",\"cause\":{\"kind\":\"" + std::string(CauseWord(cause.kind)) + "\"";
    // Depends on the pixel being there, not on the kind. Without one the member is left out,
    // unlike first_divergence, which is written as null.
    if (cause.wrapped) jsonMembers += ",\"at\":" + PlaceJson(*cause.wrapped);
    jsonMembers += "}";
}

void AddFirstDivergence(const std::optional<RasterPlace>& first, std::string& words, std::string& jsonMembers)
{
    words += "first divergence: " + (first ? PlaceWords(*first) : std::string("none")) + "\n";
    jsonMembers += ",\"first_divergence\":" + (first ? PlaceJson(*first) : std::string("null"));
}

void AddCauseCounts(const CauseCounts& counts, std::string& words, std::string& jsonMembers)
{
    // The total is the sum of the three causes, so their percentages add up to 100 apart from
    // rounding. Counts of 30, 50 and 20 give 100, and the first prints as 30 (30.0000 %).
    const std::int64_t differing = counts.ownWrap + counts.upstreamWrap + counts.history;
    const auto share = [&](std::int64_t n) {
        // With no differing pixels the share is 0, which avoids dividing 0 by 0. The casts come
        // before the division because whole numbers would give 0 for every share below the total.
        return std::to_string(n) + " (" +
            Percent(differing ? static_cast<double>(n) / static_cast<double>(differing) : 0) + ")";
    };
    words += "pixels where the halftones differ: " + std::to_string(differing) + "; by their own wrapped share " +
        share(counts.ownWrap) + ", downstream of a wrap " + share(counts.upstreamWrap) + ", with no wrap upstream " +
        share(counts.history) + "\n";
    jsonMembers += ",\"differing_causes\":{\"own_wrap\":" + std::to_string(counts.ownWrap) +
        ",\"upstream_wrap\":" + std::to_string(counts.upstreamWrap) + ",\"history\":" + std::to_string(counts.history) +
        "}";
}

namespace {

// A share's weight in sixteenths.
int ShareWeight(ShareDirection direction)
{
    return WeightOf(direction).sixteenths;
}

} // namespace

// Collects the shares of both diffusions in four strings first, since each has to be placed inside
// a line or object whose beginning is written only after the loop.
void AddStepFigures(const DiffusionStep& step, std::string& words, std::string& jsonLines)
{
    const auto n = [](auto v) { return std::to_string(v); };
    const MatrixStep& m = step.matrix;
    const PixelColorStep& p = step.pixelColor;
    std::string matrixShares, pixelShares, matrixJson, pixelJson;
    // The two share lists are read with one index, so they must hold the same directions in the
    // same order. The weight, and whether the target lies outside, are taken from the matrix share
    // for both.
    for (std::size_t i = 0; i < m.shares.size(); ++i) {
        const MatrixShare& toCell = m.shares[i];
        const PixelColorShare& toColor = p.shares[i];
        const std::string sep = i > 0 ? "," : "";
        matrixShares += "; " + ShareTargetWords(toCell.direction, toCell.to);
        pixelShares += "; " + ShareTargetWords(toColor.direction, toColor.to);
        const std::string weight = ",\"weight\":" + n(ShareWeight(toCell.direction));
        matrixJson += sep + ShareTargetJson(toCell.to) + weight;
        pixelJson += sep + ShareTargetJson(toColor.to) + weight;
        // A share that falls outside the picture changes no pixel, so it has no before and after.
        // Its two objects are closed here, because continue skips the lines that close the others.
        if (toCell.outside) {
            matrixShares += "outside";
            pixelShares += "outside";
            matrixJson += ",\"outside\":true}";
            pixelJson += ",\"outside\":true}";
            continue;
        }
        matrixShares += n(toCell.before) + " -> " + n(toCell.after);
        pixelShares += Hex(toColor.before) + " -> " + Hex(toColor.after);
        // The words mention a wrap only when one happened; the JSON below names it for every share
        // inside the picture, with none for the ordinary case.
        if (toColor.wrap != WrapKind::None) pixelShares += std::string(" (") + WrapJsonWord(toColor.wrap) + ")";
        matrixJson += ",\"before\":" + n(toCell.before) + ",\"after\":" + n(toCell.after) + "}";
        pixelJson += ",\"before\":\"" + Hex(toColor.before) + "\",\"after\":\"" + Hex(toColor.after) +
            "\",\"wrap\":\"" + WrapJsonWord(toColor.wrap) + "\"}";
    }
    words += "pixel " + n(step.at.x) + ", " + n(step.at.y) + " (grey " + n(step.grey) + ")\n";
    words += "  matrix: read " + n(m.value) + ", " + Shade(m.white) + ", error " + n(m.error) + matrixShares + "\n";
    words += "  pixel: read " + Hex(p.color) + " (red " + n(p.red) + "), " + Shade(p.white) + ", error " + n(p.error) +
        pixelShares + "\n";
    // The newline separates the steps, so no comma or enclosing array is needed and each line can
    // be parsed alone.
    jsonLines += "{\"x\":" + n(step.at.x) + ",\"y\":" + n(step.at.y) + ",\"matrix\":{\"value\":" + n(m.value) +
        ",\"white\":" + Bool(m.white) + ",\"error\":" + n(m.error) + ",\"shares\":[" + matrixJson +
        "]},\"pixel_color\":{\"color\":\"" + Hex(p.color) + "\",\"red\":" + n(p.red) + ",\"white\":" + Bool(p.white) +
        ",\"error\":" + n(p.error) + ",\"shares\":[" + pixelJson + "]}}\n";
}

void AddSpectrumFigures(const FlatPatchSpectra& spectra, std::string& words, std::string& jsonMembers)
{
    const std::string source = std::to_string(spectra.source), grey = std::to_string(spectra.grey);
    // The patch and window sizes are fixed text here, not read from the spectra, so a change in
    // how patches are made or cut has to be repeated in this line.
    words += "source " + source + " (grey " + grey + "), a flat 1024 x 1024 patch, nine 256 x 256 windows\n";
    words += SpectrumWords("matrix", spectra.matrix.measures) + SpectrumWords("pixel", spectra.pixelColor.measures) +
        SpectrumWords("untruncated", spectra.untruncated.measures);
    jsonMembers += "\"source\":" + source + ",\"grey\":" + grey +
        ",\"matrix\":" + SpectrumJson(spectra.matrix.measures) +
        ",\"pixel_color\":" + SpectrumJson(spectra.pixelColor.measures) +
        ",\"untruncated\":" + SpectrumJson(spectra.untruncated.measures);
}

void AddLowFrequencyCurveFigures(const LowFrequencyCurve& curve, std::string& words, std::string& jsonMembers)
{
    // The grey printed is one below the source value, except that 0 stays 0: sources 0 and 1 both
    // give 0, and 255 gives 254.
    const auto grey = [](int source) { return std::to_string(source == 0 ? 0 : source - 1); };
    std::string matrix = "[", pixelColor = "[";
    for (int source = 0; source < SourceValues; ++source) {
        // A source value without an entry becomes a pair of empty shares, printed as none and
        // null. Skipping it would shift the later values, whose position in the arrays is their
        // source value.
        const LowFrequencyShares shares = curve[static_cast<std::size_t>(source)].value_or(LowFrequencyShares{});
        const std::optional<double>& m = shares.matrix;
        const std::optional<double>& p = shares.pixelColor;
        if (source > 0) {
            matrix += ',';
            pixelColor += ',';
        }
        matrix += JsonOrNull(m);
        pixelColor += JsonOrNull(p);
        words += "source " + std::to_string(source) + " (grey " + grey(source) + "): matrix " + ShareWords(m) +
            ", pixel " + ShareWords(p) + "\n";
    }
    jsonMembers += "\"patch_side\":" + std::to_string(SpectrumPatchSide) + ",\"matrix\":" + matrix +
        "],\"pixel_color\":" + pixelColor + "]";
    const std::optional<int> largest = LargestLowFrequencyDifference(curve);
    // With no largest difference the member is null and the words get no line for it. The return
    // also keeps the empty optional from being dereferenced below.
    if (!largest) {
        jsonMembers += ",\"largest_difference\":null";
        return;
    }
    // Relies on LargestLowFrequencyDifference naming only a source value that has an entry in the
    // curve.
    const LowFrequencyShares& at = *curve[static_cast<std::size_t>(*largest)];
    words += "largest difference at source " + std::to_string(*largest) + " (grey " + grey(*largest) + "): matrix " +
        ShareWords(at.matrix) + ", pixel " + ShareWords(at.pixelColor) + "\n";
    jsonMembers += ",\"largest_difference\":{\"source\":" + std::to_string(*largest) + ",\"grey\":" + grey(*largest) +
        ",\"matrix\":" + JsonOrNull(at.matrix) + ",\"pixel_color\":" + JsonOrNull(at.pixelColor) + "}";
}
