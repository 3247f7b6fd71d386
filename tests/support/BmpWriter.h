// A tiny writer of Windows BMP files for tests. It writes whatever it is told,
// valid or not, so that tests can build every header kind, bit depth,
// compression and malformation in code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A bottom-up, uncompressed 24-bit file with a 40-byte information header.
// bgrAt(x, y) gives blue, green and red of pixel (x, y); y = 0 is the top row.
std::vector<std::uint8_t> MakeBmp24(int width, int height,
                                    const std::function<std::array<std::uint8_t, 3>(int x, int y)>& bgrAt);

// Writes bytes to path, replacing the file; throws std::runtime_error on failure.
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Compression codes of the information header.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;
inline constexpr std::uint32_t kBiJpeg = 4;
inline constexpr std::uint32_t kBiPng = 5;
inline constexpr std::uint32_t kBiAlphaBitfields = 6;

struct BmpMasks {
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

// Everything a BMP file says about itself. Fields left unset are filled in
// with the values a correct file would hold.
struct BmpRecipe {
    std::array<char, 2> signature{'B', 'M'};
    // 12 (core), 16..64 (OS/2 2.x; 40, 52 and 56 are the Windows kinds), 108, 124.
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1; // negative: rows stored top row first
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = kBiRgb;
    std::optional<std::uint32_t> imageSize;
    std::uint32_t colorsUsed = 0;
    // Masks: written into the header where it has room (52 bytes and more),
    // and after a 40-byte header when compression is a bit-field kind.
    BmpMasks masks;
    // Color table entries as blue, green, red (3 bytes each after a core
    // header, 4 bytes otherwise).
    std::vector<std::array<std::uint8_t, 3>> palette;
    // The pixel data exactly as stored (rows in file order, or RLE codes).
    std::vector<std::uint8_t> pixelData;
    std::optional<std::uint32_t> dataOffset; // default: right after the colour table
    std::optional<std::uint32_t> fileSize;   // default: the real size
    std::vector<std::uint8_t> gap;           // bytes between colour table and pixel data
    std::optional<std::size_t> truncateTo;   // cut the finished file to this many bytes
};

std::vector<std::uint8_t> WriteBmp(const BmpRecipe& recipe);

// Pixel data of an uncompressed picture: rawAt(x, y) is the pixel's stored
// value (palette index or packed bits), y = 0 the top row. Rows are padded
// to 4 bytes and laid out bottom row first unless topDown.
std::vector<std::uint8_t> PackRows(int width, int height, int bitsPerPixel,
                                   const std::function<std::uint32_t(int x, int y)>& rawAt, bool topDown = false);

// Size of the headers, masks and colour table that WriteBmp puts before the
// pixel data (when no gap is given).
std::uint32_t PixelDataOffset(const BmpRecipe& recipe);
