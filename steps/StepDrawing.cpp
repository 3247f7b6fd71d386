#include "StepDrawing.h"

#include "compare/Marks.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Black and white for decided cells, a light blue grey for those still to
// come; the kept value of a decided cell smaller, in a grey that still has
// 4.5 : 1 or more against its cell; the pixel in turn outlined in black and
// yellow, which stand out on either.
constexpr Rgb PendingFill{222, 230, 238};
constexpr Rgb GridLine{150, 160, 170};
constexpr Rgb DarkInk{16, 16, 16};
constexpr Rgb KeptOnWhite{100, 100, 100}; // 5.9 : 1 on white
constexpr Rgb KeptOnBlack{150, 150, 150}; // 7.2 : 1 on black
// The marks' colours are the table's (compare/Marks.h).
constexpr Rgb ShareInk = MarkOf(Mark::Share).color;
// What a share changed, written in the receiving cell: dark enough for
// 4.5 : 1 on a cell still to come (the arrows take the table's grey).
constexpr Rgb ChangeInk{0, 60, 160};
constexpr Rgb OutlineDark = MarkOf(Mark::PixelInTurn).color;
constexpr Rgb OutlineLight = MarkOf(Mark::PixelInTurn).halo.value_or(RgbWhite);
constexpr Rgb AnchorFill = MarkOf(Mark::Anchor).color;
// The bytes of a packed colour: blue, green, red.
constexpr std::array<Rgb, 3> ByteInks{Rgb{90, 90, 90}, Rgb{0, 110, 35}, Rgb{180, 20, 20}};

const char* const MatrixCaption = "Matrix（處理正確）：灰階加上收到的誤差";
const char* const PixelColorCaption = "TBitmap（處理錯誤）：紅色位元組；包裝色 藍 綠 紅";
const char* const WidestColor = "→BDBD0D";

Rgb MarkColor(WrapKind kind)
{
    const std::optional<Mark> mark = MarkOfWrap(kind);
    return mark ? MarkOf(*mark).color : Rgb{128, 128, 128};
}

PlotPoint Offset(ShareDirection direction)
{
    switch (direction) {
    case ShareDirection::Right: return {1, 0};
    case ShareDirection::LowerLeft: return {-1, 1};
    case ShareDirection::Below: return {0, 1};
    case ShareDirection::LowerRight: return {1, 1};
    }
    return {};
}

PlotPoint Along(PlotPoint from, PlotPoint direction, double distance)
{
    return {from.x + direction.x * distance, from.y + direction.y * distance};
}

// The bytes of one UTF-8 character starting at text[i].
std::size_t CharacterLength(const std::string& text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - i);
}

// A line may break after these.
bool BreaksAfter(const std::string& character)
{
    static const std::array<const char*, 8> marks{" ", "，", "；", "：", "　", "、", "）", "｜"};
    return std::any_of(marks.begin(), marks.end(), [&](const char* mark) { return character == mark; });
}

void Rectangle(PlotCanvas& canvas, double left, double top, double size, Rgb color, double width)
{
    const std::array<PlotPoint, 5> corners{
        {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}, {left, top}}};
    canvas.Lines(corners, color, width, LineStyle::Solid);
}

// A wrap's shape from the table of marks, so that the kinds differ without
// their colours (a triangle up for a borrow, down for a carry, a block for a
// negative colour); dark round its edge.
void WrapShape(PlotCanvas& canvas, double left, double top, double size, WrapKind kind)
{
    const std::optional<Mark> mark = MarkOfWrap(kind);
    if (!mark) return;
    const double right = left + size, bottom = top + size, middle = left + size / 2;
    const Rgb color = MarkColor(kind);
    const MarkShape shape = MarkOf(*mark).shape;
    if (shape != MarkShape::Up && shape != MarkShape::Down) {
        const double inset = std::max(1.0, size / 8);
        canvas.Fill(left, top, size, size, DarkInk);
        canvas.Fill(left + inset, top + inset, size - 2 * inset, size - 2 * inset, color);
        return;
    }
    const bool up = shape == MarkShape::Up;
    const auto triangle = [&](double inset) {
        return up ? std::array<PlotPoint, 3>{{{middle, top + inset},
                                              {right - inset, bottom - inset / 2},
                                              {left + inset, bottom - inset / 2}}}
                  : std::array<PlotPoint, 3>{
                        {{left + inset, top + inset / 2}, {right - inset, top + inset / 2}, {middle, bottom - inset}}};
    };
    canvas.Polygon(triangle(0), DarkInk);
    canvas.Polygon(triangle(std::max(1.0, size / 8)), color);
}

