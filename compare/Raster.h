// Drawing on 24-bit bitmaps for the pictures compare/ makes (maps, legends,
// the plot), without any window system: filled rectangles, lines and text in
// a small built-in font.
#pragma once

#include "platform/graphics/picture/Bitmap.h"

#include <cstdint>
#include <string_view>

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
// A line from (x0, y0) to (x1, y1), thickness pixels wide (a square pen).
void DrawLine(TBitmap& bitmap, int x0, int y0, int x1, int y1, Rgb color, int thickness = 1);

// The built-in font: 5 x 7 cells on a 6 x 9 grid, each cell scale pixels
// square. It has digits, capital letters (small letters are drawn as
// capitals), the space and % + - . , : / ( ) = ; anything else is a space.
inline constexpr int GlyphAdvance = 6;
inline constexpr int GlyphLineHeight = 9;
int TextWidth(std::string_view text, int scale);
int TextHeight(int scale);
// Draws text with its top-left corner at (left, top).
void DrawText(TBitmap& bitmap, int left, int top, std::string_view text, Rgb color, int scale);
// Draws text turned a quarter anticlockwise (read from bottom to top), its
// first letter's bottom-left corner at (left, bottom).
void DrawTextUpwards(TBitmap& bitmap, int left, int bottom, std::string_view text, Rgb color, int scale);
