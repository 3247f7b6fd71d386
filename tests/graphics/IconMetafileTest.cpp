// Icons and metafiles are checked, not drawn: each kind accepts its own
// headers and refuses everything else with its message.
#include "platform/graphics/foundation/ByteWriter.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/picture/Icon.h"
#include "platform/graphics/picture/Metafile.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr auto Put16 = PutLe16;
constexpr auto Put32 = PutLe32;

// The defaults describe a valid entry, since 40 bytes is also what Icon lays down as image data. A
// case written {{}} therefore has one good entry, and only the argument it changes can cause the
// refusal.
struct IconEntrySpec {
    std::uint8_t width = 32, height = 32;
    std::uint32_t bytes = 40;
    std::uint32_t offset = 0; // 0: the first byte after the directory
};

// Builds the directory, then imageBytes of filler. The filler is no real picture, so a load that
// succeeds rests on the directory alone.
Bytes Icon(std::uint16_t type, std::vector<IconEntrySpec> entries, std::size_t imageBytes = 40,
           std::uint16_t reserved = 0)
{
    Bytes b;
    Put16(b, reserved);
    Put16(b, type);
    Put16(b, static_cast<std::uint32_t>(entries.size()));
    // The directory takes 6 bytes and 16 for each entry: with two entries the first image starts
    // at 6 + 32 = 38.
    const std::uint32_t firstImage = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const auto& e : entries) {
        b.push_back(e.width);
        b.push_back(e.height);
        b.insert(b.end(), {0, 0, 1, 0, 32, 0});
        Put32(b, e.bytes);
        // An offset of 0 is replaced here, so no case can put a literal 0 in the file.
        Put32(b, e.offset ? e.offset : firstImage);
    }
    b.resize(firstImage + imageBytes, 0x5A);
    return b;
}

// The header is 18 bytes, the 9 words it states, and the end record adds 6: 24 bytes in all, which
// are the 12 words written as the size.
Bytes StandardWmfHeader(std::uint16_t type = 1, std::uint16_t words = 9, std::uint16_t version = 0x300)
{
    Bytes b;
    Put16(b, type);
    Put16(b, words);
    Put16(b, version);
    Put32(b, 12); // size in words
    Put16(b, 0);
    Put32(b, 3);
    Put16(b, 0);
    Put32(b, 3); // end-of-file record
    Put16(b, 0);
    return b;
}

// Puts 22 bytes before a standard header: ten words and their checksum. The checksum is taken over
// the words as given, so a changed unitsPerInch still has a matching one and is the file's only
// fault.
Bytes PlaceableWmf(std::uint16_t unitsPerInch = 1440, int checksumError = 0)
{
    Bytes b;
    const std::uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 2880, 1440, unitsPerInch, 0, 0};
    std::uint16_t checksum = 0;
    for (const std::uint16_t w : words) {
        Put16(b, w);
        checksum ^= w;
    }
    // An error of 0 leaves the checksum right; 1 flips its lowest bit.
    Put16(b, static_cast<std::uint16_t>(checksum ^ checksumError));
    const Bytes standard = StandardWmfHeader();
    b.insert(b.end(), standard.begin(), standard.end());
    return b;
}

// The signature follows 40 bytes of other fields, and zeros fill the record up to 88 bytes, the
// default recordSize.
Bytes Emf(std::uint32_t type = 1, std::uint32_t signature = 0x464D4520, std::uint32_t recordSize = 88)
{
    Bytes b;
    Put32(b, type);
    Put32(b, recordSize);
    for (int i = 0; i < 4; ++i) Put32(b, 0); // bounds
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 2540); // frame: one inch by half an inch
    Put32(b, 1270);
    Put32(b, signature);
    b.resize(88, 0);
    return b;
}

// Only EInvalidGraphic becomes a message; an exception of another type leaves the function and
// fails the test.
template <typename Graphic>
std::string LoadMessage(const Bytes& bytes)
{
    Graphic graphic;
    try {
        graphic.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic& e) {
        return e.Message();
    }
    return "loaded";
}

