// Where the main window opens: its own position and size wherever they fit
// the screen's available area; otherwise moved up and left as far as
// needed, and only then made smaller (the picture area then scrolls).
#pragma once

#include "ViewGeometry.h"

RectI PlaceWindow(RectI wanted, RectI available);
