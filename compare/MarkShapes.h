// The marks' shapes (Marks.h) drawn into a square: where the window draws a
// mark of the per-pixel map or the wrap picture large, and on the keys'
// swatches.
#pragma once

#include "Marks.h"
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
