#include "PictureLimits.h"
#include "PictureReaders.h"

#include "platform/graphics/Exceptions.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <csetjmp>
#include <exception>
#include <string>

#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// A C++ exception cannot cross the C library, so error_exit jumps back into
// RunJpeg with the message kept here.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void ExitOnJpegError(j_common_ptr info)
{
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// Warnings (a file cut short, say) are not failures: libjpeg fills what is
// missing and the picture loads, as a cut-short BMP does.
extern "C" void IgnoreJpegMessage(j_common_ptr, int) {}

enum class JpegOutcome { Done, Invalid, Cmyk, Refused };

// The rows' destination, prepared once the size is known. Prepare never
// throws: a failure is kept and raised again once libjpeg has been left.
struct RowTarget {
    TBitmap bitmap;
    std::exception_ptr failure;

    bool Prepare(JDIMENSION width, JDIMENSION height) noexcept
    {
        try {
            CheckDecodedSize(width, height);
            bitmap.SetSize(static_cast<int>(width), static_cast<int>(height));
            return true;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    }
};

int OrientationOf(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1) {
            const int orientation = ExifOrientation(std::span(marker->data, marker->data_length));
            if (orientation != 1) return orientation;
        }
    return 1;
}

// Between setjmp and the return only plain data lives in this frame, so a
// jump from libjpeg skips no destructor.
JpegOutcome RunJpeg(jpeg_decompress_struct& info, JpegFailure& failure, std::span<const std::uint8_t> bytes,
                    RowTarget& target, int& orientation)
{
    if (setjmp(failure.jump)) return JpegOutcome::Invalid;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // Read now: finishing the decompression frees the saved markers.
    orientation = OrientationOf(info);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return JpegOutcome::Cmyk;
    info.out_color_space = JCS_EXT_BGR;
    if (!target.Prepare(info.image_width, info.image_height)) return JpegOutcome::Refused;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = target.bitmap.ScanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return JpegOutcome::Done;
}

// Owns libjpeg's decompressor for the length of one decoding.
class Decompressor {
public:
    Decompressor()
    {
        info_.err = jpeg_std_error(&failure_.manager);
        failure_.manager.error_exit = ExitOnJpegError;
        failure_.manager.emit_message = IgnoreJpegMessage;
        failure_.message[0] = '\0';
        jpeg_create_decompress(&info_);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    JpegOutcome Run(std::span<const std::uint8_t> bytes, RowTarget& target, int& orientation)
    {
        return RunJpeg(info_, failure_, bytes, target, orientation);
    }
    const char* Message() const { return failure_.message; }

private:
    jpeg_decompress_struct info_{};
    JpegFailure failure_{};
};

} // namespace

void DecodeJpeg(std::span<const std::uint8_t> bytes, TBitmap& bitmap)
{
    Decompressor decompressor;
    RowTarget target;
    int orientation = 1;
    switch (decompressor.Run(bytes, target, orientation)) {
    case JpegOutcome::Invalid: throw EInvalidGraphic(std::string("JPEG image is not valid: ") + decompressor.Message());
    case JpegOutcome::Cmyk: throw EInvalidGraphic(SCmykJpeg);
    case JpegOutcome::Refused: std::rethrow_exception(target.failure);
    case JpegOutcome::Done: break;
    }
    ApplyOrientation(target.bitmap, orientation);
    bitmap.Assign(target.bitmap);
}
