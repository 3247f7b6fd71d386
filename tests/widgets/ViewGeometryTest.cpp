// The picture area's conversions between window points, device pixels and
// picture pixels, at device pixel ratios 1, 1.5 and 2; where the panes go;
// where the window opens.
#include "workbench/pictures/DisplayImage.h"
#include "workbench/base/ViewGeometry.h"
#include "workbench/frame/WindowPlacement.h"
#include "workbench/base/Zoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Ratios[] = {1, 1.5, 2};
constexpr int Margin = 8;

struct Placed {
    double zoomSteps; // on the zoom ladder from natural size: + in, - out
    PointF scroll;
    PointF origin;
};

double ZoomAfter(double ratio, int steps)
{
    double zoom = NaturalZoom(ratio);
    for (int i = 0; i < std::abs(steps); ++i) zoom = steps > 0 ? ZoomIn(zoom, ratio) : ZoomOut(zoom, ratio);
    return zoom;
}

const Placed Placements[] = {
    {0, {0, 0}, {0, 0}},  {0, {37, 211}, {0, 22}},   {3, {500, 17}, {300, 22}},
    {-2, {0, 5}, {6, 0}}, {5, {1234, 987}, {0, 22}}, {-4, {3, 0}, {606, 250}},
};

ViewGeometry GeometryFor(double ratio, const Placed& placed)
{
    ViewGeometry geometry;
    geometry.zoom = ZoomAfter(ratio, static_cast<int>(placed.zoomSteps));
    geometry.ratio = ratio;
    geometry.margin = Margin;
    geometry.scroll = placed.scroll;
    geometry.origin = placed.origin;
    return geometry;
}

TEST(ViewGeometryTest, ConversionsGoBothWays)
{
    for (const double ratio : Ratios) {
        for (const Placed& placed : Placements) {
            const ViewGeometry geometry = GeometryFor(ratio, placed);
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", zoom " << geometry.zoom);
            for (const PointF point : {PointF{0, 0}, PointF{17.25, 3}, PointF{640, 480.5}}) {
                const PointF back = geometry.PointOfDevice(geometry.DeviceOfPoint(point));
                EXPECT_NEAR(back.x, point.x, 1e-9);
                EXPECT_NEAR(back.y, point.y, 1e-9);
                const PointF again = geometry.PointOfPicture(geometry.PictureOfPoint(point));
                EXPECT_NEAR(again.x, point.x, 1e-9);
                EXPECT_NEAR(again.y, point.y, 1e-9);
            }
        }
    }
}

TEST(ViewGeometryTest, ThePixelUnderAPointIsTheOneDrawnThere)
{
    // Every device pixel of a pixel's square names that pixel, wherever
    // inside the device pixel the point lies (Qt gives fractional points
    // at ratios above 1); the squares of neighbours meet without a gap.
    // Reduced, a device pixel stands for several picture pixels: each point
    // of it names one whose square is that device pixel.
    constexpr int Width = 1000, Height = 1500;
    for (const double ratio : Ratios) {
        for (const Placed& placed : Placements) {
            const ViewGeometry geometry = GeometryFor(ratio, placed);
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", zoom " << geometry.zoom);
            const int m = geometry.MarginInDevicePixels();
            EXPECT_EQ(m, std::lround(Margin * ratio));
            for (const RasterPlace pixel : {RasterPlace{0, 0}, RasterPlace{5, 9}, RasterPlace{999, 3},
                                            RasterPlace{2, 1499}, RasterPlace{371, 640}}) {
                const RectI square = geometry.DeviceSquareOf(pixel, Width, Height);
                ASSERT_GE(square.width, 1);
                ASSERT_GE(square.height, 1);
                if (!Reduces(geometry.zoom)) {
                    EXPECT_LE(std::abs(square.width - geometry.zoom), 1);
                    EXPECT_EQ(geometry.DeviceSquareOf({pixel.x + 1, pixel.y}, Width, Height).x,
                              square.x + square.width);
                } else {
                    EXPECT_EQ(square.width, 1);
                }
                for (int X = square.x; X < square.x + square.width; ++X) {
                    for (int Y = square.y; Y < square.y + square.height; ++Y) {
                        for (const double within : {0.0, 0.25, 0.999}) {
                            const PointF point = geometry.PointOfDevice(PointF{X + within, Y + within});
                            EXPECT_EQ(geometry.DevicePixelAt(point), (RasterPlace{X, Y}));
                            const auto named = geometry.PixelAt(point, Width, Height);
                            ASSERT_TRUE(named.has_value()) << X << ", " << Y;
                            if (Reduces(geometry.zoom))
                                EXPECT_EQ(geometry.DeviceSquareOf(*named, Width, Height), square);
                            else
                                EXPECT_EQ(*named, pixel) << "device pixel " << X << ", " << Y;
                        }
                    }
                }
            }
            // The last device pixel of the picture names its last pixel, the next none.
            const int right = m + PictureLengthInDevicePixels(Width, geometry.zoom);
            const auto last = geometry.PixelAt(geometry.PointOfDevice(PointF{right - 0.5, m + 0.5}), Width, Height);
            ASSERT_TRUE(last.has_value());
            if (Reduces(geometry.zoom))
                EXPECT_EQ(geometry.DeviceSquareOf(*last, Width, Height).x, right - 1);
            else
                EXPECT_EQ(last->x, Width - 1);
            EXPECT_EQ(geometry.DeviceSquareOf({Width - 1, 0}, Width, Height).x +
                          geometry.DeviceSquareOf({Width - 1, 0}, Width, Height).width,
                      right);
            EXPECT_EQ(geometry.PixelAt(geometry.PointOfDevice(PointF{right + 0.5, m + 0.5}), Width, Height),
                      std::nullopt);
            // The margin's corner is no pixel.
            EXPECT_EQ(geometry.PixelAt(geometry.PointOfDevice(PointF{m - 0.5, m - 0.5}), 10, 10), std::nullopt);
        }
    }
}

