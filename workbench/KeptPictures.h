// What the workbench keeps of the pictures it has seen: the picture of each
// load, each command's latest result at one bit per pixel, and the
// comparison pictures, each built when first shown and kept until one of its
// results is replaced.
#pragma once

#include "DisplayImage.h"

#include "compare/ToneResponse.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <QImage>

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

// The tone map with its key below it, as halftone-cli writes it: what the
// tone map view saves and copies.
QImage ToneMapWithKey(const KeptResult& matrix, const KeptResult& pixelColor, const SizeRule& rule = NaturalSize);

// Gives the memory the heap keeps free back to the system, after a large
// picture has gone.
void ReturnFreeMemory();

// The maps of two results and the tone-response plot.
class ComparisonPictures {
public:
    std::shared_ptr<const DisplayImage> Difference(const KeptResult& matrix, const KeptResult& pixelColor);
    // The tone map alone, as the window shows it (its key stands beside).
    std::shared_ptr<const DisplayImage> ToneMap(const KeptResult& matrix, const KeptResult& pixelColor);
    // The same for every picture: measured once, when first asked for, and
    // drawn at scale (device pixels per window point; 1 as halftone-cli
    // draws it), kept for the last scale asked for.
    std::shared_ptr<const DisplayImage> ToneResponse(double scale);
    // The plot as halftone-cli draws it: what Save and Copy take.
    QImage ToneResponseAsWritten() const;
    // Lets go of the maps (the plot, the same for every picture, stays).
    void ReleaseMaps();

private:
    struct Map {
        // The results it was made from, held so that no later result can
        // take their place in memory and pass for them.
        std::shared_ptr<const OneBitPicture> matrix, pixelColor;
        std::shared_ptr<const DisplayImage> display;
    };
    template <class Draw>
    static std::shared_ptr<const DisplayImage> Kept(Map& map, const KeptResult& matrix, const KeptResult& pixelColor,
                                                    Draw draw);

    Map difference_, toneMap_;
    // The measurement, made once: a cache, so the plot as written is had from a const view.
    mutable std::optional<::ToneResponse> measured_;
    const ::ToneResponse& Measured() const;
    std::shared_ptr<const DisplayImage> toneResponse_;
    double toneResponseScale_ = 0;
};
