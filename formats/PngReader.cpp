#include "PictureLimits.h"
#include "PictureReaders.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/Messages.h"

#include <spng.h>

#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// The chunks libspng must see, whatever the file holds besides: the
// critical ones (an unknown critical chunk must still be refused) and tRNS.
// Every other ancillary chunk is passed over unread.
bool Ancillary(const std::uint8_t* type)
{
    return (type[0] & 0x20) != 0;
}

bool Transparency(const std::uint8_t* type)
{
    return std::memcmp(type, "tRNS", 4) == 0;
}

constexpr std::size_t PngSignatureBytes = 8;
constexpr std::size_t ChunkHeaderBytes = 8; // length and type; the signature's size too
constexpr std::size_t ChunkCrcBytes = 4;

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The file as libspng reads it: the signature and the chunks it needs, in
// order, byte for byte; the others are skipped on the stream, so a large
// text chunk or padding is never read into memory. A read failure cannot
// cross the C library: it waits here and is raised again once libspng has
// returned.
class ChunkFilter {
public:
    explicit ChunkFilter(PictureStream& stream)
        : stream_(stream)
    {
    }

    static int Read(spng_ctx*, void* user, void* into, std::size_t length)
    {
        auto* self = static_cast<ChunkFilter*>(user);
        try {
            return self->Fill(static_cast<std::uint8_t*>(into), length) ? 0 : SPNG_IO_EOF;
        } catch (...) {
            self->failure_ = std::current_exception();
            return SPNG_IO_ERROR;
        }
    }

    // True once the stream ended before what libspng asked for.
    bool Ended() const { return ended_; }
    // True when it ended inside the signature: too short to be a PNG file.
    bool NotPng() const { return notPng_; }
    void RaiseReadFailure() const
    {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    bool Fill(std::uint8_t* into, std::size_t length)
    {
        while (length > 0) {
            if (headerLeft_ > 0) {
                const std::size_t n = std::min(length, headerLeft_);
                std::memcpy(into, header_.data() + (ChunkHeaderBytes - headerLeft_), n);
                headerLeft_ -= n, into += n, length -= n;
                continue;
            }
            if (passLeft_ > 0) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, passLeft_));
                const std::size_t got = stream_.Read(into, n);
                passLeft_ -= got, into += got, length -= got;
                if (got < n) return End();
                continue;
            }
            if (!NextChunk()) return End();
        }
        return true;
    }

    // Reads the next chunk header that libspng needs, skipping the others.
    bool NextChunk()
    {
        if (!signatureDone_) {
            // Kept, so that a file that is no PNG is told apart from one cut short.
            signatureDone_ = true;
            static constexpr std::uint8_t Signature[PngSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            const std::size_t got = stream_.Read(header_.data(), PngSignatureBytes);
            notPng_ = got < PngSignatureBytes || std::memcmp(header_.data(), Signature, PngSignatureBytes) != 0;
            headerLeft_ = ChunkHeaderBytes;
            return got == PngSignatureBytes;
        }
        for (;;) {
            if (stream_.Read(header_.data(), ChunkHeaderBytes) < ChunkHeaderBytes) return false;
            const std::uint64_t body = std::uint64_t{BigEndian32(header_.data())} + ChunkCrcBytes;
            const std::uint8_t* type = header_.data() + 4;
            if (!Ancillary(type) || Transparency(type)) {
                headerLeft_ = ChunkHeaderBytes;
                passLeft_ = body;
                return true;
            }
            if (!stream_.Skip(body)) return false;
        }
    }

    bool End()
    {
        ended_ = true;
        return false;
    }

    PictureStream& stream_;
    std::array<std::uint8_t, ChunkHeaderBytes> header_{};
    std::size_t headerLeft_ = 0;
    std::uint64_t passLeft_ = 0;
    bool signatureDone_ = false;
    bool ended_ = false;
    bool notPng_ = false;
    std::exception_ptr failure_;
};

// libspng's reason in words a user can act on.
std::string Reason(int result)
{
    switch (result) {
    case SPNG_ECHUNK_CRC: return "a chunk's CRC does not match its data (the file is damaged)";
    case SPNG_IO_EOF:
    case SPNG_EOF: return "the file ends before its picture data";
    case SPNG_ESIGNATURE: return "it does not start with the PNG signature";
    default: return spng_strerror(result);
    }
}

[[noreturn]] void Refuse(int result)
{
    throw EInvalidGraphic(std::string("PNG image is not valid: ") + Reason(result));
}

bool HasTransparency(spng_ctx* context, const spng_ihdr& header)
{
    if (header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA)
        return true;
    spng_trns transparency{};
    const int result = spng_get_trns(context, &transparency);
    // Reading tRNS reads every chunk before the picture data: its failure is
    // the file's first problem, and libspng gives no second chance.
    if (result != 0 && result != SPNG_ECHUNKAVAIL) Refuse(result);
    return result == 0;
}

