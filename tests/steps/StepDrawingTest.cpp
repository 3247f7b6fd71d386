// The step view drawn by the portable code on the raster: its layout (cells
// found where they are drawn, nothing cut at the page's edge, the key line
// broken only between entries), and what a reader at the back of a room
// needs: digits measured on the rendered glyphs, and the contrast of every
// figure with what lies behind it.
#include "steps/StepDrawing.h"

#include "compare/Marks.h"
#include "compare/RasterCanvas.h"
#include "tests/halftone/HalftoneFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The 4 x 3 picture of the steps' hand-worked table, and a wider one whose
// grids hold 12 x 8 cells: grey ramps with a light band, where the
// pixel-colour command carries and borrows.
std::unique_ptr<DecisionTrace> TraceOf(int width, int height, const std::function<int(int, int)>& grey)
{
    TPicture picture;
    FillWithGreys(picture, width, height, grey);
    return std::make_unique<DecisionTrace>(*picture.Bitmap());
}

int RampGrey(int x, int y)
{
    return (y / 3) % 2 == 0 ? 240 + (x * 7 + y) % 16 : (x * 37 + y * 11) % 256;
}

StepScene SceneAt(const DecisionTrace& trace, RasterPlace at, StepArea area, double text, bool presenting = false)
{
    StepHeaderFacts facts;
    facts.at = at;
    facts.width = trace.Width();
    facts.height = trace.Height();
    facts.stepsPerSecond = 5;
    StepScene scene =
        SceneOf(StateAt(trace, at, area), facts,
                presenting ? std::vector<std::string>{"F5／Esc 結束簡報"}
                           : std::vector<std::string>{"→ 下一點", "← 上一點", "空白鍵 播放／暫停", "Esc 放開"},
                text);
    scene.presenting = presenting;
    // A presentation's header, as the window gives it: the pixel and its cause.
    if (presenting) scene.header = PlaceText(at) + "　" + CauseLine(facts.cause);
    return scene;
}

// Relative luminance and contrast ratio as WCAG defines them.
double Luminance(Rgb c)
{
    const auto channel = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

double Contrast(Rgb a, Rgb b)
{
    const double x = Luminance(a) + 0.05, y = Luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// Draws on a raster and keeps what was filled and written, so a test can
// ask what lies behind each text and how tall its digits come out.
class ProbeCanvas final : public PlotCanvas {
public:
    ProbeCanvas(TBitmap& bitmap, int width, int height)
        : raster_(bitmap, width, height)
    {
    }
    struct Filled {
        double left, top, width, height;
        Rgb color;
    };
    struct Written {
        PlotPoint at;
        std::string text;
        Rgb color;
        double pixels;
        TextAnchor anchor;
    };
    struct Stroked {
        std::vector<PlotPoint> points;
        Rgb color;
        double width;
    };
    struct Shape {
        std::vector<PlotPoint> points;
        Rgb color;
    };
    void Fill(double left, double top, double width, double height, Rgb color) override
    {
        fills.push_back({left, top, width, height, color});
        raster_.Fill(left, top, width, height, color);
    }
    void Lines(std::span<const PlotPoint> points, Rgb color, double width, LineStyle style) override
    {
        lines.push_back({{points.begin(), points.end()}, color, width});
        raster_.Lines(points, color, width, style);
    }
    void Write(PlotPoint at, const Words& words, Rgb color, TextSize size, TextAnchor anchor) override
    {
        raster_.Write(at, words, color, size, anchor);
    }
    void Picture(double left, double top, const GreyPicture& picture) override { raster_.Picture(left, top, picture); }
    void WriteSized(PlotPoint at, std::string_view utf8, Rgb color, double pixels, TextAnchor anchor) override
    {
        written.push_back({at, std::string(utf8), color, pixels, anchor});
        raster_.WriteSized(at, utf8, color, pixels, anchor);
    }
    double TextWidth(std::string_view utf8, double pixels) override { return raster_.TextWidth(utf8, pixels); }
    void Polygon(std::span<const PlotPoint> points, Rgb color) override
    {
        polygons.push_back({{points.begin(), points.end()}, color});
        raster_.Polygon(points, color);
    }

    // The colour of the last fill under point.
    Rgb GroundAt(PlotPoint point) const
    {
        for (auto f = fills.rbegin(); f != fills.rend(); ++f)
            if (point.x >= f->left && point.y >= f->top && point.x < f->left + f->width && point.y < f->top + f->height)
                return f->color;
        return RgbWhite;
    }

    std::vector<Filled> fills;
    std::vector<Written> written;
    std::vector<Stroked> lines;
    std::vector<Shape> polygons;

private:
    RasterCanvas raster_;
};

// The digits of text, drawn alone at pixels on a blank raster: the height
// of their ink in pixels (0 without digits).
int DigitHeight(const std::string& text, double pixels)
{
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) return 0;
    const int side = static_cast<int>(pixels * 4) + 8;
    TBitmap bitmap;
    RasterCanvas canvas(bitmap, side * static_cast<int>(digits.size()), side);
    canvas.WriteSized({4, side / 2.0}, digits, RgbBlack, pixels, TextAnchor::Left);
    int top = side, bottom = -1;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap, x, y).red < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < 0 ? 0 : bottom - top + 1;
}

