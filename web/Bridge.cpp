// What the web page asks of the program's own C++: a picture opened as the
// window opens it (a BMP through the loader, with its messages; pixels the
// browser decoded; a sample), both halftone commands and their difference,
// and the step view's facts. Everything crosses as JSON text or as RGBA
// bytes for a canvas; the page keeps no numbers of its own.
#include "PageLimits.h"
#include "RecordingCanvas.h"
#include "StepFactsJson.h"

#include "compare/DifferenceMap.h"
#include "compare/PackedHalftone.h"
#include "halftone/DecisionTrace.h"
#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"
#include "halftone/DivergenceSearch.h"
#include "halftone/Matrices.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/Wraps.h"
#include "platform/graphics/bmp/BmpReader.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FailureText.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "platform/graphics/foundation/Notices.h"
#include "platform/graphics/foundation/TextRules.h"
#include "platform/graphics/picture/Picture.h"
#include "samples/SamplePictures.h"
#include "steps/StepCursor.h"
#include "steps/StepDrawing.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Everything the page has open: one picture, as the window holds one.
struct OpenPicture {
    TPicture source;
    TPicture matrix, pixelColor;
    std::unique_ptr<TBitmap> difference = std::make_unique<TBitmap>();
    std::unique_ptr<DecisionTrace> trace;
    WrapObservation wraps;
    std::optional<RasterPlace> divergence;
    // Both decisions of every pixel and the differing dots by cause, for
    // N, Shift+N and the header: replayed in a slice of their own.
    std::unique_ptr<TracedDecisions> decisions;
    std::optional<CauseCounts> causes;
    StepCursor cursor;
    // The view's state where the cursor stands, as the last step() worked it
    // out: drawStep draws it without replaying it again.
    std::optional<StepState> state;
    DivergenceCause cause;
    bool playing = false;
    int stepsPerSecond = 0;
    // The anchor: the pixel pinned, else (as the window's) the first step
    // that wraps, else the first pixel.
    std::optional<RasterPlace> pinned;
    RasterPlace anchor;
    AnchorSource anchorSource = AnchorSource::FirstPixel;
    int sizeBeforePresenting = DefaultStepAreaSize;
    // Where the last drawing put the cells, for a click on one.
    std::optional<StepLayout> layout;
    std::vector<std::uint8_t> rgba; // the last picture handed to the page
};

OpenPicture& Held()
{
    static OpenPicture held;
    return held;
}

// Drops what was worked out from the last picture, so that memory goes back
// before the next one is worked on.
void ForgetResults()
{
    OpenPicture& held = Held();
    held.matrix.Assign(nullptr);
    held.pixelColor.Assign(nullptr);
    held.difference = std::make_unique<TBitmap>();
    held.trace.reset();
    held.wraps = WrapObservation();
    held.divergence.reset();
    held.decisions.reset();
    held.causes.reset();
    held.cursor = StepCursor();
    held.state.reset();
    held.pinned.reset();
    held.anchor = {};
    held.anchorSource = AnchorSource::FirstPixel;
    held.layout.reset();
}

// The anchor as the window falls back to it: the pinned pixel, else the first
// step that wraps, else the first pixel.
void FindAnchor()
{
    OpenPicture& held = Held();
    if (held.pinned) {
        held.anchor = *held.pinned;
        held.anchorSource = AnchorSource::Pinned;
        return;
    }
    const std::optional<RasterPlace> wrap = held.trace ? FirstWrapStep(*held.trace, held.wraps) : std::nullopt;
    held.anchor = wrap.value_or(RasterPlace{0, 0});
    held.anchorSource = wrap ? AnchorSource::FirstWrap : AnchorSource::FirstPixel;
}

// The error box's text for the failure being handled.
std::string FailureMessage()
{
    return ErrorBoxText(MessageOfCurrentFailure());
}

std::string PlaceJson(const std::optional<RasterPlace>& place)
{
    if (!place) return "null";
    return "{\"x\":" + std::to_string(place->x) + ",\"y\":" + std::to_string(place->y) + "}";
}

// "" when the picture was opened, else what the page shows.
std::string Opened(const std::function<void(TPicture&)>& open)
{
    ForgetResults();
    try {
        open(Held().source);
        return "";
    } catch (...) {
        return FailureMessage();
    }
}

