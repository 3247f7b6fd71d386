/*
 * Converts between window points, device pixels of the content and picture pixels, and works out
 * zooms, scrolls and panes by the same arithmetic. DeviceOfPoint takes off the rounded origin and
 * adds the scroll; PictureAlong then takes off the margin and applies the zoom, and DeviceSpanOf
 * goes the other way. Both branch on Reduces: otherwise the centre of a device pixel decides,
 * while a reduced picture is shared out in runs that start at FirstOfReduced. Both directions must
 * keep to one rule, or the pixel under the pointer would not match its marked square.
 */
#include "ViewGeometry.h"

#include "Zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// A window point that Qt computed from a device pixel (its device
// coordinate divided by the ratio) may come back a hair short of it.
constexpr double Tolerance = 1e-6;

// Without the tolerance a coordinate of 2.9999999, meant as 3, would fall to device pixel 2.
int Whole(double device)
{
    return static_cast<int>(std::floor(device + Tolerance));
}

// Along one axis: the picture pixel under the fractional device coordinate
// of the content device, for a picture of length pixels; may lie outside.
int PictureAlong(double device, double zoom, int margin, int length)
{
    const int pixel = Whole(device);
    if (!Reduces(zoom)) return PictureOfDevicePixel(pixel, zoom, margin);
    const int reduced = ReducedLength(length, zoom);
    const int i = pixel - margin;
    if (i < 0) return -1;
    if (i >= reduced) return length;
    const int first = FirstOfReduced(i, length, reduced), last = FirstOfReduced(i + 1, length, reduced) - 1;
    // Length 10 at zoom 0.25 is reduced to 3, with runs 0-2, 3-5 and 6-9. At 1.9 past the margin
    // the division gives 7, but device pixel 1 stands for 3-5, so the clamp answers 5.
    return std::clamp(static_cast<int>(std::floor((device - margin) / zoom)), first, last);
}

// Along one axis: the first device pixel of the content that shows picture
// pixel, and one past the last.
std::pair<int, int> DeviceSpanOf(int pixel, double zoom, int margin, int length)
{
    if (Reduces(zoom)) {
        const int reduced = ReducedLength(length, zoom);
        // The device pixel i whose span [FirstOfReduced(i), FirstOfReduced(i + 1)) holds pixel.
        const int i = static_cast<int>((static_cast<std::int64_t>(pixel + 1) * reduced - 1) / length);
        // For length 10 reduced to 3, pixel 3 gives (4 * 3 - 1) / 10 = 1 and pixel 9 gives 29 / 10
        // = 2.
        return {margin + i, margin + i + 1};
    }
    // Device pixel X shows floor((X + 0.5 - margin) / zoom).
    const auto first = [&](int p) { return static_cast<int>(std::ceil(p * zoom + margin - 0.5 - 1e-9)); };
    // At zoom 1.5 with no margin the starts are 0, 1, 3 and 4, so pixel 1 takes two device pixels
    // and pixels 0 and 2 take one. Each span ends where the next begins; the 1e-9 keeps rounding
    // noise from lifting an exact start by one.
    return {first(pixel), first(pixel + 1)};
}

} // namespace

bool Reduces(double zoom)
{
    return zoom < 1 - 1e-9;
}

int ReducedLength(int pictureLength, double zoom)
{
    // Held to at least 1, since FirstOfReduced divides by it: length 3 at zoom 0.1 rounds to 0 and
    // becomes 1.
    return std::clamp(static_cast<int>(std::lround(pictureLength * zoom)), 1, std::max(pictureLength, 1));
}

int FirstOfReduced(int i, int pictureLength, int reducedLength)
{
    // Multiplied in 64 bits, as length times i can pass the range of int.
    return static_cast<int>(static_cast<std::int64_t>(pictureLength) * i / reducedLength);
}

int PictureOfDevicePixel(int device, double zoom, int marginInDevicePixels)
{
    return static_cast<int>(std::floor((device + 0.5 - marginInDevicePixels) / zoom));
}

int ViewGeometry::MarginInDevicePixels() const
{
    return static_cast<int>(std::lround(margin * ratio));
}

RasterPlace ViewGeometry::OriginInDevicePixels() const
{
    return {static_cast<int>(std::lround(origin.x * ratio)), static_cast<int>(std::lround(origin.y * ratio))};
}

PointF ViewGeometry::DeviceOfPoint(PointF point) const
{
    const RasterPlace o = OriginInDevicePixels();
    // With origin 5 (7.5, rounded to 8), ratio 1.5 and scroll 20, point 10 becomes 15 - 8 + 20 =
    // 27; PointOfDevice undoes the same steps.
    return {point.x * ratio - o.x + scroll.x, point.y * ratio - o.y + scroll.y};
}