// What DisplayImage draws on each device pixel is the pixel the geometry
// names there: a picture whose every pixel has a colour of its own, drawn at
// natural size and the steps above it.
TEST(ViewGeometryTest, TheDrawnPixelIsTheNamedOne)
{
    constexpr int Width = 37, Height = 23;
    TBitmap picture;
    picture.SetSize(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            std::uint8_t* p = picture.ScanLine(y) + 3 * x;
            p[0] = 7;
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x);
        }
    const DisplayImage display(picture);
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (int steps = 0; steps <= 3; ++steps) {
            ViewGeometry geometry;
            geometry.ratio = ratio;
            geometry.zoom = ZoomAfter(ratio, steps);
            geometry.margin = Margin;
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", zoom " << geometry.zoom);
            const int m = geometry.MarginInDevicePixels();
            const int across = ContentLength(Width, geometry.zoom, m), down = ContentLength(Height, geometry.zoom, m);
            const QImage drawn = display.Render(QRect(0, 0, across, down), geometry.zoom, m, 0xFF808080);
            for (int Y = 0; Y < down; ++Y) {
                for (int X = 0; X < across; ++X) {
                    const auto named =
                        geometry.PixelAt(geometry.PointOfDevice(PointF{X + 0.0, Y + 0.0}), Width, Height);
                    const QRgb color = drawn.pixel(X, Y);
                    if (!named) {
                        ASSERT_EQ(color, 0xFF808080u) << X << ", " << Y;
                        continue;
                    }
                    ASSERT_EQ(color, qRgb(named->x, named->y, 7)) << X << ", " << Y;
                    const RectI square = geometry.DeviceSquareOf(*named, Width, Height);
                    ASSERT_TRUE(X >= square.x && X < square.x + square.width && Y >= square.y &&
                                Y < square.y + square.height);
                }
            }
        }
    }
}

TEST(ViewGeometryTest, TheCentreIsKeptAcrossZoomSteps)
{
    constexpr int Picture = 4000, RoomPoints = 500;
    for (const double ratio : Ratios) {
        const int room = RoomInDevicePixels(RoomPoints, ratio);
        const int m = static_cast<int>(std::lround(Margin * ratio));
        for (const double centre : {1234.5, 100.0, 3900.0}) {
            for (int steps = -3; steps <= 6; ++steps) {
                const double zoom = ZoomAfter(ratio, steps);
                const int content = ContentLength(Picture, zoom, m);
                if (content <= room) continue;
                const int scroll = ScrollForCentre(centre, zoom, m, room, content);
                const bool held = scroll == 0 || scroll == content - room;
                if (held) continue; // the centre lies too near an edge to be in the middle
                EXPECT_NEAR(CentreOfScroll(scroll, zoom, m, room), centre, 0.5 / zoom + 1e-9)
                    << "ratio " << ratio << ", zoom " << zoom << ", centre " << centre;
            }
        }
        // A picture that fits keeps its margin.
        EXPECT_EQ(ScrollForCentre(50, ratio, m, room, ContentLength(100, ratio, m)), 0);
    }
}