void Arrow(PlotCanvas& canvas, PlotPoint from, PlotPoint to, bool dashed, Rgb ink, double width, double head)
{
    const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    if (length <= 0) return;
    const PlotPoint unit{dx / length, dy / length}, side{-unit.y, unit.x};
    const PlotPoint base = Along(to, unit, -head);
    const std::array<PlotPoint, 2> shaft{{from, base}};
    canvas.Lines(shaft, ink, width, dashed ? LineStyle::Dashed : LineStyle::Solid);
    const std::array<PlotPoint, 3> tip{{to, Along(base, side, head / 2), Along(base, side, -head / 2)}};
    canvas.Polygon(tip, ink);
}

// A label on a white ground, centred at centre.
void Label(PlotCanvas& canvas, PlotPoint centre, const std::string& text, double pixels)
{
    const double width = canvas.TextWidth(text, pixels) + pixels / 2, height = pixels * 1.4;
    canvas.Fill(centre.x - width / 2, centre.y - height / 2, width, height, RgbWhite);
    canvas.WriteSized(centre, text, DarkInk, pixels, TextAnchor::Centre);
}

std::string ByteText(TColor color, int i)
{
    static const char* const digits = "0123456789ABCDEF";
    const unsigned byte = (static_cast<std::uint32_t>(color) >> (16 - 8 * i)) & 0xFFu;
    return {digits[byte >> 4], digits[byte & 15]};
}

// A packed colour's bytes, each in its ink, centred at centre, after prefix.
void ColorBytes(PlotCanvas& canvas, PlotPoint centre, const std::string& prefix, TColor color, double pixels)
{
    std::array<std::string, 3> bytes;
    double width = canvas.TextWidth(prefix, pixels);
    for (int i = 0; i < 3; ++i) {
        bytes[static_cast<std::size_t>(i)] = ByteText(color, i);
        width += canvas.TextWidth(bytes[static_cast<std::size_t>(i)], pixels);
    }
    double x = centre.x - width / 2;
    if (!prefix.empty()) {
        canvas.WriteSized({x, centre.y}, prefix, DarkInk, pixels, TextAnchor::Left);
        x += canvas.TextWidth(prefix, pixels);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        canvas.WriteSized({x, centre.y}, bytes[i], ByteInks[i], pixels, TextAnchor::Left);
        x += canvas.TextWidth(bytes[i], pixels);
    }
}

// A cell's value, and its smaller lines: never smaller than the page's text.
double CellNumberText(double cell, double text)
{
    return std::max(text, cell * 0.3);
}

double CellSmallText(double cell, double text)
{
    return std::max(text, std::min(cell * 0.2, CellNumberText(cell, text)));
}

// What the pixel in turn's share does to a cell it reaches.
struct Receiving {
    int change = 0;   // to the value as stored
    TColor after = 0; // the packed colour after it (TBitmap)
    WrapKind wrap = WrapKind::None;
};

// A rectangle of the page: where a cell's words lie, where a mark lies.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// The pixel in turn's outline: a dark line and a light one along its edge,
// thin enough in a small cell to leave its value clear.
double OutlineWidth(const StepLayout& layout)
{
    return std::max(3.0, std::min(layout.text / 3, layout.cell / 12));
}

// The marks in a cell's corners, in the cell's own units from its top-left
// corner: the wraps it has received (top left, inset from its edge), the
// shape of a wrapped share it receives now (bottom right, inside its
// frame), the anchor's disc (bottom left).
double ReceivedMarkSize(double cell)
{
    return std::max(5.0, cell / 7.0);
}

double WrapFrameWidth(const StepLayout& layout)
{
    return std::max(3.0, layout.text / 4);
}

// The shape of a wrapped share in its receiving cell: 8 units or a 4.5th of
// the cell, or smaller (to 6 units) where that leaves the change's line
// room beside it in a small cell; where even 6 leaves none, whole, and the
// lines stand above it.
double WrapMarkSize(PlotCanvas& canvas, const StepLayout& layout, int change)
{
    const double whole = std::max(8.0, layout.cell / 4.5), frame = WrapFrameWidth(layout);
    const double line = canvas.TextWidth(ChangeText(change), CellSmallText(layout.cell, layout.text));
    const double beside = layout.cell - 2 * frame - 2 - line;
    return beside >= 6 ? std::min(beside, whole) : whole;
}

