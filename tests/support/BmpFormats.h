// Every uncompressed and bit-field BMP layout the reader takes: header kind,
// bits per pixel, compression and row order. The reader's tests and the fuzz
// target's seeds both go through this one list.
#pragma once

#include "BmpWriter.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct BmpFormat {
    std::uint32_t headerSize;
    std::uint16_t bitsPerPixel;
    std::uint32_t compression;
    bool topDown;
};

inline std::vector<BmpFormat> AllBmpFormats()
{
    std::vector<BmpFormat> formats;
    for (const bool topDown : {false, true}) {
        for (const std::uint16_t bpp : {1, 4, 8, 24}) {
            if (!topDown) formats.push_back({12, bpp, kBiRgb, false}); // a core header has unsigned height
            for (const std::uint32_t os2 : {16u, 20u, 64u}) formats.push_back({os2, bpp, kBiRgb, topDown});
        }
        for (const std::uint32_t size : {40u, 52u, 56u, 108u, 124u}) {
            for (const std::uint16_t bpp : {1, 4, 8, 16, 24, 32}) formats.push_back({size, bpp, kBiRgb, topDown});
            for (const std::uint16_t bpp : {16, 32}) {
                formats.push_back({size, bpp, kBiBitfields, topDown});
                formats.push_back({size, bpp, kBiAlphaBitfields, topDown});
            }
        }
    }
    return formats;
}

inline std::string NameOf(const BmpFormat& format)
{
    return "header" + std::to_string(format.headerSize) + "_" + std::to_string(format.bitsPerPixel) + "bpp_c" +
        std::to_string(format.compression) + (format.topDown ? "_topdown" : "_bottomup");
}

// How a test names a format in its output.
inline void PrintTo(const BmpFormat& format, std::ostream* os)
{
    *os << NameOf(format);
}
