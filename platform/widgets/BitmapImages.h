// Pictures of the graphics layer as images the window system can draw.
#pragma once

#include <QImage>

class TGraphic;

// The picture's pixels at natural size; a null image for nothing, an empty
// bitmap or a kind that is never drawn (icons and metafiles).
QImage ToQImage(const TGraphic* graphic);