double AnchorRadius(double cell)
{
    return std::max(4.0, cell / 8.0);
}

int ReceivedKinds(WrapMarks received)
{
    int kinds = 0;
    for (const WrapKind kind : {WrapKind::Carried, WrapKind::Borrowed, WrapKind::Negative})
        kinds += HasMark(received, kind) ? 1 : 0;
    return kinds;
}

Box ReceivedMarksBox(double cell, WrapMarks received, double inset)
{
    const double mark = ReceivedMarkSize(cell);
    const int kinds = ReceivedKinds(received);
    if (kinds == 0) return {};
    return {inset, inset, inset + kinds * (mark + 1), inset + mark};
}

Box WrapMarkBox(PlotCanvas& canvas, const StepLayout& layout, int change)
{
    const double mark = WrapMarkSize(canvas, layout, change), frame = WrapFrameWidth(layout);
    const double right = layout.cell - frame;
    return {right - mark, right - mark, right, right};
}

Box AnchorBox(double cell)
{
    const double d = AnchorRadius(cell);
    return {1.5, cell - 2 * d - 4.5, 2 * d + 4.5, cell - 1.5};
}

// The wraps a cell has received so far, small in its top-left corner, inset
// from its edge (the pixel in turn's outline lies along it).
void DrawReceivedWraps(PlotCanvas& canvas, PlotPoint corner, double size, WrapMarks received, double inset)
{
    if (!received) return;
    const double mark = ReceivedMarkSize(size);
    double x = corner.x + inset;
    for (const WrapKind kind : {WrapKind::Carried, WrapKind::Borrowed, WrapKind::Negative}) {
        if (!HasMark(received, kind)) continue;
        WrapShape(canvas, x, corner.y + inset, mark, kind);
        x += mark + 1;
    }
}

// Where a cell's lines of words lie on the page, for the arrows to keep
// clear of.
using LineBoxes = std::vector<Box>;

