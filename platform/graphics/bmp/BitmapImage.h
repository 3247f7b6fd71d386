// The pixels of a bitmap and their format, as the BMP reader decodes them
// and a TBitmap keeps them.
#pragma once

#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/LargeBlocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class OneBitPicture;

struct TRGBQuad {
    std::uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
    friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

// Bit-field masks of a 16- or 32-bit pixel; all zero means the format's
// default layout (5-5-5 for 16 bits, B G R x bytes for 32 bits).
struct TBitMasks {
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    bool Present() const noexcept { return red | green | blue; }
    friend bool operator==(const TBitMasks&, const TBitMasks&) = default;
};

// The pixels and their format. Rows are kept top row first in memory,
// whatever order the file stored them in.
struct BitmapImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 24;
    std::vector<TRGBQuad> colorTable;
    TBitMasks masks;
    std::size_t stride = 0;
    PixelStorage bits;
    // Rows that the file's pixel data was too short for, wholly or in part;
    // their missing pixels are 0.
    std::int32_t missingRows = 0;
    // Rows [unwrittenFrom, unwrittenTo) are zeros that nothing has written:
    // the file ended before them. Their memory is untouched, so a reader that
    // knows what a zero pixel gives need not read them (on some systems even
    // a read of untouched memory costs a page). Cleared whenever the image is
    // handed out for writing.
    std::int32_t unwrittenFrom = 0;
    std::int32_t unwrittenTo = 0;
    // The same pixels packed one bit a pixel, when every pixel is black or
    // white and whoever wrote them kept them so too (a halftone command's
    // result): what a 1-bit writer or a packed halftone takes instead of
    // packing them again. Dropped whenever the image is handed out for
    // writing.
    std::shared_ptr<const OneBitPicture> blackAndWhite;
    bool RowUnwritten(std::int64_t y) const noexcept { return y >= unwrittenFrom && y < unwrittenTo; }

    // Bytes per row, a whole multiple of 4; 0 when the size overflows.
    static std::size_t StrideFor(std::int64_t width, int bitsPerPixel) noexcept
    {
        return RowStride(width, bitsPerPixel);
    }
};