// One pixel over white: alpha 255 keeps the colour, alpha 0 gives white.
std::uint8_t OverWhite(std::uint8_t color, std::uint8_t alpha)
{
    return static_cast<std::uint8_t>((color * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Adam7: where each pass's pixels start in a row and how far apart they lie.
constexpr std::array<int, 7> PassFirstColumn{0, 4, 0, 2, 0, 1, 0};
constexpr std::array<int, 7> PassColumnStep{8, 8, 4, 4, 2, 2, 1};

// Stores the pixels of row that the pass decoded (every pixel when the
// picture is not interlaced); gives how many.
int StoreRow(const std::uint8_t* decoded, bool withAlpha, int width, int pass, std::uint8_t* bgr)
{
    const int step = withAlpha ? 4 : 3;
    const int first = pass < 0 ? 0 : PassFirstColumn[static_cast<std::size_t>(pass)];
    const int every = pass < 0 ? 1 : PassColumnStep[static_cast<std::size_t>(pass)];
    int stored = 0;
    for (int x = first; x < width; x += every, ++stored) {
        const std::uint8_t* pixel = decoded + static_cast<std::size_t>(x) * static_cast<std::size_t>(step);
        std::uint8_t* out = bgr + 3 * static_cast<std::size_t>(x);
        const std::uint8_t alpha = withAlpha ? pixel[3] : 255;
        out[0] = OverWhite(pixel[2], alpha);
        out[1] = OverWhite(pixel[1], alpha);
        out[2] = OverWhite(pixel[0], alpha);
    }
    return stored;
}

// What libspng keeps while it decodes row by row: a few rows of the widest
// form (16-bit RGBA), besides its fixed zlib window.
MemoryNeed DecoderNeed(std::int64_t width)
{
    constexpr std::uint64_t RowsKept = 4;
    constexpr std::uint64_t WidestPixelBytes = 8;
    return MemoryNeed().AddPerPixel(width, 1, RowsKept * WidestPixelBytes);
}

} // namespace

DecodeOutcome DecodePng(PictureStream& stream, TBitmap& bitmap, const NeedForSize& callerNeed)
{
    const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
    if (!context) throw EOutOfMemory(SOutOfMemory);
    ChunkFilter filter(stream);
    if (spng_set_png_stream(context.get(), &ChunkFilter::Read, &filter) != 0) throw EOutOfMemory(SOutOfMemory);
    spng_ihdr header{};
    if (const int result = spng_get_ihdr(context.get(), &header)) {
        filter.RaiseReadFailure();
        Refuse(filter.NotPng() ? SPNG_ESIGNATURE : result);
    }
    CheckDecodedSize(header.width, header.height);
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    RequireDecodingMemory(width, height, DecoderNeed(width), callerNeed);
    const bool withAlpha = HasTransparency(context.get(), header);
    filter.RaiseReadFailure();

    TBitmap decoded;
    decoded.SetSize(width, height);
    const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    // Pixels stored in each row: a row with fewer than width when the file
    // ends is a missing row, as in a cut-short BMP.
    std::vector<std::int32_t> storedInRow(static_cast<std::size_t>(height), 0);
    const int format = withAlpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    if (const int result =
            spng_decode_image(context.get(), nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
        filter.RaiseReadFailure();
        if (!filter.Ended()) Refuse(result);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * (withAlpha ? 4 : 3));
    DecodeOutcome outcome;
    for (;;) {
        spng_row_info info{};
        if (spng_get_row_info(context.get(), &info) != 0) break;
        const int result = spng_decode_row(context.get(), row.data(), row.size());
        filter.RaiseReadFailure();
        if (result != 0 && result != SPNG_EOI) {
            // Data that stops (the file, or its compressed stream) is a file
            // cut short; data that is wrong is not.
            if (!filter.Ended() && result != SPNG_EIDAT_TOO_SHORT) Refuse(result);
            outcome.cutShort = true;
            break;
        }
        const int y = static_cast<int>(info.row_num);
        if (y < height)
            storedInRow[static_cast<std::size_t>(y)] +=
                StoreRow(row.data(), withAlpha, width, interlaced ? info.pass : -1, decoded.Row24Bit(y));
        if (result == SPNG_EOI) break;
    }
    int missing = 0;
    for (const std::int32_t stored : storedInRow) missing += stored < width;
    if (missing > 0) {
        outcome.cutShort = true;
        decoded.SetMissingRows(missing);
    }
    bitmap.Assign(decoded);
    return outcome;
}

DecodeOutcome DecodePng(std::span<const std::uint8_t> bytes, TBitmap& bitmap)
{
    const MemoryBytes source(bytes);
    SourceStream stream(source);
    return DecodePng(stream, bitmap);
}