// Draws a cell with its words between the marks in its corners; gives where
// its lines lie (none where it has no words).
LineBoxes DrawCell(PlotCanvas& canvas, const StepScene& scene, const StepLayout& layout, int side, RasterPlace p,
                   const Receiving* receiving)
{
    const StepCell& cell = scene.state->CellAt(p);
    const PlotPoint corner = layout.CellCorner(side, p);
    const double size = layout.cell;
    const bool white = side == 0 ? cell.matrixWhite : cell.pixelColorWhite;
    canvas.Fill(corner.x, corner.y, size, size, cell.decided ? (white ? RgbWhite : RgbBlack) : PendingFill);
    const double text = layout.text;
    if (size < text * 1.6) return {};
    LineBoxes boxes;
    const double number = CellNumberText(size, text);
    const double small = CellSmallText(size, text);
    const int value = side == 0 ? cell.matrixValue : static_cast<int>(cell.color & 0xFF);
    struct Line {
        enum Kind { Value, Color, After, Change } kind;
        double pixels;
    };
    std::vector<Line> lines;
    const bool colorFits = side == 1 && !cell.decided && layout.colorsFit;
    if (side == 1 && receiving && colorFits) {
        lines = {{Line::Color, small}, {Line::After, small}};
    } else {
        lines.push_back({Line::Value, cell.decided ? std::max(text, number * 0.8) : number});
        if (colorFits) lines.push_back({Line::Color, small});
    }
    if (receiving) lines.push_back({Line::Change, small});
    const auto widthOf = [&](const Line& line) {
        switch (line.kind) {
        case Line::Value: return canvas.TextWidth(std::to_string(value), line.pixels);
        case Line::Color: return canvas.TextWidth("BDBD0D", line.pixels);
        case Line::After: return canvas.TextWidth(WidestColor, line.pixels);
        case Line::Change: return canvas.TextWidth(ChangeText(receiving->change), line.pixels);
        }
        return 0.0;
    };
    // The words keep clear of the marks in the cell's corners: a line beside
    // a mark moves aside where the cell is wide enough, else the lines stand
    // below (above) it. Beside the marks at the top lies the first line
    // (any of them, as lines give way), at the bottom the last, which stays.
    const bool inTurn = p == scene.state->step.at;
    const bool framed = side == 1 && receiving && receiving->wrap != WrapKind::None;
    const double edge = inTurn ? OutlineWidth(layout) + 1 : framed ? WrapFrameWidth(layout) + 1 : 2;
    double widest = 0;
    for (const Line& line : lines) widest = std::max(widest, widthOf(line));
    const auto reaches = [&](const Box& mark) {
        return !mark.Empty() && (size - widest) / 2 < mark.right && (size + widest) / 2 > mark.left;
    };
    const Box topLeft = side == 1 ? ReceivedMarksBox(size, cell.received, edge) : Box{};
    const Box bottomRight = framed ? WrapMarkBox(canvas, layout, receiving->change) : Box{};
    const Box bottomLeft = p == scene.anchor ? AnchorBox(size) : Box{};
    const double last = widthOf(lines.back());
    const bool rightOfTop = widest <= size - edge - topLeft.right - 1;
    const bool bothBelow = reaches(bottomLeft) && reaches(bottomRight);
    const bool leftOfBottom = !bothBelow && last <= bottomRight.left - 1 - edge;
    const bool rightOfBottom = !bothBelow && last <= size - edge - bottomLeft.right - 1;
    double top = edge, bottom = size - edge;
    if (reaches(topLeft) && !rightOfTop) top = topLeft.bottom + 1;
    if (reaches(bottomRight) && !leftOfBottom) bottom = std::min(bottom, bottomRight.top - 1);
    if (reaches(bottomLeft) && !rightOfBottom) bottom = std::min(bottom, bottomLeft.top - 1);
    // Lines that do not fit the room give way, the packed colour first.
    const auto height = [&] {
        double sum = 0;
        for (const Line& line : lines) sum += line.pixels * 1.25;
        return sum;
    };
    if (height() > bottom - top) {
        std::erase_if(lines, [](const Line& line) { return line.kind == Line::Color || line.kind == Line::After; });
        if (std::none_of(lines.begin(), lines.end(), [](const Line& line) { return line.kind == Line::Value; }))
            lines.insert(lines.begin(), {Line::Value, number});
    }
    while (lines.size() > 1 && height() > bottom - top) lines.erase(lines.begin());
    const double room = (bottom - top) / static_cast<double>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Digits stand within 0.41 of the character height of the line's middle.
        const double half = widthOf(lines[i]) / 2, rise = lines[i].pixels * 0.42;
        const double middle = top + room * (static_cast<double>(i) + 0.5);
        // Across: centred, unless beside a mark it would reach.
        const auto beside = [&](const Box& mark) {
            return !mark.Empty() && middle - rise < mark.bottom && middle + rise > mark.top &&
                size / 2 - half < mark.right && size / 2 + half > mark.left;
        };
        double across = size / 2;
        for (const Box& mark : {topLeft, bottomLeft})
            if (beside(mark)) across = std::max(across, mark.right + 1 + half);
        if (beside(bottomRight)) across = bottomRight.left - 1 - half;
        const PlotPoint centre{corner.x + across, corner.y + middle};
        boxes.push_back({centre.x - half, centre.y - rise, centre.x + half, centre.y + rise});
        switch (lines[i].kind) {
        case Line::Value:
            canvas.WriteSized(centre, std::to_string(value),
                              cell.decided ? (white ? KeptOnWhite : KeptOnBlack) : DarkInk, lines[i].pixels,
                              TextAnchor::Centre);
            break;
        case Line::Color: ColorBytes(canvas, centre, "", cell.color, lines[i].pixels); break;
        case Line::After: ColorBytes(canvas, centre, "→", receiving->after, lines[i].pixels); break;
        case Line::Change:
            canvas.WriteSized(centre, ChangeText(receiving->change), ChangeInk, lines[i].pixels, TextAnchor::Centre);
            break;
        }
    }
    if (side == 1 && !inTurn) DrawReceivedWraps(canvas, corner, size, cell.received, 2);
    return boxes;
}

// The lines of words of the cells the arrows run between.
using CellWords = std::vector<std::pair<RasterPlace, LineBoxes>>;

LineBoxes WordsOf(const CellWords& words, RasterPlace p)
{
    const auto found = std::find_if(words.begin(), words.end(), [&](const auto& entry) { return entry.first == p; });
    return found != words.end() ? found->second : LineBoxes{};
}

