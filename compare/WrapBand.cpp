/*
 * Measures at which greys the pixel-colour command wraps, and marks those greys on a plot. Each
 * level of a FlatPatchWraps that passes OnWrapBand gets a filled column; neighbouring levels are
 * then gathered into stretches, which get a word where there is room. The canvas and the place's
 * functions supply all coordinates, so the same code serves different plots.
 */
#include "WrapBand.h"

#include "Palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A stretch of grey levels on the band, with what its levels received.
struct Stretch {
    int first = 0, last = 0;
    // Sums over the stretch's levels, not averages; only their ratio is used.
    double borrowed = 0, carried = 0;
};

std::vector<Stretch> WrapStretches(const FlatPatchWraps& wraps)
{
    std::vector<Stretch> stretches;
    for (int g = 0; g < 256; ++g) {
        if (!OnWrapBand(wraps, g)) continue;
        // Closes gaps of up to three levels: after level 10, level 14 still joins the stretch and
        // 15 opens a new one.
        if (stretches.empty() || g - stretches.back().last > 4) stretches.push_back({g, g});
        Stretch& stretch = stretches.back();
        stretch.last = g;
        stretch.borrowed += wraps.borrowed[static_cast<std::size_t>(g)];
        stretch.carried += wraps.carried[static_cast<std::size_t>(g)];
    }
    return stretches;
}

const char* StretchWords(const Stretch& stretch)
{
    // One kind names the stretch only when it is more than twice the other: 0.5 against 0.2 does,
    // 0.3 against 0.2 gets both words.
    if (stretch.borrowed > 2 * stretch.carried) return "借位";
    if (stretch.carried > 2 * stretch.borrowed) return "進位";
    return "借位＋進位";
}

} // namespace

FlatPatchWraps MeasureFlatPatchWraps(WrapObserver observe)
{
    FlatPatchWraps wraps;
    TBitmap patch;
    patch.SetSize(WrapBandPatchSide, WrapBandPatchSide);
    const double pixels = static_cast<double>(WrapBandPatchSide) * WrapBandPatchSide;
    for (int g = 0; g < 256; ++g) {
        for (int y = 0; y < WrapBandPatchSide; ++y)
            std::memset(patch.Row24Bit(y), g, 3 * static_cast<std::size_t>(WrapBandPatchSide));
        const WrapObservation observed = observe(patch, nullptr);
        wraps.borrowed[static_cast<std::size_t>(g)] = static_cast<double>(observed.pixelsBorrowed) / pixels;
        wraps.carried[static_cast<std::size_t>(g)] = static_cast<double>(observed.pixelsCarried) / pixels;
    }
    return wraps;
}

bool OnWrapBand(const FlatPatchWraps& wraps, int grey)
{
    const auto i = static_cast<std::size_t>(grey);
    // Of the 4096 pixels in a patch, 41 are enough. A pixel that received both kinds counts in
    // both shares.
    return wraps.borrowed[i] + wraps.carried[i] >= PlotWrapBandShare;
}

void DrawWrapBand(PlotCanvas& canvas, const FlatPatchWraps& wraps, const WrapBandPlace& place)
{
    for (int g = 0; g < 256; ++g)
        if (OnWrapBand(wraps, g))
            canvas.Fill(place.x(g), place.top, std::max(place.x(g + 1) - place.x(g), 1.0), place.height,
                        PlotWrapBandColor);
    const double left = place.x(0), right = place.x(256);
    double written = -1e9; // where the words last written end
    for (const Stretch& stretch : WrapStretches(wraps)) {
        // Levels 10 to 14 are named, 10 to 13 are not.
        if (stretch.last - stretch.first < 4) continue;
        const std::string words = StretchWords(stretch);
        const double width = canvas.TextWidth(words, place.textPixels);
        const double centre = (place.x(stretch.first) + place.x(stretch.last + 1)) / 2;
        const double from = std::clamp(centre - width / 2, left + place.inset, right - place.inset - width);
        // On a narrow plot two stretches' words may not both fit: the
        // first keeps its place, the band alone shows the second.
        if (from < written + place.textPixels / 2) continue;
        // The line's middle, a line's height (1.2 characters) from the edge.
        const double half = 0.6 * place.textPixels;
        const double y = place.wordsAtTop(stretch.first, stretch.last) ? place.top + place.inset + half
                                                                       : place.top + place.height - place.inset - half;
        if (place.taken && place.taken(from, y - half, from + width, y + half)) continue;
        // Moves on only for words really written, so a stretch left unnamed does not keep the next
        // one from its place.
        written = from + width;
        canvas.WriteSized({from, y}, words, LegendInk, place.textPixels, TextAnchor::Left);
    }
}
