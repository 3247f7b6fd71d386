/*
 * Runs the two halftone commands over flat patches of each grey from 0 to 255, keeps the share of
 * white each one gives, and draws the shares as curves. Measuring fills a ToneResponse, and
 * drawing takes its figures from that alone, so one measurement can serve plots at several scales.
 * Drawing first fixes a PlotFrame from the scale and the font's line height, then finds the width
 * the key and the notes need, and only then sizes and paints the bitmap. Later strokes cover
 * earlier ones, so the order of the drawing calls decides what stays visible.
 */
#include "ToneResponse.h"

#include "FontFiles.h"
#include "PackedHalftone.h"
#include "RasterCanvas.h"
#include "Text.h"
#include "UntruncatedDiffusion.h"

#include "halftone/GreyRule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr Rgb Ink = LegendInk;
constexpr Rgb GridColor{225, 225, 225};
// The grey level the notes below the plot take as their example.
constexpr int ExampleGrey = 64;
// In window points: the margins around the data area, its size, the gaps.
constexpr int LeftMargin = 64, RightMargin = 24, DataWidth = 512, DataHeight = 400, Padding = 8;
// Has to equal the number of strings ToneResponseNotes returns: PlotFrameAt reserves this many
// line heights, while DrawToneResponsePlot writes as many lines as the list holds.
constexpr int NoteLines = 6;

double WhiteShareOf(HalftoneCommand command, TPicture& source)
{
    TPicture result;
    // A command that had nothing to halftone leaves result as it was, so the function returns 0
    // before it reaches for a bitmap.
    if (!command(source, result)) return 0;
    const OneBitPicture bits = PackHalftone(*result.Bitmap());
    return static_cast<double>(bits.WhiteCount()) / static_cast<double>(bits.PixelCount());
}

std::string Percent(double share)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f %%", 100 * share);
    return text;
}

// Drawing at the plot's scale: lengths in window points become device pixels.
struct Pen {
    const PlotFrame& frame;
    const TextPainter& text;
    TBitmap& plot;
    // Rounds to the nearest pixel, halves away from zero: 5 points at scale 1.5 are 7.5, drawn as
    // 8. A short length can become 0 at a small scale, hence the std::max(1, ...) around line
    // thicknesses.
    int operator()(double points) const { return static_cast<int>(std::lround(points * frame.scale)); }
};

void DrawCurve(const Pen& pen, const std::array<double, 256>& shares, Rgb color, double thickness)
{
    for (int g = 1; g < 256; ++g)
        DrawLine(pen.plot, pen.frame.X(g - 1), pen.frame.Y(shares[static_cast<std::size_t>(g - 1)]), pen.frame.X(g),
                 pen.frame.Y(shares[static_cast<std::size_t>(g)]), color, std::max(1, pen(thickness)));
}

// The band under the curves (WrapBand.h), drawn on the plot as it is; its
// words on the side away from the curves, which run from bottom left to top
// right.
void DrawWrapBandOf(const Pen& pen, const ToneResponse& response)
{
    const PlotFrame& f = pen.frame;
    RasterCanvas canvas(pen.plot);
    // The words go to the top where the middle of the stretch lies in the darker half, as the
    // curves are still low there: levels 20 to 60 sum to 80, below 255, while 180 to 220 sum to
    // 400 and go to the bottom.
    DrawWrapBand(canvas, response.wraps,
                 WrapBandPlace{.x = [&f](int grey) { return static_cast<double>(f.X(grey)); },
                               .top = static_cast<double>(f.top),
                               .height = static_cast<double>(f.height),
                               .textPixels = static_cast<double>(pen.text.Pixels()),
                               .inset = static_cast<double>(pen(3)),
                               .wordsAtTop = [](int first, int last) { return first + last < 255; }});
}