PointF ViewGeometry::PointOfDevice(PointF device) const
{
    const RasterPlace o = OriginInDevicePixels();
    return {(device.x - scroll.x + o.x) / ratio, (device.y - scroll.y + o.y) / ratio};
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

RasterPlace ViewGeometry::DevicePixelAt(PointF point) const
{
    const PointF device = DeviceOfPoint(point);
    return {Whole(device.x), Whole(device.y)};
}

std::optional<RasterPlace> ViewGeometry::PixelAt(PointF point, int width, int height) const
{
    const PointF device = DeviceOfPoint(point);
    const int m = MarginInDevicePixels();
    const int x = PictureAlong(device.x, zoom, m, width), y = PictureAlong(device.y, zoom, m, height);
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    return RasterPlace{x, y};
}

RectI ViewGeometry::DeviceSquareOf(RasterPlace pixel, int width, int height) const
{
    const int m = MarginInDevicePixels();
    const auto [left, right] = DeviceSpanOf(pixel.x, zoom, m, width);
    const auto [top, bottom] = DeviceSpanOf(pixel.y, zoom, m, height);
    return {left, top, right - left, bottom - top};
}

RectI ViewGeometry::ViewportSquareOf(RasterPlace pixel, int width, int height) const
{
    const RectI square = DeviceSquareOf(pixel, width, height);
    const RasterPlace o = OriginInDevicePixels();
    return {square.x - static_cast<int>(std::lround(scroll.x)) + o.x,
            square.y - static_cast<int>(std::lround(scroll.y)) + o.y, square.width, square.height};
}

std::pair<int, int> DeviceSpanOfPixel(int pixel, double zoom, int marginInDevicePixels, int length)
{
    return DeviceSpanOf(pixel, zoom, marginInDevicePixels, length);
}

int PictureLengthInDevicePixels(int pictureLength, double zoom)
{
    if (pictureLength <= 0) return 0;
    if (Reduces(zoom)) return ReducedLength(pictureLength, zoom);
    // The start of the pixel past the end is the length: 3 pixels at zoom 1.5 take 4 device
    // pixels, where rounding 4.5 would give 5.
    return DeviceSpanOf(pictureLength, zoom, 0, pictureLength).first;
}

int ContentLength(int pictureLength, double zoom, int marginInDevicePixels)
{
    return PictureLengthInDevicePixels(pictureLength, zoom) + 2 * marginInDevicePixels;
}

int RoomInDevicePixels(int points, double ratio)
{
    return static_cast<int>(std::lround(std::max(points, 0) * ratio));
}

int ScrollForCentre(double centre, double zoom, int marginInDevicePixels, int room, int content)
{
    const int range = std::max(0, content - room);
    return std::clamp(static_cast<int>(std::lround(centre * zoom + marginInDevicePixels - room / 2.0)), 0, range);
}

double CentreOfScroll(int scroll, double zoom, int marginInDevicePixels, int room)
{
    return (scroll + room / 2.0 - marginInDevicePixels) / zoom;
}

int ScrollKeepingPoint(int scroll, double pointer, double zoom, double next, int marginInDevicePixels, int room,
                       int nextContent)
{
    const double picture = (scroll + pointer - marginInDevicePixels) / zoom;
    const int range = std::max(0, nextContent - room);
    // Scroll 108, pointer 50 and margin 8 at zoom 2 point at picture 75; at zoom 4 that needs 300
    // + 8 - 50 = 258. Where the clamp takes hold, the point moves away from the pointer.
    return std::clamp(static_cast<int>(std::lround(picture * next + marginInDevicePixels - pointer)), 0, range);
}

std::vector<RectI> PaneAreas(Arrangement arrangement, int count, Extent room, int captionHeight, int gap)
{
    // The division drops the remainder: 1000 points in 3 columns with gap 10 give widths of 326 at
    // 0, 336 and 672, leaving 2 points unused.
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
    // Rounded as in MarginInDevicePixels, so that the fit allows for the margins as drawn.
    const int m = static_cast<int>(std::lround(margin * ratio));
    return FitZoom(picture.width, picture.height, RoomInDevicePixels(area.width, ratio) - 2 * m,
                   RoomInDevicePixels(area.height, ratio) - 2 * m, ratio);
}

// A count above 4 rules out each candidate, and three across is returned.
Arrangement BestFitArrangement(int count, Extent room, Extent picture, int captionHeight, int gap, int margin,
                               double ratio)
{
    constexpr Arrangement Candidates[] = {{3, 1}, {2, 2}, {1, 3}};
    Arrangement best = Candidates[0];
    double bestZoom = -1;
    for (const Arrangement candidate : Candidates) {
        if (candidate.columns * candidate.rows < count) continue;
        // The panes of an arrangement are equal in size, so measuring one is enough.
        const RectI area = PaneAreas(candidate, 1, room, captionHeight, gap).front();
        const double zoom = FitZoomFor(picture, Extent{area.width, area.height}, margin, ratio);
        // The relative tolerance keeps rounding noise from beating an earlier candidate in a tie.
        if (zoom > bestZoom * (1 + 1e-9)) {
            bestZoom = zoom;
            best = candidate;
        }
    }
    return best;
}
