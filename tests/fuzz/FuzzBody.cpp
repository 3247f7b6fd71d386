/*
 * Runs one input through the BMP reader, then the icon loader, then the metafile loader, with a
 * try block for each so that a refusal by one leaves the next to run. A decoded picture has its
 * fields checked, is read through a canvas and is decoded a second time with sampling; at 4096
 * pixels or fewer it is also halftoned and encoded. A broken expectation goes through Require,
 * which aborts, so the handlers for expected failures cannot hide it.
 */
#include "FuzzBody.h"

#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/bmp/BmpReader.h"
#include "platform/graphics/picture/Canvas.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/picture/Icon.h"
#include "platform/graphics/picture/Metafile.h"
#include "platform/graphics/picture/Picture.h"
#include "platform/graphics/bmp/PixelCodec.h"
#include "formats/PictureWriter.h"

#include <cstdlib>
#include <string>

namespace {

// Small enough that every input runs in milliseconds; the limit is a
// parameter of the reader, so the checks before it are the real ones.
constexpr std::int64_t FuzzMaxPixels = std::int64_t{1} << 20;
// Pictures up to this size are converted, halftoned and written; larger ones
// are sampled.
constexpr std::int64_t ConvertWholeBelow = 4096;

// Aborts instead of throwing, because a thrown failure could end in one of the catch blocks below
// and pass for a refused file. Unlike assert, it stays active when NDEBUG is defined.
void Require(bool condition)
{
    if (!condition) std::abort();
}

// Every pixel of a halftone is black or white, and it has the source's size.
void RequireHalftone(TPicture& result, int width, int height, bool blackOrWhite)
{
    TBitmap* const bitmap = result.Bitmap();
    Require(bitmap->Width() == width && bitmap->Height() == height && bitmap->BitsPerPixel() == 24);
    if (!blackOrWhite) return;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap->ConstScanLine(y);
        // Three bytes per pixel: the check stops at the last pixel and leaves out any padding at
        // the row's end.
        for (int i = 0; i < 3 * width; ++i) Require(row[i] == 0 || row[i] == 255);
    }
}

// Every output format of both kinds, encoded in memory.
void WriteEveryOutput(const TBitmap& bitmap)
{
    for (const OutputFormatEntry& entry : OutputFormats()) {
        for (const PictureKind kind : {PictureKind::Color, PictureKind::BlackAndWhite}) {
            MemorySink sink;
            EncodePicture(bitmap, entry.format, kind, sink);
            Require(!sink.Bytes().empty());
        }
    }
}

void HalftoneAndWrite(const TBitmap& bitmap)
{
    TPicture source;
    source.Assign(&bitmap);
    TPicture matrix, pixelColor;
    Require(MatrixHalftone(source, matrix));
    RequireHalftone(matrix, bitmap.Width(), bitmap.Height(), true);
    Require(PixelColorHalftone(source, pixelColor));
    RequireHalftone(pixelColor, bitmap.Width(), bitmap.Height(), false);
    WriteEveryOutput(bitmap);
    WriteEveryOutput(*matrix.Bitmap());
}

// The stored fields are checked before a bitmap is put on top of them, so a wrong stride or buffer
// size aborts here and not later as a stray read.
void ExerciseImage(const std::shared_ptr<BitmapImage>& image)
{
    Require(image->width > 0 && image->height > 0);
    Require(image->stride == BitmapImage::StrideFor(image->width, image->bitsPerPixel));
    Require(image->bits.size() == image->stride * static_cast<std::size_t>(image->height));
    Require(image->colorTable.size() <= 256);
    Require(image->missingRows >= 0 && image->missingRows <= image->height);

    TBitmap bitmap;
    bitmap.SetImage(image);
    const int w = bitmap.Width(), h = bitmap.Height();
    TCanvas* canvas = bitmap.Canvas();
    // First, last and middle pixel, then (w, h), which lies just outside in both directions. In a
    // 1x1 picture the first three are the same pixel.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2}, std::pair{w, h}}) {
        const TColor c = canvas->Pixels[x][y];
        // Inside, a colour has nothing above its low 24 bits; outside, the read gives -1.
        Require(x < w && y < h ? (c & ~0xFFFFFF) == 0 : c == -1);
    }
    // Widened before multiplying, so the product is formed in 64 bits.
    if (static_cast<std::int64_t>(w) * h <= ConvertWholeBelow) {
        try {
            HalftoneAndWrite(bitmap);
        } catch (const Exception&) {
            std::abort(); // a picture that loaded must halftone and write
        }
        canvas->Pixels[0][0] = 0x123456;
        bitmap.ConvertTo24Bit();
        Require(bitmap.BitsPerPixel() == 24);
    }
}

// The same file read every n-th row and column, as the preview reads it.
void ExerciseSampled(std::span<const std::uint8_t> bytes, const BitmapImage& whole)
{
    // A step of 3 rounds the size up: a width of 7 gives (7 + 2) / 3 = 3, for columns 0, 3 and 6.
    const auto sampled = ReadBmp(MemoryBytes(bytes), BmpReadOptions{FuzzMaxPixels, 3, nullptr});
    Require(sampled && sampled->bitsPerPixel == 32);
    Require(sampled->width == (whole.width + 2) / 3 && sampled->height == (whole.height + 2) / 3);
}

} // namespace

void FuzzOneInput(std::span<const std::uint8_t> bytes)
{
    try {
        if (const auto image = ReadBmp(bytes, FuzzMaxPixels)) {
            ExerciseImage(image);
            ExerciseSampled(bytes, *image);
        } else {
            // A null result without an exception is accepted for an empty input and for nothing
            // else.
            Require(bytes.empty());
        }
    } catch (const Exception&) {
    }
    // The handler here is narrower than the one for the BMP reader: an exception outside
    // EInvalidGraphic leaves this function and counts as a find.
    try {
        TIcon icon;
        icon.LoadFromBytes(bytes);
        Require(!icon.Empty());
    } catch (const EInvalidGraphic&) {
    }
    try {
        TMetafile metafile;
        metafile.LoadFromBytes(bytes);
        Require(!metafile.Empty());
    } catch (const EInvalidGraphic&) {
    }
}

// Reads with the reader's default pixel limit, not FuzzMaxPixels, so a picture of more than 2^20
// pixels can load here although the fuzz run refuses it.
std::string BmpOutcome(std::span<const std::uint8_t> bytes)
{
    try {
        const auto image = ReadBmp(bytes);
        if (!image) return "empty";
        return "loads " + std::to_string(image->width) + "x" + std::to_string(image->height) + " at " +
            std::to_string(image->bitsPerPixel) + " bits, " + std::to_string(image->missingRows) + " rows missing";
    } catch (const Exception& failure) {
        return "fails: " + failure.Message();
    }
}
