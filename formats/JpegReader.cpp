#include "PictureLimits.h"
#include "PictureReaders.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/Messages.h"

#include <algorithm>
#include <cstdio> // jpeglib.h needs FILE
#include <csetjmp>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// A C++ exception cannot cross the C library, so error_exit jumps back into
// RunJpeg with the message kept here.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool tooManyScans;
};

extern "C" void ExitOnJpegError(j_common_ptr info)
{
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// Warnings are not failures: libjpeg fills what is missing and the picture
// loads. A file that ends early is noticed by the source below.
extern "C" void IgnoreJpegMessage(j_common_ptr, int) { }

// Called as libjpeg works through the scans; a progressive file may repeat
// its scans without end, so past MaxJpegScans it is refused.
extern "C" void LimitScans(j_common_ptr common)
{
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number <= MaxJpegScans) return;
    auto* failure = reinterpret_cast<JpegFailure*>(common->err);
    failure->tooManyScans = true;
    std::longjmp(failure->jump, 1);
}

// libjpeg's source: the stream read in pieces as the decoder asks. At the
// stream's end an end-of-image marker is supplied, as libjpeg's own sources
// do, and the first pixel row of the band of blocks then being decoded is
// noted: from there on the picture has no data. (The row being output lags
// behind: to smooth the colours of a band's last rows, libjpeg decodes the
// next band before it outputs them.)
struct StreamSource {
    jpeg_source_mgr manager;
    PictureStream* stream;
    std::exception_ptr failure; // a read failure, raised once libjpeg is left
    bool ended;
    JDIMENSION endedAtRow;
    int endedInScan;
    JOCTET buffer[1 << 16];
};

constexpr JOCTET FakeEndOfImage[] = {0xFF, JPEG_EOI};

StreamSource& SourceOf(j_decompress_ptr info)
{
    return *reinterpret_cast<StreamSource*>(info->src);
}

// A band of blocks (an iMCU row) covers this many pixel rows: 16 for the
// usual 4:2:0 sampling, 8 without vertical subsampling.
JDIMENSION FirstRowOfBandBeingDecoded(j_decompress_ptr info)
{
    const auto rowsPerBand = static_cast<JDIMENSION>(info->max_v_samp_factor * info->min_DCT_scaled_size);
    return info->input_iMCU_row * rowsPerBand;
}

extern "C" void StartSource(j_decompress_ptr) { }
extern "C" void EndSource(j_decompress_ptr) { }

extern "C" boolean FillSource(j_decompress_ptr info)
{
    StreamSource& source = SourceOf(info);
    std::size_t got = 0;
    if (!source.ended && !source.failure) {
        try {
            got = source.stream->Read(source.buffer, sizeof source.buffer);
        } catch (...) {
            source.failure = std::current_exception();
        }
    }
    if (got == 0) {
        if (!source.ended) {
            source.ended = true;
            source.endedAtRow = FirstRowOfBandBeingDecoded(info);
            source.endedInScan = info->input_scan_number;
        }
        source.manager.next_input_byte = FakeEndOfImage;
        source.manager.bytes_in_buffer = sizeof FakeEndOfImage;
        return TRUE;
    }
    source.manager.next_input_byte = source.buffer;
    source.manager.bytes_in_buffer = got;
    return TRUE;
}

extern "C" void SkipSource(j_decompress_ptr info, long count)
{
    StreamSource& source = SourceOf(info);
    if (count <= 0) return;
    const auto skip = static_cast<std::size_t>(count);
    if (skip <= source.manager.bytes_in_buffer) {
        source.manager.next_input_byte += skip;
        source.manager.bytes_in_buffer -= skip;
        return;
    }
    const std::uint64_t beyond = skip - source.manager.bytes_in_buffer;
    source.manager.bytes_in_buffer = 0;
    bool whole = false;
    try {
        whole = source.stream->Skip(beyond);
    } catch (...) {
        source.failure = std::current_exception();
    }
    if (!whole) FillSource(info); // notes the end and supplies the marker
}

enum class JpegOutcome { Done, Invalid, Cmyk, Refused, TooManyScans };

// The rows' destination, prepared once the size is known. Prepare never
// throws: a failure is kept and raised again once libjpeg has been left.
struct RowTarget {
    TBitmap bitmap;
    std::exception_ptr failure;
    const NeedForSize* callerNeed = nullptr;