struct Drawn {
    TBitmap bitmap;
    std::unique_ptr<ProbeCanvas> canvas;
    StepLayout layout;
};

std::unique_ptr<Drawn> Draw(const StepScene& scene, int width, int height, double scale = 1)
{
    auto drawn = std::make_unique<Drawn>();
    drawn->canvas =
        std::make_unique<ProbeCanvas>(drawn->bitmap, static_cast<int>(width * scale), static_cast<int>(height * scale));
    TBitmap measureBitmap;
    RasterCanvas measure(measureBitmap, 1, 1);
    drawn->layout = ScaledLayout(LayOutStep(measure, scene, width, height), scale);
    DrawStep(*drawn->canvas, scene, drawn->layout);
    return drawn;
}

TEST(StepDrawingTest, EveryCellIsFoundWhereItIsDrawnAndShowsItsState)
{
    const auto trace = TraceOf(40, 30, RampGrey);
    const StepScene scene = SceneAt(*trace, {9, 5}, {4, 2, 12, 8}, 11);
    const auto drawn = Draw(scene, 1000, 640);
    const StepLayout& layout = drawn->layout;
    ASSERT_GE(layout.cell, 20);
    for (int side = 0; side < 2; ++side)
        for (int y = 2; y < 10; ++y)
            for (int x = 4; x < 16; ++x) {
                const PlotPoint corner = layout.CellCorner(side, {x, y});
                EXPECT_EQ(layout.CellAt({corner.x + layout.cell / 2, corner.y + layout.cell / 2}), (RasterPlace{x, y}));
                // Inside its grid lines, a cell has its fill: white or black
                // decided, light blue grey still to come.
                const StepCell& cell = scene.state->CellAt({x, y});
                const bool white = side == 0 ? cell.matrixWhite : cell.pixelColorWhite;
                const Rgb expected = !cell.decided ? Rgb{222, 230, 238} : white ? RgbWhite : RgbBlack;
                // Away from the pixel in turn and the cells its shares
                // reach (their frames, arrows), and from the marks of the
                // wraps a cell has received (its top-left corner).
                const auto& shares = scene.state->step.matrix.shares;
                if (RasterPlace{x, y} == scene.state->step.at ||
                    std::any_of(shares.begin(), shares.end(), [&](const MatrixShare& s) {
                        return s.to == RasterPlace{x, y};
                    }))
                    continue;
                EXPECT_EQ(PixelAt(drawn->bitmap, static_cast<int>(corner.x + layout.cell) - 3,
                                  static_cast<int>(corner.y) + 3),
                          expected)
                    << side << " " << x << ", " << y;
            }
    // The two grids stand apart, both inside the page.
    EXPECT_LT(layout.grids[0].x + 12 * layout.cell, layout.grids[1].x);
    EXPECT_LE(layout.grids[1].x + 12 * layout.cell, layout.width);
}

