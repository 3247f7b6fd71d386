/*
 * Draws the pictures that compare two results and the tone-response plot, and hands them out as
 * display images or QImages. Both kept maps are keyed by the two results' bits pointers: the same
 * pair gives back the kept image, another pair replaces it. The plot depends on no result, so its
 * measurement is kept apart from its drawing, which is redone when the scale changes.
 */
#include "ComparisonPictures.h"

#include "compare/DifferenceMap.h"
#include "compare/ToneMap.h"
#include "compare/ToneResponse.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/Wraps.h"
#include "platform/graphics/foundation/MemoryBudget.h"

template <class Draw>
std::shared_ptr<const DisplayImage> ComparisonPictures::Kept(Map& map, const KeptResult& matrix,
                                                             const KeptResult& pixelColor, Draw draw)
{
    // Pointers are compared, not pixels. An emptied map holds null pointers, so if RequireMemory
    // or draw throws below, the next call with real results draws again instead of returning a
    // stale picture.
    if (map.matrix != matrix.bits || map.pixelColor != pixelColor.bits) {
        // Drawn in 24 bits per pixel and shown from that bitmap.
        map = {}; // the map before goes first
        const int width = matrix.bits->Width(), height = matrix.bits->Height();
        RequireMemory(MemoryNeed().AddBitmap(width, height, 24));
        TBitmap picture;
        draw(*matrix.bits, *pixelColor.bits, picture);
        map = {matrix.bits, pixelColor.bits, std::make_shared<DisplayImage>(picture)};
    }
    return map.display;
}

std::shared_ptr<const DisplayImage> ComparisonPictures::Difference(const KeptResult& matrix,
                                                                   const KeptResult& pixelColor)
{
    // Drawn from the two halftones' bits as it is shown: no map is kept.
    if (difference_.matrix != matrix.bits || difference_.pixelColor != pixelColor.bits)
        difference_ = {matrix.bits, pixelColor.bits, std::make_shared<DisplayImage>(matrix.bits, pixelColor.bits)};
    return difference_.display;
}

std::shared_ptr<const DisplayImage> ComparisonPictures::ToneMap(const KeptResult& matrix, const KeptResult& pixelColor)
{
    return Kept(toneMap_, matrix, pixelColor, DrawToneMap);
}

void ComparisonPictures::ReleaseMaps()
{
    difference_ = {};
    toneMap_ = {};
}

QImage ToneMapWithKey(const KeptResult& matrix, const KeptResult& pixelColor, const SizeRule& rule)
{
    const int width = matrix.bits->Width(), height = matrix.bits->Height();
    RequireMemory(MemoryNeed().AddBitmap(width, height, 24));
    TBitmap picture;
    DrawToneMapWithLegend(*matrix.bits, *pixelColor.bits, picture);
    const DisplayImage display(picture);
    // The rule is given the natural size and names the wanted one, which ImageAt holds within the
    // natural size.
    return display.ImageAt(rule(QSize(display.Width(), display.Height())));
}

const ::ToneResponse& ComparisonPictures::Measured() const
{
    // Filled on the first call from either plot method, so both draw from the same measurement.
    if (!measured_) measured_ = MeasureToneResponse(MatrixHalftone, PixelColorHalftone, ObserveWraps);
    return *measured_;
}

std::shared_ptr<const DisplayImage> ComparisonPictures::ToneResponse(double scale)
{
    // Asking for scale 1, then 2, then 1 again draws three times but measures once.
    if (!toneResponse_ || toneResponseScale_ != scale) {
        TBitmap plot;
        DrawToneResponsePlot(Measured(), plot, scale);
        toneResponse_ = std::make_shared<DisplayImage>(plot);
        toneResponseScale_ = scale;
    }
    return toneResponse_;
}

QImage ComparisonPictures::ToneResponseAsWritten() const
{
    TBitmap plot;
    DrawToneResponsePlot(Measured(), plot, 1);
    return DisplayImage(plot).NaturalImage();
}
