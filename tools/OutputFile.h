// Writing a bitmap to the file format its name's extension asks for.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <string>
#include <string_view>

// True for the extensions WritePictureFile knows: .bmp, .ppm, .pgm, .pbm
// (letter case ignored).
bool IsSupportedOutputExtension(std::string_view path);

// Writes bitmap (any pixel format) as an uncompressed 24-bit .bmp, or a binary
// .ppm, .pgm or .pbm. Raises an Exception with a clear message when the file
// cannot be written.
void WritePictureFile(const TBitmap& bitmap, const std::string& path);
