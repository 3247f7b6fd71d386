// The Windows BMP reader: one bounds-checked pass over the file's bytes.
#pragma once

#include "Bitmap.h"

#include <cstdint>
#include <memory>
#include <span>

// Decodes a whole .bmp file. A file of zero bytes gives nullptr (an empty
// bitmap). Uncompressed and bit-field files keep their bits per pixel, rows
// and colour table; run-length-encoded files are decoded to 32 bits per pixel.
// Failures: EReadError "Stream read error" when the file ends inside its file
// header, information header, masks or colour table; EInvalidGraphic "Bitmap
// image is not valid" for anything that is not a bitmap this reader accepts.
std::shared_ptr<BitmapImage> ReadBmp(std::span<const std::uint8_t> file);
