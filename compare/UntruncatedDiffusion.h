// The Floyd-Steinberg diffusion of the matrix command on a flat patch, with
// every share added whole instead of truncated: what the two commands would
// give without the share rule's truncation. The tone-response plot and the
// spectra draw it as their thin reference line.
#pragma once

#include "platform/graphics/picture/OneBitPicture.h"

// A width x height patch of one grey value (as the grey rule gives it),
// diffused in exact sixteenths with the matrix command's threshold, shares
// aimed outside the patch lost. The size must be checked by the caller.
OneBitPicture UntruncatedHalftone(int greyValue, int width, int height);
