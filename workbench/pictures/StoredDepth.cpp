/*
 * Tells how many bits per pixel a BMP, PNG or JPEG file stores, reading no more than its first 256
 * KiB and decoding no pixels. The kind is taken from the bytes, not the file name, and one reader
 * for each kind looks at the header. An unknown kind or a header that cannot be read gives no
 * value.
 */
#include "StoredDepth.h"

#include "formats/PictureReaders.h"
#include "platform/graphics/bmp/BmpHeader.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"

#include <spng.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

// Enough for every header the three formats put in front of their pixels
// (a JPEG's frame header may follow large metadata blocks).
constexpr std::size_t HeadBytes = 256 * 1024;

std::optional<int> BmpDepth(std::span<const std::uint8_t> head, std::uint64_t fileSize)
{
    ByteReader reader(head.first(std::min(head.size(), MaxBmpHeadBytes)), fileSize);
    return ReadBmpLayout(reader).bitsPerPixel;
}

std::optional<int> PngDepth(std::span<const std::uint8_t> head)
{
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr header{};
    if (!context || spng_set_png_buffer(context.get(), head.data(), head.size()) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0)
        return std::nullopt;
    int channels = 1;
    switch (header.color_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR: channels = 3; break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: channels = 2; break;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: channels = 4; break;
    default: channels = 1; break; // grey or palette indices
    }
    // Bit depth counts one channel: 16-bit truecolour with alpha gives 4 * 16 = 64, a palette
    // picture with 4-bit indices 1 * 4 = 4.
    return channels * header.bit_depth;
}

// The manager must stay the first member, because error_exit gets only a pointer to it and casts
// that to the whole struct.
struct JpegFailure {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

std::optional<int> JpegDepth(std::span<const std::uint8_t> head)
{
    jpeg_decompress_struct decoder{};
    JpegFailure failure;
    decoder.err = jpeg_std_error(&failure.manager);
    // libjpeg does not expect error_exit to return, and its default ends the process, so a bad
    // header jumps back to the setjmp below.
    failure.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
    };
    failure.manager.output_message = [](j_common_ptr) {};
    // Set before jpeg_create_decompress, which can itself fail. The jump skips destructors, so no
    // object that needs one may be created between here and the end.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&decoder);
        return std::nullopt;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, head.data(), static_cast<unsigned long>(head.size()));
    jpeg_read_header(&decoder, TRUE);
    const int depth = decoder.num_components * decoder.data_precision;
    jpeg_destroy_decompress(&decoder);
    return depth;
}

} // namespace

std::optional<int> StoredBitsPerPixel(const std::string& path)
{
    try {
        const OpenedFile file(path);
        std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), HeadBytes)));
        // Cut to the bytes really read, so that no reader takes the zero filling for file content.
        head.resize(file.ReadAt(0, head.data(), head.size()));
        const std::span<const std::uint8_t> bytes(head);
        // Icon stands in for an unrecognised kind, which leads to the default case.
        switch (SniffPictureKind(bytes).value_or(PictureFileKind::Icon)) {
        case PictureFileKind::Bmp: return BmpDepth(bytes, file.Size());
        case PictureFileKind::Png: return PngDepth(bytes);
        case PictureFileKind::Jpeg: return JpegDepth(bytes);
        default: return std::nullopt;
        }
    } catch (const Exception&) {
        return std::nullopt;
    }
}
