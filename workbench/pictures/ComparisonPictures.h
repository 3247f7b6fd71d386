// The comparison pictures of two results, each built when first shown and
// kept until one of its results is replaced, and the tone-response plot,
// the same for every picture.
#pragma once

#include "DisplayImage.h"
#include "KeptResult.h"

#include "compare/ToneResponse.h"

#include <QImage>

#include <memory>
#include <optional>

// The tone map with its key below it, as halftone-cli writes it: what the
// tone map view saves and copies.
QImage ToneMapWithKey(const KeptResult& matrix, const KeptResult& pixelColor, const SizeRule& rule = NaturalSize);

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