TEST(StepDrawingTest, LinesBreakOnlyWhereTheyMay)
{
    TBitmap bitmap;
    RasterCanvas canvas(bitmap, 1, 1);
    const std::vector<std::string> entries{"▲ 進位", "▼ 借位", "Esc 放開", "A 回錨點",
                                           "Ctrl+ + - 0 格子放大、縮小、預設"};
    const double width = canvas.TextWidth("▲ 進位　▼ 借位　Esc 放開", 11) + 1;
    const std::vector<std::string> lines = BreakEntries(canvas, entries, "　", 11, width);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"▲ 進位　▼ 借位　Esc 放開", "A 回錨點", "Ctrl+ + - 0 格子放大、縮小、預設"}));
    // Text breaks after a mark of punctuation where there is one, and every
    // line fits.
    const std::string text = "TBitmap：紅 10 - 56 = -46 → 低於 0，存成 210，綠 10 → 9（借位）";
    const double narrow = canvas.TextWidth("TBitmap：紅 10 - 56 = -46", 11) + 2;
    std::string joined;
    const std::vector<std::string> broken = BreakText(canvas, text, 11, narrow);
    ASSERT_GT(broken.size(), 1u);
    for (std::size_t i = 0; i < broken.size(); ++i) {
        EXPECT_LE(canvas.TextWidth(broken[i], 11), narrow) << broken[i];
        const std::string& line = broken[i];
        if (i + 1 < broken.size()) {
            EXPECT_TRUE(line.back() == ' ' || line.ends_with("，") || line.ends_with("：")) << line;
        }
        joined += line;
    }
    EXPECT_EQ(joined, text);
}

// A presentation at 1024 x 768, and the same at twice the pixels: every text
// of the view has digits 20 device pixels tall or more, every line lies
// inside the page, and every text that carries a figure stands out from
// what is behind it by 4.5 : 1 or more.
TEST(StepDrawingTest, APresentationCanBeReadFromTheBackOfARoom)
{
    const auto trace = TraceOf(40, 30, RampGrey);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const StepScene scene = SceneAt(*trace, {9, 5}, {6, 3, 6, 4}, PresentationText(1024, 768), true);
        const auto drawn = Draw(scene, 1024, 768, scale);
        int smallest = 1000;
        std::string smallestText;
        for (const ProbeCanvas::Written& w : drawn->canvas->written) {
            const int height = DigitHeight(w.text, w.pixels);
            if (height > 0 && height < smallest) {
                smallest = height;
                smallestText = w.text;
            }
            if (height > 0) {
                EXPECT_GE(Contrast(w.color, drawn->canvas->GroundAt(w.at)), 4.5) << w.text;
            }
            EXPECT_LE(w.at.y, 768 * scale) << w.text;
        }
        EXPECT_GE(smallest, 20 * scale) << smallestText;
        std::printf("presentation at scale %.0f: smallest digits %d px (%s)\n", scale, smallest, smallestText.c_str());
        // The whole state on one screen: both grids of 6 x 4 cells, the
        // arithmetic and the four shares' lines, the key line last.
        const StepLayout& layout = drawn->layout;
        EXPECT_LE(layout.keyTop + layout.line * static_cast<double>(layout.key.size()), 768 * scale);
        EXPECT_GE(layout.cell, 2 * layout.text);
    }
}

// The window's own text at 1024 x 768, and the view's text grows with its page.
TEST(StepDrawingTest, TheViewGrowsWithItsPage)
{
    EXPECT_EQ(PageText(800, 500, 11), 11);
    EXPECT_GT(PageText(2000, 1400, 11), 20);
    const auto trace = TraceOf(40, 30, RampGrey);
    const auto small = Draw(SceneAt(*trace, {9, 5}, {4, 2, 12, 8}, PageText(1000, 600, 11)), 1000, 600);
    const auto large = Draw(SceneAt(*trace, {9, 5}, {4, 2, 12, 8}, PageText(2000, 1300, 11)), 2000, 1300);
    EXPECT_GT(large->layout.cell, 1.8 * small->layout.cell);
    int smallest = 1000;
    for (const ProbeCanvas::Written& w : small->canvas->written)
        if (const int height = DigitHeight(w.text, w.pixels); height > 0) smallest = std::min(smallest, height);
    std::printf("window at 1000 x 600: smallest digits %d px\n", smallest);
    EXPECT_GE(smallest, DigitHeight("0", 11));
}

} // namespace