// Whether point lies within clear of a line of words.
bool OnWords(const LineBoxes& boxes, PlotPoint point, double clear)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
        return point.x > b.left - clear && point.x < b.right + clear && point.y > b.top - clear &&
            point.y < b.bottom + clear;
    });
}

void DrawShares(PlotCanvas& canvas, const StepScene& scene, const StepLayout& layout, int side, const CellWords& words)
{
    const DiffusionStep& step = scene.state->step;
    const double cell = layout.cell;
    const PlotPoint corner = layout.CellCorner(side, step.at);
    const PlotPoint centre{corner.x + cell / 2, corner.y + cell / 2};
    const double width = std::max(2.0, layout.text / 6);
    const LineBoxes own = WordsOf(words, step.at);
    for (std::size_t i = 0; i < step.matrix.shares.size(); ++i) {
        const MatrixShare& toCell = step.matrix.shares[i];
        const WrapKind wrap = side == 1 ? step.pixelColor.shares[i].wrap : WrapKind::None;
        const PlotPoint direction = Offset(toCell.direction);
        const PlotPoint target = Along(centre, direction, cell);
        const Rgb ink = wrap != WrapKind::None ? MarkColor(wrap) : ShareInk;
        const double stroke = wrap != WrapKind::None ? width * 1.5 : width;
        // Short, in the gap between the two cells' words, never over them.
        const double labelWidth = canvas.TextWidth("圖外", layout.text) + layout.text / 2;
        const LineBoxes theirs = toCell.outside ? LineBoxes{{target.x - labelWidth / 2, target.y - layout.text * 0.7,
                                                             target.x + labelWidth / 2, target.y + layout.text * 0.7}}
                                                : WordsOf(words, toCell.to);
        // From a third of the way to two thirds, shortened at either end
        // while it runs over the words there; moved a little aside where
        // that leaves it longer (between two lines of the receiving cell).
        const double length = std::hypot(direction.x, direction.y);
        const double clear = stroke / 2 + 2, pace = 0.5 / length;
        const PlotPoint across{-direction.y / length, direction.x / length};
        double from = 0, to = 0;
        PlotPoint start = centre;
        for (const double aside : {0.0, 1.0, -1.0, 2.0, -2.0, 3.0, -3.0, 4.0, -4.0}) {
            const PlotPoint moved = Along(centre, across, aside * cell / 24);
            double first = cell * 0.34, last = cell * 0.66;
            while (first < last && OnWords(own, Along(moved, direction, first), clear)) first += pace;
            while (last > first && OnWords(theirs, Along(moved, direction, last), clear)) last -= pace;
            if (last - first > to - from + pace) {
                from = first;
                to = last;
                start = moved;
            }
        }
        const double head = std::min(std::max(layout.text * 0.5, width * 3), (to - from) * length);
        if ((to - from) * length >= 4)
            Arrow(canvas, Along(start, direction, from), Along(start, direction, to), toCell.outside, ink, stroke,
                  head);
        if (toCell.outside) {
            // Beyond the picture's edge: the share is lost.
            Label(canvas, target, "圖外", layout.text);
            continue;
        }
        if (wrap == WrapKind::None) continue;
        // The receiving cell: the wrap's colour round it and its shape.
        const double frame = WrapFrameWidth(layout);
        const PlotPoint targetCorner{target.x - cell / 2, target.y - cell / 2};
        Rectangle(canvas, targetCorner.x + frame / 2, targetCorner.y + frame / 2, cell - frame, ink, frame);
        const PixelColorShare& toColor = step.pixelColor.shares[i];
        const Box mark = WrapMarkBox(canvas, layout, toColor.after - toColor.before);
        WrapShape(canvas, targetCorner.x + mark.left, targetCorner.y + mark.top, mark.right - mark.left, wrap);
    }
}

