/*
 * Writes an animated GIF through giflib, one frame at a time. The constructor opens the encoder on
 * the sink and writes the screen and looping blocks, each Add reduces a frame to a colour table
 * and writes it, and Finish closes the stream. giflib's output returns through WriteToSink, so the
 * sink must outlive the animation. No Add may follow Finish, because closing frees the giflib
 * handle that the calls share through State.
 */
#include "GifEncoder.h"

#include "platform/graphics/foundation/Exceptions.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Packs a colour as 0xRRGGBB, so that it can be a map key and compared as one number: 255, 128, 0
// gives 0xFF8000.
std::uint32_t Key(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
}

// giflib's output callback. An exception must not pass through the C library, so a failed write is
// turned into a short count, which giflib treats as an error.
int WriteToSink(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* sink = static_cast<ByteSink*>(gif->UserData);
    try {
        sink->Write(std::span(bytes, static_cast<std::size_t>(length)));
    } catch (...) {
        return 0; // giflib reports the failure; the sink's own error is raised again below
    }
    return length;
}

[[noreturn]] void Fail(int error)
{
    throw EWriteError(std::string("Cannot write the animation: ") + GifErrorString(error));
}

// Raises the error giflib last stored in the handle, so it must be called before that handle is
// closed.
void Check(GifFileType* gif, int result)
{
    if (result != GIF_OK) Fail(gif->Error);
}

} // namespace

// What the calls share: the open handle, the frame size, the delay in hundredths of a second, the
// packed colours to keep, and one row of table indices reused for every line.
struct GifAnimation::State {
    GifFileType* gif = nullptr;
    int width = 0, height = 0, delay = 0;
    std::vector<std::uint32_t> exact;
    std::vector<GifByteType> row;
    bool finished = false;
};

GifAnimation::GifAnimation(ByteSink& sink, int width, int height, int delayMs, std::span<const GifColor> exact)
    : state_(std::make_unique<State>())
{
    state_->width = width;
    state_->height = height;
    // Rounds to the nearest hundredth and keeps within the format's 16 bits, with at least 1: 45
    // ms gives 5, and 3 ms gives 0, raised to 1.
    state_->delay = std::clamp((delayMs + 5) / 10, 1, 65535);
    for (const GifColor& c : exact) state_->exact.push_back(Key(c.red, c.green, c.blue));
    state_->row.resize(static_cast<std::size_t>(width));
    int error = 0;
    state_->gif = EGifOpen(&sink, WriteToSink, &error);
    if (!state_->gif) Fail(error);
    // Extension blocks belong to GIF89a, and the version is written with the screen descriptor, so
    // it is set first.
    EGifSetGifVersion(state_->gif, true);
    Check(state_->gif, EGifPutScreenDesc(state_->gif, width, height, 8, 0, nullptr));
    // Looping for ever: the application extension browsers and Pillow read.
    Check(state_->gif, EGifPutExtensionLeader(state_->gif, APPLICATION_EXT_FUNC_CODE));
    Check(state_->gif, EGifPutExtensionBlock(state_->gif, 11, "NETSCAPE2.0"));
    // Sub-block number 1, then the repeat count as a 16-bit little-endian number, where 0 means
    // without end.
    const std::array<GifByteType, 3> loop{1, 0, 0};
    Check(state_->gif, EGifPutExtensionBlock(state_->gif, 3, loop.data()));
    Check(state_->gif, EGifPutExtensionTrailer(state_->gif));
}

// Closes an animation abandoned before Finish, which releases giflib's handle. A destructor must
// not throw, so the result is ignored.
GifAnimation::~GifAnimation()
{
    if (state_->gif && !state_->finished) {
        int error = 0;
        EGifCloseFile(state_->gif, &error);
    }
}

