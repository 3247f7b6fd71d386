/*
 * Converts positions between window points, device pixels of the scrolled content and picture
 * pixels, and lays out panes, zooms and scroll positions from the same measures. Points become
 * device pixels by the ratio plus the scroll offset; device pixels become picture pixels by taking
 * off the margin and dividing by the zoom. The margin is scaled by the ratio but not by the zoom,
 * so it keeps its size on screen while the picture grows. The free functions take lengths already
 * in device pixels unless a ratio is passed with them.
 */
#include "ViewGeometry.h"

#include "Zoom.h"

#include <algorithm>
#include <cmath>

int ViewGeometry::MarginInDevicePixels() const
{
    return static_cast<int>(std::lround(margin * ratio));
}

PointF ViewGeometry::DeviceOfPoint(PointF point) const
{
    return {(point.x - origin.x) * ratio + scroll.x, (point.y - origin.y) * ratio + scroll.y};
}

PointF ViewGeometry::PointOfDevice(PointF device) const
{
    return {(device.x - scroll.x) / ratio + origin.x, (device.y - scroll.y) / ratio + origin.y};
}

PointF ViewGeometry::PictureOfDevice(PointF device) const
{
    const int m = MarginInDevicePixels();
    return {(device.x - m) / zoom, (device.y - m) / zoom};
}

PointF ViewGeometry::DeviceOfPicture(PointF picture) const
{
    const int m = MarginInDevicePixels();
    return {picture.x * zoom + m, picture.y * zoom + m};
}

std::optional<PixelPlace> ViewGeometry::PixelAt(PointF point, int width, int height) const
{
    const PointF picture = PictureOfPoint(point);
    // Floor, not truncation: a point just left of the picture at -0.3 becomes -1 and is refused,
    // where a cast alone would make it pixel 0.
    const double x = std::floor(picture.x), y = std::floor(picture.y);
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    return PixelPlace{static_cast<int>(x), static_cast<int>(y)};
}

int ContentLength(int pictureLength, double zoom, int marginInDevicePixels)
{
    return static_cast<int>(std::lround(pictureLength * zoom)) + 2 * marginInDevicePixels;
}

int RoomInDevicePixels(int points, double ratio)
{
    return static_cast<int>(std::lround(std::max(points, 0) * ratio));
}

int ScrollForCentre(double centre, double zoom, int marginInDevicePixels, int room, int content)
{
    const int range = std::max(0, content - room);
    // Centre 50 at zoom 2 with margin 8 in a room of 100 gives 100 + 8 - 50 = 58. Content smaller
    // than the room has range 0, so it stays at scroll 0.
    return std::clamp(static_cast<int>(std::lround(centre * zoom + marginInDevicePixels - room / 2.0)), 0, range);
}

double CentreOfScroll(int scroll, double zoom, int marginInDevicePixels, int room)
{
    return (scroll + room / 2.0 - marginInDevicePixels) / zoom;
}

int ScrollKeepingPoint(int scroll, double pointer, double zoom, double next, int marginInDevicePixels, int room,
                       int nextContent)
{
    // The picture position under the pointer is found at the old zoom and put back under it at the
    // next one: scroll 0, pointer 58, margin 8, zoom 1 is picture 50, and at zoom 2 the scroll
    // becomes 100 + 8 - 58 = 50. At the content's ends the clamp wins and the point shifts.
    const double picture = (scroll + pointer - marginInDevicePixels) / zoom;
    const int range = std::max(0, nextContent - room);
    return std::clamp(static_cast<int>(std::lround(picture * next + marginInDevicePixels - pointer)), 0, range);
}

std::vector<RectI> PaneAreas(Arrangement arrangement, int count, Extent room, int captionHeight, int gap)
{
    // Integer division makes the panes equal and leaves the remainder unused at the far edge: 1001
    // across three columns with gap 8 gives 328 each and 1 left over. A caption's height comes off
    // the top of each cell.
    const int width = (room.width - (arrangement.columns - 1) * gap) / arrangement.columns;
    const int height = (room.height - (arrangement.rows - 1) * gap) / arrangement.rows;
    std::vector<RectI> areas;
    for (int i = 0; i < count; ++i) {
        const int column = i % arrangement.columns, row = i / arrangement.columns;
        areas.push_back(RectI{column * (width + gap), row * (height + gap) + captionHeight, std::max(width, 0),
                              std::max(height - captionHeight, 0)});
    }
    return areas;
}

double FitZoomFor(Extent picture, Extent area, int margin, double ratio)
{
    const int m = static_cast<int>(std::lround(margin * ratio));
    return FitZoom(picture.width, picture.height, RoomInDevicePixels(area.width, ratio) - 2 * m,
                   RoomInDevicePixels(area.height, ratio) - 2 * m, ratio);
}

Arrangement BestFitArrangement(int count, Extent room, Extent picture, int captionHeight, int gap, int margin,
                               double ratio)
{
    constexpr Arrangement Candidates[] = {{3, 1}, {2, 2}, {1, 3}};
    Arrangement best = Candidates[0];
    double bestZoom = -1;
    for (const Arrangement candidate : Candidates) {
        // Each candidate holds three or four panes, so a count above four skips them all and the
        // first is returned.
        if (candidate.columns * candidate.rows < count) continue;
        const RectI area = PaneAreas(candidate, 1, room, captionHeight, gap).front();
        const double zoom = FitZoomFor(picture, Extent{area.width, area.height}, margin, ratio);
        // The small factor keeps rounding noise from deciding a tie, so of equal zooms the earlier
        // candidate stays. Starting at -1 lets a first zoom of 0 win.
        if (zoom > bestZoom * (1 + 1e-9)) {
            bestZoom = zoom;
            best = candidate;
        }
    }
    return best;
}
