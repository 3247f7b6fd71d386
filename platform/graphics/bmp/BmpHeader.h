// The headers of a Windows BMP file: file header, information header of any
// accepted size, bit-field masks and colour table, read and checked before
// any pixel storage is allocated.
#pragma once

#include "BitmapImage.h"
#include "platform/graphics/foundation/ByteReader.h"

#include <cstdint>
#include <vector>

// Compression codes of the information header.
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;
inline constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

// Limits on what a file may ask for, checked before anything is allocated.
// A side fits the 16 bits of the oldest (12-byte) header, so every picture any
// header can state the same way is accepted, and a row's size in bytes, at 32
// bits per pixel, stays far inside 32-bit arithmetic.
inline constexpr std::int64_t MaxBmpSide = 65535;
// 2^27 pixels is 512 MiB at the 32 bits a decoded run-length file takes: a
// header alone cannot make the program reserve more than that, and a 4-byte
// pixel count or a cell index of the halftone matrices never wraps.
inline constexpr std::int64_t MaxBmpPixels = std::int64_t{1} << 27;
// A pixel index has at most 8 bits, so no pixel can reach a 257th colour; a
// table that states more is read to 256 and the rest skipped.
inline constexpr std::size_t MaxColorTableEntries = 256;
// Everything ReadBmpLayout may read lies in the first this many bytes: the
// file header, the longest information header, four masks, 256 colours.
inline constexpr std::size_t MaxBmpHeadBytes = 14 + 124 + 16 + 4 * MaxColorTableEntries;

struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0; // always positive
    bool topDown = false;    // rows stored top row first
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = BI_RGB;
    TBitMasks masks; // set for bit-field files only
    std::vector<TRGBQuad> colorTable;
    std::uint64_t pixelDataOffset = 0;

    bool RunLengthEncoded() const { return compression == BI_RLE8 || compression == BI_RLE4; }
};

// Reads everything in front of the pixel data and leaves reader at its start.
// maxPixels bounds width * height (tests and the fuzz target lower it).
// Raises EReadError "Stream read error" when the file ends inside the file
// header, information header, masks or colour table, and EInvalidGraphic
// "Bitmap image is not valid" for a header this reader refuses.
BmpLayout ReadBmpLayout(ByteReader& reader, std::int64_t maxPixels = MaxBmpPixels);
