/*
 * Chooses between a 1-bit and a 24-bit encoding and hands the picture to the matching encoder.
 * Bitmaps are brought to 24 bits first and packed only if the format stores single bits; pictures
 * that are packed already take the opposite way and are expanded only for PGM and PPM. The
 * file-writing functions wrap these encoders in a whole-file write.
 */
#include "PictureWriter.h"

#include "BmpEncoder.h"
#include "NetpbmEncoder.h"
#include "OneBitPacking.h"
#include "PngEncoder.h"
#include "WholeFile.h"

#include "platform/graphics/foundation/Exceptions.h"

namespace {

// A row or two of each picture, the file's buffer, and zlib's window and
// hash chains at the PNG encoder's settings: well under this.
constexpr std::uint64_t EncoderBuffersBytes = std::uint64_t{1} << 20;

bool StoresOneBit(OutputFormat format, PictureKind kind)
{
    // PBM has no other form, so even a colour picture is reduced to black and white there.
    return format == OutputFormat::Pbm ||
        (kind == PictureKind::BlackAndWhite && (format == OutputFormat::Bmp || format == OutputFormat::Png));
}

void EncodeOneBit(const OneBitPicture& picture, OutputFormat format, ByteSink& sink)
{
    switch (format) {
    case OutputFormat::Bmp: EncodeBmp1(picture, sink); return;
    case OutputFormat::Png: EncodePng1(picture, sink); return;
    // Stands for PBM: callers come here only when StoresOneBit is true, which leaves no other
    // format.
    default: EncodePbm(picture, sink); return;
    }
}

void EncodeTwentyFourBit(const TBitmap& bitmap24, OutputFormat format, ByteSink& sink)
{
    switch (format) {
    case OutputFormat::Bmp: EncodeBmp24(bitmap24, sink); return;
    case OutputFormat::Png: EncodePng24(bitmap24, sink); return;
    case OutputFormat::Pgm: EncodePgm(bitmap24, sink); return;
    // Stands for PPM, since PBM is always sent to EncodeOneBit. A new format would land here
    // silently unless it gets its own case.
    default: EncodePpm(bitmap24, sink); return;
    }
}

} // namespace

void EncodePicture(const TBitmap& bitmap, OutputFormat format, PictureKind kind, ByteSink& sink)
{
    if (bitmap.Empty()) throw EInvalidGraphic(SEmptyPicture);
    // A 24-bit bitmap is shared, not copied, by Assign and left as it is.
    TBitmap bitmap24;
    bitmap24.Assign(bitmap);
    bitmap24.ConvertTo24Bit();
    if (StoresOneBit(format, kind)) {
        // A halftone result comes with its pixels packed already.
        if (const auto& packed = bitmap24.BlackAndWhite())
            EncodeOneBit(*packed, format, sink);
        else
            EncodeOneBit(PackOneBit(bitmap24), format, sink);
    } else
        EncodeTwentyFourBit(bitmap24, format, sink);
}

MemoryNeed PictureWritingNeed(std::int64_t width, std::int64_t height, int bitsPerPixel)
{
    MemoryNeed need;
    if (bitsPerPixel != 24) need.AddBitmap(width, height, 24);
    // The packed bits are counted for every format, as the function isn't told which one will be
    // written.
    return need.AddBitmap(width, height, 1).Add(EncoderBuffersBytes);
}

void WritePictureFile(const TBitmap& bitmap, const std::string& path, OutputFormat format, PictureKind kind,
                      LinkRule links)
{
    // EncodePicture checks this too, but only once the file write is under way; here an empty
    // bitmap is refused before WriteFileWhole is called.
    if (bitmap.Empty()) throw EInvalidGraphic(SEmptyPicture);
    WriteFileWhole(
        path, [&](ByteSink& sink) { EncodePicture(bitmap, format, kind, sink); }, links);
}

void EncodeOneBitPicture(const OneBitPicture& picture, OutputFormat format, ByteSink& sink)
{
    if (picture.Empty()) throw EInvalidGraphic(SEmptyPicture);
    // True for BMP, PNG and PBM, which take the bits as they are.
    if (StoresOneBit(format, PictureKind::BlackAndWhite)) {
        EncodeOneBit(picture, format, sink);
        return;
    }
    TBitmap bitmap24;
    picture.ToBitmap24(bitmap24);
    EncodeTwentyFourBit(bitmap24, format, sink);
}

void WriteOneBitPictureFile(const OneBitPicture& picture, const std::string& path, OutputFormat format)
{
    if (picture.Empty()) throw EInvalidGraphic(SEmptyPicture);
    WriteFileWhole(path, [&](ByteSink& sink) { EncodeOneBitPicture(picture, format, sink); });
}
