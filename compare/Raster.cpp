#include "Raster.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace {

struct Glyph {
    char letter;
    std::array<const char*, 7> rows; // '#' marks a dot
};

// clang-format off
constexpr Glyph Glyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"###  ", "#  # ", "#   #", "#   #", "#   #", "#  # ", "###  "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
};
// clang-format on

const Glyph* FindGlyph(char letter)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const Glyph& glyph : Glyphs) {
        if (glyph.letter == upper) return &glyph;
    }
    return nullptr;
}

// Calls dot(column, row) for every dot of text, in font cells from the
// text's top-left corner.
template <class Dot>
void ForEachDot(std::string_view text, Dot dot)
{
    int origin = 0;
    for (const char letter : text) {
        if (const Glyph* glyph = FindGlyph(letter)) {
            for (int row = 0; row < 7; ++row) {
                for (int column = 0; column < 5; ++column) {
                    if (glyph->rows[static_cast<std::size_t>(row)][column] == '#') dot(origin + column, row + 1);
                }
            }
        }
        origin += GlyphAdvance;
    }
}

} // namespace

void SetFilled(TBitmap& bitmap, int width, int height, Rgb color)
{
    bitmap.SetSize(width, height);
    FillRectangle(bitmap, 0, 0, width, height, color);
}

void PutPixel(TBitmap& bitmap, int x, int y, Rgb color)
{
    if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
    std::uint8_t* const pixel = bitmap.ScanLine(y) + 3 * static_cast<std::size_t>(x);
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
}

Rgb PixelAt(const TBitmap& bitmap, int x, int y)
{
    const std::uint8_t* const pixel = bitmap.ConstScanLine(y) + 3 * static_cast<std::size_t>(x);
    return {pixel[2], pixel[1], pixel[0]};
}

void FillRectangle(TBitmap& bitmap, int left, int top, int width, int height, Rgb color)
{
    const int x0 = std::max(left, 0), x1 = std::min(left + width, bitmap.Width());
    const int y0 = std::max(top, 0), y1 = std::min(top + height, bitmap.Height());
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* const row = bitmap.ScanLine(y);
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
            pixel[0] = color.blue;
            pixel[1] = color.green;
            pixel[2] = color.red;
        }
    }
}

void DrawLine(TBitmap& bitmap, int x0, int y0, int x1, int y1, Rgb color, int thickness)
{
    // Bresenham's walk; each step stamps the pen.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    const int before = (thickness - 1) / 2;
    int error = dx + dy;
    for (;;) {
        FillRectangle(bitmap, x0 - before, y0 - before, thickness, thickness, color);
        if (x0 == x1 && y0 == y1) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

int TextWidth(std::string_view text, int scale)
{
    if (text.empty()) return 0;
    // The last letter needs no gap after it.
    return (static_cast<int>(text.size()) * GlyphAdvance - 1) * scale;
}

int TextHeight(int scale)
{
    return GlyphLineHeight * scale;
}

void DrawText(TBitmap& bitmap, int left, int top, std::string_view text, Rgb color, int scale)
{
    ForEachDot(text, [&](int column, int row) {
        FillRectangle(bitmap, left + column * scale, top + row * scale, scale, scale, color);
    });
}

void DrawTextUpwards(TBitmap& bitmap, int left, int bottom, std::string_view text, Rgb color, int scale)
{
    ForEachDot(text, [&](int column, int row) {
        FillRectangle(bitmap, left + row * scale, bottom - (column + 1) * scale, scale, scale, color);
    });
}
