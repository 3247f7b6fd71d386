/*
 * Fits a rectangle into an available area one axis at a time, then takes the frame off to get the
 * inside.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace {

// One axis: start and length of the window within the available span.
std::pair<int, int> PlaceAlong(int start, int length, int availableStart, int availableLength)
{
    const int fitted = std::min(length, availableLength);
    // On a span of 0 to 1920, a window of 800 starting at 1500 moves back to 1120; one of 2500 is
    // cut to 1920 and starts at 0.
    const int latest = availableStart + availableLength - fitted;
    return {std::clamp(start, availableStart, latest), fitted};
}

RectI Inside(RectI outer, FrameMargins frame)
{
    // A frame larger than the window still leaves an inside of 1 by 1.
    return {outer.x + frame.left, outer.y + frame.top, std::max(outer.width - frame.left - frame.right, 1),
            std::max(outer.height - frame.top - frame.bottom, 1)};
}

} // namespace

WindowPlace PlaceWindow(RectI wanted, FrameMargins frame, RectI available)
{
    RectI outer = wanted;
    if (available.width > 0 && available.height > 0 && !available.Contains(wanted)) {
        const auto [x, width] = PlaceAlong(wanted.x, wanted.width, available.x, available.width);
        const auto [y, height] = PlaceAlong(wanted.y, wanted.height, available.y, available.height);
        outer = {x, y, width, height};
    }
    return {outer, Inside(outer, frame)};
}
