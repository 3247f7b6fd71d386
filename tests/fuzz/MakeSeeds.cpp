// Writes the fuzz target's seed corpus into the folder given: small valid
// files of every BMP header kind, bit depth, mask kind and RLE escape, and a
// valid icon and metafiles, so that fuzzing starts from every code path.
#include "platform/graphics/foundation/ByteWriter.h"
#include "tests/support/BmpFormats.h"
#include "tests/support/BmpWriter.h"

#include <cstdio>
#include <string>

namespace {

// Gives every entry its own colour, so that a mixed-up index shows. Entry 15, the last one used
// here, is {15, 45, 240}.
std::vector<std::array<std::uint8_t, 3>> Palette(int entries)
{
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(
            {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i)});
    return palette;
}

// Five pixels by three rows keeps the file small and still needs row padding: at 24 bits a row is
// 15 bytes, padded to 16.
BmpRecipe Uncompressed(std::uint32_t headerSize, std::uint16_t bpp, std::uint32_t compression, bool topDown)
{
    BmpRecipe recipe;
    recipe.headerSize = headerSize;
    recipe.width = 5;
    recipe.height = topDown ? -3 : 3;
    recipe.bitsPerPixel = bpp;
    recipe.compression = compression;
    if (bpp <= 8) {
        // At 8 bits the table has 16 entries while the pixel formula reaches 4 * 31 + 2 * 7 = 138,
        // so the seed also holds indices beyond its table.
        recipe.palette = Palette(bpp == 8 ? 16 : 1 << bpp);
        recipe.colorsUsed = static_cast<std::uint32_t>(recipe.palette.size());
    }
    // 16-bit pixels get 5-6-5 masks without alpha; the others get three 10-bit masks with 2 bits
    // of alpha on top.
    if (compression == kBiBitfields || compression == kBiAlphaBitfields)
        recipe.masks =
            bpp == 16 ? BmpMasks{0xF800, 0x07E0, 0x001F, 0} : BmpMasks{0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000};
    recipe.pixelData = PackRows(
        5, 3, bpp,
        [bpp](int x, int y) {
            // Keeps the low bpp bits. 32 is handled apart because shifting a 32-bit 1 by 32 is
            // undefined.
            return static_cast<std::uint32_t>(x * 31 + y * 7) & (bpp >= 32 ? ~0u : (1u << bpp) - 1);
        },
        topDown);
    return recipe;
}

// Takes the code bytes as they are, for a 6x4 picture stored bottom-up; the codes must fit that
// size and the 16-entry table.
BmpRecipe Rle(std::uint16_t bpp, std::vector<std::uint8_t> codes)
{
    BmpRecipe recipe;
    recipe.width = 6;
    recipe.height = 4;
    recipe.bitsPerPixel = bpp;
    recipe.compression = bpp == 8 ? kBiRle8 : kBiRle4;
    recipe.palette = Palette(16);
    recipe.colorsUsed = 16;
    recipe.pixelData = std::move(codes);
    return recipe;
}

constexpr auto Put16 = PutLe16;
constexpr auto Put32 = PutLe32;

// Sizes and offset agree: 6 bytes of header and a 16-byte entry put the image at 22, and its 16
// bytes end the file at 38.
std::vector<std::uint8_t> Icon()
{
    std::vector<std::uint8_t> b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, 1);
    b.insert(b.end(), {16, 16, 0, 0, 1, 0, 32, 0});
    Put32(b, 16);
    Put32(b, 22);
    b.resize(38, 0x11);
    return b;
}

std::vector<std::uint8_t> Wmf(bool placeable)
{
    std::vector<std::uint8_t> b;
    if (placeable) {
        const std::uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 1440, 0, 0};
        std::uint16_t sum = 0;
        for (const auto w : words) {
            Put16(b, w);
            sum ^= w;
        }
        // The checksum is the XOR of the ten words before it, so changing any of them needs no
        // other edit.
        Put16(b, sum);
    }
    Put16(b, 1);
    Put16(b, 9);
    Put16(b, 0x300);
    // Total size in 16-bit words: 9 for this header and 3 for the single closing record.
    Put32(b, 12);
    Put16(b, 0);
    Put32(b, 3);
    Put16(b, 0);
    Put32(b, 3);
    Put16(b, 0);
    return b;
}

std::vector<std::uint8_t> Emf()
{
    std::vector<std::uint8_t> b;
    Put32(b, 1);
    Put32(b, 88);
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 1000);
    Put32(b, 500);
    Put32(b, 0x464D4520);
    // Fills up to the 88 bytes that the second field declares as the record's size.
    b.resize(88, 0);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int count = 0;
    // Numbers the files in the order of the calls, from seed-0, so a format added to the list
    // renumbers the seeds after it.
    const auto write = [&](const std::vector<std::uint8_t>& bytes) {
        WriteFileBytes(folder + "/seed-" + std::to_string(count++), bytes);
    };
    for (const BmpFormat& format : AllBmpFormats())
        write(WriteBmp(Uncompressed(format.headerSize, format.bitsPerPixel, format.compression, format.topDown)));
    // A run of three, then three literal pixels and a pad byte, fill the first row. After the end
    // of line, a move by (1, 1) skips to the row after next, where a run of two follows; the last
    // row is one run of six, then the end code.
    write(WriteBmp(Rle(8, {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 1, 2, 5, 0, 0, 6, 9, 0, 1})));
    // A run byte holds two colours that alternate: 5, 0x12 gives 1, 2, 1, 2, 1. Five literal
    // pixels take three bytes, padded to four.
    write(WriteBmp(Rle(4, {5, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 2, 2, 1, 3, 0x89, 0, 1})));
    write(Icon());
    write(Wmf(false));
    write(Wmf(true));
    write(Emf());
    std::printf("%d seeds written to %s\n", count, folder.c_str());
    return 0;
}