namespace {

// The row of greys 10, 254, 128: pixel 0's right share carries into pixel
// 1's green byte. With pixel 1 in turn, its TBitmap cell shows the carry it
// received in its top-left corner, inside the outline that marks it (which
// lies along the cell's edge, where the other cells keep their marks).
TEST(StepDrawingTest, ThePixelInTurnShowsTheWrapsItReceived)
{
    const auto trace = TraceOf(3, 1, [](int x, int) { return std::vector{10, 254, 128}[static_cast<std::size_t>(x)]; });
    const StepScene scene = SceneAt(*trace, {1, 0}, {0, 0, 3, 1}, 20);
    ASSERT_TRUE(HasMark(scene.state->CellAt({1, 0}).received, WrapKind::Carried));
    const auto drawn = Draw(scene, 1000, 640);
    const StepLayout& layout = drawn->layout;
    const PlotPoint corner = layout.CellCorner(1, {1, 0});
    const Rgb carry = MarkOf(Mark::Carry).color;
    int inked = 0;
    for (int y = static_cast<int>(corner.y); y < static_cast<int>(corner.y + layout.cell * 0.3); ++y)
        for (int x = static_cast<int>(corner.x); x < static_cast<int>(corner.x + layout.cell * 0.3); ++x)
            inked += PixelAt(drawn->bitmap, x, y) == carry;
    // The mark shows whole: a small triangle drawn on whole pixels inks
    // about a third of its square (hidden under the outline, none).
    const double mark = std::max(5.0, layout.cell / 7.0);
    EXPECT_GE(inked, 0.25 * mark * mark) << "mark of " << mark << " pixels";
}

} // namespace

