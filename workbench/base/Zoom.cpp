/*
 * Steps and fits the zoom along one ascending list of device pixels per picture pixel, rebuilt at
 * each call from the device pixel ratio given. Nothing is kept between calls, so a zoom that is
 * off the list, as FitZoom can return, still moves to the nearest step in the direction asked.
 */
#include "Zoom.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double Nearly = 1e-9;
constexpr int WholeSteps[] = {2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
constexpr int Reductions[] = {32, 24, 16, 12, 8, 6, 4, 3, 2};

std::vector<double> Ladder(double devicePixelRatio)
{
    // ZoomIn takes the first larger step and ZoomOut, reading backwards, the first smaller one, so
    // the order must stay ascending. At a ratio of 1.5 the middle runs 0.75, 1.5, 2, 3.
    std::vector<double> ladder;
    for (const int divisor : Reductions) ladder.push_back(devicePixelRatio / divisor);
    ladder.push_back(devicePixelRatio);
    for (const int step : WholeSteps) {
        if (step > devicePixelRatio + Nearly) ladder.push_back(step);
    }
    return ladder;
}

} // namespace

double NaturalZoom(double devicePixelRatio)
{
    return devicePixelRatio;
}

double ZoomIn(double zoom, double devicePixelRatio)
{
    for (const double step : Ladder(devicePixelRatio)) {
        // The tolerance keeps a zoom already on a step from finding that same step again through
        // rounding.
        if (step > zoom + Nearly) return step;
    }
    return zoom;
}

double ZoomOut(double zoom, double devicePixelRatio)
{
    const std::vector<double> ladder = Ladder(devicePixelRatio);
    for (auto step = ladder.rbegin(); step != ladder.rend(); ++step) {
        if (*step < zoom - Nearly) return *step;
    }
    return zoom;
}

double FitZoom(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight, double devicePixelRatio)
{
    if (pictureWidth <= 0 || pictureHeight <= 0) return NaturalZoom(devicePixelRatio);
    // A room of no size counts as one pixel, which keeps the zoom above zero.
    const double fit = std::min(static_cast<double>(std::max(roomWidth, 1)) / pictureWidth,
                                static_cast<double>(std::max(roomHeight, 1)) / pictureHeight);
    if (fit < devicePixelRatio - Nearly) return fit;
    double best = devicePixelRatio;
    for (const double step : Ladder(devicePixelRatio)) {
        // At a ratio of 1, a picture 100 wide in a room 350 wide gives 3.5 and so step 3.
        if (step <= fit + Nearly) best = std::max(best, step);
    }
    return best;
}

int ZoomPercent(double zoom, double devicePixelRatio)
{
    return static_cast<int>(std::lround(zoom / devicePixelRatio * 100));
}
