/*
 * Writes rectangles, single pixels, lines and frames straight into a bitmap's rows, three bytes a
 * pixel in the order blue, green, red. Filling, lines and frames all end in FillRectangle, which
 * clips to the bitmap, so their callers may pass shapes that run over the edges. PixelAt does not
 * clip: its coordinates must lie inside the bitmap.
 */
#include "Raster.h"

#include <algorithm>
#include <cstdlib>

void SetFilled(TBitmap& bitmap, int width, int height, Rgb color)
{
    bitmap.SetSize(width, height);
    FillRectangle(bitmap, 0, 0, width, height, color);
}

void PutPixel(TBitmap& bitmap, int x, int y, Rgb color)
{
    if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
    std::uint8_t* const pixel = bitmap.Row24Bit(y) + 3 * static_cast<std::size_t>(x);
    pixel[0] = color.blue;
    pixel[1] = color.green;
    pixel[2] = color.red;
}

Rgb PixelAt(const TBitmap& bitmap, int x, int y)
{
    const std::uint8_t* const pixel = bitmap.ConstRow24Bit(y) + 3 * static_cast<std::size_t>(x);
    return {pixel[2], pixel[1], pixel[0]};
}

void FillRectangle(TBitmap& bitmap, int left, int top, int width, int height, Rgb color)
{
    // Clipping moves the edges, not the size: left -3 with width 5 fills columns 0 and 1. A
    // rectangle wholly outside, or of no size, leaves the loops nothing to do.
    const int x0 = std::max(left, 0), x1 = std::min(left + width, bitmap.Width());
    const int y0 = std::max(top, 0), y1 = std::min(top + height, bitmap.Height());
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* const row = bitmap.Row24Bit(y);
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
            pixel[0] = color.blue;
            pixel[1] = color.green;
            pixel[2] = color.red;
        }
    }
}

void DrawLine(TBitmap& bitmap, int x0, int y0, int x1, int y1, Rgb color, int thickness, int dash)
{
    // Bresenham's walk; each step stamps the pen, or in a dash's gap not.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    // An even pen reaches one pixel further right and down: thickness 4 covers x0 - 1 to x0 + 2.
    const int before = (thickness - 1) / 2;
    int error = dx + dy;
    for (int step = 0;; ++step) {
        // With dash 3, steps 0 to 2 are drawn and 3 to 5 skipped; testing dash <= 0 first keeps 0
        // from dividing.
        if (dash <= 0 || (step / dash) % 2 == 0)
            FillRectangle(bitmap, x0 - before, y0 - before, thickness, thickness, color);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the same doubled error, so one step may move diagonally: (0, 0) to (4, 2)
        // visits (1, 1), (2, 1), (3, 2) and (4, 2).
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

void DrawFrame(TBitmap& bitmap, int left, int top, int width, int height, Rgb color, int thickness)
{
    FillRectangle(bitmap, left, top, width, thickness, color);
    FillRectangle(bitmap, left, top + height - thickness, width, thickness, color);
    FillRectangle(bitmap, left, top, thickness, height, color);
    FillRectangle(bitmap, left + width - thickness, top, thickness, height, color);
}
