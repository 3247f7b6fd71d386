/*
 * Draws a one-page comparison of two halftone commands' noise, with an untruncated diffusion as
 * reference, onto a PlotCanvas. DrawSpectrumPage picks one of two constant layouts and calls the
 * section drawers in a fixed order; later strokes cover earlier ones, so the order decides what
 * stays visible. The facts passed in may still lack spectra, curve or wrap band, and the drawers
 * then leave their frames, ticks and placeholders standing without data. PlotArea turns values
 * into page positions, and CurveSourceAt inverts that mapping on the same layout, so a click finds
 * the value drawn there. Nothing is kept between calls.
 */
#include "SpectrumPage.h"

#include "FontFiles.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr Rgb Ink = LegendInk;
constexpr Rgb Faint{120, 120, 120};
constexpr Rgb Grid{228, 228, 228};
constexpr double Margin = 10;
constexpr double LineStep = 18;

// Row of the pictures: the two pieces one above the other, then the two
// periodograms and their scale.
constexpr double PicturesTop = 112;
constexpr double CaptionGap = 10; // from a caption's middle to its picture
// The periodograms are drawn one unit per frequency, 256 wide: 160 + 256 leaves 16 units before
// the second at 432, and 432 + 256 leaves 16 before the scale at 704. Moving one means moving the
// others.
constexpr double PeriodogramLefts[] = {160, 432};
constexpr double ScaleLeft = 704, ScaleWidth = 14;
// Row of the plots.
constexpr double PlotsTop = 420;

// The ends must differ, as PlotArea divides by high - low.
struct Range {
    double low, high;
};

// A plot's data area and the values at its edges.
struct PlotArea {
    // In page units, with y growing downwards, so top is the smaller y and holds the range's high
    // value.
    double left, top, width, height;
    Range x, y;

