// Where the picture area's window points, device pixels and picture pixels
// meet, as one value: the zoom (device pixels per picture pixel), the device
// pixel ratio (device pixels per window point), the margin around a picture
// (window points, as the specified view places its picture at (8, 8)), the
// scroll (device pixels of content scrolled past) and where a pane's picture
// area begins in the window. Plain C++, so that every conversion can be
// checked at any device pixel ratio without a screen.
#pragma once

#include "halftone/RasterOrder.h"

#include <optional>
#include <utility>
#include <vector>

struct PointF {
    double x = 0, y = 0;
};

struct Extent {
    int width = 0, height = 0;
    bool operator==(const Extent&) const = default;
};

struct RectI {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectI&) const = default;
    bool Contains(const RectI& inner) const
    {
        return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width &&
            inner.y + inner.height <= y + height;
    }
};

struct ViewGeometry {
    double zoom = 1;
    double ratio = 1;
    int margin = 8;
    PointF scroll; // the scroll bars' values
    PointF origin; // the pane's picture area, window points from the viewport's corner

    // The margin as drawn: a whole number of device pixels.
    int MarginInDevicePixels() const;
    // Where the pane's picture area starts, in whole device pixels of the
    // viewport: the content is drawn from there.
    RasterPlace OriginInDevicePixels() const;

    // Window point <-> device pixel of the content (margins and zoomed
    // picture), both fractional: a window point of Qt's on a screen of
    // ratio 1.5 or 2 lies inside a device pixel, not on a whole point.
    PointF DeviceOfPoint(PointF point) const;
    PointF PointOfDevice(PointF device) const;
    // Device pixel of the content <-> picture coordinates (pixel (x, y) covers
    // [x, x + 1) x [y, y + 1)).
    PointF PictureOfDevice(PointF device) const;
    PointF DeviceOfPicture(PointF picture) const;
    PointF PictureOfPoint(PointF point) const { return PictureOfDevice(DeviceOfPoint(point)); }
    PointF PointOfPicture(PointF picture) const { return PointOfDevice(DeviceOfPicture(picture)); }

    // The device pixel of the content that holds point.
    RasterPlace DevicePixelAt(PointF point) const;

    // The pixel of a width x height picture under point, if any: the one
    // drawn on the device pixel that holds the point (see DisplayImage's
    // Render). Below natural size a device pixel stands for several picture
    // pixels; the point's place inside it picks one of them.
    std::optional<RasterPlace> PixelAt(PointF point, int width, int height) const;

    // The device pixels of the content that show pixel of a width x height
    // picture: a square of the zoom's size, or the one device pixel that
    // holds it when the picture is reduced.
    RectI DeviceSquareOf(RasterPlace pixel, int width, int height) const;
    // The same in device pixels of the viewport.
    RectI ViewportSquareOf(RasterPlace pixel, int width, int height) const;
};

// Whether zoom draws a picture reduced (fewer device pixels than picture
// pixels), area-averaged, rather than each pixel as a square.
bool Reduces(double zoom);
// The reduced picture's length for a picture length at zoom.
int ReducedLength(int pictureLength, double zoom);
// Of a picture length shown reduced to reducedLength device pixels, the
// first picture pixel that device pixel i stands for (i = reducedLength:
// one past the last).
int FirstOfReduced(int i, int pictureLength, int reducedLength);
// Along one axis at a zoom that does not reduce: the picture pixel that the
// device pixel of the content at device shows (its centre decides).
int PictureOfDevicePixel(int device, double zoom, int marginInDevicePixels);
// The device pixels a picture length takes at zoom: the reduced length, or
// as many device pixels as have their centre on the picture.
int PictureLengthInDevicePixels(int pictureLength, double zoom);
// Along one axis: the first device pixel of the content that shows picture
// pixel of a picture of length pixels, and one past the last.
std::pair<int, int> DeviceSpanOfPixel(int pixel, double zoom, int marginInDevicePixels, int length);

// Along one axis, in device pixels: the content's length (the zoomed picture
// and a margin either side) and the room it is shown in.
int ContentLength(int pictureLength, double zoom, int marginInDevicePixels);
int RoomInDevicePixels(int points, double ratio);

// The scroll that shows picture coordinate centre in the middle of room, held
// to the scroll range (0 when the content fits: the picture keeps its margin).
int ScrollForCentre(double centre, double zoom, int marginInDevicePixels, int room, int content);
// The picture coordinate in the middle of room at scroll.
double CentreOfScroll(int scroll, double zoom, int marginInDevicePixels, int room);
// The scroll after a step from zoom to next that keeps the picture point at
// pointer (device pixels from the room's start) under it, held to the new
// scroll range.
int ScrollKeepingPoint(int scroll, double pointer, double zoom, double next, int marginInDevicePixels, int room,
                       int nextContent);

// Panes laid out as a grid of columns x rows.
struct Arrangement {
    int columns = 1, rows = 1;
    bool operator==(const Arrangement&) const = default;
};

// The panes' picture areas in room (window points), each pane with a caption
// band of captionHeight above its picture and gap points between panes.
std::vector<RectI> PaneAreas(Arrangement arrangement, int count, Extent room, int captionHeight, int gap);

// Of three across, two over one and three down (as fit for count panes), the
// one in which a picture of the given size fits at the largest zoom, with its
// margins; the first listed wins a tie.
Arrangement BestFitArrangement(int count, Extent room, Extent picture, int captionHeight, int gap, int margin,
                               double ratio);

// The largest zoom at which picture fits in area (window points) with its
// margin, on the zoom ladder (see Zoom.h).
double FitZoomFor(Extent picture, Extent area, int margin, double ratio);
