/*
 * Reads and writes single pixels of a BitmapImage as TColor values, which hold red in the low
 * byte, then green, then blue. Both directions pass through a raw value: a read fetches it and
 * turns it into a colour by table, byte order or masks, and a write makes the same choice by depth
 * before storing. No coordinate is checked here, so x and y must already lie inside the image.
 */
#include "PixelCodec.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr TBitMasks Default16BitMasks{0x7C00, 0x03E0, 0x001F, 0};
constexpr TBitMasks Default32BitMasks{0xFF0000, 0x00FF00, 0x0000FF, 0};

const std::uint8_t* RowOf(const BitmapImage& image, int y)
{
    return image.bits.data() + static_cast<std::size_t>(y) * image.stride;
}

std::uint32_t ReadRawPixel(const BitmapImage& image, int x, int y)
{
    const std::uint8_t* row = RowOf(image, y);
    const auto ux = static_cast<std::size_t>(x);
    switch (image.bitsPerPixel) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 = 5.
    case 1: return (row[ux / 8] >> (7 - ux % 8)) & 0x1;
    case 4: return (row[ux / 2] >> (ux % 2 ? 0 : 4)) & 0xF;
    case 8: return row[ux];
    case 16: return row[2 * ux] | (row[2 * ux + 1] << 8);
    case 24: return row[3 * ux] | (row[3 * ux + 1] << 8) | (row[3 * ux + 2] << 16);
    default: {
        std::uint32_t v;
        // Copied because a byte row promises no alignment for a 32-bit load; the value takes the
        // machine's byte order.
        std::memcpy(&v, row + 4 * ux, 4);
        return v;
    }
    }
}

void WriteRawPixel(BitmapImage& image, int x, int y, std::uint32_t value)
{
    std::uint8_t* row = image.bits.data() + static_cast<std::size_t>(y) * image.stride;
    const auto ux = static_cast<std::size_t>(x);
    switch (image.bitsPerPixel) {
    case 1: {
        const int shift = 7 - static_cast<int>(ux % 8);
        // Clears this pixel's bit before setting it, so the seven neighbours in the byte keep
        // theirs.
        row[ux / 8] = static_cast<std::uint8_t>((row[ux / 8] & ~(1 << shift)) | ((value & 1) << shift));
        break;
    }
    case 4: {
        const int shift = ux % 2 ? 0 : 4;
        row[ux / 2] = static_cast<std::uint8_t>((row[ux / 2] & ~(0xF << shift)) | ((value & 0xF) << shift));
        break;
    }
    case 8: row[ux] = static_cast<std::uint8_t>(value); break;
    case 16:
        row[2 * ux] = static_cast<std::uint8_t>(value);
        row[2 * ux + 1] = static_cast<std::uint8_t>(value >> 8);
        break;
    case 24:
        row[3 * ux] = static_cast<std::uint8_t>(value);
        row[3 * ux + 1] = static_cast<std::uint8_t>(value >> 8);
        row[3 * ux + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    default: std::memcpy(row + 4 * ux, &value, 4); break;
    }
}

// Rounds to the nearest of 0..255, so a full field gives exactly 255. With mask 0x7C00, a field of
// 16 out of 31 gives (4080 + 15) / 31 = 132.
std::uint32_t ScaleFieldTo8Bits(std::uint32_t pixel, std::uint32_t mask)
{
    // A zero mask would make the shift 32 and the divisor 0.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = mask >> shift;
    const std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
}

// The reverse scaling, also rounded: 132 in a five-bit field gives (4092 + 127) / 255 = 16, the
// value it was read from.
std::uint32_t ScaleFieldFrom8Bits(std::uint32_t channel, std::uint32_t mask)
{
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = mask >> shift;
    const std::uint64_t v = (channel * max + 127) / 255;
    return static_cast<std::uint32_t>((v << shift) & mask);
}

TColor PackColor(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

// Compares squared distances, at most 3 * 255 * 255, which fits an int. On a tie the lowest index
// wins, and an empty table gives 0.
std::uint32_t NearestTableIndex(const std::vector<TRGBQuad>& table, TColor color)
{
    const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    std::uint32_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int dr = table[i].rgbRed - red, dg = table[i].rgbGreen - green, db = table[i].rgbBlue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint32_t>(i);
        }
    }
    return best;
}

} // namespace

// Masks carried by the image win; the 16-bit default has five bits per channel.
TBitMasks EffectiveMasks(const BitmapImage& image)
{
    if (image.masks.Present()) return image.masks;
    return image.bitsPerPixel == 16 ? Default16BitMasks : Default32BitMasks;
}

TColor ReadPixelColor(const BitmapImage& image, int x, int y)
{
    const std::uint32_t raw = ReadRawPixel(image, x, y);
    switch (image.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        // A pixel may hold an index the table has no entry for.
        if (raw >= image.colorTable.size()) return clBlack;
        const TRGBQuad& entry = image.colorTable[raw];
        return PackColor(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
    case 24: return PackColor(raw >> 16, (raw >> 8) & 0xFF, raw & 0xFF);
    default: {
        const TBitMasks masks = EffectiveMasks(image);
        return PackColor(ScaleFieldTo8Bits(raw, masks.red), ScaleFieldTo8Bits(raw, masks.green),
                         ScaleFieldTo8Bits(raw, masks.blue));
    }
    }
}

void WritePixelColor(BitmapImage& image, int x, int y, TColor color)
{
    const std::uint32_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    switch (image.bitsPerPixel) {
    case 1:
    case 4:
    case 8: WriteRawPixel(image, x, y, NearestTableIndex(image.colorTable, color)); break;
    case 24: WriteRawPixel(image, x, y, blue | (green << 8) | (red << 16)); break;
    default: {
        const TBitMasks masks = EffectiveMasks(image);
        // Bits outside the three colour masks, an alpha field included, become 0 whatever the
        // pixel held before.
        WriteRawPixel(image, x, y,
                      ScaleFieldFrom8Bits(red, masks.red) | ScaleFieldFrom8Bits(green, masks.green) |
                          ScaleFieldFrom8Bits(blue, masks.blue));
        break;
    }
    }
}