void DrawAxes(const Pen& pen)
{
    const PlotFrame& f = pen.frame;
    const TextPainter& text = pen.text;
    // Runs to 256 to get a ninth tick, which is then pulled back to 255, the highest grey, in both
    // its place and its label.
    for (int g = 0; g <= 256; g += 32) {
        const int x = f.X(std::min(g, 255));
        DrawLine(pen.plot, x, f.top, x, f.bottom, GridColor);
        DrawLine(pen.plot, x, f.bottom, x, f.bottom + pen(5), Ink, std::max(1, pen(1)));
        const std::string label = std::to_string(std::min(g, 255));
        text.Draw(pen.plot, x - text.Width(label) / 2, f.bottom + pen(7), label, Ink);
    }
    for (int percent = 0; percent <= 100; percent += 25) {
        const int y = f.Y(percent / 100.0);
        DrawLine(pen.plot, f.left, y, f.left + f.width, y, GridColor);
        DrawLine(pen.plot, f.left - pen(5), y, f.left, y, Ink, std::max(1, pen(1)));
        const std::string label = std::to_string(percent) + " %";
        text.Draw(pen.plot, f.left - pen(8) - text.Width(label), y - text.LineHeight() / 2, label, Ink);
    }
    DrawLine(pen.plot, f.left, f.top, f.left, f.bottom, Ink, std::max(1, pen(1)));
    DrawLine(pen.plot, f.left, f.bottom, f.left + f.width, f.bottom, Ink, std::max(1, pen(1)));
    const std::string across = "平塊的灰階";
    text.Draw(pen.plot, f.left + (f.width - text.Width(across)) / 2, f.bottom + pen(9) + text.LineHeight(), across,
              Ink);
    const std::string up = "白點比例";
    // The start lies half the text's width below the middle of the axis, so that words running
    // upwards end as far above it.
    text.DrawUpwards(pen.plot, pen(Padding), f.top + (f.height + text.Width(up)) / 2, up, Ink);
}

// Draws the title and the key's line; gives the key's right end.
int DrawKey(const Pen& pen)
{
    const PlotFrame& f = pen.frame;
    const TextPainter& text = pen.text;
    const std::string title = "兩個半色調的色調響應：每個灰階一塊 " + std::to_string(ToneResponsePatchSide) + " × " +
        std::to_string(ToneResponsePatchSide) + " 的平塊上，白點所佔的比例";
    text.Draw(pen.plot, f.left, pen(Padding), title, Ink);
    // thickness is in window points and goes through the pen in the loop; dash is handed over in
    // device pixels already.
    struct Entry {
        const char* words;
        Rgb color;
        double thickness;
        int dash;
    };
    const int top = pen(Padding) + text.LineHeight() + pen(6);
    int x = f.left;
    for (const Entry entry :
         {Entry{"Matrix", PlotMatrixColor, 2, 0}, Entry{"TBitmap", PlotPixelColorColor, 2, 0},
          Entry{"理想（灰階 / 255）", PlotIdealColor, 1, pen(4)}, Entry{"不截斷的擴散", PlotUntruncatedColor, 1, 0}}) {
        const int y = top + text.LineHeight() / 2;
        DrawLine(pen.plot, x, y, x + pen(22), y, entry.color, std::max(1, pen(entry.thickness)), entry.dash);
        text.Draw(pen.plot, x + pen(28), top, entry.words, Ink);
        x += pen(28) + text.Width(entry.words) + pen(18);
    }
    const std::string band = WrapBandWords;
    FillRectangle(pen.plot, x, top + pen(1), pen(22), text.LineHeight() - pen(2), PlotWrapBandColor);
    text.Draw(pen.plot, x + pen(28), top, band, Ink);
    return x + pen(28) + text.Width(band);
}

} // namespace

std::vector<std::string> ToneResponseNotes(const ToneResponse& response)
{
    // Only the untruncated and matrix shares are read from the response. The reasons are fixed
    // text, so a change to the grey rule or the share rule has to be carried over here by hand.
    const auto g = static_cast<std::size_t>(ExampleGrey);
    return {
        "Matrix 的線略低於理想（灰階 / 255）。以灰階 " + std::to_string(ExampleGrey) + " 為例：理想 " +
            Percent(ExampleGrey / 255.0) + "，不截斷 " + Percent(response.untruncated[g]) + "，Matrix " +
            Percent(response.matrix[g]) + "。原因：",
        "1. 灰階規則把灰階 V 的平塊算成 V − 1（V ≥ 1）：它的三個權重加起來略小於 1。",
        "2. 分送到平塊之外的誤差份額就此失去（細的深色線：同樣的擴散，份額不截斷）。",
        "3. 份額規則把鄰點的新值 (16 × 值 + k × 誤差) / 16 向零截斷（k = 7、3、5、1），新值為正時每次最多少 1。",
        "淡色底：這些灰階的平塊上，TBitmap 分送誤差時紅色位元組越界，借位使暗點變亮，進位使亮點變暗；",
        "TBitmap 的線因此離開 Matrix 的線，底上的字說明那一段多半是哪一種。",
    };
}