void DrawSide(PlotCanvas& canvas, const StepScene& scene, const StepLayout& layout, int side)
{
    const StepState& state = *scene.state;
    const StepArea area = layout.area;
    std::vector<std::pair<RasterPlace, Receiving>> receiving;
    for (std::size_t i = 0; i < state.step.matrix.shares.size(); ++i) {
        const MatrixShare& toCell = state.step.matrix.shares[i];
        const PixelColorShare& toColor = state.step.pixelColor.shares[i];
        if (toCell.outside || !area.Contains(toCell.to)) continue;
        receiving.emplace_back(toCell.to,
                               side == 0 ? Receiving{toCell.after - toCell.before, 0, WrapKind::None}
                                         : Receiving{toColor.after - toColor.before, toColor.after, toColor.wrap});
    }
    CellWords words;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            const auto found = std::find_if(receiving.begin(), receiving.end(), [&](const auto& r) {
                return r.first == RasterPlace{x, y};
            });
            LineBoxes lines =
                DrawCell(canvas, scene, layout, side, {x, y}, found != receiving.end() ? &found->second : nullptr);
            if (!lines.empty()) words.emplace_back(RasterPlace{x, y}, std::move(lines));
        }
    const PlotPoint grid = layout.grids[static_cast<std::size_t>(side)];
    const double right = grid.x + area.width * layout.cell, bottom = grid.y + area.height * layout.cell;
    for (int i = 0; i <= area.width; ++i) {
        const std::array<PlotPoint, 2> line{{{grid.x + i * layout.cell, grid.y}, {grid.x + i * layout.cell, bottom}}};
        canvas.Lines(line, GridLine, 1, LineStyle::Solid);
    }
    for (int i = 0; i <= area.height; ++i) {
        const std::array<PlotPoint, 2> line{{{grid.x, grid.y + i * layout.cell}, {right, grid.y + i * layout.cell}}};
        canvas.Lines(line, GridLine, 1, LineStyle::Solid);
    }
    // The anchor: a small disc in its bottom-left corner, dark round its edge.
    if (area.Contains(scene.anchor)) {
        const PlotPoint a = layout.CellCorner(side, scene.anchor);
        const double d = AnchorRadius(layout.cell);
        const PlotPoint c{a.x + d + 3, a.y + layout.cell - d - 3};
        const auto disc = [&](double r) {
            std::array<PlotPoint, 16> points{};
            for (std::size_t i = 0; i < points.size(); ++i) {
                const double angle = 2 * 3.14159265358979 * static_cast<double>(i) / 16;
                points[i] = {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
            }
            return points;
        };
        canvas.Polygon(disc(d + 1.5), DarkInk);
        canvas.Polygon(disc(d), AnchorFill);
    }
    // The pixel in turn: a dark line and a light one, so that one stands
    // out from either cell.
    const PlotPoint current = layout.CellCorner(side, state.step.at);
    const double outline = OutlineWidth(layout);
    Rectangle(canvas, current.x + outline / 2, current.y + outline / 2, layout.cell - outline, OutlineDark, outline);
    Rectangle(canvas, current.x + outline / 2, current.y + outline / 2, layout.cell - outline, OutlineLight,
              outline / 2);
    // Its own received wraps, which the outline would hide, inside it.
    if (side == 1 && layout.cell >= layout.text * 1.6 && area.Contains(state.step.at))
        DrawReceivedWraps(canvas, current, layout.cell, state.CellAt(state.step.at).received, outline + 1);
    DrawShares(canvas, scene, layout, side, words);
}

void WriteLines(PlotCanvas& canvas, const std::vector<std::string>& lines, double left, double top,
                const StepLayout& layout, Rgb ink)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.WriteSized({left, top + layout.line * (static_cast<double>(i) + 0.5)}, lines[i], ink, layout.text,
                          TextAnchor::Left);
}

} // namespace

std::vector<Rgb> StepDrawingColors()
{
    std::vector<Rgb> colors{RgbWhite, PendingFill, GridLine, DarkInk,     KeptOnWhite,  KeptOnBlack,
                            ShareInk, ChangeInk,   RgbBlack, OutlineDark, OutlineLight, AnchorFill};
    colors.insert(colors.end(), ByteInks.begin(), ByteInks.end());
    for (const WrapKind kind : {WrapKind::Carried, WrapKind::Borrowed, WrapKind::Negative})
        colors.push_back(MarkColor(kind));
    return colors;
}

StepScene SceneOf(const StepState& state, const StepHeaderFacts& facts, std::vector<std::string> keyWords, double text)
{
    StepScene scene;
    scene.state = state;
    scene.anchor = facts.anchor;
    scene.header = HeaderLine(facts);
    scene.keyWords = std::move(keyWords);
    scene.text = text;
    return scene;
}

double PageText(double width, double height, double windowText)
{
    return std::max(windowText, std::min(width / 90, height / 52));
}

