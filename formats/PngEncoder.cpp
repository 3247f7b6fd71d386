#include "PngEncoder.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/Messages.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Row filters and zlib settings, chosen by measurement at 4096 x 4096
// against Pillow's files of the same pictures (bench/compare). A halftone's
// bits and a difference map's palette indices are noise to every row filter,
// and zlib's run-length strategy at its fastest level finds their repeats as
// well as a deeper search (the 1-bit file even came out smaller) in a
// fraction of the time. Only a photo, written as RGB, keeps the default
// strategy at level 6.
struct Compression {
    int filters;
    int level;
    int strategy;
};

constexpr Compression OneBitCompression{SPNG_FILTER_CHOICE_NONE, 1, Z_RLE};
constexpr Compression PaletteCompression{SPNG_FILTER_CHOICE_NONE, 1, Z_RLE};
constexpr Compression ColorCompression{SPNG_FILTER_CHOICE_NONE, 6, Z_DEFAULT_STRATEGY};

// One encoding: libspng pulls rows and pushes bytes to the sink. A sink's
// exception cannot cross the C library, so it waits here and is raised again
// once libspng has returned.
class PngWriting {
public:
    PngWriting(ByteSink& sink, int width, int height, std::uint8_t colorType, std::uint8_t bitDepth,
               const Compression& compression, const spng_plte* palette = nullptr)
        : sink_(sink)
        , context_(spng_ctx_new(SPNG_CTX_ENCODER))
    {
        if (!context_) throw EOutOfMemory(SOutOfMemory);
        Check(spng_set_png_stream(context_.get(), &PngWriting::Push, this));
        Check(spng_set_option(context_.get(), SPNG_FILTER_CHOICE, compression.filters));
        Check(spng_set_option(context_.get(), SPNG_IMG_COMPRESSION_LEVEL, compression.level));
        Check(spng_set_option(context_.get(), SPNG_IMG_COMPRESSION_STRATEGY, compression.strategy));
        spng_ihdr header{};
        header.width = static_cast<std::uint32_t>(width);
        header.height = static_cast<std::uint32_t>(height);
        header.bit_depth = bitDepth;
        header.color_type = colorType;
        Check(spng_set_ihdr(context_.get(), &header));
        if (palette) Check(spng_set_plte(context_.get(), const_cast<spng_plte*>(palette)));
        Check(spng_encode_image(context_.get(), nullptr, 0, SPNG_FMT_PNG,
                                SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    }

    // The last row's call finishes the file.
    void Row(const std::uint8_t* bytes, std::size_t length)
    {
        const int result = spng_encode_row(context_.get(), bytes, length);
        if (result != SPNG_EOI) Check(result);
    }

private:
    static int Push(spng_ctx*, void* user, void* data, std::size_t length)
    {
        auto* self = static_cast<PngWriting*>(user);
        try {
            self->sink_.Write(std::span(static_cast<const std::uint8_t*>(data), length));
            return 0;
        } catch (...) {
            self->failure_ = std::current_exception();
            return SPNG_IO_ERROR;
        }
    }

    void Check(int result)
    {
        if (result == 0) return;
        if (failure_) std::rethrow_exception(failure_);
        throw EWriteError(std::string(SWriteError) + ": " + spng_strerror(result));
    }

    ByteSink& sink_;
    std::unique_ptr<spng_ctx, ContextFree> context_;
    std::exception_ptr failure_;
};

constexpr std::size_t MaxPaletteColors = 256;

std::uint32_t ColorAt(const std::uint8_t* bgr)
{
    return std::uint32_t{bgr[0]} | std::uint32_t{bgr[1]} << 8 | std::uint32_t{bgr[2]} << 16;
}

// The colours of a picture in the order they first appear, with a hash table
// from colour to index, so that a pixel's index costs one probe or a few.
class Palette {
public:
    // The index of color, added when it is new; none when the palette is full.
    std::optional<std::uint8_t> IndexOf(std::uint32_t color)
    {
        for (std::size_t slot = Hash(color);; slot = (slot + 1) % Slots) {
            if (indexAt_[slot] == Empty) {
                if (colors_.size() == MaxPaletteColors) return std::nullopt;
                colorAt_[slot] = color;
                indexAt_[slot] = static_cast<std::int16_t>(colors_.size());
                colors_.push_back(color);
            }
            if (colorAt_[slot] == color) return static_cast<std::uint8_t>(indexAt_[slot]);
        }
    }

    // The fewest bits per index (1, 2, 4 or 8) that hold every index.
    std::uint8_t BitDepth() const
    {
        std::uint8_t bits = 1;
        while ((std::size_t{1} << bits) < colors_.size()) bits = static_cast<std::uint8_t>(bits * 2);
        return bits;
    }

    spng_plte Plte() const
    {
        spng_plte plte{};
        plte.n_entries = static_cast<std::uint32_t>(colors_.size());
        for (std::size_t i = 0; i < colors_.size(); ++i) {
            plte.entries[i].red = static_cast<std::uint8_t>(colors_[i] >> 16);
            plte.entries[i].green = static_cast<std::uint8_t>(colors_[i] >> 8);
            plte.entries[i].blue = static_cast<std::uint8_t>(colors_[i]);
        }
        return plte;
    }

private:
    // Four times the most colours, so that probes stay short.
    static constexpr std::size_t Slots = 4 * MaxPaletteColors;
    static constexpr std::int16_t Empty = -1;

    static std::size_t Hash(std::uint32_t color) { return (color * 2654435761U) % Slots; }

    std::array<std::uint32_t, Slots> colorAt_{};
    std::array<std::int16_t, Slots> indexAt_ = Emptied();
    std::vector<std::uint32_t> colors_;

    static std::array<std::int16_t, Slots> Emptied()
    {
        std::array<std::int16_t, Slots> slots{};
        slots.fill(Empty);
        return slots;
    }
};

// The picture's palette, or none when it has more than 256 colours.
std::optional<Palette> FewColors(const TBitmap& bitmap24)
{
    Palette palette;
    for (int y = 0; y < bitmap24.Height(); ++y) {
        const std::uint8_t* bgr = bitmap24.ConstRow24Bit(y);
        std::optional<std::uint32_t> last; // a run of one colour costs no probe
        for (int x = 0; x < bitmap24.Width(); ++x, bgr += 3) {
            const std::uint32_t color = ColorAt(bgr);
            if (color == last) continue;
            last = color;
            if (!palette.IndexOf(color)) return std::nullopt;
        }
    }
    return palette;
}

// Each row's indices packed as PNG packs them: the first pixel in the high
// bits of the first byte.
void EncodeWithPalette(const TBitmap& bitmap24, Palette& palette, ByteSink& sink)
{
    const int width = bitmap24.Width();
    const std::uint8_t bits = palette.BitDepth();
    const spng_plte plte = palette.Plte();
    PngWriting png(sink, width, bitmap24.Height(), SPNG_COLOR_TYPE_INDEXED, bits, PaletteCompression, &plte);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
    std::vector<std::uint8_t> row(rowBytes);
    const int perByte = 8 / bits;
    for (int y = 0; y < bitmap24.Height(); ++y) {
        const std::uint8_t* bgr = bitmap24.ConstRow24Bit(y);
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x, bgr += 3) {
            const int shift = 8 - bits * (x % perByte + 1);
            row[static_cast<std::size_t>(x / perByte)] |=
                static_cast<std::uint8_t>(*palette.IndexOf(ColorAt(bgr)) << shift);
        }
        png.Row(row.data(), row.size());
    }
}

} // namespace

void EncodePng24(const TBitmap& bitmap24, ByteSink& sink)
{
    if (auto palette = FewColors(bitmap24)) {
        EncodeWithPalette(bitmap24, *palette, sink);
        return;
    }
    const int width = bitmap24.Width();
    PngWriting png(sink, width, bitmap24.Height(), SPNG_COLOR_TYPE_TRUECOLOR, 8, ColorCompression);
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width));
    for (int y = 0; y < bitmap24.Height(); ++y) {
        const std::uint8_t* bgr = bitmap24.ConstRow24Bit(y);
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
        png.Row(rgb.data(), rgb.size());
    }
}

void EncodePng1(const OneBitPicture& picture, ByteSink& sink)
{
    PngWriting png(sink, picture.Width(), picture.Height(), SPNG_COLOR_TYPE_GRAYSCALE, 1, OneBitCompression);
    for (int y = 0; y < picture.Height(); ++y) png.Row(picture.Row(y), picture.PixelBytes());
}