    // Not clamped, unlike Y: a value outside the range lands outside the area, and a caller that
    // cannot have that clamps the result itself, as the wrap band does.
    double X(double value) const { return left + (value - x.low) / (x.high - x.low) * width; }
    // Values outside the range stay on its edge.
    double Y(double value) const
    {
        // For the anisotropy plot (-20 to 30 dB, 120 high) 0 dB lies at top + 120 - 20 / 50 * 120
        // = top + 72.
        const double clamped = std::clamp(value, y.low, y.high);
        return top + height - (clamped - y.low) / (y.high - y.low) * height;
    }
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

constexpr double FrequencyEdge = 0.72; // past the corner frequency, 181 / 256 = 0.707
// The ends are whole multiples of the 10 dB tick step, so that the last tick falls on the top
// edge.
constexpr Range RapsdRange{-30, 30}, AnisotropyRange{-20, 30};

// Where the parts below the pictures lie: the key line, the three plots'
// data areas, and how far left of its data area a plot's title begins.
struct Layout {
    double width, height;
    double keyY;
    PlotArea rapsd, anisotropy;
    // Kept as bare numbers rather than a PlotArea, because the curve's vertical range follows the
    // measured shares; CurveArea adds it. In the tall layout the curve ends level with the
    // anisotropy plot beside it: 50 + 356 = 286 + 120.
    double curveLeft, curveTop, curveWidth, curveHeight;
    double titleIndent;
    // Where the curve's note (how far it is measured, or where the two
    // differ most) begins: inside its plot, or on the key's line.
    bool curveNoteOnKeyLine;
};

// Tall: the two frequency plots one above the other, the curve beside them.
constexpr Layout TallLayout{SpectrumPageWidth,
                            SpectrumPageHeight,
                            PlotsTop + 6,
                            {56, PlotsTop + 50, 330, 176, {0, FrequencyEdge}, RapsdRange},
                            {56, PlotsTop + 286, 330, 120, {0, FrequencyEdge}, AnisotropyRange},
                            470,
                            PlotsTop + 50,
                            330,
                            356,
                            0,
                            false};
// Wide: the three plots in a row, the curve the widest; titles begin over
// the plots' scales, so that each has its plot's width and the labels' too,
// and the curve's note, longer than its plot is wide, goes on the key's
// line above it.
constexpr double WidePlotHeight = 170;
// A title starts 46 units left of its plot, so the second begins at 376 - 46 = 330, clear of the
// first plot's right edge at 56 + 240 = 296. A wider plot or a larger indent has to keep that gap.
constexpr Layout WideLayout{SpectrumPageWideWidth,
                            SpectrumPageWideHeight,
                            PlotsTop + 6,
                            {56, PlotsTop + 50, 240, WidePlotHeight, {0, FrequencyEdge}, RapsdRange},
                            {376, PlotsTop + 50, 240, WidePlotHeight, {0, FrequencyEdge}, AnisotropyRange},
                            672,
                            PlotsTop + 50,
                            318,
                            WidePlotHeight,
                            46,
                            true};

const Layout& LayoutOf(SpectrumPageArrangement arrangement)
{
    return arrangement == SpectrumPageArrangement::Wide ? WideLayout : TallLayout;
}

// topShare must be above 0, or the vertical range is empty and Y divides by 0. The horizontal
// range runs from 0 to 255, so the first and last source values lie on the frame itself.
PlotArea CurveArea(const Layout& layout, double topShare)
{
    return {layout.curveLeft,   layout.curveTop,       layout.curveWidth,
            layout.curveHeight, {0, SourceValues - 1}, {0, topShare}};
}

// Holds up to 31 characters; snprintf cuts longer text instead of overrunning the buffer.
std::string Fixed(double value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// Takes a share from 0 to 1: 0.0123 gives "1.23 %".
std::string Percent(double share)
{
    return Fixed(100 * share, 2) + " %";
}

// A text that reads the same in both forms (figures, symbols).
Words Same(const std::string& text)
{
    return {text, text};
}

Words Decibels(int value)
{
    // The sign is put on separately, because the first form uses the true minus sign and the
    // capitals a plain hyphen. Zero gets no sign.
    const std::string figure = std::to_string(std::abs(value));
    return {(value > 0       ? "+"
                 : value < 0 ? "−"
                             : "") +
                figure + " dB",
            (value > 0       ? "+"
                 : value < 0 ? "-"
                             : "") +
                figure + " DB"};
}

// How one halftone is named in the two forms of the page's words, and how its curve is drawn.
struct Series {
    const char* name;
    const char* capitals;
    Rgb color;
    double width;
};
// These three objects are told apart by address, not by content (see SpectrumOf and FiguresLine),
// so they are handed on by reference or pointer. A copy of MatrixSeries would be taken for the
// untruncated series.
constexpr Series MatrixSeries{"Matrix", "MATRIX", PlotMatrixColor, 2};
constexpr Series PixelColorSeries{"TBitmap", "TBITMAP", PlotPixelColorColor, 2};
constexpr Series UntruncatedSeries{"未截斷", "UNTRUNCATED", PlotUntruncatedColor, 1};

void Line(PlotCanvas& canvas, PlotPoint from, PlotPoint to, Rgb color, double width = 1,
          LineStyle style = LineStyle::Solid)
{
    const PlotPoint points[] = {from, to};
    canvas.Lines(points, color, width, style);
}

// A curve through the points that have a value, broken where one has none.
void Curve(PlotCanvas& canvas, const std::vector<std::optional<PlotPoint>>& points, const Series& series)
{
    // The points since the last gap, drawn as one line when the next gap comes.
    std::vector<PlotPoint> run;
    const auto flush = [&] {
        if (run.size() == 1) run.push_back(run.front()); // a lone value is a dot
        if (!run.empty()) canvas.Lines(run, series.color, series.width, LineStyle::Solid);
        run.clear();
    };
    for (const auto& point : points) {
        if (point)
            run.push_back(*point);
        else
            flush();
    }
    // A run that reaches the last point has no gap after it to draw it.
    flush();
}

// Paints the area white before outlining it, so it has to come before anything else in the plot.
// The first corner is repeated to close the outline.
void Frame(PlotCanvas& canvas, const PlotArea& area)
{
    canvas.Fill(area.left, area.top, area.width, area.height, RgbWhite);
    const PlotPoint corners[] = {{area.left, area.top},
                                 {area.Right(), area.top},
                                 {area.Right(), area.Bottom()},
                                 {area.left, area.Bottom()},
                                 {area.left, area.top}};
    canvas.Lines(corners, Ink, 1, LineStyle::Solid);
}

void YTicks(PlotCanvas& canvas, const PlotArea& area, double step, const std::function<Words(double)>& label)
{
    // The step must be above 0, or the loop never ends. The thousandth of a step absorbs the
    // rounding of repeated addition: 0.01 added five times may come out a hair above 0.05, and the
    // top tick would be lost.
    for (double value = area.y.low; value <= area.y.high + step / 1000; value += step) {
        const double y = area.Y(value);
        // No grid line at the range's ends, where the frame already runs; the others stop one unit
        // short of it on both sides so as not to paint over it.
        if (value > area.y.low && value < area.y.high) Line(canvas, {area.left + 1, y}, {area.Right() - 1, y}, Grid);
        Line(canvas, {area.left - 4, y}, {area.left, y}, Ink);
        canvas.Write({area.left - 6, y}, label(value), Ink, TextSize::Small, TextAnchor::Right);
    }
}

void FrequencyTicks(PlotCanvas& canvas, const PlotArea& area, bool titled)
{
    // Counted in whole tenths so that the labels are exact; 0.7 is the last tenth below
    // FrequencyEdge.
    for (int tenth = 0; tenth <= 7; ++tenth) {
        const double x = area.X(tenth / 10.0);
        if (tenth > 0) Line(canvas, {x, area.top + 1}, {x, area.Bottom() - 1}, Grid);
        Line(canvas, {x, area.Bottom()}, {x, area.Bottom() + 4}, Ink);
        canvas.Write({x, area.Bottom() + 11}, Same(tenth == 0 ? "0" : "0." + std::to_string(tenth)), Ink,
                     TextSize::Small, TextAnchor::Centre);
    }
    if (titled)
        canvas.Write({area.left + area.width / 2, area.Bottom() + 27},
                     {"徑向頻率 f（週期／像素）", "RADIAL FREQUENCY F (CYCLES/PIXEL)"}, Ink, TextSize::Normal,
                     TextAnchor::Centre);
}

void Title(PlotCanvas& canvas, const Layout& layout, const PlotArea& area, Words words)
{
    canvas.Write({area.left - layout.titleIndent, area.top - 12}, words, Ink, TextSize::Normal, TextAnchor::Left);
}

// Compares addresses, so series must be one of the three constants above; anything else yields the
// untruncated spectrum. The reference points into spectra and lasts no longer than it does.
const HalftoneSpectrum& SpectrumOf(const FlatPatchSpectra& spectra, const Series& series)
{
    if (&series == &MatrixSeries) return spectra.matrix;
    if (&series == &PixelColorSeries) return spectra.pixelColor;
    return spectra.untruncated;
}

// The figures of one halftone, on one line.
Words FiguresLine(const Series& series, const SpectrumMeasures& measures)
{
    const std::string white = Percent(measures.whiteShare);
    const std::string name = series.name, capitals = series.capitals;
    const std::string reference = &series == &UntruncatedSeries ? "（參考）" : "";
    if (!measures.Defined()) {
        // MeasureSpectrum defines nothing where m (1 - m) is not positive: a share of 0 is all
        // black, a share of 1 all white.
        const bool black = measures.whiteShare == 0;
        return {name + reference + "　白點 " + white + "：全" + (black ? "黑" : "白") + "，沒有頻譜",
                capitals + ": WHITE " + white + ", ALL " + (black ? "BLACK" : "WHITE") + ", NO SPECTRUM"};
    }
    // Can be read without a test: MeasureSpectrum sets the principal frequency before the RAPSD
    // that Defined() looks at.
    const std::string fg = Fixed(*measures.principalFrequency, 3);
    // May be none even where the other measures are defined, namely when all the power outside the
    // DC term is 0; a dash then stands for it.
    const std::string low = measures.lowFrequencyShare ? Percent(*measures.lowFrequencyShare) : "—";
    return {name + reference + "　白點 " + white + "　主頻 f_g " + fg + " 週期／像素　低頻占比 " + low,
            capitals + ": WHITE " + white + ", FG " + fg + " CYCLES/PIXEL, LOW-FREQUENCY SHARE " + low};
}

void DrawHeader(const SpectrumPageFacts& facts, PlotCanvas& canvas)
{
    double y = Margin + 8;
    // Three states: the spectra are there and give a heading and three lines of figures; a value
    // is chosen but its spectra have yet to come; or nothing is chosen (chosen below 0) and the
    // progress of the curve is told.
    if (facts.spectra) {
        const std::string source = std::to_string(facts.spectra->source), grey = std::to_string(facts.spectra->grey);
        canvas.Write({Margin, y},
                     {"來源值 " + source + "（灰階值 " + grey + "）的 1024 × 1024 平塊，九個 256 × 256 視窗的頻譜",
                      "SOURCE " + source + " (GREY " + grey + "), 1024 X 1024 PATCH, 9 WINDOWS"},
                     Ink, TextSize::Heading, TextAnchor::Left);
        for (const Series* series : {&MatrixSeries, &PixelColorSeries, &UntruncatedSeries}) {
            y += LineStep;
            canvas.Fill(Margin, y - 2, 14, 4, series->color);
            canvas.Write({Margin + 20, y}, FiguresLine(*series, SpectrumOf(*facts.spectra, *series).measures), Ink,
                         TextSize::Normal, TextAnchor::Left);
        }
    } else if (facts.chosen >= 0) {
        canvas.Write({Margin, y},
                     {"來源值 " + std::to_string(facts.chosen) + "：計算頻譜中…",
                      "SOURCE " + std::to_string(facts.chosen) + ": MEASURING"},
                     Ink, TextSize::Heading, TextAnchor::Left);
    } else {
        canvas.Write({Margin, y},
                     {"正在量測每個來源值的低頻占比（" + std::to_string(facts.measured) +
                          "／256），完成後顯示兩個指令相差最多的來源值",
                      "MEASURING EVERY SOURCE VALUE (" + std::to_string(facts.measured) + "/256)"},
                     Ink, TextSize::Heading, TextAnchor::Left);
    }
    // On a fixed fifth line, at 18 + 4 * 18 = 90, whichever state is shown above. The figures take
    // the lines at 36, 54 and 72, and the pictures' captions begin at 112, so the header has no
    // room for another line.
    if (facts.keys)
        canvas.Write({Margin, Margin + 8 + 4 * LineStep},
                     {"← → 來源值 ±1　PgUp PgDn ±16　Home End 來源值 0／255　在低頻占比圖上按一下：選那個來源值", ""},
                     Faint, TextSize::Normal, TextAnchor::Left);
}

// Where frequency f (cycles per pixel) lies from a periodogram picture's centre.
double FrequencyRadius(double f)
{
    // Neighbouring frequencies are 1 / 256 cycles per pixel apart and drawn one unit apart, so
    // 0.25 cycles per pixel lies 64 units out.
    return f * SpectrumWindowSide;
}

void Circle(PlotCanvas& canvas, PlotPoint centre, double radius, double clipLeft, double clipTop, Rgb color)
{
    // Drawn in short arcs, each kept only where it lies inside the picture.
    constexpr int Steps = 180;
    std::vector<std::optional<PlotPoint>> points;
    // Steps of 2 degrees; the end point i = 180 falls on the start again and closes the circle.
    for (int i = 0; i <= Steps; ++i) {
        const double angle = 2 * 3.14159265358979 * i / Steps;
        const PlotPoint p{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
        // The largest circle DrawPictures asks for has radius sqrt(0.5) / 2 * 256, about 90.5,
        // within the picture's half side of 128; the clipping takes effect only for larger
        // frequencies.
        const bool inside = p.x >= clipLeft && p.x <= clipLeft + SpectrumWindowSide && p.y >= clipTop &&
            p.y <= clipTop + SpectrumWindowSide;
        // Three points drawn, three left out: a dash of 4 degrees, then a gap of 8. Curve breaks
        // its line at the missing points, which makes the dashes without a dashed line style.
        points.push_back(inside && (i / 3) % 2 == 0 ? std::optional(p) : std::nullopt);
    }
    Curve(canvas, points, Series{"", "", color, 1});
}

void DrawPictures(const SpectrumPageFacts& facts, PlotCanvas& canvas)
{
    const double pictureTop = PicturesTop + CaptionGap;
    const Series* commands[] = {&MatrixSeries, &PixelColorSeries};
    for (int i = 0; i < 2; ++i) {
        const Series& series = *commands[i];
        // The second piece lies one piece and 32 units lower; its own caption is written
        // CaptionGap above it, inside that space.
        const double pieceTop = pictureTop + i * (SpectrumPieceSide + 2 * CaptionGap + 12);
        canvas.Write({Margin, pieceTop - CaptionGap},
                     {std::string(series.name) + " 局部（原尺寸）", std::string(series.capitals) + " AT 1:1"}, Ink,
                     TextSize::Small, TextAnchor::Left);
        const double left = PeriodogramLefts[i];
        canvas.Write({left, PicturesTop},
                     {std::string(series.name) + " 的平均週期圖 P", std::string(series.capitals) + " PERIODOGRAM"}, Ink,
                     TextSize::Small, TextAnchor::Left);
        // Grey placeholders, covered by the pictures once there are any. They keep the page's
        // shape while the spectra are being worked out, and the piece's stays visible if its patch
        // is empty.
        canvas.Fill(Margin, pieceTop, SpectrumPieceSide, SpectrumPieceSide, Grid);
        canvas.Fill(left, pictureTop, SpectrumWindowSide, SpectrumWindowSide, Grid);
        if (!facts.spectra) continue;
        const OneBitPicture& patch = i == 0 ? facts.spectra->matrixPatch : facts.spectra->pixelColorPatch;
        if (!patch.Empty()) canvas.Picture(Margin, pieceTop, HalftonePiece(patch));
        const HalftoneSpectrum& spectrum = SpectrumOf(*facts.spectra, series);
        canvas.Picture(left, pictureTop, PeriodogramPicture(spectrum));
        // PeriodogramPicture gives an all-black picture here, hence the white words. Going on to
        // the next command also keeps the circle below from reading a principal frequency that is
        // not set.
        if (!spectrum.measures.Defined()) {
            canvas.Write({left + SpectrumWindowSide / 2.0, pictureTop + SpectrumWindowSide / 2.0},
                         {"沒有頻譜", "NO SPECTRUM"}, RgbWhite, TextSize::Normal, TextAnchor::Centre);
            continue;
        }
        // The low frequencies' bound, f_g / 2, as a dashed circle.
        const PlotPoint centre{left + SpectrumHalfSide, pictureTop + SpectrumHalfSide};
        // The frequencies start at -128 in both directions, so the DC term is at column and row
        // 128, which is the circle's centre.
        Circle(canvas, centre, FrequencyRadius(*spectrum.measures.principalFrequency / 2), left, pictureTop,
               series.color);
    }
    // The scale: +30 dB at the top.
    GreyPicture ramp{1, SpectrumWindowSide, std::vector<std::uint8_t>(SpectrumWindowSide)};
    // With 256 rows the level comes to 255 - y: white at the top row, black at the bottom one,
    // matching the grey levels PeriodogramPicture gives.
    for (int y = 0; y < SpectrumWindowSide; ++y)
        ramp.levels[static_cast<std::size_t>(y)] =
            static_cast<std::uint8_t>(std::lround(255.0 * (SpectrumWindowSide - 1 - y) / (SpectrumWindowSide - 1)));
    // The ramp is a single column wide, so it is repeated side by side to fill the scale's width.
    for (int column = 0; column < ScaleWidth; ++column) canvas.Picture(ScaleLeft + column, pictureTop, ramp);
    canvas.Write({ScaleLeft, PicturesTop}, {"P／σ²", "P/VAR"}, Ink, TextSize::Small, TextAnchor::Left);
    for (int db = static_cast<int>(PeriodogramCeilingDb); db >= PeriodogramFloorDb; db -= 10) {
        // Spread over 255 steps, not 256, like the ramp: the ceiling's mark falls on the first row
        // and the floor's on the last.
        const double y = pictureTop +
            (PeriodogramCeilingDb - db) / (PeriodogramCeilingDb - PeriodogramFloorDb) * (SpectrumWindowSide - 1);
        Line(canvas, {ScaleLeft + ScaleWidth, y}, {ScaleLeft + ScaleWidth + 4, y}, Ink);
        canvas.Write({ScaleLeft + ScaleWidth + 7, y}, Decibels(db), Ink, TextSize::Small, TextAnchor::Left);
    }
    canvas.Write({PeriodogramLefts[0], pictureTop + SpectrumWindowSide + 13},
                 {"直流在中心，邊緣為 ±0.5 週期／像素；虛線圓：f_g／2，其內為低頻。0 dB＝同白點比例的白雜訊",
                  "DC AT THE CENTRE, EDGES AT 0.5 CYCLES/PIXEL; DASHED CIRCLE: FG/2"},
                 Ink, TextSize::Small, TextAnchor::Left);
    // What the page's symbols stand for, once for all its charts. The
    // regular vertical lines that light and dark patches show are no
    // artefact of the measuring: the dots of such a patch fall at nearly
    // even steps along each row (at 250, every 30 pixels or so), whose
    // harmonics line up at u = k x 256 / step; the untruncated diffusion
    // shows them too.
    canvas.Write({PeriodogramLefts[0], pictureTop + SpectrumWindowSide + 27},
                 {"f_g：主頻，√m、√(1−m) 取小（m＝白點比例）；σ²＝m(1−m)；未截斷：份額不截斷的同一擴散；"
                  "豎線：點沿列近乎等距的諧波",
                  "FG: PRINCIPAL FREQUENCY; VAR = M (1 - M); UNTRUNCATED: THE SAME DIFFUSION WITHOUT TRUNCATION"},
                 Ink, TextSize::Small, TextAnchor::Left);
}

void DrawKey(const SpectrumPageFacts& facts, const Layout& layout, PlotCanvas& canvas)
{
    double x = Margin;
    const double y = layout.keyY;
    for (const Series* series : {&MatrixSeries, &PixelColorSeries, &UntruncatedSeries}) {
        // Centred on the text's line and as thick as the curve it stands for, so the thinner
        // reference line can be told in the key too.
        canvas.Fill(x, y - series->width / 2, 22, series->width, series->color);
        canvas.Write({x + 28, y}, {series->name, series->capitals}, Ink, TextSize::Normal, TextAnchor::Left);
        x += 120;
    }
    // Without wraps no band is drawn in the curve's plot either, so the key leaves it out. Its
    // place would be the fourth, at 10 + 3 * 120 = 370.
    if (!facts.wraps) return;
    canvas.Fill(x, y - 6, 22, 12, PlotWrapBandColor);
    canvas.Write({x + 28, y}, {WrapBandWords, "TBITMAP RED BYTE WRAPS"}, Ink, TextSize::Normal, TextAnchor::Left);
}

// Where a line of words lies; nowhere when there are none.
struct TextBox {
    // The default has right < left, which marks an empty box.
    double left = 0, top = 0, right = -1, bottom = -1;

    bool Meets(double l, double t, double r, double b) const
    {
        // The first test turns away the empty box, which could otherwise pass the rest. The others
        // are strict, so boxes that only share an edge do not meet.
        return right >= left && l < right && r > left && t < bottom && b > top;
    }
};

// The curve's note: how far the measuring has come, then where the two
// commands differ most.
std::optional<Words> CurveNote(const SpectrumPageFacts& facts)
{
    if (!facts.curve) return std::nullopt;
    // Progress goes before the comparison, because the largest difference is final only once all
    // 256 values are measured.
    if (facts.measured < SourceValues)
        return Words{"量測中：" + std::to_string(facts.measured) + "／256",
                     "MEASURING: " + std::to_string(facts.measured) + "/256"};
    const std::optional<int> largest = LargestLowFrequencyDifference(*facts.curve);
    if (!largest) return std::nullopt;
    // The reads here and below need both shares of the returned source to be present; they are not
    // tested again.
    const LowFrequencyShares& shares = *(*facts.curve)[static_cast<std::size_t>(*largest)];
    const std::string value = std::to_string(*largest), matrix = Percent(*shares.matrix),
                      pixelColor = Percent(*shares.pixelColor);
    return Words{"相差最多：來源值 " + value + "（Matrix " + matrix + "，TBitmap " + pixelColor + "）",
                 "LARGEST: " + value + " (" + matrix + ", " + pixelColor + ")"};
}

// The note's line written left-anchored at at in the page's normal text,
// with a character's room around it.
TextBox NoteBox(PlotCanvas& canvas, PlotPoint at, const std::optional<Words>& words)
{
    // The empty box meets nothing, so the band's words are free to go anywhere.
    if (!words) return {};
    const double pixels = WindowFontPixels, width = canvas.TextWidth(words->text, pixels);
    // Half a character's size to the left and right, and a whole one above and below the line's
    // middle. The width is that of the first form of the words, not of the capitals.
    return {at.x - pixels / 2, at.y - pixels, at.x + width + pixels / 2, at.y + pixels};
}

// The band of source values whose flat patches make the pixel-colour
// command wrap, inside the frame; its words at the top, above the curves
// (CurveScaleTop leaves them room).
void DrawCurveWrapBand(const FlatPatchWraps& wraps, const PlotArea& area, PlotCanvas& canvas, const TextBox& note)
{
    // The x given for a source is half a value before it, so x(100) lies at 99.5 and a band's
    // edges fall between values. Source 0 would start outside the frame, hence the clamp. The
    // callbacks refer to this function's arguments and must not be kept beyond the call.
    DrawWrapBand(
        canvas, wraps,
        WrapBandPlace{
            .x = [&area](int source) { return std::clamp(area.X(source - 0.5), area.left + 1, area.Right() - 1); },
            .top = area.top + 1,
            .height = area.height - 2,
            .textPixels = WindowFontPixels - 1,
            .inset = 3,
            .wordsAtTop = [](int, int) { return true; },
            .taken = [&note](double left, double top, double right,
                             double bottom) { return note.Meets(left, top, right, bottom); }});
}

void DrawRapsd(const SpectrumPageFacts& facts, const Layout& layout, PlotCanvas& canvas)
{
    const PlotArea& area = layout.rapsd;
    Frame(canvas, area);
    Title(canvas, layout, area,
          {"徑向平均功率譜 RAPSD（dB；0 dB＝同白點比例的白雜訊）", "RAPSD (DB; 0 DB = WHITE NOISE)"});
    YTicks(canvas, area, 10, [](double v) { return Decibels(static_cast<int>(std::lround(v))); });
    FrequencyTicks(canvas, area, true);
    Line(canvas, {area.left + 1, area.Y(0)}, {area.Right() - 1, area.Y(0)}, Faint, 1, LineStyle::Dashed);
    // The frame, scales and 0 dB line are drawn by now, so a page without spectra still shows an
    // empty plot.
    if (!facts.spectra) return;
    int markRow = 0;
    // The reference goes first, so that the two commands' curves lie on top of it.
    for (const Series* series : {&UntruncatedSeries, &MatrixSeries, &PixelColorSeries}) {
        const SpectrumMeasures& measures = SpectrumOf(*facts.spectra, *series).measures;
        if (!measures.Defined()) continue;
        std::vector<std::optional<PlotPoint>> points;
        for (int k = 1; k <= SpectrumRings; ++k) {
            const double value = (*measures.rapsd)[static_cast<std::size_t>(k - 1)];
            // A ring without power has no logarithm; it is put on the bottom edge, so the curve
            // runs on instead of breaking.
            const double db = value > 0 ? 10 * std::log10(value) : area.y.low;
            // Ring k stands for k / 256 cycles per pixel: ring 128 lies at 0.5, and the last, 181,
            // at 0.707, just inside the plot.
            points.push_back(PlotPoint{area.X(static_cast<double>(k) / SpectrumWindowSide), area.Y(db)});
        }
        Curve(canvas, points, *series);
        if (series == &UntruncatedSeries) continue;
        const double x = area.X(*measures.principalFrequency);
        Line(canvas, {x, area.top + 1}, {x, area.Bottom() - 1}, series->color, 1, LineStyle::Dashed);
        // The two labels go on separate rows, 14 units apart, as the principal frequencies may be
        // close or equal. The row moves on only for a command that has one.
        canvas.Write({x + 3, area.top + 9 + 14 * markRow++}, {"f_g", "FG"}, series->color, TextSize::Small,
                     TextAnchor::Left);
    }
}

void DrawAnisotropy(const SpectrumPageFacts& facts, const Layout& layout, PlotCanvas& canvas)
{
    const PlotArea& area = layout.anisotropy;
    Frame(canvas, area);
    Title(canvas, layout, area, {"各向異性 A（dB）：環上的功率隨方向的變化", "ANISOTROPY (DB)"});
    YTicks(canvas, area, 10, [](double v) { return Decibels(static_cast<int>(std::lround(v))); });
    FrequencyTicks(canvas, area, true);
    if (!facts.spectra) return;
    for (const Series* series : {&MatrixSeries, &PixelColorSeries}) {
        // No test for Defined() is needed: the anisotropy array is there in any case, and where
        // nothing was measured all its entries are none, so Curve draws nothing.
        const SpectrumMeasures& measures = SpectrumOf(*facts.spectra, *series).measures;
        std::vector<std::optional<PlotPoint>> points;
        for (int k = 1; k <= SpectrumRings; ++k) {
            // None leaves a gap in the curve. Ring 181 holds only the corner frequency (-128,
            // -128), too few for a variance, so the curve ends at ring 180 at the latest.
            const auto& db = measures.anisotropyDb[static_cast<std::size_t>(k - 1)];
            points.push_back(
                db ? std::optional(PlotPoint{area.X(static_cast<double>(k) / SpectrumWindowSide), area.Y(*db)})
                   : std::nullopt);
        }
        Curve(canvas, points, *series);
    }
}

// The top of the curve's scale: the largest share measured and a tenth
// more (room for the wrap band's words above the peaks), up to the next
// 5 %, from 5 % to 100 %.
double CurveScaleTop(const LowFrequencyCurve* curve)
{
    // Stays 0 without a curve or before the first value, which gives the smallest scale, 5 %. Only
    // the two shares that are plotted count.
    double largest = 0;
    if (curve)
        for (const auto& shares : *curve)
            if (shares)
                for (const auto& share : {shares->matrix, shares->pixelColor})
                    if (share) largest = std::max(largest, *share);
    // A largest share of 0.12 gives 0.132, or 2.64 steps of 5 %, rounded up to 3: a top of 15 %.
    // The 1e-9 keeps a rounding error just above a whole step from adding another. Shares above
    // about 0.91 reach the 100 % limit and get less than a tenth of room.
    return std::clamp(std::ceil(1.1 * largest / 0.05 - 1e-9) * 0.05, 0.05, 1.0);
}

// The step between the curve's ticks: 1 % up to a top of 5 %, 2 % up to
// 10 %, else the finest whole number of 5 % that ends on the top (itself a
// whole number of 5 %) and leaves room for the labels.
double CurveTickStep(const PlotArea& area)
{
    constexpr double SmallestGap = 24;
    const double top = area.y.high;
    if (top <= 0.05 + 1e-9) return 0.01;
    if (top <= 0.1 + 1e-9) return 0.02;
    // In the wide layout (170 high) a top of 40 % is 8 fives: ticks every 5 % would be 21.25 units
    // apart, less than 24, so the next divisor, 2, gives a step of 10 %.
    const int fives = static_cast<int>(std::lround(top / 0.05));
    for (int step = 1; step < fives; ++step)
        if (fives % step == 0 && area.height * step / fives >= SmallestGap) return 0.05 * step;
    // No divisor leaves enough room: 55 % in the wide layout is 11 fives, a prime number, and 170
    // / 11 is too tight. Ticks then stand only at 0 and the top.
    return top;
}

void DrawCurve(const SpectrumPageFacts& facts, const Layout& layout, PlotCanvas& canvas)
{
    // The scale depends on what has been measured so far, so the area is worked out anew at each
    // drawing and may change while the curve grows.
    const PlotArea area = CurveArea(layout, CurveScaleTop(facts.curve));
    Frame(canvas, area);
    const PlotPoint note = layout.curveNoteOnKeyLine ? PlotPoint{area.left - layout.titleIndent, layout.keyY}
                                                     : PlotPoint{area.left + 8, area.top + 12};
    // Worked out before the band, whose words have to keep clear of the note, though the note
    // itself is written last.
    const std::optional<Words> noteWords = CurveNote(facts);
    // Straight after the frame, which would paint over it, and before the grid, ticks and curves,
    // which have to show on top of it.
    if (facts.wraps) DrawCurveWrapBand(*facts.wraps, area, canvas, NoteBox(canvas, note, noteWords));
    Title(canvas, layout, area,
          {"低頻占比（f < f_g／2 的功率占全部的比例）對來源值", "LOW-FREQUENCY SHARE (BELOW FG/2) BY SOURCE"});
    const double step = CurveTickStep(area);
    YTicks(canvas, area, step, [](double v) { return Same(Fixed(100 * v, 0) + " %"); });
    // Ends at 224, as the next step, 256, is no source value; the last value, 255, gets its label
    // separately below.
    for (int source = 0; source < SourceValues; source += 32) {
        const double x = area.X(source);
        if (source > 0) Line(canvas, {x, area.top + 1}, {x, area.Bottom() - 1}, Grid);
        Line(canvas, {x, area.Bottom()}, {x, area.Bottom() + 4}, Ink);
        canvas.Write({x, area.Bottom() + 11}, Same(std::to_string(source)), Ink, TextSize::Small, TextAnchor::Centre);
    }
    canvas.Write({area.Right(), area.Bottom() + 11}, Same("255"), Ink, TextSize::Small, TextAnchor::Centre);
    canvas.Write({area.left + area.width / 2, area.Bottom() + 27},
                 {"平塊的來源值 s（顏色 s, s, s）", "SOURCE VALUE S OF THE FLAT PATCH"}, Ink, TextSize::Normal,
                 TextAnchor::Centre);
    // A value below 0 means that none is chosen.
    if (facts.chosen >= 0) {
        const double x = area.X(facts.chosen);
        Line(canvas, {x, area.top + 1}, {x, area.Bottom() - 1}, Ink, 1, LineStyle::Dashed);
    }
    if (!facts.curve) return;
    // The matrix curve last, so that it shows where the two are the same.
    for (const Series* series : {&PixelColorSeries, &MatrixSeries}) {
        std::vector<std::optional<PlotPoint>> points;
        for (int source = 0; source < SourceValues; ++source) {
            const auto& shares = (*facts.curve)[static_cast<std::size_t>(source)];
            // The mixed branches yield a temporary optional, which the const reference keeps alive
            // for the rest of the loop's body. A source not measured yet gives none and so a gap,
            // which lets a half-measured curve be drawn.
            const auto& share = !shares ? std::nullopt : series == &MatrixSeries ? shares->matrix : shares->pixelColor;
            points.push_back(share ? std::optional(PlotPoint{area.X(source), area.Y(*share)}) : std::nullopt);
        }
        Curve(canvas, points, *series);
    }
    // Last, so that the curves do not run over the words.
    if (noteWords) canvas.Write(note, *noteWords, Ink, TextSize::Normal, TextAnchor::Left);
}

} // namespace

// One pixel per frequency in the order of the power's values, so the index serves both. The grey
// is the power over the variance in dB, the RAPSD's own scale, stretched between the floor (black)
// and the ceiling (white).
GreyPicture PeriodogramPicture(const HalftoneSpectrum& spectrum)
{
    GreyPicture picture{SpectrumWindowSide, SpectrumWindowSide,
                        std::vector<std::uint8_t>(static_cast<std::size_t>(SpectrumWindowSide) * SpectrumWindowSide)};
    const double variance = spectrum.measures.whiteShare * (1 - spectrum.measures.whiteShare);
    // Returns the black picture before the division below, as the variance is 0 for an all-black
    // or all-white halftone.
    if (!spectrum.measures.Defined() || spectrum.power.Empty()) return picture;
    const std::span<const double> power = spectrum.power.Values();
    for (std::size_t i = 0; i < power.size(); ++i) {
        // Power of 0 has no logarithm; the pixel keeps its black.
        if (!(power[i] > 0)) continue;
        const double db = 10 * std::log10(power[i] / variance);
        const double level = (db - PeriodogramFloorDb) / (PeriodogramCeilingDb - PeriodogramFloorDb);
        picture.levels[i] = static_cast<std::uint8_t>(std::lround(255 * std::clamp(level, 0.0, 1.0)));
    }
    return picture;
}

// Cut out at SpectrumWindowOrigin in both directions. The patch must reach SpectrumPieceSide
// beyond that, and an empty one has to be ruled out by the caller, as DrawPictures does; neither
// is checked here.
GreyPicture HalftonePiece(const OneBitPicture& patch)
{
    GreyPicture piece{SpectrumPieceSide, SpectrumPieceSide,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(SpectrumPieceSide) * SpectrumPieceSide)};
    for (int y = 0; y < SpectrumPieceSide; ++y)
        for (int x = 0; x < SpectrumPieceSide; ++x)
            if (patch.White(SpectrumWindowOrigin + x, SpectrumWindowOrigin + y))
                piece.levels[static_cast<std::size_t>(y) * SpectrumPieceSide + static_cast<std::size_t>(x)] = 255;
    return piece;
}

SpectrumPageSize SizeOf(SpectrumPageArrangement arrangement)
{
    const Layout& layout = LayoutOf(arrangement);
    return {layout.width, layout.height};
}

// Finds the arrangement that can be shown largest in the given space, with its scale. On a tie the
// tall one stays, as only a greater scale replaces it. A width or height of 0 or less gives the
// tall one at scale 0, which a caller must not divide by.
SpectrumPageFit FitSpectrumPage(double width, double height)
{
    SpectrumPageFit best{SpectrumPageArrangement::Tall, 0};
    for (const SpectrumPageArrangement arrangement : {SpectrumPageArrangement::Tall, SpectrumPageArrangement::Wide}) {
        const SpectrumPageSize size = SizeOf(arrangement);
        const double scale = std::min(width / size.width, height / size.height);
        if (scale > best.scale) best = {arrangement, scale};
    }
    return best;
}

void DrawSpectrumPage(const SpectrumPageFacts& facts, PlotCanvas& canvas, SpectrumPageArrangement arrangement)
{
    const Layout& layout = LayoutOf(arrangement);
    canvas.Fill(0, 0, layout.width, layout.height, RgbWhite);
    DrawHeader(facts, canvas);
    DrawPictures(facts, canvas);
    DrawKey(facts, layout, canvas);
    DrawRapsd(facts, layout, canvas);
    DrawAnisotropy(facts, layout, canvas);
    DrawCurve(facts, layout, canvas);
}

// The point is in page units, so a caller that draws the page scaled or shifted has to undo that
// first, and has to pass the arrangement that was drawn.
std::optional<int> CurveSourceAt(PlotPoint point, SpectrumPageArrangement arrangement)
{
    // The top share of 1 is arbitrary: only the frame and the horizontal range are used here.
    const PlotArea area = CurveArea(LayoutOf(arrangement), 1);
    // Four units of slack at the sides make the end values 0 and 255, which lie on the frame,
    // easier to hit.
    if (point.x < area.left - 4 || point.x > area.Right() + 4 || point.y < area.top || point.y > area.Bottom())
        return std::nullopt;
    // The inverse of PlotArea::X. In the tall layout (left 470, width 330) x = 635 gives 127.5,
    // which rounds to 128.
    const double source = (point.x - area.left) / area.width * (SourceValues - 1);
    // A point in the slack at the left gives down to about -3 and is brought back to 0, likewise
    // to 255 at the right. The bounds are long because lround returns long and clamp needs one
    // type.
    return static_cast<int>(std::clamp(std::lround(source), 0L, static_cast<long>(SourceValues - 1)));
}
