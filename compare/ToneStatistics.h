// The numbers that put a halftone's tone error into figures: its share of
// white pixels, to be read against the original's mean grey.
#pragma once

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

// White pixels / all pixels; 0 for an empty halftone.
double WhiteShare(const OneBitPicture& halftone);

// The mean of the halftone commands' grey values over the picture, / 255:
// the share of white an ideal halftone of it would have. 0 for an empty
// bitmap. A bitmap of another depth is read as the commands read it, after
// conversion to 24 bits per pixel.
double MeanGreyShare(const TBitmap& original);
