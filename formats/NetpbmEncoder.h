// Binary netpbm files: P6 (.ppm), P5 (.pgm) and P4 (.pbm).
#pragma once

#include "ByteSink.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

// P6: the exact red, green and blue bytes. bitmap24 has 24 bits per pixel.
void EncodePpm(const TBitmap& bitmap24, ByteSink& sink);

// P5: each pixel's grey value as WriterGreyOf gives it (a halftone stays
// exactly 0 and 255).
void EncodePgm(const TBitmap& bitmap24, ByteSink& sink);

// P4: a set bit is black, so the packed picture's bits are inverted.
void EncodePbm(const OneBitPicture& picture, ByteSink& sink);
