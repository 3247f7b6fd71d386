// The figures panel's readout of one pixel: the pinned one, else the one
// under the pointer. What each decision read there, why the two differ, and
// how the shares the pixel received made its value; or why none of that can
// be said of it (nothing loaded, the trace still worked out, a picture of an
// earlier load).
#pragma once

#include "workbench/pictures/Findings.h"

#include "halftone/RasterOrder.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

// A pixel of a picture on screen, with the picture's size and the load it
// was made from (0: none).
struct PlaceOnPicture {
    RasterPlace pixel;
    QSize size;
    int generation = 0;
};

struct ReadoutFacts {
    std::optional<PlaceOnPicture> pinned, pointed;
    bool pictureLoaded = false;
    // The trace of the picture loaded now; null while it is worked out.
    const Findings::Traced* traced = nullptr;
    // The file of a load, by its generation (empty when none is known).
    std::function<std::string(int generation)> fileOf;
};

QString PixelReadout(const ReadoutFacts& facts);