double PresentationText(double width, double height)
{
    // Digits stand about 0.73 of the character height: 28 units give 20.
    return std::max(11.0, std::min(width / 36, height / 27));
}

PlotPoint StepLayout::CellCorner(int side, RasterPlace p) const
{
    const PlotPoint grid = grids[static_cast<std::size_t>(side)];
    return {grid.x + (p.x - area.left) * cell, grid.y + (p.y - area.top) * cell};
}

std::optional<RasterPlace> StepLayout::CellAt(PlotPoint point) const
{
    for (const PlotPoint& grid : grids) {
        const double x = (point.x - grid.x) / cell, y = (point.y - grid.y) / cell;
        if (cell <= 0 || x < 0 || y < 0 || x >= area.width || y >= area.height) continue;
        return RasterPlace{area.left + static_cast<int>(x), area.top + static_cast<int>(y)};
    }
    return std::nullopt;
}

std::vector<std::string> BreakText(PlotCanvas& canvas, const std::string& text, double pixels, double width)
{
    std::vector<std::string> lines;
    std::map<std::string, double> widths;
    std::string line;
    double used = 0;
    std::size_t lastBreak = std::string::npos; // in line, after a break mark
    double usedAtBreak = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::string character = text.substr(i, CharacterLength(text, i));
        i += character.size();
        if (character == "\n") {
            lines.push_back(line);
            line.clear();
            used = 0;
            lastBreak = std::string::npos;
            continue;
        }
        auto [found, fresh] = widths.try_emplace(character, 0.0);
        if (fresh) found->second = canvas.TextWidth(character, pixels);
        if (!line.empty() && used + found->second > width) {
            if (lastBreak != std::string::npos && lastBreak > 0) {
                lines.push_back(line.substr(0, lastBreak));
                line.erase(0, lastBreak);
                used -= usedAtBreak;
            } else {
                lines.push_back(line);
                line.clear();
                used = 0;
            }
            lastBreak = std::string::npos;
        }
        line += character;
        used += found->second;
        if (BreaksAfter(character)) {
            lastBreak = line.size();
            usedAtBreak = used;
        }
    }
    lines.push_back(line);
    return lines;
}

