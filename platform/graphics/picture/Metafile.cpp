/*
 * Recognises a metafile by its first 32 bits, checks its header and keeps the bytes whole, playing
 * no records. A placeable WMF and an EMF carry a physical size, which Scaled turns into pixels at
 * 96 to the inch; a standard WMF header has none, so width and height become 0. A short read and a
 * failed check both end in Refuse, before any member changes.
 */
#include "Metafile.h"

#include "platform/graphics/foundation/ByteReader.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/Messages.h"

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableChecksumWords = 10;
constexpr std::uint16_t WmfMemoryType = 1;
constexpr std::uint16_t WmfDiskType = 2;
constexpr std::uint16_t WmfHeaderWords = 9;
constexpr std::uint16_t WmfVersion1 = 0x0100;
constexpr std::uint16_t WmfVersion3 = 0x0300;
constexpr std::uint32_t EmrHeader = 1;
constexpr std::uint32_t EmfSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t EmfHeaderMinBytes = 88;
constexpr std::int64_t ScreenPixelsPerInch = 96;
constexpr std::int64_t HundredthsOfMmPerInch = 2540;

[[noreturn]] void Refuse()
{
    throw EInvalidGraphic(SInvalidMetafile);
}

struct Size {
    int width = 0, height = 0;
};

// The sign is dropped, so a box with swapped edges still gives a positive size, and the division
// rounds down: 1000 units at 1440 to the inch give 96000 / 1440 = 66 pixels.
int Scaled(std::int64_t extent, std::int64_t unitsPerInch)
{
    const std::int64_t magnitude = extent < 0 ? -extent : extent;
    return static_cast<int>(magnitude * ScreenPixelsPerInch / unitsPerInch);
}

void CheckStandardWmfHeader(ByteReader& reader)
{
    const std::uint16_t type = reader.U16();
    const std::uint16_t headerWords = reader.U16();
    const std::uint16_t version = reader.U16();
    reader.Take(12); // size, object count, largest record, parameter count
    if ((type != WmfMemoryType && type != WmfDiskType) || headerWords != WmfHeaderWords ||
        (version != WmfVersion1 && version != WmfVersion3))
        Refuse();
}

// A placeable header: key, handle, bounding box, units per inch, reserved,
// and a checksum that XORs the ten words before it; a standard header follows.
Size CheckPlaceableWmf(ByteReader& reader)
{
    std::uint16_t checksum = 0;
    std::uint16_t words[PlaceableChecksumWords];
    for (std::uint16_t& word : words) {
        word = reader.U16();
        checksum ^= word;
    }
    if (reader.U16() != checksum) Refuse();
    // Words 0 and 1 are the key and word 2 the handle, so the box starts at word 3. Its edges are
    // signed: 0xFFFF is -1, not 65535.
    const auto left = static_cast<std::int16_t>(words[3]), top = static_cast<std::int16_t>(words[4]);
    const auto right = static_cast<std::int16_t>(words[5]), bottom = static_cast<std::int16_t>(words[6]);
    const std::uint16_t unitsPerInch = words[7];
    if (unitsPerInch == 0) Refuse();
    CheckStandardWmfHeader(reader);
    return Size{Scaled(right - left, unitsPerInch), Scaled(bottom - top, unitsPerInch)};
}

// The EMF header record: type 1, a size that fits the file, the signature.
Size CheckEmf(ByteReader& reader, std::size_t fileSize)
{
    const std::uint32_t type = reader.U32();
    const std::uint32_t size = reader.U32();
    reader.Take(16); // bounds in device units
    std::int32_t frame[4];
    for (std::int32_t& value : frame) value = reader.I32();
    const std::uint32_t signature = reader.U32();
    if (type != EmrHeader || size < EmfHeaderMinBytes || size > fileSize || signature != EmfSignature) Refuse();
    // A frame 21000 hundredths of a millimetre wide gives 21000 * 96 / 2540 = 793 pixels. One edge
    // is widened first because the difference of two 32-bit values may not fit in 32 bits.
    return Size{Scaled(std::int64_t{frame[2]} - frame[0], HundredthsOfMmPerInch),
                Scaled(std::int64_t{frame[3]} - frame[1], HundredthsOfMmPerInch)};
}

std::uint32_t FirstWord32(std::span<const std::uint8_t> bytes)
{
    return LittleEndian32(bytes.data());
}

} // namespace

void TMetafile::LoadFromBytes(std::span<const std::uint8_t> bytes)
{
    // FirstWord32 reads four bytes with no check of its own, so shorter input must stop here.
    if (bytes.size() < 4) Refuse();
    Size size;
    try {
        ByteReader reader(bytes);
        // Read from the span and not through the reader, so that the chosen check still starts at
        // byte 0.
        const std::uint32_t first = FirstWord32(bytes);
        // A valid standard header begins 0x00090001 or 0x00090002 (type, then header words), so it
        // matches neither value tested here.
        if (first == PlaceableKey)
            size = CheckPlaceableWmf(reader);
        else if (first == EmrHeader)
            size = CheckEmf(reader, bytes.size());
        else
            CheckStandardWmfHeader(reader);
    } catch (const EReadError&) {
        Refuse();
    }
    bytes_.assign(bytes.begin(), bytes.end());
    width_ = size.width;
    height_ = size.height;
}

std::unique_ptr<TGraphic> TMetafile::Clone() const
{
    auto copy = std::make_unique<TMetafile>();
    copy->bytes_ = bytes_;
    copy->width_ = width_;
    copy->height_ = height_;
    return copy;
}
