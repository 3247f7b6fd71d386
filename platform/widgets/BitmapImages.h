// Pictures of the graphics layer as images the window system can draw.
#pragma once

#include <QImage>

class TGraphic;

// The picture's pixels at natural size, made once for each picture it shows:
// a null image for nothing, an empty bitmap or a kind that is never drawn
// (icons and metafiles). A picture with only black and white pixels (every
// halftone) becomes one bit a pixel with a two-colour table, anything else
// three bytes a pixel.
QImage ToQImage(const TGraphic* graphic);
