// A picture as the workbench keeps it from its load, and a halftone
// command's latest result at one bit per pixel, with the load it was made
// from.
#pragma once

#include "DisplayImage.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <memory>
#include <optional>
#include <string>

// A picture as loaded, kept from the moment of its load.
struct LoadedPicture {
    int generation = 0;
    std::string path;
    std::shared_ptr<TBitmap> bitmap;       // shares the loaded pixels; empty for no bitmap
    std::optional<int> storedBitsPerPixel; // of the file, where its headers tell

    // Its mean grey value / 255, and its display image, made once.
    double MeanGrey();
    std::shared_ptr<const DisplayImage> Display();

private:
    std::optional<double> meanGrey_;
    std::shared_ptr<const DisplayImage> display_;
};

// A halftone command's result as the workbench keeps it.
struct KeptResult {
    int generation = 0; // of the load it was made from
    std::string path;
    double meanGrey = 0; // of that load's picture
    double whiteShare = 0;
    std::shared_ptr<const OneBitPicture> bits;
    std::shared_ptr<const DisplayImage> display;
};

// The result handed over, kept at one bit per pixel, with the load it was
// made from (if any). Raises EOutOfMemory when it would not fit.
KeptResult KeepResult(const TBitmap& handed, LoadedPicture* loaded);
