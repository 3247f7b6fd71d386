// Writing a bitmap to the file format its name's extension asks for.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <string>
#include <string_view>

// Shown when a picture without pixels (an empty bitmap) is to be written.
inline constexpr const char* SEmptyPicture = "The picture is empty: there is nothing to write";

// True for the extensions WritePictureFile knows: .bmp, .ppm, .pgm, .pbm
// (letter case ignored).
bool IsSupportedOutputExtension(std::string_view path);

// Writes bitmap (any pixel format, converted to 24 bits per pixel first) as:
//   .bmp  uncompressed 24 bits per pixel, 40-byte header, bottom row first;
//   .ppm  binary P6, the exact red, green and blue bytes;
//   .pgm  binary P5: a pixel whose three bytes are equal keeps that value (so
//         black and white halftones stay exactly 0 and 255); a colour pixel
//         gets the halftone commands' grey value (0.299 R + 0.587 G + 0.114 B,
//         truncated);
//   .pbm  binary P4: a pixel is black when its .pgm value is below 128.
// Raises EInvalidGraphic for an empty bitmap or an unknown extension,
// EFCreateError "Cannot create file %s" (full path) when the file cannot be
// created and EWriteError "Stream write error" when writing fails.
void WritePictureFile(const TBitmap& bitmap, const std::string& path);