// A file the page was given, already in the module's file system at path
// (under its own name, as the loader's messages name it): loaded as the
// window's load command loads it. A BMP's header is read first, so that a
// picture beyond the page's limit is refused before its pixels are.
std::string OpenFile(const std::string& path)
{
    std::string extension = PictureFileExtension(path);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "bmp") {
        try {
            const BmpLayout layout = ReadBmpHeaders(OpenedFile(path));
            if (const std::string refused = RefusedSize(layout.width, layout.height); !refused.empty()) return refused;
        } catch (...) {
            // The load below meets the same failure and gives its message.
        }
    }
    return Opened([&](TPicture& source) { source.LoadFromFile(path); });
}

// Pixels the browser decoded (a PNG or JPEG), RGBA row by row from the top:
// pixelRoom(width, height) gives the room for them in the module's memory
// (or the refusal, before anything is allocated), the page copies them in,
// and openPixelRoom takes them as a 24-bit bitmap, each pixel over white, as
// halftone-cli's PNG reader takes a transparent one.
struct RoomSize {
    int width = 0, height = 0;
};

RoomSize& PixelRoomSize()
{
    static RoomSize size;
    return size;
}

std::vector<std::uint8_t>& PixelRoom()
{
    static std::vector<std::uint8_t> room;
    return room;
}

emscripten::val MakePixelRoom(int width, int height)
{
    std::vector<std::uint8_t>& room = PixelRoom();
    room = {};
    if (const std::string refused = RefusedSize(width, height); !refused.empty()) return emscripten::val(refused);
    if (width <= 0 || height <= 0) return emscripten::val(ErrorBoxText("Bitmap image is not valid"));
    ForgetResults();
    Held().source.Assign(nullptr);
    try {
        room.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    } catch (...) {
        return emscripten::val(FailureMessage());
    }
    PixelRoomSize() = {width, height};
    return emscripten::val(emscripten::typed_memory_view(room.size(), room.data()));
}

std::string OpenPixelRoom()
{
    std::vector<std::uint8_t>& room = PixelRoom();
    const int width = PixelRoomSize().width, height = PixelRoomSize().height;
    if (room.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 || room.empty())
        return ErrorBoxText("Bitmap image is not valid");
    const std::string message = Opened([&](TPicture& source) {
        TBitmap bitmap;
        bitmap.SetSize(width, height, TPixelFormat::pf24bit);
        const std::uint8_t* pixel = room.data();
        const auto overWhite = [](int color, int alpha) {
            return static_cast<std::uint8_t>((color * alpha + 255 * (255 - alpha) + 127) / 255);
        };
        for (int y = 0; y < height; ++y) {
            std::uint8_t* bgr = bitmap.Row24Bit(y);
            for (int x = 0; x < width; ++x, pixel += 4, bgr += 3) {
                if (pixel[3] == 255) { // opaque, as most are: the colour as it is
                    bgr[0] = pixel[2];
                    bgr[1] = pixel[1];
                    bgr[2] = pixel[0];
                    continue;
                }
                bgr[0] = overWhite(pixel[2], pixel[3]);
                bgr[1] = overWhite(pixel[1], pixel[3]);
                bgr[2] = overWhite(pixel[0], pixel[3]);
            }
        }
        source.Assign(&bitmap);
    });
    room = {};
    return message;
}

std::string OpenSample(const std::string& name)
{
    const SamplePicture* sample = SampleNamed(name);
    if (!sample) return "No sample named " + name;
    return Opened([&](TPicture& source) {
        TBitmap bitmap;
        DrawSample(*sample, bitmap);
        source.Assign(&bitmap);
    });
}

// [{"name":…,"title":…}, …] in the menu's order.
std::string SamplesJson()
{
    std::string json = "[";
    for (const SamplePicture& sample : SamplePictures()) {
        if (json.size() > 1) json += ',';
        json += "{\"name\":" + JsonText(sample.name) + ",\"title\":" + JsonText(sample.title) +
            ",\"width\":" + std::to_string(sample.width) + ",\"height\":" + std::to_string(sample.height) + "}";
    }
    return json + "]";
}

