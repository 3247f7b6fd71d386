// The Windows BMP reader: headers first, checked, then only the pixel rows
// the header declares, read straight into the bitmap's rows.
#pragma once

#include "BitmapImage.h"
#include "BmpHeader.h"
#include "platform/graphics/foundation/FileBytes.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>

struct BmpReadOptions {
    // Bounds width * height; only tests and the fuzz target lower it.
    std::int64_t maxPixels = MaxBmpPixels;
    // Above 1: every step-th row and column only, decoded to 32 bits per
    // pixel (a preview of a large picture).
    int step = 1;
    // Checked between rows; when it turns true the read stops with
    // LoadCancelled.
    const std::atomic<bool>* cancel = nullptr;
    // Above 0: only the picture's top topRows rows are read, for a look at a
    // pixel that needs no row below it; the others are zeros that nothing
    // has written and cost no memory. The rows that the file lacks are
    // counted over the whole picture all the same. Run-length-encoded files
    // and previews are read whole.
    std::int32_t topRows = 0;
};

// A read given up because its cancel flag was set. Not a failure of the
// Exception family: nobody is ever told of it.
struct LoadCancelled : std::exception {
    const char* what() const noexcept override { return "load cancelled"; }
};

// Decodes a .bmp file. A file of zero bytes gives nullptr (an empty bitmap).
// Uncompressed and bit-field files keep their bits per pixel, rows and colour
// table; run-length-encoded files are decoded to 32 bits per pixel. Pixel data
// cut short loads, the missing pixels 0, and the image counts the rows it
// lacked. Bytes past the pixel data the header declares are never read.
// Failures: EReadError "Stream read error" when the file ends inside its file
// header, information header, masks or colour table; EInvalidGraphic "Bitmap
// image is not valid" for anything that is not a bitmap this reader accepts;
// EOSError (the system's out-of-memory code) when the pixel storage would not
// fit in this process's memory budget or cannot be allocated.
std::shared_ptr<BitmapImage> ReadBmp(const ByteSource& file, const BmpReadOptions& options = {});
std::shared_ptr<BitmapImage> ReadBmp(std::span<const std::uint8_t> file, std::int64_t maxPixels = MaxBmpPixels);

// The headers of a .bmp file, read as ReadBmp reads them, with their failures.
BmpLayout ReadBmpHeaders(const ByteSource& file, std::int64_t maxPixels = MaxBmpPixels);

// Raises the failure of a bitmap the system cannot create for want of memory:
// EOSError "System Error.  Code: 12.\r\n" and the code's text.
[[noreturn]] void ThrowBitmapOutOfMemory();