TEST(IconCheck, AcceptsADirectoryWhoseImagesLieInsideTheFile)
{
    TIcon icon;
    // The images lie end to end, at 38 to 58 and 58 to 78, and the second stops exactly at the end
    // of the file.
    icon.LoadFromBytes(Icon(1, {{48, 0, 20, 0}, {16, 16, 20, 6 + 32 + 20}}));
    EXPECT_FALSE(icon.Empty());
    EXPECT_EQ(icon.Width(), 48);
    EXPECT_EQ(icon.Height(), 256); // 0 stands for 256
    EXPECT_EQ(icon.Clone()->Width(), 48);
}

TEST(IconCheck, RefusesAnythingElse)
{
    // The bounds cases miss narrowly. 22 + 41 is one byte past the 62 of the file, and 0xFFFFFFF0
    // + 0x20 is 0x10 in 32 bits, which would look inside it.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"directory cut short", {0, 0, 1, 0}},
        {"entry cut short", Bytes{0, 0, 1, 0, 1, 0, 32, 32}},
        {"cursor type", Icon(2, {{}})},
        {"reserved not zero", Icon(1, {{}}, 40, 1)},
        {"no entries", Icon(1, {})},
        {"image beyond the end", Icon(1, {{32, 32, 41, 0}})},
        {"image of no bytes", Icon(1, {{32, 32, 0, 0}})},
        {"image inside the directory", Icon(1, {{32, 32, 10, 2}})},
        {"offset wraps around", Icon(1, {{32, 32, 0x20, 0xFFFFFFF0u}})},
        {"a bitmap file", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(LoadMessage<TIcon>(bytes), "Icon image is not valid") << name;
}

TEST(MetafileCheck, AcceptsStandardPlaceableAndEnhancedHeaders)
{
    EXPECT_EQ(LoadMessage<TMetafile>(StandardWmfHeader(1, 9, 0x300)), "loaded");
    EXPECT_EQ(LoadMessage<TMetafile>(StandardWmfHeader(2, 9, 0x100)), "loaded");
    TMetafile placeable;
    placeable.LoadFromBytes(PlaceableWmf());
    EXPECT_EQ(placeable.Width(), 192); // two inches at 96 pixels per inch
    EXPECT_EQ(placeable.Height(), 96);
    TMetafile enhanced;
    enhanced.LoadFromBytes(Emf());
    EXPECT_EQ(enhanced.Width(), 96);
    EXPECT_EQ(enhanced.Height(), 48);
}

TEST(MetafileCheck, RefusesAnythingElse)
{
    Bytes emfCut = Emf();
    // Ends the file just before the signature.
    emfCut.resize(40);
    Bytes placeableCut = PlaceableWmf();
    // Keeps the 22 placeable bytes whole and cuts the standard header after 8 of its 18.
    placeableCut.resize(30);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"three bytes", {1, 0, 9}},
        {"wmf of unknown type", StandardWmfHeader(3)},
        {"wmf header size not 9 words", StandardWmfHeader(1, 8)},
        {"wmf of unknown version", StandardWmfHeader(1, 9, 0x200)},
        {"wmf header cut short", Bytes{1, 0, 9, 0, 0, 3}},
        {"placeable with a wrong checksum", PlaceableWmf(1440, 1)},
        {"placeable with zero units per inch", PlaceableWmf(0)},
        {"placeable cut short", placeableCut},
        {"emf without signature", Emf(1, 0x12345678)},
        {"emf record smaller than its header", Emf(1, 0x464D4520, 80)},
        {"emf record larger than the file", Emf(1, 0x464D4520, 200)},
        {"emf cut short", emfCut},
        {"a bitmap file", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(LoadMessage<TMetafile>(bytes), "Metafile is not valid") << name;
}

} // namespace
