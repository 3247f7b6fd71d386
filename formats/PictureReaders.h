// The door for PNG and JPEG pictures, for halftone-cli and for the files the
// window is given on its command line or by a drop: each is decoded to a
// 24-bit bitmap, after which the commands run exactly as on a BMP. (The
// window's load command keeps its own kinds: .bmp, .ico, .wmf, .emf.)
#pragma once

#include "PictureStream.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/foundation/MemoryBudget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// Decoded pictures keep to the BMP loader's limits: at most 65535 pixels on a
// side and 2^27 pixels in all, checked before pixel storage is allocated.
inline constexpr const char* STooLarge =
    "Picture is too large: %s pixels (at most 65535 on a side and 134217728 in all)";

// What the caller will allocate for a picture of this size once it is
// decoded (a command's working bitmaps, say). A decoder adds its own needs
// (the 24-bit bitmap, its library's buffers) and refuses with EOutOfMemory
// "Out of memory" what does not fit, after reading the header and before
// decoding anything.
using NeedForSize = std::function<MemoryNeed(std::int64_t width, std::int64_t height)>;

// How a decoding ended besides its pixels. A file cut short still loads:
// its missing pixels are 0 and the bitmap's MissingRows counts the rows
// that lack some (for a progressive JPEG cut in a later scan, none: every
// pixel has a value, at a lower quality).
struct DecodeOutcome {
    bool cutShort = false;
};

// PNG: every colour type and bit depth becomes 8-bit RGB (16-bit channels
// are scaled down, grey and palette expanded); transparency, from an alpha
// channel or a tRNS chunk, is composited over white. Ancillary chunks other
// than tRNS (text, colour profiles, of any size or number) are passed over
// before libspng sees them, so they cost neither memory nor a refusal.
// Raises EInvalidGraphic "PNG image is not valid: reason" for a file libspng
// refuses.
DecodeOutcome DecodePng(PictureStream& stream, TBitmap& bitmap, const NeedForSize& callerNeed = {});
DecodeOutcome DecodePng(std::span<const std::uint8_t> bytes, TBitmap& bitmap);

// JPEG through libjpeg-turbo: colour and grey pictures become 24-bit RGB and
// the EXIF orientation (APP1) is applied, so the bitmap stands as a viewer
// shows the photo. Raises EInvalidGraphic SCmykJpeg for a CMYK or YCCK
// picture, STooManyScans past MaxJpegScans scans (a progressive file can
// repeat its scans without end, each costing a pass over the picture), and
// "JPEG image is not valid: reason" for a file libjpeg refuses. libjpeg's
// own buffers (a progressive picture's coefficients) count against the
// memory budget; beyond it, EOutOfMemory "Out of memory".
inline constexpr const char* SCmykJpeg = "CMYK JPEG pictures are not supported: save the picture as RGB first";
inline constexpr int MaxJpegScans = 100;
inline constexpr const char* STooManyScans =
    "JPEG image is not valid: more than 100 scans (a picture needs at most a few dozen)";
DecodeOutcome DecodeJpeg(PictureStream& stream, TBitmap& bitmap, const NeedForSize& callerNeed = {});
DecodeOutcome DecodeJpeg(std::span<const std::uint8_t> bytes, TBitmap& bitmap);

// The most bytes SniffPictureKind looks at.
inline constexpr std::size_t SignatureBytes = 8;

enum class PictureFileKind { Bmp, Png, Jpeg, Icon, Metafile };

// The kind of picture that bytes begin with, by signature, or none.
std::optional<PictureFileKind> SniffPictureKind(std::span<const std::uint8_t> bytes);

// The EXIF orientation (1 to 8) of a JPEG's APP1 payload, or 1 when it has
// none or it cannot be read. Exposed for tests.
int ExifOrientation(std::span<const std::uint8_t> app1);

// Turns bitmap24 as EXIF orientation asks (2 to 8; 1 leaves it as it is).
void ApplyOrientation(TBitmap& bitmap24, int orientation);