    bool Prepare(jpeg_decompress_struct& info, bool turned) noexcept
    {
        try {
            CheckDecodedSize(info.image_width, info.image_height);
            const std::int64_t width = info.image_width;
            const std::int64_t height = info.image_height;
            MemoryNeed own;
            // A turned picture is copied once more.
            if (turned) own.AddBitmap(width, height, 24);
            RequireDecodingMemory(width, height, own, *callerNeed);
            // What is left is libjpeg's: a progressive picture keeps every
            // coefficient of the picture, which it cannot have beyond this.
            own.AddBitmap(width, height, 24);
            if (callerNeed && *callerNeed) own.Add((*callerNeed)(width, height));
            const std::uint64_t budget = MemoryBudget();
            const std::uint64_t room = budget > own.Bytes() ? budget - own.Bytes() : 0;
            info.mem->max_memory_to_use =
                static_cast<long>(std::min<std::uint64_t>(room, std::numeric_limits<long>::max()));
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
JpegOutcome RunJpeg(jpeg_decompress_struct& info, JpegFailure& failure, RowTarget& target, int& orientation)
{
    if (setjmp(failure.jump)) return failure.tooManyScans ? JpegOutcome::TooManyScans : JpegOutcome::Invalid;
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // Read now: finishing the decompression frees the saved markers.
    orientation = OrientationOf(info);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return JpegOutcome::Cmyk;
    info.out_color_space = JCS_EXT_BGR;
    if (!target.Prepare(info, orientation >= 2)) return JpegOutcome::Refused;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = target.bitmap.Row24Bit(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return JpegOutcome::Done;
}

// Owns libjpeg's decompressor for the length of one decoding.
class Decompressor {
public:
    explicit Decompressor(PictureStream& stream)
    {
        info_.err = jpeg_std_error(&failure_.manager);
        failure_.manager.error_exit = ExitOnJpegError;
        failure_.manager.emit_message = IgnoreJpegMessage;
        failure_.message[0] = '\0';
        failure_.tooManyScans = false;
        jpeg_create_decompress(&info_);
        progress_.progress_monitor = LimitScans;
        info_.progress = &progress_;
        source_.manager.init_source = StartSource;
        source_.manager.fill_input_buffer = FillSource;
        source_.manager.skip_input_data = SkipSource;
        source_.manager.resync_to_restart = jpeg_resync_to_restart;
        source_.manager.term_source = EndSource;
        source_.stream = &stream;
        info_.src = &source_.manager;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    JpegOutcome Run(RowTarget& target, int& orientation) { return RunJpeg(info_, failure_, target, orientation); }
    std::string Message() const { return failure_.message; }
    bool OutOfMemory() const
    {
        return failure_.manager.msg_code == JERR_NO_BACKING_STORE || failure_.manager.msg_code == JERR_OUT_OF_MEMORY;
    }
    const StreamSource& Source() const { return source_; }
    bool Progressive() const { return info_.progressive_mode != 0; }

private:
    jpeg_decompress_struct info_{};
    JpegFailure failure_{};
    jpeg_progress_mgr progress_{};
    StreamSource source_{};
};

// A file that ended early: from the row being decoded on, the picture has
// no data, and those rows are made 0 as a cut-short BMP's are. A progressive
// picture that ended in a later scan has every pixel, at a lower quality.
void ClearRowsPastTheEnd(const StreamSource& source, bool progressive, TBitmap& bitmap)
{
    if (progressive && source.endedInScan > 1) return;
    const int from = progressive ? 0 : static_cast<int>(std::min<JDIMENSION>(source.endedAtRow, bitmap.Height()));
    if (progressive) {
        // The first scan ended: which blocks it reached is libjpeg's secret,
        // so every row counts as missing, and keeps what the scan gave.
        bitmap.SetMissingRows(bitmap.Height());
        return;
    }
    for (int y = from; y < bitmap.Height(); ++y) std::memset(bitmap.ScanLine(y), 0, bitmap.RowBytes());
    bitmap.SetMissingRows(bitmap.Height() - from);
}

} // namespace

DecodeOutcome DecodeJpeg(PictureStream& stream, TBitmap& bitmap, const NeedForSize& callerNeed)
{
    Decompressor decompressor(stream);
    RowTarget target;
    target.callerNeed = &callerNeed;
    int orientation = 1;
    const JpegOutcome outcome = decompressor.Run(target, orientation);
    if (decompressor.Source().failure) std::rethrow_exception(decompressor.Source().failure);
    switch (outcome) {
    case JpegOutcome::Invalid:
        if (decompressor.OutOfMemory()) throw EOutOfMemory(SOutOfMemory);
        throw EInvalidGraphic("JPEG image is not valid: " + decompressor.Message());
    case JpegOutcome::Cmyk: throw EInvalidGraphic(SCmykJpeg);
    case JpegOutcome::Refused: std::rethrow_exception(target.failure);
    case JpegOutcome::TooManyScans: throw EInvalidGraphic(STooManyScans);
    case JpegOutcome::Done: break;
    }
    DecodeOutcome result;
    if (decompressor.Source().ended)
        ClearRowsPastTheEnd(decompressor.Source(), decompressor.Progressive(), target.bitmap);
    const int missing = target.bitmap.MissingRows();
    // An end that only lacks the end-of-image marker has lost nothing.
    result.cutShort = missing > 0 || (decompressor.Source().ended && decompressor.Progressive());
    ApplyOrientation(target.bitmap, orientation);
    if (missing > 0) target.bitmap.SetMissingRows(missing);
    bitmap.Assign(target.bitmap);
    return result;
}

DecodeOutcome DecodeJpeg(std::span<const std::uint8_t> bytes, TBitmap& bitmap)
{
    const MemoryBytes source(bytes);
    SourceStream stream(source);
    return DecodeJpeg(stream, bitmap);
}
