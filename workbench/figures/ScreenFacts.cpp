#include "ScreenFacts.h"

#include "compare/ToneErrors.h"
#include "halftone/GreyRule.h"
#include "platform/graphics/foundation/Exceptions.h"

StatusFacts StatusFactsOf(HeldPictures& held, const Findings& findings, View view)
{
    StatusFacts facts;
    if (held.loaded) {
        const TBitmap& bitmap = *held.loaded->bitmap;
        facts.loaded =
            LoadedFacts{FileNameOf(held.loaded->path), bitmap.Width(), bitmap.Height(),
                        held.loaded->storedBitsPerPixel.value_or(bitmap.BitsPerPixel()), bitmap.MissingRows()};
    }
    const auto resultFacts = [&held](const std::optional<KeptResult>& result) -> std::optional<ResultFacts> {
        if (!result) return std::nullopt;
        // A result of an earlier load is still reported here, with its own file name and a flag
        // for whether it is current; the panel's facts leave such results out.
        return ResultFacts{FileNameOf(result->path), result->whiteShare, result->meanGrey, held.Current(result)};
    };
    facts.matrix = resultFacts(held.matrix);
    facts.pixelColor = resultFacts(held.pixelColor);
    facts.differing = held.Differing();
    // A count of differing pixels exists only when both results are there to compare, so the
    // matrix result can be read without a further check.
    if (facts.differing) facts.pixels = held.matrix->bits->PixelCount();
    if (findings.ToneReadyFor(held)) facts.toneErrors = ShortToneErrorText(*findings.Tone().errors);
    // The trace alone does not suffice: the wraps are told only beside a current TBitmap result.
    if (findings.TraceReadyFor(held) && held.Current(held.pixelColor))
        facts.wraps = WrapCountsText(*findings.Trace().wraps);
    if (held.loaded) facts.meanGrey = held.loaded->bitmap->Empty() ? 0 : held.loaded->MeanGrey();
    // The shown file is named only for views placed outside the form's area, and only when a path
    // is known.
    if (RowOf(view).placement != Placement::FormArea && !held.shownPath.empty()) {
        facts.shownFile = FileNameOf(held.shownPath);
        facts.shownFromEarlierLoad = held.loaded && held.loaded->generation != held.shownGeneration;
    }
    return facts;
}

PanelFacts PanelFactsOf(HeldPictures& held, const Findings& findings, int screen, bool working)
{
    PanelFacts facts;
    facts.loaded = held.PictureLoaded();
    if (held.loaded) facts.loadedFile = FileNameOf(held.loaded->path);
    // Generation 0 means no load is on screen and is treated like the current one. With load 4
    // current and load 3 on screen, only white shares from results of generation 3 are filled in,
    // and the early return leaves all other figures empty.
    if (held.loaded && screen != 0 && screen != held.loaded->generation) {
        facts.earlierFile = held.FileOfGeneration(screen);
        if (held.matrix && held.matrix->generation == screen) facts.matrixWhite = held.matrix->whiteShare;
        if (held.pixelColor && held.pixelColor->generation == screen)
            facts.pixelColorWhite = held.pixelColor->whiteShare;
        return facts;
    }
    // From here the screen shows the current load, so a result left from an older one is not
    // listed and PanelFigureLines asks for its command instead.
    if (held.Current(held.matrix)) facts.matrixWhite = held.matrix->whiteShare;
    if (held.Current(held.pixelColor)) facts.pixelColorWhite = held.pixelColor->whiteShare;
    if (facts.loaded) facts.originalGrey = held.loaded->MeanGrey();
    if (findings.ToneReadyFor(held)) facts.tone = *findings.Tone().errors;
    facts.placedDifferently = held.Differing();
    if (facts.placedDifferently) facts.pixels = held.matrix->bits->PixelCount();
    // The wraps are the pixel-colour command's: listed once it has run.
    if (findings.TraceReadyFor(held) && held.Current(held.pixelColor)) facts.wraps = findings.Trace().wraps.get();
    facts.working = working;
    return facts;
}

PointerFacts PointerFactsOf(HeldPictures& held, const PlaceOnPicture& place)
{
    PointerFacts facts;
    facts.x = place.pixel.x;
    facts.y = place.pixel.y;
    const int generation = place.generation;
    const QSize size = place.size;
    if (held.loaded && generation != held.loaded->generation) facts.earlierFile = held.FileOfGeneration(generation);
    // The pixel's coordinates hold for the original only if the place came from this load and a
    // picture of the same size.
    if (held.PictureLoaded() && generation == held.loaded->generation && held.loaded->bitmap->Width() == size.width() &&
        held.loaded->bitmap->Height() == size.height()) {
        // The original's display image holds it in 24-bit colour, converted
        // once. Where memory cannot hold it, the readout goes without the
        // colour rather than raise a box at every move of the pointer.
        try {
            const QRgb color = held.loaded->Display()->PixelAt(place.pixel.x, place.pixel.y);
            // If the display image cannot be made, the exception comes before this line, so colour
            // and grey both stay empty.
            facts.color = std::array<int, 3>{qRed(color), qGreen(color), qBlue(color)};
            facts.grey = GreyValue(static_cast<std::uint8_t>(qRed(color)), static_cast<std::uint8_t>(qGreen(color)),
                                   static_cast<std::uint8_t>(qBlue(color)));
        } catch (const EOutOfMemory&) {
        }
    }
    const auto decision = [&](const std::optional<KeptResult>& result) -> std::optional<bool> {
        // Empty means that this result says nothing about the place, which differs from false, a
        // black pixel. A result of an earlier load still answers for a place on a picture of that
        // same load.
        if (!result || result->generation != generation || result->bits->Width() != size.width() ||
            result->bits->Height() != size.height())
            return std::nullopt;
        return result->bits->White(place.pixel.x, place.pixel.y);
    };
    facts.matrixWhite = decision(held.matrix);
    facts.pixelColorWhite = decision(held.pixelColor);
    return facts;
}
