// Reading and writing one pixel of a bitmap image in any of its formats as a
// packed colour. Palette indices beyond the colour table read as black; bit
// fields are scaled to 0..255 as round(v * 255 / max).
#pragma once

#include "BitmapImage.h"
#include "platform/graphics/foundation/Colors.h"

TColor ReadPixelColor(const BitmapImage& image, int x, int y);
// Stores color (0..0xFFFFFF) as exactly as the format allows: the nearest
// colour-table entry for palette formats, scaled bit fields otherwise.
void WritePixelColor(BitmapImage& image, int x, int y, TColor color);
// The masks a 16- or 32-bit image is read with: its own, or the default layout.
TBitMasks EffectiveMasks(const BitmapImage& image);
