/*
 * Turns the grid of colour indices into three kinds of icon file, each built in memory. The ICO
 * keeps the 4-bit indices beside a copy of the StandardColors palette, the PNG is resampled to the
 * asked size by area averaging, and the SVG merges equal neighbours in a row into rectangles. The
 * ICO's size and offset fields come from the constants below, which must change together with the
 * bytes IcoFile writes.
 */
#include "IconFiles.h"

#include "formats/ByteSink.h"
#include "formats/PictureWriter.h"
#include "platform/graphics/foundation/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

constexpr std::uint32_t InfoHeaderBytes = 40;
constexpr std::uint32_t PaletteBytes = 16 * 4;
constexpr std::uint32_t ColorRowBytes = IconSize / 2; // 4 bits per pixel, already a multiple of 4
constexpr std::uint32_t MaskRowBytes = IconSize / 8;  // 1 bit per pixel, already a multiple of 4
// 40 + 64 + 32 * (16 + 4) = 744 bytes: header, palette, colour rows and mask rows.
constexpr std::uint32_t ImageBytes = InfoHeaderBytes + PaletteBytes + IconSize * (ColorRowBytes + MaskRowBytes);
constexpr std::uint32_t DirectoryBytes = 6 + 16;

// The colour of output pixel (x, y) of a size x size picture: the average of
// the icon's pixels under it, weighted by the area each covers. Whole
// multiples of 32 give the icon's own squares.
Rgb AreaAverage(const IconPixels& pixels, int x, int y, int size)
{
    // Side of one output pixel measured in icon pixels. At size 24 it is 1.333, so output column 1
    // covers 1.333 to 2.667: two thirds of icon column 1 and two thirds of column 2, each weighing
    // one half.
    const double scale = static_cast<double>(IconSize) / size;
    const double left = x * scale, top = y * scale;
    double red = 0, green = 0, blue = 0;
    // The IconSize bounds keep the last row and column inside the grid should top + scale round to
    // slightly more than 32.
    for (int sy = static_cast<int>(top); sy < IconSize && sy < top + scale; ++sy)
        for (int sx = static_cast<int>(left); sx < IconSize && sx < left + scale; ++sx) {
            const double width = std::min<double>(sx + 1, left + scale) - std::max<double>(sx, left);
            const double height = std::min<double>(sy + 1, top + scale) - std::max<double>(sy, top);
            const double weight = width * height / (scale * scale);
            const Rgb& c = StandardColors[pixels[sy][sx]];
            red += c.red * weight;
            green += c.green * weight;
            blue += c.blue * weight;
        }
    const auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return {channel(red), channel(green), channel(blue)};
}

} // namespace

std::vector<std::uint8_t> IcoFile(const IconPixels& pixels)
{
    std::vector<std::uint8_t> out;
    PutLe16(out, 0); // reserved
    PutLe16(out, 1); // an icon
    PutLe16(out, 1); // one image
    out.push_back(IconSize);
    out.push_back(IconSize);
    out.push_back(16); // colours
    out.push_back(0);
    PutLe16(out, 1); // planes
    PutLe16(out, 4); // bits per pixel
    PutLe32(out, ImageBytes);
    // The image starts right behind the 22 directory bytes, so nothing may be written between the
    // two.
    PutLe32(out, DirectoryBytes);

    PutLe32(out, InfoHeaderBytes);
    PutLe32(out, IconSize);
    PutLe32(out, IconSize * 2); // the colour rows and the mask rows
    PutLe16(out, 1);
    PutLe16(out, 4);
    PutLe32(out, 0); // uncompressed
    PutLe32(out, IconSize * (ColorRowBytes + MaskRowBytes));
    // The four remaining header fields, which bring it to the 40 bytes announced in its first
    // field.
    for (int i = 0; i < 4; ++i) PutLe32(out, 0);
    for (const Rgb& color : StandardColors) {
        out.push_back(color.blue);
        out.push_back(color.green);
        out.push_back(color.red);
        out.push_back(0);
    }
    // Bitmap rows are stored bottom up. Each byte holds two pixels, the left one in the high half:
    // indices 9 and 11 give 0x9B. Reading x + 1 relies on IconSize being even.
    for (int y = IconSize - 1; y >= 0; --y)
        for (int x = 0; x < IconSize; x += 2)
            out.push_back(static_cast<std::uint8_t>(pixels[y][x] << 4 | pixels[y][x + 1]));
    out.insert(out.end(), IconSize * MaskRowBytes, 0); // every pixel opaque
    return out;
}

std::vector<std::uint8_t> IconPng(const IconPixels& pixels, int size)
{
    TBitmap bitmap;
    bitmap.SetSize(size, size);
    for (int y = 0; y < size; ++y) {
        // The 24-bit row holds blue, green, red for each pixel, hence the step of 3 and the
        // reversed order below.
        std::uint8_t* bgr = bitmap.Row24Bit(y);
        for (int x = 0; x < size; ++x, bgr += 3) {
            const Rgb color = AreaAverage(pixels, x, y, size);
            bgr[0] = color.blue;
            bgr[1] = color.green;
            bgr[2] = color.red;
        }
    }
    MemorySink png;
    EncodePicture(bitmap, OutputFormat::Png, PictureKind::Color, png);
    return png.Bytes();
}

std::string IconSvg(const IconPixels& pixels)
{
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Drawn by make-icon from the program's 32 x 32 icon, one square per pixel. -->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << IconSize << "\" height=\"" << IconSize
        << "\" viewBox=\"0 0 " << IconSize << ' ' << IconSize << "\" shape-rendering=\"crispEdges\">\n";
    // One rectangle per run of equal pixels in a row.
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize;) {
            // One past the end of the run. It starts at x + 1, so each rectangle is at least one
            // pixel wide and the loop always advances.
            int end = x + 1;
            while (end < IconSize && pixels[y][end] == pixels[y][x]) ++end;
            const Rgb& c = StandardColors[pixels[y][x]];
            // Room for "#", six hex digits and the terminating zero.
            char color[8];
            std::snprintf(color, sizeof color, "#%02x%02x%02x", c.red, c.green, c.blue);
            svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\"" << color
                << "\"/>\n";
            x = end;
        }
    svg << "</svg>\n";
    return svg.str();
}