// Both halftone commands on the open picture and their difference.
// {"message":…} when a command refused (its notice) or failed; else the
// sizes and counts. (The step view's trace is traceSteps: the page paints
// between the two, so that neither holds it long.)
std::string MakeHalftones()
{
    OpenPicture& held = Held();
    std::string notice;
    const NoticeHandler before = SetNoticeHandler([&](const std::string& text) { notice = text; });
    try {
        ForgetResults();
        const bool made = MatrixHalftone(held.source, held.matrix) && PixelColorHalftone(held.source, held.pixelColor);
        SetNoticeHandler(before);
        if (!made) return "{\"message\":" + JsonText(notice) + "}";
        const HalftoneComparison counts =
            CompareHalftones(*held.matrix.Bitmap(), *held.pixelColor.Bitmap(), *held.difference);
        held.trace = std::make_unique<DecisionTrace>(*held.source.Bitmap(), &held.wraps);
        held.divergence = FirstDivergence(*held.trace, held.wraps);
        held.cursor = StepCursor(held.trace->Width(), held.trace->Height());
        return "{\"width\":" + std::to_string(held.trace->Width()) +
            ",\"height\":" + std::to_string(held.trace->Height()) +
            ",\"matrix_white\":" + std::to_string(counts.matrixWhite) +
            ",\"pixel_white\":" + std::to_string(counts.pixelWhite) +
            ",\"differing\":" + std::to_string(counts.differing) +
            ",\"first_divergence\":" + PlaceJson(held.divergence) + "}";
    } catch (...) {
        SetNoticeHandler(before);
        ForgetResults();
        return "{\"message\":" + JsonText(FailureMessage()) + "}";
    }
}

// The decision trace of the open picture (after makeHalftones), from which
// the step view replays its states; the view stands at its anchor, as the
// window's does when it opens.
// "" or the failure's message.
std::string TraceSteps()
{
    OpenPicture& held = Held();
    held.decisions.reset();
    held.causes.reset();
    try {
        // makeHalftones traced the picture already; a trace of its own only
        // when it did not.
        if (!held.trace) held.trace = std::make_unique<DecisionTrace>(*held.source.Bitmap(), &held.wraps);
        held.divergence = FirstDivergence(*held.trace, held.wraps);
        held.cursor = StepCursor(held.trace->Width(), held.trace->Height());
        held.state.reset();
        FindAnchor();
        held.cursor.GoTo(held.anchor);
        return "";
    } catch (...) {
        held.trace.reset();
        return FailureMessage();
    }
}

// Both decisions of every pixel replayed from the trace (after traceSteps;
// about the cost of both commands), so that the step view can go from one
// differing pixel to the next and its header can count the differing dots
// by cause. "" or the failure's message; without them the view works on,
// N and Shift+N staying put.
std::string ReplayCauses()
{
    OpenPicture& held = Held();
    if (!held.trace) return "";
    try {
        held.decisions = std::make_unique<TracedDecisions>(ReplayDecisions(*held.trace));
        held.causes = CountCauses(held.decisions->matrix, held.decisions->pixelColor, held.wraps);
        return "";
    } catch (...) {
        held.decisions.reset();
        held.causes.reset();
        return FailureMessage();
    }
}

// One of the pictures as RGBA bytes for a canvas (0 the picture as opened,
// 1 the matrix halftone, 2 the pixel-colour halftone, 3 their difference);
// a view into the module's memory, valid until the next call.
emscripten::val PictureRgba(int which)
{
    OpenPicture& held = Held();
    TBitmap* const pictures[] = {held.source.Bitmap(), held.matrix.Bitmap(), held.pixelColor.Bitmap(),
                                 held.difference.get()};
    if (which < 0 || which > 3) return emscripten::val::null();
    TBitmap rgb;
    rgb.Assign(*pictures[which]);
    rgb.ConvertTo24Bit();
    const int width = rgb.Width(), height = rgb.Height();
    held.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    std::uint8_t* out = held.rgba.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* bgr = rgb.ConstRow24Bit(y);
        for (int x = 0; x < width; ++x, bgr += 3, out += 4) {
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
        }
    }
    return emscripten::val(emscripten::typed_memory_view(held.rgba.size(), held.rgba.data()));
}

// halftone-cli steps --json's lines for count steps from (x, y).
std::string StepsJson(int x, int y, int count)
{
    const OpenPicture& held = Held();
    if (!held.trace || !held.trace->Contains(x, y) || count < 0) return "";
    std::string lines;
    ForEachStep(*held.trace, {x, y}, count, [&](const DiffusionStep& step) { lines += StepJsonLine(step); });
    return lines;
}

