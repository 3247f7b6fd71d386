// Drawing on 24-bit bitmaps for the pictures compare/ makes (maps, legends,
// the plot), without any window system: filled rectangles and lines (their
// words: Text.h).
#pragma once

#include "platform/graphics/picture/Bitmap.h"

#include <cstdint>

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb RgbBlack{0, 0, 0};
inline constexpr Rgb RgbWhite{255, 255, 255};

// Gives bitmap a 24-bit image of this size filled with colour.
void SetFilled(TBitmap& bitmap, int width, int height, Rgb color);

// Pixels outside the bitmap are left alone by every function here.
void PutPixel(TBitmap& bitmap, int x, int y, Rgb color);
Rgb PixelAt(const TBitmap& bitmap, int x, int y);
void FillRectangle(TBitmap& bitmap, int left, int top, int width, int height, Rgb color);
// A line from (x0, y0) to (x1, y1), thickness pixels wide (a square pen);
// with a dash length, drawn dash pixels on and dash pixels off along its way.
void DrawLine(TBitmap& bitmap, int x0, int y0, int x1, int y1, Rgb color, int thickness = 1, int dash = 0);
// The four sides of a rectangle, thickness pixels wide, inside it.
void DrawFrame(TBitmap& bitmap, int left, int top, int width, int height, Rgb color, int thickness = 1);
