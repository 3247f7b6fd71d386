/*
 * Decides pixel by pixel which part of a square a mark's shape fills, and paints those pixels in
 * the ink given; the rest of the square is left as it was.
 */
#include "MarkShapes.h"

#include <algorithm>
#include <cmath>

bool ShapeCovers(MarkShape shape, int size, int x, int y)
{
    // Size 8 has a margin of 1 and an inner square of 6; size 2 leaves nothing inside, so no pixel
    // is covered.
    const int margin = std::max(1, size / 5);
    const int inner = size - 2 * margin;
    if (inner <= 0 || x < margin || y < margin || x >= size - margin || y >= size - margin) return false;
    // The pixel's centre in the inner square, 0 to 1 across and down.
    const double u = (x - margin + 0.5) / inner, v = (y - margin + 0.5) / inner;
    const double across = std::abs(u - 0.5);
    switch (shape) {
    case MarkShape::None: return false;
    // The half width grows with v: at size 8, row 2 covers pixels 3 and 4, and row 6 all of 1 to
    // 6.
    case MarkShape::Up: return across <= v / 2;
    case MarkShape::Down: return across <= (1 - v) / 2;
    case MarkShape::Diamond: return across + std::abs(v - 0.5) <= 0.5;
    case MarkShape::Block: return across <= 0.35 && std::abs(v - 0.5) <= 0.35;
    case MarkShape::Disc: return std::hypot(u - 0.5, v - 0.5) <= 0.5;
    case MarkShape::Frame: return across >= 0.35 || std::abs(v - 0.5) >= 0.35;
    case MarkShape::Cross: return across <= 0.1 || std::abs(v - 0.5) <= 0.1;
    case MarkShape::Arrow: return (std::abs(v - 0.5) <= 0.1 && u <= 0.6) || (u > 0.6 && std::abs(v - 0.5) <= 1 - u);
    }
    return false;
}

Rgb ShapeInk(Rgb mark)
{
    // Relative luminance against the middle: a light mark takes black.
    const double luminance = 0.2126 * mark.red + 0.7152 * mark.green + 0.0722 * mark.blue;
    // MarkRed (204, 51, 0) comes to about 80 and takes white.
    return luminance > 128 ? RgbBlack : RgbWhite;
}

void DrawMarkShape(TBitmap& bitmap, int left, int top, int size, MarkShape shape, Rgb ink)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (ShapeCovers(shape, size, x, y)) PutPixel(bitmap, left + x, top + y, ink);
}