TEST(ViewGeometryTest, WheelZoomKeepsThePixelUnderThePointer)
{
    for (const double ratio : Ratios) {
        const int m = static_cast<int>(std::lround(Margin * ratio));
        const int room = RoomInDevicePixels(600, ratio);
        for (const int picture : {300, 1024, 4096}) {
            for (int steps = -3; steps <= 5; ++steps) {
                const double zoom = ZoomAfter(ratio, steps);
                for (const bool in : {true, false}) {
                    const double next = in ? ZoomIn(zoom, ratio) : ZoomOut(zoom, ratio);
                    const int content = ContentLength(picture, zoom, m), nextContent = ContentLength(picture, next, m);
                    for (const double towards : {0.0, 1 / 3.0, 0.99}) {
                        // The pointer over the middle of a pixel.
                        const int scroll = ScrollForCentre(picture / 3.0, zoom, m, room, content);
                        const double pixel = std::floor((scroll + towards * room - m) / zoom);
                        const double before = pixel + 0.5;
                        const double pointer = before * zoom + m - scroll;
                        if (before < 0 || before >= picture) continue; // not over the picture
                        const int after = ScrollKeepingPoint(scroll, pointer, zoom, next, m, room, nextContent);
                        SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", " << zoom << " -> " << next
                                                        << ", picture " << picture << ", pointer " << pointer);
                        if (nextContent <= room) {
                            EXPECT_EQ(after, 0) << "a picture that fits keeps its margin";
                            continue;
                        }
                        const double kept = (before * next + m - pointer);
                        if (kept < 0 || kept > nextContent - room) {
                            // The kept place lies beyond an end: the picture's edge stays at its margin.
                            EXPECT_TRUE(after == 0 || after == nextContent - room);
                            continue;
                        }
                        const double underPointer = (after + pointer - m) / next;
                        // The scroll is a whole device pixel: the point stays within half of one.
                        EXPECT_NEAR(underPointer, before, 0.5 / next + 1e-9);
                        // Where that half cannot cross an edge, the pixel itself stays.
                        const double slack = 0.5 / next + 1e-9;
                        if (std::floor(before - slack) == pixel && std::floor(before + slack) == pixel) {
                            EXPECT_EQ(std::floor(underPointer), pixel);
                        }
                    }
                }
            }
        }
    }
}

TEST(ViewGeometryTest, PanesAreLaidOutSoThatTheyFitLargest)
{
    struct ArrangementCase {
        Extent room, picture;
        Arrangement best;
    };
    for (const double ratio : Ratios) {
        for (const ArrangementCase& c :
             {ArrangementCase{{1600, 500}, {400, 400}, {3, 1}}, ArrangementCase{{500, 1600}, {400, 400}, {1, 3}},
              ArrangementCase{{847, 562}, {4096, 4096}, {3, 1}}, ArrangementCase{{1200, 600}, {4096, 4096}, {3, 1}},
              ArrangementCase{{847, 562}, {1024, 256}, {1, 3}}}) {
            SCOPED_TRACE(testing::Message()
                         << "ratio " << ratio << ", room " << c.room.width << " x " << c.room.height);
            const Arrangement best = BestFitArrangement(3, c.room, c.picture, 22, 6, Margin, ratio);
            EXPECT_EQ(best, c.best);
            // No other arrangement fits the pictures larger.
            const RectI chosen = PaneAreas(best, 3, c.room, 22, 6).front();
            const double zoom = FitZoomFor(c.picture, Extent{chosen.width, chosen.height}, Margin, ratio);
            for (const Arrangement other : {Arrangement{3, 1}, Arrangement{2, 2}, Arrangement{1, 3}}) {
                const RectI area = PaneAreas(other, 3, c.room, 22, 6).front();
                EXPECT_LE(FitZoomFor(c.picture, Extent{area.width, area.height}, Margin, ratio), zoom);
            }
            // The panes lie inside the room, side by side without overlap.
            const std::vector<RectI> areas = PaneAreas(best, 3, c.room, 22, 6);
            ASSERT_EQ(areas.size(), 3u);
            for (const RectI& area : areas) EXPECT_TRUE((RectI{0, 0, c.room.width, c.room.height}.Contains(area)));
        }
    }
}

