// The shapes that tell the marks of the per-pixel map and the wrap picture
// apart where the window draws a mark large, besides their colours: up for
// TBitmap lighter (only TBitmap white; a borrow), down for darker (only
// Matrix white; a carry), a diamond for both, a block for a colour stored
// black. The keys show them on their swatches.
#pragma once

#include "Palette.h"
#include "Raster.h"

// A mark drawn this many device pixels square, or more, carries its shape.
inline constexpr int ShapeMinimumSize = 8;

// Whether pixel (x, y) of a size x size square is part of shape, drawn
// inside a margin of a fifth of the square.
bool ShapeCovers(MarkShape shape, int size, int x, int y);

// The ink a shape is drawn in on a mark's colour: black or white, whichever
// stands out more from it.
Rgb ShapeInk(Rgb mark);

// Draws shape in the size x size square at (left, top).
void DrawMarkShape(TBitmap& bitmap, int left, int top, int size, MarkShape shape, Rgb ink);
