#include "BmpHeader.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/Messages.h"

#include <array>

namespace {

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::uint32_t CoreHeaderBytes = 12;
constexpr std::uint32_t InfoHeaderBytes = 40;
constexpr std::uint32_t V2HeaderBytes = 52; // adds the red, green and blue masks
constexpr std::uint32_t V3HeaderBytes = 56; // adds the alpha mask
constexpr std::uint32_t V4HeaderBytes = 108;
constexpr std::uint32_t V5HeaderBytes = 124;
constexpr std::uint32_t MinOs2HeaderBytes = 16;
constexpr std::uint32_t MaxOs2HeaderBytes = 64;

[[noreturn]] void Refuse()
{
    throw EInvalidGraphic(SInvalidBitmap);
}

enum class HeaderKind { Core, Os2, Windows };

HeaderKind KindOfHeader(std::uint32_t size)
{
    if (size == CoreHeaderBytes) return HeaderKind::Core;
    if (size == InfoHeaderBytes || size == V2HeaderBytes || size == V3HeaderBytes || size == V4HeaderBytes ||
        size == V5HeaderBytes)
        return HeaderKind::Windows;
    if (size >= MinOs2HeaderBytes && size <= MaxOs2HeaderBytes) return HeaderKind::Os2;
    Refuse();
}

// The fields of all information headers; those a shorter header lacks are 0.
struct InfoFields {
    HeaderKind kind = HeaderKind::Windows;
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;
    std::uint16_t planes = 0, bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    TBitMasks masks;
};

std::uint32_t Le32(const std::array<std::uint8_t, V5HeaderBytes>& b, std::size_t at)
{
    return LittleEndian32(b.data() + at);
}

std::uint16_t Le16(const std::array<std::uint8_t, V5HeaderBytes>& b, std::size_t at)
{
    return LittleEndian16(b.data() + at);
}

InfoFields ReadInfoHeader(ByteReader& reader)
{
    InfoFields info;
    info.size = reader.U32();
    info.kind = KindOfHeader(info.size);
    std::array<std::uint8_t, V5HeaderBytes> b{};
    const auto rest = reader.Take(info.size - 4);
    std::copy(rest.begin(), rest.end(), b.begin() + 4);

    if (info.kind == HeaderKind::Core) {
        info.width = Le16(b, 4);
        info.height = Le16(b, 6);
        info.planes = Le16(b, 8);
        info.bitsPerPixel = Le16(b, 10);
        return info;
    }
    info.width = static_cast<std::int32_t>(Le32(b, 4));
    info.height = static_cast<std::int32_t>(Le32(b, 8));
    info.planes = Le16(b, 12);
    info.bitsPerPixel = Le16(b, 14);
    info.compression = Le32(b, 16);
    info.colorsUsed = Le32(b, 32);
    info.masks = TBitMasks{Le32(b, 40), Le32(b, 44), Le32(b, 48), Le32(b, 52)};
    return info;
}

bool IsBitFields(std::uint32_t compression)
{
    return compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
}

// Bits per pixel and compression that make sense together. OS/2 2.x headers
// use 3 and 4 for Huffman and RLE24 coding, which a bitmap cannot hold; a
// core header has no compression field at all.
bool AcceptedFormat(const InfoFields& info)
{
    const std::uint16_t bpp = info.bitsPerPixel;
    if (info.kind == HeaderKind::Core) return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24;
    switch (info.compression) {
    case BI_RGB: return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    case BI_RLE8: return bpp == 8 && info.height > 0;
    case BI_RLE4: return bpp == 4 && info.height > 0;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: return info.kind == HeaderKind::Windows && (bpp == 16 || bpp == 32);
    default: return false; // JPEG, PNG, CMYK and unknown codes
    }
}

// Width and height of 1 to 65,535, at most maxPixels pixels, a row size that
// fits: checked before anything is allocated for the pixels.
void CheckSize(const InfoFields& info, std::int64_t maxPixels)
{
    const std::int64_t height = info.height < 0 ? -info.height : info.height;
    if (info.width <= 0 || height == 0) Refuse();
    if (info.width > MaxBmpSide || height > MaxBmpSide || info.width * height > maxPixels)
        throw EPictureTooLarge(SInvalidBitmap, info.width, height);
    if (BitmapImage::StrideFor(info.width, info.bitsPerPixel) == 0) Refuse();
}

// Masks the information header has no room for follow it.
TBitMasks ReadMasks(ByteReader& reader, const InfoFields& info)
{
    TBitMasks masks = info.masks;
    if (info.size < V2HeaderBytes) {
        masks.red = reader.U32();
        masks.green = reader.U32();
        masks.blue = reader.U32();
    }
    if (info.size < V3HeaderBytes) masks.alpha = info.compression == BI_ALPHABITFIELDS ? reader.U32() : 0;
    if (!masks.Present()) Refuse();
    return masks;
}

std::size_t ColorTableEntries(const InfoFields& info)
{
    if (info.kind == HeaderKind::Core) return info.bitsPerPixel <= 8 ? std::size_t{1} << info.bitsPerPixel : 0;
    if (info.colorsUsed != 0) return info.colorsUsed;
    return info.bitsPerPixel <= 8 ? std::size_t{1} << info.bitsPerPixel : 0;
}

// Reads up to 256 entries; further entries are skipped. Only palette formats
// keep the table: for deeper pixels it is a mere display hint.
std::vector<TRGBQuad> ReadColorTable(ByteReader& reader, const InfoFields& info)
{
    const std::size_t entries = ColorTableEntries(info);
    const std::size_t entryBytes = info.kind == HeaderKind::Core ? 3 : 4;
    const std::size_t read = std::min(entries, MaxColorTableEntries);
    const auto bytes = reader.Take(read * entryBytes);
    reader.Skip(static_cast<std::uint64_t>(entries - read) * entryBytes);
    if (info.bitsPerPixel > 8) return {};
    std::vector<TRGBQuad> table(read);
    for (std::size_t i = 0; i < read; ++i) {
        const std::uint8_t* entry = bytes.data() + i * entryBytes;
        table[i] = TRGBQuad{entry[0], entry[1], entry[2], 0};
    }
    return table;
}

} // namespace

BmpLayout ReadBmpLayout(ByteReader& reader, std::int64_t maxPixels)
{
    const auto fileHeader = reader.Take(FileHeaderBytes);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') Refuse();
    const std::uint32_t dataOffset = LittleEndian32(fileHeader.data() + 10);

    const InfoFields info = ReadInfoHeader(reader);
    if (info.planes != 1) Refuse();
    if (!AcceptedFormat(info)) Refuse();
    CheckSize(info, maxPixels);

    BmpLayout layout;
    layout.width = static_cast<std::int32_t>(info.width);
    layout.height = static_cast<std::int32_t>(info.height < 0 ? -info.height : info.height);
    layout.topDown = info.height < 0;
    layout.bitsPerPixel = info.bitsPerPixel;
    layout.compression = info.kind == HeaderKind::Core ? BI_RGB : info.compression;
    if (IsBitFields(layout.compression)) layout.masks = ReadMasks(reader, info);
    const std::uint64_t headersEnd = reader.Position();
    layout.colorTable = ReadColorTable(reader, info);

    // The file header's offset holds when it points past the headers and
    // into the file; otherwise the pixels follow the colour table.
    const bool offsetUsable = dataOffset >= headersEnd && dataOffset < reader.Size();
    layout.pixelDataOffset = offsetUsable ? dataOffset : reader.Position();
    reader.Seek(layout.pixelDataOffset);
    return layout;
}
