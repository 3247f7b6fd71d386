// Saving what a view shows: a halftone at one bit per pixel (BMP by default,
// PNG or PBM), any other picture in 24 bits per pixel (BMP or PNG). The file
// is written whole or not at all; a failure goes to the error box with the
// file and the system's reason.
#pragma once

#include "Workbench.h"

#include "compare/HalftoneBits.h"

#include <QImage>

#include <memory>
#include <string>

struct SaveRequest {
    std::string loadedPath;   // the dialog opens in its folder, the name made from it
    QString viewWord;         // and from the view: "matrix", "tone-map", ...
    std::shared_ptr<const HalftoneBits> halftone;  // set for a halftone
    QImage picture;                                // otherwise
};

// The word a view gives the suggested file name.
QString ViewFileWord(Workbench::View view);

// Asks for a file name and writes the picture; false when the user cancelled.
bool SavePicture(const SaveRequest& request);
