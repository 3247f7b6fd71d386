// Saving what a view shows: a halftone at one bit per pixel (BMP by default,
// PNG or PBM), any other picture in 24 bits per pixel (BMP or PNG). A typed
// extension that none of the offered formats has is refused with a message
// naming them, and the dialog stays open. The file is written whole or not
// at all; a failure goes to the error box with the file and the system's
// reason.
#pragma once

#include "workbench/base/Views.h"

#include "formats/OutputFormats.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>
#include <string>

struct SaveRequest {
    std::string loadedPath;                        // the dialog opens in its folder, the name made from it
    QString viewWord;                              // and from the view: "matrix", "tone-map", ...
    std::shared_ptr<const OneBitPicture> halftone; // set for a halftone
    QImage picture;                                // otherwise
};

// The word a view gives the suggested file name.
QString ViewFileWord(View view);

// The formats a halftone, or any other picture, is offered in; the default first.
std::vector<OutputFormat> OfferedFormats(bool halftone);

// Why a typed name cannot be saved in the offered formats (its extension is
// none of theirs), or nothing when it can.
std::optional<std::string> RefusalOfName(const std::string& typed, bool halftone);

// The path to write for the name typed in the dialog and the format: a typed
// extension of an offered format picks that format, whatever type is
// selected; a name without an extension gets the selected type's.
std::string ChosenPath(const std::string& typed, OutputFormat selected, OutputFormat& format);

// What a save wrote.
struct SavedFile {
    std::string path;
    OutputFormat format = OutputFormat::Bmp;
    bool halftone = false; // at one bit per pixel
    int width = 0, height = 0;
};

// What the status bar says of it: "已存成 chart-matrix.bmp（BMP，1 位元，640 × 480）".
QString SavedFileText(const SavedFile& saved);

// Asks for a file name (the dialog opens in the loaded file's folder with a
// name made from the file and the view) and writes the picture; nothing when
// the user cancelled. A failure to write raises the writer's exception, which
// names the file and the system's reason.
std::optional<SavedFile> SavePicture(const SaveRequest& request);
