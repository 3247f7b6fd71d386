#include "IconFiles.h"

#include "platform/graphics/ByteWriter.h"

#include <array>
#include <string_view>

namespace {

constexpr std::uint32_t InfoHeaderBytes = 40;
constexpr std::uint32_t PaletteBytes = 16 * 4;
constexpr std::uint32_t ColourRowBytes = IconSize / 2;     // 4 bits per pixel, already a multiple of 4
constexpr std::uint32_t MaskRowBytes = IconSize / 8;       // 1 bit per pixel, already a multiple of 4
constexpr std::uint32_t ImageBytes = InfoHeaderBytes + PaletteBytes + IconSize * (ColourRowBytes + MaskRowBytes);
constexpr std::uint32_t DirectoryBytes = 6 + 16;


void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data)
{
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data)
{
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

} // namespace

std::vector<std::uint8_t> IcoFile(const IconPixels& pixels)
{
    std::vector<std::uint8_t> out;
    PutLe16(out, 0);  // reserved
    PutLe16(out, 1);  // an icon
    PutLe16(out, 1);  // one image
    out.push_back(IconSize);
    out.push_back(IconSize);
    out.push_back(16);  // colours
    out.push_back(0);
    PutLe16(out, 1);  // planes
    PutLe16(out, 4);  // bits per pixel
    PutLe32(out, ImageBytes);
    PutLe32(out, DirectoryBytes);

    PutLe32(out, InfoHeaderBytes);
    PutLe32(out, IconSize);
    PutLe32(out, IconSize * 2);  // the colour rows and the mask rows
    PutLe16(out, 1);
    PutLe16(out, 4);
    PutLe32(out, 0);  // uncompressed
    PutLe32(out, IconSize * (ColourRowBytes + MaskRowBytes));
    for (int i = 0; i < 4; ++i) PutLe32(out, 0);
    for (const Rgb& colour : StandardColours) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
    }
    for (int y = IconSize - 1; y >= 0; --y)
        for (int x = 0; x < IconSize; x += 2)
            out.push_back(static_cast<std::uint8_t>(pixels[y][x] << 4 | pixels[y][x + 1]));
    out.insert(out.end(), IconSize * MaskRowBytes, 0);  // every pixel opaque
    return out;
}

std::vector<std::uint8_t> PngFile(const IconPixels& pixels)
{
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBe32(header, IconSize);
    PutBe32(header, IconSize);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);

    std::vector<std::uint8_t> rows;
    for (const auto& row : pixels) {
        rows.push_back(0);  // no filter
        for (std::uint8_t index : row) {
            const Rgb& colour = StandardColours[index];
            rows.insert(rows.end(), {colour.red, colour.green, colour.blue});
        }
    }
    std::vector<std::uint8_t> zlib{0x78, 0x01, 0x01};  // one final stored block
    const auto length = static_cast<std::uint16_t>(rows.size());
    PutLe16(zlib, length);
    PutLe16(zlib, static_cast<std::uint16_t>(~length));
    zlib.insert(zlib.end(), rows.begin(), rows.end());
    PutBe32(zlib, Adler32(rows));
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}