// Fit leaves the specified margin of 8 window points around the picture:
// 8 x ratio device pixels, which at a ratio above 1 is more than 8. The
// cases sit where a margin taken as 8 device pixels would fit a step more.
TEST(ViewGeometryTest, FitKeepsTheMarginInWindowPoints)
{
    struct FitCase {
        double ratio;
        Extent picture, area;
        double zoom;
    };
    for (const FitCase& c : {
             FitCase{1, {100, 50}, {616, 400}, 6},      // 600 / 100 device pixels: 6 fits exactly
             FitCase{1, {100, 50}, {615, 400}, 4},      // one point less: the step below
             FitCase{2, {100, 50}, {310, 400}, 4},      // (620 - 32) / 100 = 5.88; with 16: 6.04
             FitCase{1.5, {100, 100}, {214, 214}, 2},   // (321 - 24) / 100 = 2.97; with 16: 3.05
             FitCase{2, {1000, 1000}, {416, 416}, 0.8}, // (832 - 32) / 1000, exact below natural size
         }) {
        EXPECT_DOUBLE_EQ(FitZoomFor(c.picture, c.area, Margin, c.ratio), c.zoom)
            << "ratio " << c.ratio << ", " << c.picture.width << " x " << c.picture.height << " in " << c.area.width
            << " x " << c.area.height;
    }
}

TEST(WindowPlacementTest, TheFramedWindowKeepsItsPlaceWhereItFitsAndMovesBeforeItShrinks)
{
    // The outer rectangle is the form's (148, 117, 863 x 671) and the status
    // bar's 33 points; the frames are openbox's (1, 20, 1, 5) at scale 1 and,
    // in window points, at scale 2, and none (no window manager).
    constexpr RectI Wanted{148, 117, 863, 704};
    constexpr FrameMargins Openbox{1, 20, 1, 5}, OpenboxAtTwo{1, 10, 1, 3}, None{};
    struct PlacementCase {
        const char* screen;
        RectI available;
        FrameMargins frame;
        RectI placed, client;
    };
    for (const PlacementCase& c : {
             PlacementCase{"1920 x 1080", {0, 0, 1920, 1080}, Openbox, Wanted, {149, 137, 861, 679}}, // kept
             PlacementCase{"1024 x 768", {0, 0, 1024, 768}, Openbox, {148, 64, 863, 704}, {149, 84, 861, 679}},
             PlacementCase{"1024 x 768, no frame", {0, 0, 1024, 768}, None, {148, 64, 863, 704}, {148, 64, 863, 704}},
             PlacementCase{
                 "2400 x 1600 at scale 2", {0, 0, 1200, 800}, OpenboxAtTwo, {148, 96, 863, 704}, {149, 106, 861, 691}},
             PlacementCase{"1024 x 740", {0, 0, 1024, 740}, Openbox, {148, 36, 863, 704}, {149, 56, 861, 679}},
             PlacementCase{"960 x 600", {0, 0, 960, 600}, Openbox, {97, 0, 863, 600}, {98, 20, 861, 575}},
             PlacementCase{"800 x 600", {0, 0, 800, 600}, Openbox, {0, 0, 800, 600}, {1, 20, 798, 575}},
             PlacementCase{"a panel at the top", {0, 30, 1024, 738}, Openbox, {148, 64, 863, 704}, {149, 84, 861, 679}},
             PlacementCase{"a second screen on the left",
                           {-1280, 0, 1280, 1024},
                           Openbox,
                           {-1143, 117, 863, 704},
                           {-1142, 137, 861, 679}},
         }) {
        SCOPED_TRACE(c.screen);
        RectI wanted = Wanted;
        if (c.available.x < 0) wanted.x = -1280 + 137;
        const WindowPlace place = PlaceWindow(wanted, c.frame, c.available);
        EXPECT_EQ(place.frame, c.placed);
        EXPECT_EQ(place.client, c.client);
        EXPECT_TRUE(c.available.Contains(place.frame)) << "the frame lies inside the available area";
        EXPECT_TRUE(place.frame.Contains(place.client));
    }
}

} // namespace
