#include "BmpWriter.h"

#include "platform/graphics/ByteWriter.h"

#include <fstream>
#include <stdexcept>

namespace {

std::size_t MasksAfterHeader(const BmpSpec& spec)
{
    const bool bitfields = spec.compression == kBiBitfields || spec.compression == kBiAlphaBitfields;
    if (!bitfields) return 0;
    const std::size_t wanted = spec.compression == kBiAlphaBitfields ? 4 : 3;
    const std::size_t inHeader = spec.headerSize >= 56 ? 4 : spec.headerSize >= 52 ? 3 : 0;
    if (spec.headerSize != 40 && spec.headerSize != 52 && spec.headerSize < 56) return 0;
    return wanted > inHeader ? wanted - inHeader : 0;
}

std::size_t PaletteEntryBytes(const BmpSpec& spec)
{
    return spec.headerSize == 12 ? 3 : 4;
}

std::uint32_t ImageSize(const BmpSpec& spec)
{
    return spec.imageSize.value_or(static_cast<std::uint32_t>(spec.pixelData.size()));
}

// The longest information header, of which the first headerSize bytes are written.
std::vector<std::uint8_t> FullInfoHeader(const BmpSpec& spec)
{
    std::vector<std::uint8_t> h;
    PutLe32(h, spec.headerSize);
    PutLe32(h, static_cast<std::uint32_t>(spec.width));
    PutLe32(h, static_cast<std::uint32_t>(spec.height));
    PutLe16(h, spec.planes);
    PutLe16(h, spec.bitsPerPixel);
    PutLe32(h, spec.compression);
    PutLe32(h, ImageSize(spec));
    PutLe32(h, 2835);  // 72 dpi
    PutLe32(h, 2835);
    PutLe32(h, spec.colorsUsed);
    PutLe32(h, 0);     // colours important
    PutLe32(h, spec.masks.red);
    PutLe32(h, spec.masks.green);
    PutLe32(h, spec.masks.blue);
    PutLe32(h, spec.masks.alpha);
    PutLe32(h, 0x73524742);  // 'sRGB'
    h.resize(124, 0);
    return h;
}

std::vector<std::uint8_t> InfoHeader(const BmpSpec& spec)
{
    if (spec.headerSize == 12) {
        std::vector<std::uint8_t> h;
        PutLe32(h, 12);
        PutLe16(h, static_cast<std::uint32_t>(spec.width) & 0xFFFF);
        PutLe16(h, static_cast<std::uint32_t>(spec.height) & 0xFFFF);
        PutLe16(h, spec.planes);
        PutLe16(h, spec.bitsPerPixel);
        return h;
    }
    std::vector<std::uint8_t> h = FullInfoHeader(spec);
    h.resize(spec.headerSize, 0);
    return h;
}

} // namespace

std::uint32_t PixelDataOffset(const BmpSpec& spec)
{
    return static_cast<std::uint32_t>(14 + spec.headerSize + 4 * MasksAfterHeader(spec) +
                                      PaletteEntryBytes(spec) * spec.palette.size());
}

std::vector<std::uint8_t> WriteBmp(const BmpSpec& spec)
{
    std::vector<std::uint8_t> body = InfoHeader(spec);
    // The masks the header has no room for follow it, in red, green, blue,
    // alpha order.
    const std::uint32_t allMasks[4] = {spec.masks.red, spec.masks.green, spec.masks.blue, spec.masks.alpha};
    const std::size_t wanted = spec.compression == kBiAlphaBitfields ? 4 : 3;
    const std::size_t after = MasksAfterHeader(spec);
    for (std::size_t i = wanted - after; i < wanted; ++i) PutLe32(body, allMasks[i]);
    for (const auto& entry : spec.palette) {
        body.insert(body.end(), entry.begin(), entry.end());
        if (PaletteEntryBytes(spec) == 4) body.push_back(0);
    }
    body.insert(body.end(), spec.gap.begin(), spec.gap.end());

    std::vector<std::uint8_t> file;
    file.push_back(static_cast<std::uint8_t>(spec.signature[0]));
    file.push_back(static_cast<std::uint8_t>(spec.signature[1]));
    const auto realSize = static_cast<std::uint32_t>(14 + body.size() + spec.pixelData.size());
    PutLe32(file, spec.fileSize.value_or(realSize));
    PutLe32(file, 0);
    PutLe32(file, spec.dataOffset.value_or(static_cast<std::uint32_t>(14 + body.size())));
    file.insert(file.end(), body.begin(), body.end());
    file.insert(file.end(), spec.pixelData.begin(), spec.pixelData.end());
    if (spec.truncateTo && *spec.truncateTo < file.size()) file.resize(*spec.truncateTo);
    return file;
}

std::vector<std::uint8_t> PackRows(int width, int height, int bitsPerPixel,
                                   const std::function<std::uint32_t(int x, int y)>& rawAt, bool topDown)
{
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
    std::vector<std::uint8_t> data(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const int fileRow = topDown ? y : height - 1 - y;
        std::uint8_t* row = data.data() + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = rawAt(x, y);
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitsPerPixel);
            if (bitsPerPixel < 8) {
                const int shift = 8 - bitsPerPixel - static_cast<int>(bit % 8);
                const std::uint32_t mask = (1u << bitsPerPixel) - 1;
                row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~(mask << shift)) | ((v & mask) << shift));
            } else {
                for (int b = 0; b < bitsPerPixel / 8; ++b)
                    row[bit / 8 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (8 * b));
            }
        }
    }
    return data;
}

std::vector<std::uint8_t> MakeBmp24(int width, int height,
                                    const std::function<std::array<std::uint8_t, 3>(int x, int y)>& bgrAt)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitsPerPixel = 24;
    spec.pixelData = PackRows(width, height, 24, [&](int x, int y) {
        const auto bgr = bgrAt(x, y);
        return static_cast<std::uint32_t>(bgr[0] | (bgr[1] << 8) | (bgr[2] << 16));
    });
    return WriteBmp(spec);
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}
