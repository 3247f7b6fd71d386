// The Windows BMP reader: one bounds-checked pass over the file's bytes.
#pragma once

#include "Bitmap.h"
#include "BmpHeader.h"

#include <cstdint>
#include <memory>
#include <span>

// Decodes a whole .bmp file. A file of zero bytes gives nullptr (an empty
// bitmap). Uncompressed and bit-field files keep their bits per pixel, rows
// and colour table; run-length-encoded files are decoded to 32 bits per pixel.
// Pixel data cut short loads, the missing pixels 0.
// Failures: EReadError "Stream read error" when the file ends inside its file
// header, information header, masks or colour table; EInvalidGraphic "Bitmap
// image is not valid" for anything that is not a bitmap this reader accepts;
// EOSError when the pixel storage cannot be allocated.
// maxPixels bounds width * height; only tests and the fuzz target lower it.
std::shared_ptr<BitmapImage> ReadBmp(std::span<const std::uint8_t> file, std::int64_t maxPixels = MaxBmpPixels);
