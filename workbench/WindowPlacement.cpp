/*
 * Fits a wanted window rectangle into the available screen area, treating the horizontal and
 * vertical axes separately by the same rule.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace {

// One axis: start and length of the window within the available span.
std::pair<int, int> PlaceAlong(int start, int length, int availableStart, int availableLength)
{
    // Shortening first keeps the latest start from falling before the available start, which clamp
    // requires. Start 900, length 300 in 0 to 1000 moves to 700.
    const int fitted = std::min(length, availableLength);
    const int latest = availableStart + availableLength - fitted;
    return {std::clamp(start, availableStart, latest), fitted};
}

} // namespace

RectI PlaceWindow(RectI wanted, RectI available)
{
    if (available.width <= 0 || available.height <= 0 || available.Contains(wanted)) return wanted;
    const auto [x, width] = PlaceAlong(wanted.x, wanted.width, available.x, available.width);
    const auto [y, height] = PlaceAlong(wanted.y, wanted.height, available.y, available.height);
    return {x, y, width, height};
}