// The step view's state where its cursor stands, after action ("" for
// none): "forward", "back", "row_forward", "row_back", "fewer_cells",
// "more_cells", "default_cells", "goto" to (x, y), or one of the jumps,
// remembered to go back along as the window does: "next_wrap",
// "previous_wrap", "first_divergence", "next_difference",
// "previous_difference", "cause", "to_anchor"; "jump_back" retraces the
// latest. The anchor: "pin" pins (x, y) and goes there (a click on a
// picture or a cell), "pin_here" pins the pixel in turn (Enter), "unpin"
// lets go (Esc). "presenting" with x 1 or 0: a presentation's area, or back. "null" without a picture. playing and
// stepsPerSecond are the page's, for the header's words.
std::string Step(const std::string& action, int x, int y, bool playing, int stepsPerSecond)
{
    OpenPicture& held = Held();
    if (!held.trace || held.cursor.Empty()) return "null";
    StepCursor& cursor = held.cursor;
    const RasterPlace at = cursor.Current();
    const auto jump = [&](const std::optional<RasterPlace>& place) {
        if (place) cursor.JumpTo(*place);
    };
    const auto pin = [&](RasterPlace place) {
        held.pinned = place;
        FindAnchor();
    };
    if (action == "forward")
        cursor.Forward();
    else if (action == "back")
        cursor.Back();
    else if (action == "row_forward")
        cursor.RowForward();
    else if (action == "row_back")
        cursor.RowBack();
    else if (action == "next_wrap")
        jump(NextWrapStep(*held.trace, held.wraps, at));
    else if (action == "previous_wrap")
        jump(PreviousWrapStep(*held.trace, held.wraps, at));
    else if (action == "first_divergence")
        jump(held.divergence);
    else if (action == "next_difference") {
        if (held.decisions) jump(NextDifference(*held.decisions, at));
    } else if (action == "previous_difference") {
        if (held.decisions) jump(PreviousDifference(*held.decisions, at));
    } else if (action == "cause") {
        if (held.state && held.state->step.at == at) jump(CauseStep(*held.state, held.cause));
    } else if (action == "to_anchor")
        jump(held.anchor);
    else if (action == "jump_back")
        cursor.JumpBack();
    else if (action == "fewer_cells")
        cursor.SetSizeIndex(cursor.SizeIndex() - 1);
    else if (action == "more_cells")
        cursor.SetSizeIndex(cursor.SizeIndex() + 1);
    else if (action == "default_cells")
        cursor.SetSizeIndex(DefaultStepAreaSize);
    else if (action == "goto" && held.trace->Contains(x, y))
        cursor.GoTo({x, y});
    else if (action == "pin" && held.trace->Contains(x, y)) {
        pin({x, y});
        cursor.GoTo({x, y});
    } else if (action == "pin_here")
        pin(at);
    else if (action == "unpin") {
        held.pinned.reset();
        FindAnchor();
    } else if (action == "presenting") {
        // A presentation shows 6 x 4 cells, as the window's; leaving it
        // gives the view back the size it had.
        if (x != 0) {
            held.sizeBeforePresenting = cursor.SizeIndex();
            cursor.SetSizeIndex(PresentationAreaSize);
        } else {
            cursor.SetSizeIndex(held.sizeBeforePresenting);
        }
    }
    // The state is replayed only when the cursor or its area moved.
    if (!held.state || held.state->step.at != cursor.Current() || !(held.state->area == cursor.Area())) {
        held.state = StateAt(*held.trace, cursor.Current(), cursor.Area());
        held.cause =
            CauseAt(held.wraps, held.state->step.at, held.state->step.matrix.white, held.state->step.pixelColor.white);
    }
    held.playing = playing;
    held.stepsPerSecond = stepsPerSecond;
    return StepStateJson(*held.state, held.cause,
                         {held.trace->Width(), held.trace->Height(), held.divergence, playing, stepsPerSecond,
                          held.causes, cursor.JumpsMade(), held.anchor, held.anchorSource});
}

// The width of a line of text at a character height of pixels, as the page
// draws it: asked of the page's measureText once for each text and size.
double MeasuredWidth(std::string_view utf8, double pixels)
{
    static std::unordered_map<std::string, double> widths;
    // The size in hundredths of a unit, then the text.
    std::string key = std::to_string(std::llround(pixels * 100));
    key += '|';
    key += utf8;
    if (const auto found = widths.find(key); found != widths.end()) return found->second;
    if (widths.size() > 50000) widths.clear();
    const double width = emscripten::val::module_property("measureText")(std::string(utf8), pixels).as<double>();
    widths.emplace(std::move(key), width);
    return width;
}

