/*
 * Turns a BmpRecipe into the bytes of a BMP file and packs pixel values into rows for it. WriteBmp
 * builds everything after the 14-byte file header first, because the file size and data offset in
 * that header default to the lengths it measures. PixelDataOffset computes the same layout from
 * the same two helpers, so it matches WriteBmp's default offset while the gap is empty. Recipe
 * values are not checked against each other, and no state is kept between calls.
 */
#include "BmpWriter.h"

#include "platform/graphics/foundation/ByteWriter.h"

#include <fstream>
#include <stdexcept>

namespace {

// Counts 4-byte masks, not bytes. With kBiAlphaBitfields a 40-byte header leaves all 4 to follow,
// a 52-byte one leaves 1 (alpha), and 56 bytes or more leave none.
std::size_t MasksAfterHeader(const BmpRecipe& recipe)
{
    const bool bitfields = recipe.compression == kBiBitfields || recipe.compression == kBiAlphaBitfields;
    if (!bitfields) return 0;
    const std::size_t wanted = recipe.compression == kBiAlphaBitfields ? 4 : 3;
    const std::size_t inHeader = recipe.headerSize >= 56 ? 4 : recipe.headerSize >= 52 ? 3 : 0;
    // Other short headers, such as 12, 16 or 20 bytes, get no masks even when the compression is a
    // bit-field kind.
    if (recipe.headerSize != 40 && recipe.headerSize != 52 && recipe.headerSize < 56) return 0;
    return wanted > inHeader ? wanted - inHeader : 0;
}

std::size_t PaletteEntryBytes(const BmpRecipe& recipe)
{
    return recipe.headerSize == 12 ? 3 : 4;
}

std::uint32_t ImageSize(const BmpRecipe& recipe)
{
    return recipe.imageSize.value_or(static_cast<std::uint32_t>(recipe.pixelData.size()));
}

// The longest information header, of which the first headerSize bytes are written.
std::vector<std::uint8_t> FullInfoHeader(const BmpRecipe& recipe)
{
    // Field order fixes the offsets: the masks start at byte 40, so a cut at 52 keeps red, green
    // and blue, and a cut at 56 keeps alpha too.
    std::vector<std::uint8_t> h;
    PutLe32(h, recipe.headerSize);
    PutLe32(h, static_cast<std::uint32_t>(recipe.width));
    PutLe32(h, static_cast<std::uint32_t>(recipe.height));
    PutLe16(h, recipe.planes);
    PutLe16(h, recipe.bitsPerPixel);
    PutLe32(h, recipe.compression);
    PutLe32(h, ImageSize(recipe));
    PutLe32(h, 2835); // 72 dpi
    PutLe32(h, 2835);
    PutLe32(h, recipe.colorsUsed);
    PutLe32(h, 0); // colours important
    PutLe32(h, recipe.masks.red);
    PutLe32(h, recipe.masks.green);
    PutLe32(h, recipe.masks.blue);
    PutLe32(h, recipe.masks.alpha);
    PutLe32(h, 0x73524742); // 'sRGB'
    h.resize(124, 0);
    return h;
}

std::vector<std::uint8_t> InfoHeader(const BmpRecipe& recipe)
{
    // The core header has 16-bit sizes, so it can't be cut from the long one. A width of 70000
    // wraps to 4464, and compression is not written.
    if (recipe.headerSize == 12) {
        std::vector<std::uint8_t> h;
        PutLe32(h, 12);
        PutLe16(h, static_cast<std::uint32_t>(recipe.width) & 0xFFFF);
        PutLe16(h, static_cast<std::uint32_t>(recipe.height) & 0xFFFF);
        PutLe16(h, recipe.planes);
        PutLe16(h, recipe.bitsPerPixel);
        return h;
    }
    std::vector<std::uint8_t> h = FullInfoHeader(recipe);
    h.resize(recipe.headerSize, 0);
    return h;
}

} // namespace

std::uint32_t PixelDataOffset(const BmpRecipe& recipe)
{
    return static_cast<std::uint32_t>(14 + recipe.headerSize + 4 * MasksAfterHeader(recipe) +
                                      PaletteEntryBytes(recipe) * recipe.palette.size());
}

std::vector<std::uint8_t> WriteBmp(const BmpRecipe& recipe)
{
    std::vector<std::uint8_t> body = InfoHeader(recipe);
    // The masks the header has no room for follow it, in red, green, blue,
    // alpha order.
    const std::uint32_t allMasks[4] = {recipe.masks.red, recipe.masks.green, recipe.masks.blue, recipe.masks.alpha};
    const std::size_t wanted = recipe.compression == kBiAlphaBitfields ? 4 : 3;
    const std::size_t after = MasksAfterHeader(recipe);
    // Starts at the first mask the header lacks: wanted 4 and after 1 writes only index 3, alpha.
    for (std::size_t i = wanted - after; i < wanted; ++i) PutLe32(body, allMasks[i]);
    for (const auto& entry : recipe.palette) {
        body.insert(body.end(), entry.begin(), entry.end());
        if (PaletteEntryBytes(recipe) == 4) body.push_back(0);
    }
    body.insert(body.end(), recipe.gap.begin(), recipe.gap.end());

    std::vector<std::uint8_t> file;
    file.push_back(static_cast<std::uint8_t>(recipe.signature[0]));
    file.push_back(static_cast<std::uint8_t>(recipe.signature[1]));
    const auto realSize = static_cast<std::uint32_t>(14 + body.size() + recipe.pixelData.size());
    // Taken before truncation, so a cut file still claims its full length by default.
    PutLe32(file, recipe.fileSize.value_or(realSize));
    PutLe32(file, 0);
    // The default offset counts the gap, since body already holds it.
    PutLe32(file, recipe.dataOffset.value_or(static_cast<std::uint32_t>(14 + body.size())));
    file.insert(file.end(), body.begin(), body.end());
    file.insert(file.end(), recipe.pixelData.begin(), recipe.pixelData.end());
    if (recipe.truncateTo && *recipe.truncateTo < file.size()) file.resize(*recipe.truncateTo);
    return file;
}

std::vector<std::uint8_t> PackRows(int width, int height, int bitsPerPixel,
                                   const std::function<std::uint32_t(int x, int y)>& rawAt, bool topDown)
{
    // Rounds bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, giving 12 bytes, 3 of
    // them padding.
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
    std::vector<std::uint8_t> data(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const int fileRow = topDown ? y : height - 1 - y;
        std::uint8_t* row = data.data() + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = rawAt(x, y);
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitsPerPixel);
            if (bitsPerPixel < 8) {
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0.
                const int shift = 8 - bitsPerPixel - static_cast<int>(bit % 8);
                const std::uint32_t mask = (1u << bitsPerPixel) - 1;
                row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~(mask << shift)) | ((v & mask) << shift));
            } else {
                // Low byte first, so a 16-bit 0x1234 is stored as 0x34, 0x12.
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
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.bitsPerPixel = 24;
    recipe.pixelData = PackRows(width, height, 24, [&](int x, int y) {
        const auto bgr = bgrAt(x, y);
        return static_cast<std::uint32_t>(bgr[0] | (bgr[1] << 8) | (bgr[2] << 16));
    });
    return WriteBmp(recipe);
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches late write errors.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}
