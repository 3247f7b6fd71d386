/*
 * Draws the icon in layers over a white grid: the coloured half disc, the halftone half, then the
 * frame and divider on top. Both halves take their shape from InsideDisc and their brightness from
 * DiscLight, so they show one and the same disc. Pixels hold indices into StandardColors, not
 * colours.
 */
#include "IconPicture.h"

#include <algorithm>
#include <cmath>

namespace {

// The values are positions in StandardColors, so reordering that table would recolour the icon.
enum Color : std::uint8_t { Black = 0, Maroon = 1, Navy = 4, Gray = 8, Red = 9, Yellow = 11, White = 15 };

// Halfway between pixels 15 and 16, which makes the disc symmetric in the 32-pixel grid.
constexpr double DiscCentre = 15.5;
constexpr double DiscRadius = 12.5;
constexpr int Divider = IconSize / 2;

bool InsideDisc(int x, int y)
{
    const double dx = x - DiscCentre, dy = y - DiscCentre;
    return dx * dx + dy * dy <= DiscRadius * DiscRadius;
}

// Brightness 0..1 of the disc: brightest towards its upper left.
double DiscLight(int x, int y)
{
    const double dx = x - (DiscCentre - 5), dy = y - (DiscCentre - 5);
    return std::clamp(1.0 - std::sqrt(dx * dx + dy * dy) / (DiscRadius * 1.6), 0.0, 1.0);
}

std::uint8_t WarmColor(double light)
{
    if (light > 0.7) return Yellow;
    if (light > 0.4) return Red;
    return Maroon;
}

void DrawColorHalf(IconPixels& pixels)
{
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < Divider; ++x)
            if (InsideDisc(x, y)) pixels[y][x] = WarmColor(DiscLight(x, y));
}

// Floyd-Steinberg over the right half, the way the program itself works.
void DrawHalftoneHalf(IconPixels& pixels)
{
    // The spare row and columns take the error shares pushed past the bottom and right edges, so
    // the loop needs no checks there.
    std::array<std::array<double, IconSize + 2>, IconSize + 1> grey{};
    for (int y = 0; y < IconSize; ++y)
        for (int x = Divider; x < IconSize; ++x) grey[y][x] = InsideDisc(x, y) ? DiscLight(x, y) : 1.0;
    for (int y = 0; y < IconSize; ++y) {
        for (int x = Divider; x < IconSize; ++x) {
            const double value = grey[y][x];
            const double chosen = value >= 0.5 ? 1.0 : 0.0;
            const double error = value - chosen;
            grey[y][x + 1] += error * 7 / 16;
            // At the divider the lower-left share is dropped, as it would land in the coloured
            // half.
            if (x > Divider) grey[y + 1][x - 1] += error * 3 / 16;
            grey[y + 1][x] += error * 5 / 16;
            grey[y + 1][x + 1] += error * 1 / 16;
            pixels[y][x] = chosen > 0 ? White : Black;
        }
    }
}

void DrawFrame(IconPixels& pixels)
{
    for (int i = 0; i < IconSize; ++i) {
        pixels[0][i] = pixels[IconSize - 1][i] = Navy;
        pixels[i][0] = pixels[i][IconSize - 1] = Navy;
    }
    // Inside the disc the two halves meet without a line; the divider shows only above and below
    // it.
    for (int y = 1; y < IconSize - 1; ++y)
        if (!InsideDisc(Divider, y)) pixels[y][Divider] = Gray;
}

} // namespace

const std::array<Rgb, 16> StandardColors{{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

IconPixels DrawIcon()
{
    IconPixels pixels;
    for (auto& row : pixels) row.fill(White);
    DrawColorHalf(pixels);
    DrawHalftoneHalf(pixels);
    DrawFrame(pixels);
    return pixels;
}