// The step view where it stands, drawn by the window's drawing on a page of
// width x height units (CSS pixels) at a character height of text (0: the
// window's rule for its page), presenting or not, and the keys' entries
// (parted by '\n') for its key line: {"layout":{…},"commands":[…]} (see
// RecordingCanvas.h), or "null" before a state.
std::string DrawStepJson(double width, double height, double text, bool presenting, const std::string& keyEntries)
{
    OpenPicture& held = Held();
    if (!held.trace || !held.state || width < 1 || height < 1) return "null";
    StepHeaderFacts facts;
    facts.at = held.state->step.at;
    facts.width = held.trace->Width();
    facts.height = held.trace->Height();
    facts.anchor = held.anchor;
    facts.anchorSource = held.anchorSource;
    facts.divergence = held.divergence;
    facts.cause = held.cause;
    facts.playing = held.playing;
    facts.stepsPerSecond = held.stepsPerSecond;
    facts.causeCounts = held.causes;
    std::vector<std::string> entries;
    for (std::size_t begin = 0; begin < keyEntries.size();) {
        const std::size_t end = std::min(keyEntries.find('\n', begin), keyEntries.size());
        if (end > begin) entries.push_back(keyEntries.substr(begin, end - begin));
        begin = end + 1;
    }
    const double pixels = text > 0 ? text : presenting ? PresentationText(width, height) : PageText(width, height, 13);
    StepScene scene = SceneOf(*held.state, facts, std::move(entries), pixels);
    scene.presenting = presenting;
    // A presentation's header: the pixel in turn and its cause, as the
    // window's.
    if (presenting) scene.header = PlaceText(facts.at) + "　" + CauseLine(facts.cause);
    RecordingCanvas canvas(&MeasuredWidth);
    const StepLayout layout = LayOutStep(canvas, scene, width, height);
    DrawStep(canvas, scene, layout);
    held.layout = layout;
    const auto number = [](double value) { return std::to_string(value); };
    // Where the drawing's last line ends: the page needs no more of its height.
    const double bottom = layout.keyTop + layout.line * static_cast<double>(layout.key.size()) + layout.margin;
    return "{\"layout\":{\"width\":" + number(layout.width) + ",\"height\":" + number(layout.height) +
        ",\"bottom\":" + number(bottom) + ",\"text\":" + number(layout.text) + ",\"cell\":" + number(layout.cell) +
        ",\"grids\":[[" + number(layout.grids[0].x) + "," + number(layout.grids[0].y) + "],[" +
        number(layout.grids[1].x) + "," + number(layout.grids[1].y) + "]]},\"commands\":" + canvas.Json() + "}";
}

// The cell under (x, y) of the last drawing, as the window finds the cell
// under its pointer: {"x":…,"y":…} or null.
std::string CellAt(double x, double y)
{
    const OpenPicture& held = Held();
    if (!held.layout || !held.state) return "null";
    return PlaceJson(held.layout->CellAt({x, y}));
}

// For bench/web: each halftone command on the open picture, repeats times,
// as the window runs it (on fresh memory, as halftone_bench does): the
// fastest run of each in milliseconds, {"matrix_ms":…,"pixel_color_ms":…}.
std::string BenchHalftones(int repeats)
{
    OpenPicture& held = Held();
    ForgetResults();
    const auto fastest = [&](bool (*command)(TPicture&, TPicture&)) {
        double best = 1e300;
        for (int i = 0; i < repeats; ++i) {
            TPicture result;
            Matrices.FitPicture(1, 1);
            const auto start = std::chrono::steady_clock::now();
            command(held.source, result);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        return best;
    };
    const double matrix = fastest(&MatrixHalftone), pixelColor = fastest(&PixelColorHalftone);
    return "{\"matrix_ms\":" + std::to_string(matrix) + ",\"pixel_color_ms\":" + std::to_string(pixelColor) + "}";
}

std::string Version()
{
    return HALFTONE_VERSION;
}

} // namespace

EMSCRIPTEN_BINDINGS(halftone)
{
    emscripten::function("openFile", &OpenFile);
    emscripten::function("pixelRoom", &MakePixelRoom);
    emscripten::function("openPixelRoom", &OpenPixelRoom);
    emscripten::function("openSample", &OpenSample);
    emscripten::function("samples", &SamplesJson);
    emscripten::function("makeHalftones", &MakeHalftones);
    emscripten::function("traceSteps", &TraceSteps);
    emscripten::function("replayCauses", &ReplayCauses);
    emscripten::function("pictureRgba", &PictureRgba);
    emscripten::function("stepsJson", &StepsJson);
    emscripten::function("step", &Step);
    emscripten::function("drawStep", &DrawStepJson);
    emscripten::function("cellAt", &CellAt);
    emscripten::function("limitsJson", &LimitsJson);
    emscripten::function("marks", &MarksJson);
    emscripten::function("version", &Version);
    emscripten::function("benchHalftones", &BenchHalftones);
}