namespace {

// A rectangle in page units.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    Box Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
    bool Holds(PlotPoint p) const { return p.x > left && p.x < right && p.y > top && p.y < bottom; }
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

// Where the glyphs of a text written at a point come out: each text is
// drawn alone, in black, at its size and anchor, at the same fraction of a
// pixel, and its ink (pixels darker than a light grey) measured.
class InkBoxes {
public:
    Box Of(const ProbeCanvas::Written& w)
    {
        const double fractionX = w.at.x - std::floor(w.at.x), fractionY = w.at.y - std::floor(w.at.y);
        const double width = canvas_.TextWidth(w.text, w.pixels) + 4 * w.pixels, height = 4 * w.pixels;
        canvas_.Fill(0, 0, 2 * width + 8, height + 8, RgbWhite);
        const PlotPoint at{width + 4 + fractionX, height / 2 + 4 + fractionY};
        canvas_.WriteSized(at, w.text, RgbBlack, w.pixels, w.anchor);
        Box ink{1e9, 1e9, -1e9, -1e9};
        for (int y = 0; y < std::min(bitmap_.Height(), static_cast<int>(height + 8)); ++y)
            for (int x = 0; x < std::min(bitmap_.Width(), static_cast<int>(2 * width + 8)); ++x)
                if (PixelAt(bitmap_, x, y).red < 200) {
                    ink.left = std::min(ink.left, static_cast<double>(x));
                    ink.top = std::min(ink.top, static_cast<double>(y));
                    ink.right = std::max(ink.right, x + 1.0);
                    ink.bottom = std::max(ink.bottom, y + 1.0);
                }
        const double dx = w.at.x - at.x, dy = w.at.y - at.y;
        return {ink.left + dx, ink.top + dy, ink.right + dx, ink.bottom + dy};
    }

private:
    TBitmap bitmap_;
    RasterCanvas canvas_{bitmap_, 1600, 400};
};

Box BoxOf(const std::vector<PlotPoint>& points)
{
    Box box{1e9, 1e9, -1e9, -1e9};
    for (const PlotPoint& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// Whether the stroke from a to b, width wide, passes over box.
bool Crosses(PlotPoint a, PlotPoint b, double width, const Box& box)
{
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(length * 4));
    const Box grown = box.Grown(width / 2);
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        if (grown.Holds({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})) return true;
    }
    return false;
}

bool HasDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A picture where the pixel-colour command carries, borrows and makes a
// negative colour: near-white greys (a positive share carries the red byte
// past 255), dark ones (a negative share borrows from green) and black
// (0x000000 minus a share is a negative colour), mixed with middle greys
// that hand on large errors.
int WrappingGrey(int x, int y)
{
    constexpr int Greys[] = {0, 200, 10, 254, 128, 0, 230, 40, 250, 90, 5, 170};
    return Greys[(x * 5 + y * 7) % 12];
}

// The first pixel whose own step gives a share of kind.
std::optional<RasterPlace> FirstStepGiving(const DecisionTrace& trace, WrapKind kind)
{
    std::optional<RasterPlace> found;
    ForEachStep(trace, {0, 0}, static_cast<std::int64_t>(trace.Width()) * trace.Height(),
                [&](const DiffusionStep& step) {
                    if (found) return;
                    for (const PixelColorShare& share : step.pixelColor.shares)
                        if (share.wrap == kind && !share.outside) found = step.at;
                });
    return found;
}

// The step view as the window draws it and as a presentation shows it, at a
// carry, a borrow and a negative colour, at scales 1 and 2: no arrow (its
// shaft or its head), frame or outline passes over the ink of a text, and
// no mark (a wrap's shape, a received wrap, the anchor) overlaps one. Texts
// measured by their rendered glyphs, strokes by the lines and polygons the
// drawing hands the canvas.
TEST(StepDrawingTest, ArrowsCrossNoNumberAndMarksCoverNoLabel)
{
    const auto trace = TraceOf(24, 16, WrappingGrey);
    const Rgb gridLine{150, 160, 170};
    std::vector<Rgb> markColors{Rgb{16, 16, 16}};
    for (const Mark mark : {Mark::Carry, Mark::Borrow, Mark::Negative, Mark::Anchor})
        markColors.push_back(MarkOf(mark).color);
    InkBoxes inks;
    for (const WrapKind kind : {WrapKind::Carried, WrapKind::Borrowed, WrapKind::Negative}) {
        const std::optional<RasterPlace> at = FirstStepGiving(*trace, kind);
        ASSERT_TRUE(at) << static_cast<int>(kind);
        std::printf("a share of kind %d given at %s\n", static_cast<int>(kind), PlaceText(*at).c_str());
        struct View {
            const char* name;
            bool presenting;
            int width, height;
            StepArea area;
            double text;
        };
        for (const View& view :
             {View{"normal", false, 1000, 600, {at->x - 5, at->y - 3, 12, 8}, PageText(1000, 600, 11)},
              View{"presentation", true, 1024, 768, {at->x - 2, at->y - 1, 6, 4}, PresentationText(1024, 768)}})
            for (const double scale : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(view.name) + " at " + PlaceText(*at) + ", scale " + std::to_string(scale));
                StepScene scene = SceneAt(*trace, *at, view.area, view.text, view.presenting);
                scene.anchor = {at->x - 1, at->y};
                const auto drawn = Draw(scene, view.width, view.height, scale);
                std::vector<std::pair<Box, std::string>> texts;
                for (const ProbeCanvas::Written& w : drawn->canvas->written) {
                    texts.emplace_back(inks.Of(w), w.text);
                }
                std::size_t arrows = 0;
                int marks = 0;
                for (const ProbeCanvas::Stroked& line : drawn->canvas->lines) {
                    if (line.color == gridLine) continue;
                    arrows += line.points.size() == 2;
                    for (std::size_t i = 1; i < line.points.size(); ++i)
                        for (const auto& [box, text] : texts)
                            EXPECT_FALSE(Crosses(line.points[i - 1], line.points[i], line.width, box))
                                << "a line (" << line.points[i - 1].x << ", " << line.points[i - 1].y << ") - ("
                                << line.points[i].x << ", " << line.points[i].y << ") over " << text << " at " << box;
                }
                const auto isMark = [&](Rgb c) {
                    return std::find(markColors.begin(), markColors.end(), c) != markColors.end();
                };
                std::vector<Box> markBoxes;
                for (const ProbeCanvas::Shape& shape : drawn->canvas->polygons)
                    markBoxes.push_back(BoxOf(shape.points));
                for (const ProbeCanvas::Filled& f : drawn->canvas->fills)
                    if (isMark(f.color) && f.width < drawn->layout.cell / 2)
                        markBoxes.push_back({f.left, f.top, f.left + f.width, f.top + f.height});
                for (const Box& mark : markBoxes) {
                    ++marks;
                    for (const auto& [box, text] : texts)
                        EXPECT_FALSE(mark.Overlaps(box)) << "a mark " << mark << " over " << text << " at " << box;
                }
                // What was checked: every share's arrow on both sides (the
                // outline and the frames besides); the shapes of the wrap
                // and the anchor.
                EXPECT_EQ(arrows, 2 * scene.state->step.matrix.shares.size());
                EXPECT_GE(marks, 4);
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& t) { return HasDigit(t.second); }));
            }
    }
}

} // namespace
