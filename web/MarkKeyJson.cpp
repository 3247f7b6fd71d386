#include "MarkKeyJson.h"

#include "StepFactsJson.h"

#include "compare/KeyWords.h"
#include "compare/MarkKeys.h"
#include "compare/MarkShapes.h"
#include "compare/Palette.h"

#include <algorithm>

namespace {

// A line height beyond any page's text: the swatch stays small however the
// page asks.
constexpr int LargestLine = 64;

// The pixels of a side x side swatch the shape covers, '1' or '0', row by row.
std::string ShapeCells(MarkShape shape, int side)
{
    std::string cells;
    cells.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) cells += ShapeCovers(shape, side, x, y) ? '1' : '0';
    return cells;
}

} // namespace

std::string DifferenceKeyJson(int lineHeight)
{
    // The swatch as the window's key sizes it: two pixels under a line, and
    // never so small that its shape is lost.
    const int side = std::max(std::clamp(lineHeight, 0, LargestLine) - 2, ShapeMinimumSize);
    std::string entries = "[";
    for (const KeyEntry& entry : DifferenceKeyLines()) {
        if (entries.size() > 1) entries += ',';
        entries += "{\"color\":" + CssColor(entry.color) + ",\"shape_ink\":" + CssColor(ShapeInk(entry.color)) +
            ",\"words\":" + JsonText(entry.words) + ",\"shape\":\"" + ShapeCells(entry.shape, side) + "\"}";
    }
    return "{\"title\":" + JsonText(key_words::DifferenceTitle) +
        ",\"reduced\":" + JsonText(key_words::DifferenceReduced) + ",\"ink\":" + CssColor(LegendInk) +
        ",\"swatch\":" + std::to_string(side) + ",\"entries\":" + entries + "]}";
}
