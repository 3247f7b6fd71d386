// The command-line tool's own door for PNG and JPEG pictures: each is decoded
// to a 24-bit bitmap, after which the commands run exactly as on a BMP. (The
// window's load command keeps its own kinds: .bmp, .ico, .wmf, .emf.)
#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Decoded pictures keep to the BMP loader's limits: at most 65535 pixels on a
// side and 2^27 pixels in all, checked before pixel storage is allocated.
inline constexpr const char* STooLarge = "Picture is too large: %s pixels (at most 65535 on a side and 134217728 in all)";

// PNG: every colour type and bit depth becomes 8-bit RGB (16-bit channels
// are scaled down, grey and palette expanded); transparency, from an alpha
// channel or a tRNS chunk, is composited over white. Raises EInvalidGraphic
// "PNG image is not valid: reason" for a file libspng refuses.
void DecodePng(std::span<const std::uint8_t> bytes, TBitmap& bitmap);

// JPEG through libjpeg-turbo: colour and grey pictures become 24-bit RGB and
// the EXIF orientation (APP1) is applied, so the bitmap stands as a viewer
// shows the photo. Raises EInvalidGraphic SCmykJpeg for a CMYK or YCCK
// picture and "JPEG image is not valid: reason" for a file libjpeg refuses.
inline constexpr const char* SCmykJpeg = "CMYK JPEG pictures are not supported: save the picture as RGB first";
void DecodeJpeg(std::span<const std::uint8_t> bytes, TBitmap& bitmap);

enum class PictureFileKind { Bmp, Png, Jpeg, Icon, Metafile };

// The kind of picture that bytes begin with, by signature, or none.
std::optional<PictureFileKind> SniffPictureKind(std::span<const std::uint8_t> bytes);

// The EXIF orientation (1 to 8) of a JPEG's APP1 payload, or 1 when it has
// none or it cannot be read. Exposed for tests.
int ExifOrientation(std::span<const std::uint8_t> app1);

// Turns bitmap24 as EXIF orientation asks (2 to 8; 1 leaves it as it is).
void ApplyOrientation(TBitmap& bitmap24, int orientation);