PlotFrame PlotFrameAt(double scale, int lineHeight)
{
    const auto points = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
    PlotFrame f;
    f.scale = scale;
    f.left = points(LeftMargin);
    f.top = points(2 * Padding + 12) + 2 * lineHeight;
    f.width = points(DataWidth);
    f.height = points(DataHeight);
    f.bottom = f.top + f.height;
    f.pictureWidth = f.left + f.width + points(RightMargin);
    // Repeats the sum that places the notes in DrawToneResponsePlot, so the two must change
    // together. At scale 1 with a line height of 16, bottom is 60 + 400 = 460, the notes start at
    // 460 + 21 + 32 = 513, and six lines and 8 points more give 617.
    f.pictureHeight = f.bottom + points(9 + 12) + 2 * lineHeight + NoteLines * lineHeight + points(Padding);
    return f;
}

int PlotFrame::X(double grey) const
{
    // Divides by 256, not 255, so that X(256) is the right edge of the data area and the last
    // level still has a column: at scale 1, grey 255 lies 510 pixels from left and 256 lies 512.
    return left + static_cast<int>(std::lround(grey * width / 256));
}

int PlotFrame::Y(double share) const
{
    return bottom - static_cast<int>(std::lround(share * height));
}

double UntruncatedWhiteShare(int greyValue, int side)
{
    // side has to be at least 1, as the count of white is divided by the patch's pixels.
    const OneBitPicture bits = UntruncatedHalftone(greyValue, side, side);
    return static_cast<double>(bits.WhiteCount()) / static_cast<double>(bits.PixelCount());
}

ToneResponse MeasureToneResponse(HalftoneCommand matrix, HalftoneCommand pixelColor, WrapObserver observe)
{
    ToneResponse response;
    TBitmap patch;
    patch.SetSize(ToneResponsePatchSide, ToneResponsePatchSide);
    for (int g = 0; g < 256; ++g) {
        const auto i = static_cast<std::size_t>(g);
        for (int y = 0; y < ToneResponsePatchSide; ++y)
            std::memset(patch.Row24Bit(y), g, 3 * static_cast<std::size_t>(ToneResponsePatchSide));
        TPicture source;
        source.Assign(&patch);
        // Both commands get the same source, so the second share is right only if the first
        // command leaves the source's pixels alone.
        response.matrix[i] = WhiteShareOf(matrix, source);
        response.pixelColor[i] = WhiteShareOf(pixelColor, source);
        const auto level = static_cast<std::uint8_t>(g);
        // Starts from the grey rule's value, not from g, so that the grey rule's loss is in the
        // reference too and the gap to the matrix curve shows truncation alone.
        response.untruncated[i] = UntruncatedWhiteShare(GreyValue(level, level, level), ToneResponsePatchSide);
    }
    response.wraps = MeasureFlatPatchWraps(observe);
    return response;
}

void DrawToneResponsePlot(const ToneResponse& response, TBitmap& plot, double scale)
{
    const TextPainter text(static_cast<int>(std::lround(WindowFontPixels * scale)));
    const PlotFrame frame = PlotFrameAt(scale, text.LineHeight());
    const std::vector<std::string> notes = ToneResponseNotes(response);
    // As wide as the data area, the key and the longest note need.
    TBitmap measure;
    const Pen measuring{frame, text, measure};
    // A trial run of DrawKey for its return value: the strokes land in measure, which is thrown
    // away. The plot cannot be sized before this width is known.
    int width = std::max(frame.pictureWidth, DrawKey(measuring) + measuring(RightMargin));
    for (const std::string& note : notes) width = std::max(width, measuring(2 * Padding) + text.Width(note));
    SetFilled(plot, width, frame.pictureHeight, RgbWhite);
    const Pen pen{frame, text, plot};
    // The band goes first because it is a solid fill and would cover the grid and the curves.
    DrawWrapBandOf(pen, response);
    DrawAxes(pen);
    DrawCurve(pen, response.untruncated, PlotUntruncatedColor, 1);
    // Dashed, so that the untruncated line shows where the two lie together.
    DrawLine(plot, frame.X(0), frame.Y(0), frame.X(255), frame.Y(1), PlotIdealColor, std::max(1, pen(1)), pen(5));
    DrawCurve(pen, response.matrix, PlotMatrixColor, 2);
    // Drawn last, the faulty command's curve stays visible where they meet.
    DrawCurve(pen, response.pixelColor, PlotPixelColorColor, 2);
    DrawKey(pen);
    int top = frame.bottom + pen(9 + 12) + 2 * text.LineHeight();
    for (const std::string& note : notes) {
        text.Draw(plot, pen(Padding), top, note, Ink);
        top += text.LineHeight();
    }
}