void GifAnimation::Add(const TBitmap& frame)
{
    State& s = *state_;
    // The frame's colours, counted.
    std::unordered_map<std::uint32_t, std::uint32_t> counts;
    counts.reserve(1024);
    // Runs of one colour are counted at once: a drawing is mostly runs.
    for (int y = 0; y < s.height; ++y) {
        const std::uint8_t* line = frame.ConstScanLine(y);
        // Pixels are stored blue, green, red, hence the reversed indices.
        std::uint32_t run = Key(line[2], line[1], line[0]), length = 0;
        for (int x = 0; x < s.width; ++x, line += 3) {
            const std::uint32_t color = Key(line[2], line[1], line[0]);
            if (color != run) {
                counts[run] += length;
                run = color;
                length = 0;
            }
            ++length;
        }
        // The last run of a line has no colour change after it, so it is added here.
        counts[run] += length;
    }
    // The table: the colours to keep exactly that the frame has, then the
    // most common others.
    std::vector<std::uint32_t> table;
    // An exact colour the frame lacks takes no place in the table, which leaves more for the
    // others.
    for (const std::uint32_t c : s.exact)
        if (counts.count(c) && std::find(table.begin(), table.end(), c) == table.end()) table.push_back(c);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> others;
    for (const auto& [color, count] : counts)
        if (std::find(table.begin(), table.end(), color) == table.end()) others.emplace_back(count, color);
    // Equal counts are ordered by colour; otherwise the choice at the cut-off would depend on the
    // hash map's order.
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [count, color] : others) {
        if (table.size() >= 256) break;
        table.push_back(color);
    }
    std::unordered_map<std::uint32_t, GifByteType> index;
    index.reserve(counts.size());
    for (std::size_t i = 0; i < table.size(); ++i) index[table[i]] = static_cast<GifByteType>(i);
    const auto nearest = [&](std::uint32_t color) {
        const int r = static_cast<int>(color >> 16), g = static_cast<int>(color >> 8 & 0xFF),
                  b = static_cast<int>(color & 0xFF);
        std::size_t best = 0;
        int bestDistance = 1 << 30;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const int dr = r - static_cast<int>(table[i] >> 16), dg = g - static_cast<int>(table[i] >> 8 & 0xFF),
                      db = b - static_cast<int>(table[i] & 0xFF);
            // A squared distance weighted towards green. It is at most 9 * 255 * 255 = 585225, so
            // it fits an int and stays below the starting value.
            const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return static_cast<GifByteType>(best);
    };
    // Gives each colour left out of the table its nearest entry once, rather than once per pixel.
    // After this, index has every colour of the frame.
    for (const auto& [color, count] : counts)
        if (!index.count(color)) index[color] = nearest(color);

    std::array<GifColorType, 256> colors{};
    for (std::size_t i = 0; i < table.size(); ++i)
        colors[i] = {static_cast<GifByteType>(table[i] >> 16), static_cast<GifByteType>(table[i] >> 8 & 0xFF),
                     static_cast<GifByteType>(table[i] & 0xFF)};
    // The map has 256 entries even for fewer colours, since giflib takes only powers of two;
    // unused entries stay black.
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    if (!map) throw EOutOfMemory("Out of memory");
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = s.delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    // The control block applies to the image that follows it, so it goes before the descriptor.
    int result = EGifPutExtension(s.gif, GRAPHICS_EXT_FUNC_CODE, 4, extension.data());
    if (result == GIF_OK) result = EGifPutImageDesc(s.gif, 0, 0, s.width, s.height, false, map);
    // giflib keeps its own copy of the map. It is freed before the check, which may throw.
    GifFreeMapObject(map);
    Check(s.gif, result);
    for (int y = 0; y < s.height; ++y) {
        const std::uint8_t* line = frame.ConstScanLine(y);
        std::uint32_t last = Key(line[2], line[1], line[0]);
        GifByteType lastIndex = index[last];
        for (int x = 0; x < s.width; ++x, line += 3) {
            const std::uint32_t color = Key(line[2], line[1], line[0]);
            // Looks up the index only when the colour changes, as neighbours are often equal.
            if (color != last) {
                last = color;
                lastIndex = index[color];
            }
            s.row[static_cast<std::size_t>(x)] = lastIndex;
        }
        Check(s.gif, EGifPutLine(s.gif, s.row.data(), s.width));
    }
}

void GifAnimation::Finish()
{
    // Set before closing, so that the destructor does not close the handle again if Fail throws.
    state_->finished = true;
    int error = 0;
    if (EGifCloseFile(state_->gif, &error) != GIF_OK) Fail(error);
}
