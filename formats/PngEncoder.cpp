#include "PngEncoder.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Messages.h"

#include <spng.h>


#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Row filters and zlib settings, chosen by measurement at 4096 x 4096
// against Pillow's files of the same pictures (bench/compare). A 1-bit
// halftone gains nothing from filters (its bytes are noise to them) and
// little from a high level; a 24-bit picture of this program is mostly a
// map of a few colours in a halftone's pattern, which no filter predicts
// either, so trying all five per row costs time for nothing.
struct Compression {
    int filters;
    int level;
    int strategy;
};

constexpr int ZlibDefaultStrategy = 0;
constexpr Compression OneBitCompression{SPNG_FILTER_CHOICE_NONE, 2, ZlibDefaultStrategy};
constexpr Compression ColorCompression{SPNG_FILTER_CHOICE_NONE, 6, ZlibDefaultStrategy};

// One encoding: libspng pulls rows and pushes bytes to the sink. A sink's
// exception cannot cross the C library, so it waits here and is raised again
// once libspng has returned.
class PngWriting {
public:
    PngWriting(ByteSink& sink, int width, int height, std::uint8_t colorType, std::uint8_t bitDepth,
               const Compression& compression)
        : sink_(sink), context_(spng_ctx_new(SPNG_CTX_ENCODER))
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

} // namespace

void EncodePng24(const TBitmap& bitmap24, ByteSink& sink)
{
    const int width = bitmap24.Width();
    PngWriting png(sink, width, bitmap24.Height(), SPNG_COLOR_TYPE_TRUECOLOR, 8, ColorCompression);
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width));
    for (int y = 0; y < bitmap24.Height(); ++y) {
        const std::uint8_t* bgr = bitmap24.ConstScanLine(y);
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
