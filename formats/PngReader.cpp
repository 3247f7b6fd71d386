#include "PictureLimits.h"
#include "PictureReaders.h"

#include "platform/graphics/CheckedSize.h"
#include "platform/graphics/Exceptions.h"
#include "platform/graphics/MemoryBudget.h"
#include "platform/graphics/Messages.h"
#include "platform/graphics/TextRules.h"

#include <spng.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Metadata chunks are not needed; a file may not make us keep more of them.
constexpr std::size_t ChunkLimitBytes = 1 << 20;

void Check(int result)
{
    if (result != 0) throw EInvalidGraphic(std::string("PNG image is not valid: ") + spng_strerror(result));
}

bool HasTransparency(spng_ctx* context, const spng_ihdr& header)
{
    if (header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA)
        return true;
    spng_trns transparency{};
    return spng_get_trns(context, &transparency) == 0;
}

// One pixel over white: alpha 255 keeps the colour, alpha 0 gives white.
std::uint8_t OverWhite(std::uint8_t color, std::uint8_t alpha)
{
    return static_cast<std::uint8_t>((color * alpha + 255 * (255 - alpha) + 127) / 255);
}

void StoreRow(const std::uint8_t* decoded, bool withAlpha, int width, std::uint8_t* bgr)
{
    const int step = withAlpha ? 4 : 3;
    for (int x = 0; x < width; ++x, decoded += step, bgr += 3) {
        const std::uint8_t alpha = withAlpha ? decoded[3] : 255;
        bgr[0] = OverWhite(decoded[2], alpha);
        bgr[1] = OverWhite(decoded[1], alpha);
        bgr[2] = OverWhite(decoded[0], alpha);
    }
}

} // namespace

void DecodePng(std::span<const std::uint8_t> bytes, TBitmap& bitmap)
{
    const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
    if (!context) throw EOutOfMemory(SOutOfMemory);
    spng_set_chunk_limits(context.get(), ChunkLimitBytes, ChunkLimitBytes);
    Check(spng_set_png_buffer(context.get(), bytes.data(), bytes.size()));
    spng_ihdr header{};
    Check(spng_get_ihdr(context.get(), &header));
    CheckDecodedSize(header.width, header.height);

    const bool withAlpha = HasTransparency(context.get(), header);
    const int format = withAlpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    TBitmap decoded;
    decoded.SetSize(width, height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (withAlpha ? 4 : 3);
    const int flags = SPNG_DECODE_TRNS;
    if (header.interlace_method == SPNG_INTERLACE_NONE) {
        // Row by row: no second copy of the picture.
        Check(spng_decode_image(context.get(), nullptr, 0, format, flags | SPNG_DECODE_PROGRESSIVE));
        std::vector<std::uint8_t> row(rowBytes);
        for (int y = 0; y < height; ++y) {
            const int result = spng_decode_row(context.get(), row.data(), row.size());
            if (result != 0 && result != SPNG_EOI) Check(result);
            StoreRow(row.data(), withAlpha, width, decoded.ScanLine(y));
        }
    } else {
        // Interlaced passes touch every row several times: decode it whole.
        RequireMemory(MemoryNeed().AddPerPixel(width, height, withAlpha ? 4 : 3));
        std::vector<std::uint8_t> image(RequireSize(static_cast<std::int64_t>(rowBytes), height));
        Check(spng_decode_image(context.get(), image.data(), image.size(), format, flags));
        for (int y = 0; y < height; ++y)
            StoreRow(image.data() + rowBytes * static_cast<std::size_t>(y), withAlpha, width, decoded.ScanLine(y));
    }
    bitmap.Assign(decoded);
}
