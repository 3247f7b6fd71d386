#include "PixelColourHalftone.h"

void PixelColourHalftone(TPicture&, TPicture&) {}
