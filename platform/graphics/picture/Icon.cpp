/*
 * Checks an icon file's directory and keeps the file's bytes whole, without decoding an image.
 * LoadFromBytes reads the header, then passes each entry through ReadEntry and EntryInsideFile; a
 * short read and a bad field both end in Refuse. Clone copies the bytes and the size without
 * checking them again.
 */
#include "Icon.h"

#include "platform/graphics/foundation/ByteReader.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/Messages.h"

namespace {

constexpr std::uint16_t IconResourceType = 1;
constexpr std::uint64_t DirectoryHeaderBytes = 6;
constexpr std::uint64_t DirectoryEntryBytes = 16;

[[noreturn]] void Refuse()
{
    throw EInvalidGraphic(SInvalidIcon);
}

struct IconEntry {
    int width = 0, height = 0;
    std::uint32_t bytes = 0, offset = 0;
};

IconEntry ReadEntry(ByteReader& reader)
{
    IconEntry entry;
    const std::uint8_t width = reader.U8();
    const std::uint8_t height = reader.U8();
    entry.width = width == 0 ? 256 : width; // 0 stands for 256
    entry.height = height == 0 ? 256 : height;
    reader.Skip(6); // colour count, reserved, planes, bits per pixel
    entry.bytes = reader.U32();
    entry.offset = reader.U32();
    return entry;
}

// Every image must lie wholly inside the file, after the directory.
bool EntryInsideFile(const IconEntry& entry, std::uint64_t directoryEnd, std::uint64_t fileSize)
{
    // The sum is made in 64 bits because in 32 it could wrap round and pass: offset 0xFFFFFFF0
    // plus 0x20 bytes would give 0x10.
    return entry.bytes > 0 && entry.offset >= directoryEnd && std::uint64_t{entry.offset} + entry.bytes <= fileSize;
}

} // namespace

void TIcon::LoadFromBytes(std::span<const std::uint8_t> bytes)
{
    try {
        ByteReader reader(bytes);
        const std::uint16_t reserved = reader.U16();
        const std::uint16_t type = reader.U16();
        const std::uint16_t count = reader.U16();
        if (reserved != 0 || type != IconResourceType || count == 0) Refuse();
        // With two images the directory ends at 6 + 16 * 2 = 38, the lowest offset an entry may
        // then have.
        const std::uint64_t directoryEnd = DirectoryHeaderBytes + DirectoryEntryBytes * count;
        for (std::uint16_t i = 0; i < count; ++i) {
            const IconEntry entry = ReadEntry(reader);
            if (!EntryInsideFile(entry, directoryEnd, bytes.size())) Refuse();
            // The first entry alone gives the size reported; the others are only checked.
            if (i == 0) {
                width_ = entry.width;
                height_ = entry.height;
            }
        }
    } catch (const EReadError&) {
        Refuse();
    }
    bytes_.assign(bytes.begin(), bytes.end());
}

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto copy = std::make_unique<TIcon>();
    copy->bytes_ = bytes_;
    copy->width_ = width_;
    copy->height_ = height_;
    return copy;
}