std::vector<std::string> BreakEntries(PlotCanvas& canvas, const std::vector<std::string>& entries,
                                      const std::string& gap, double pixels, double width)
{
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& entry : entries) {
        const std::string longer = line.empty() ? entry : line + gap + entry;
        if (!line.empty() && canvas.TextWidth(longer, pixels) > width) {
            lines.push_back(line);
            line = entry;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

StepLayout LayOutStep(PlotCanvas& canvas, const StepScene& scene, double width, double height)
{
    StepLayout layout;
    layout.width = width;
    layout.height = height;
    layout.text = scene.text;
    layout.line = std::ceil(scene.text * (scene.presenting ? 1.25 : 1.4));
    layout.margin = std::ceil(scene.text * 0.7);
    const double inner = std::max(1.0, width - 2 * layout.margin), gap = scene.text * 1.5;
    const double pause = std::ceil(scene.text * (scene.presenting ? 0.2 : 0.4));
    if (!scene.state) {
        layout.words = BreakText(canvas, scene.why, scene.text, inner);
        layout.wordsTop = (height - layout.line * static_cast<double>(layout.words.size())) / 2;
        return layout;
    }
    const StepState& state = *scene.state;
    layout.area = state.area;
    const double half = (inner - gap) / 2;
    layout.header = BreakText(canvas, scene.header, scene.text, inner);
    const auto left = BreakText(canvas, scene.presenting ? "Matrix（處理正確）" : MatrixCaption, scene.text, half);
    const auto right =
        BreakText(canvas, scene.presenting ? "TBitmap（處理錯誤）" : PixelColorCaption, scene.text, half);
    layout.captions = left;
    layout.captions.resize(std::max(left.size(), right.size()));
    layout.captions.insert(layout.captions.end(), right.begin(), right.end());
    layout.captions.resize(2 * std::max(left.size(), right.size()));
    const auto add = [&](std::vector<std::string>& to, const std::string& text) {
        for (std::string& line : BreakText(canvas, text, scene.text, inner)) to.push_back(std::move(line));
    };
    for (std::size_t i = 0; i < state.step.matrix.shares.size(); ++i) {
        if (scene.presenting) {
            add(layout.shares, ShareSummary(state.step, i));
            continue;
        }
        add(layout.shares, "Matrix " + MatrixShareArithmetic(state.step, i));
        add(layout.shares, "TBitmap " + PixelColorShareArithmetic(state.step, i));
    }
    for (const std::string& line : BreakText(canvas, MatrixArithmetic(state), scene.text, inner))
        layout.words.push_back(line);
    for (const std::string& line : BreakText(canvas, PixelColorArithmetic(state), scene.text, inner))
        layout.words.push_back(line);
    std::vector<std::string> entries = MarkKeyEntries();
    entries.insert(entries.end(), scene.keyWords.begin(), scene.keyWords.end());
    layout.key = BreakEntries(canvas, entries, "　", scene.text, inner);

    const auto lines = [&](const std::vector<std::string>& v) { return layout.line * static_cast<double>(v.size()); };
    const double captionLines = lines(layout.captions) / 2;
    const double fixed = lines(layout.header) + captionLines + lines(layout.shares) + lines(layout.words) +
        lines(layout.key) + 4 * pause;
    const double room = height - 2 * layout.margin - fixed;
    const int columns = std::max(state.area.width, 1), rows = std::max(state.area.height, 1);
    // Half a cell around each grid, for the arrows of shares that leave the picture.
    layout.cell = std::max(6.0, std::floor(std::min(half / (columns + 1), room / (rows + 1))));
    layout.headerTop = layout.margin;
    layout.captionsTop = layout.headerTop + lines(layout.header) + pause;
    const double gridTop = std::round(layout.captionsTop + captionLines + layout.cell / 2);
    for (std::size_t side = 0; side < 2; ++side)
        layout.grids[side] = {
            std::round(layout.margin + static_cast<double>(side) * (half + gap) + (half - columns * layout.cell) / 2),
            gridTop};
    layout.colorsFit = canvas.TextWidth(WidestColor, CellSmallText(layout.cell, layout.text)) < layout.cell - 6;
    layout.sharesTop = gridTop + (rows + 0.5) * layout.cell + pause;
    layout.wordsTop = layout.sharesTop + lines(layout.shares) + pause;
    layout.keyTop = layout.wordsTop + lines(layout.words) + pause;
    return layout;
}

StepLayout ScaledLayout(StepLayout layout, double factor)
{
    for (double* length : {&layout.width, &layout.height, &layout.text, &layout.line, &layout.margin, &layout.cell,
                           &layout.headerTop, &layout.captionsTop, &layout.sharesTop, &layout.wordsTop, &layout.keyTop})
        *length *= factor;
    for (PlotPoint& grid : layout.grids) grid = {grid.x * factor, grid.y * factor};
    return layout;
}

void DrawStep(PlotCanvas& canvas, const StepScene& scene, const StepLayout& layout)
{
    canvas.Fill(0, 0, layout.width, layout.height, RgbWhite);
    if (!scene.state) {
        for (std::size_t i = 0; i < layout.words.size(); ++i)
            canvas.WriteSized({layout.width / 2, layout.wordsTop + layout.line * (static_cast<double>(i) + 0.5)},
                              layout.words[i], DarkInk, layout.text, TextAnchor::Centre);
        return;
    }
    WriteLines(canvas, layout.header, layout.margin, layout.headerTop, layout, DarkInk);
    const std::size_t captionLines = layout.captions.size() / 2;
    const double half = (layout.width - 2 * layout.margin - layout.text * 1.5) / 2;
    for (std::size_t side = 0; side < 2; ++side)
        for (std::size_t i = 0; i < captionLines; ++i)
            canvas.WriteSized({layout.margin + static_cast<double>(side) * (half + layout.text * 1.5) + half / 2,
                               layout.captionsTop + layout.line * (static_cast<double>(i) + 0.5)},
                              layout.captions[side * captionLines + i], DarkInk, layout.text, TextAnchor::Centre);
    for (int side = 0; side < 2; ++side) DrawSide(canvas, scene, layout, side);
    WriteLines(canvas, layout.shares, layout.margin, layout.sharesTop, layout, DarkInk);
    WriteLines(canvas, layout.words, layout.margin, layout.wordsTop, layout, DarkInk);
    WriteLines(canvas, layout.key, layout.margin, layout.keyTop, layout, DarkInk);
}
