#include "ToneResponse.h"

#include "PackedHalftone.h"
#include "UntruncatedDiffusion.h"

#include "halftone/GreyRule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr Rgb Ink = LegendInk;
// The grey level the notes below the plot take as their example.
constexpr int ExampleGrey = 64;
constexpr Rgb GridColor{225, 225, 225};

double WhiteShareOf(HalftoneCommand command, TPicture& source)
{
    TPicture result;
    if (!command(source, result)) return 0;
    const OneBitPicture bits = PackHalftone(*result.Bitmap());
    return static_cast<double>(bits.WhiteCount()) / static_cast<double>(bits.PixelCount());
}

void DrawCurve(TBitmap& plot, const std::array<double, 256>& shares, Rgb color, int thickness = 2)
{
    for (int g = 1; g < 256; ++g)
        DrawLine(plot, PlotFrame::X(g - 1), PlotFrame::Y(shares[static_cast<std::size_t>(g - 1)]), PlotFrame::X(g),
                 PlotFrame::Y(shares[static_cast<std::size_t>(g)]), color, thickness);
}

std::string Percent(double share)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f%%", 100 * share);
    return text;
}

// Draws the notes below the plot.
void DrawNotes(TBitmap& plot, const ToneResponse& response)
{
    int top = PlotFrame::bottom + 56;
    for (const std::string& line : ToneResponseNotes(response)) {
        DrawText(plot, 8, top, line, Ink, 1);
        top += 12;
    }
}

void DrawAxes(TBitmap& plot)
{
    constexpr int scale = 2;
    for (int g = 0; g <= 256; g += 32) {
        const int x = PlotFrame::X(std::min(g, 255));
        DrawLine(plot, x, PlotFrame::top, x, PlotFrame::bottom, GridColor);
        DrawLine(plot, x, PlotFrame::bottom, x, PlotFrame::bottom + 5, Ink);
        const std::string label = std::to_string(std::min(g, 255));
        DrawText(plot, x - TextWidth(label, scale) / 2, PlotFrame::bottom + 8, label, Ink, scale);
    }
    for (int percent = 0; percent <= 100; percent += 25) {
        const int y = PlotFrame::Y(percent / 100.0);
        DrawLine(plot, PlotFrame::left, y, PlotFrame::left + PlotFrame::width, y, GridColor);
        DrawLine(plot, PlotFrame::left - 5, y, PlotFrame::left, y, Ink);
        const std::string label = std::to_string(percent) + "%";
        DrawText(plot, PlotFrame::left - 8 - TextWidth(label, scale), y - TextHeight(scale) / 2, label, Ink, scale);
    }
    DrawLine(plot, PlotFrame::left, PlotFrame::top, PlotFrame::left, PlotFrame::bottom, Ink);
    DrawLine(plot, PlotFrame::left, PlotFrame::bottom, PlotFrame::left + PlotFrame::width, PlotFrame::bottom, Ink);

    const std::string side = std::to_string(ToneResponsePatchSide);
    const std::string across = "GREY LEVEL OF A FLAT " + side + " X " + side + " PATCH";
    DrawText(plot, PlotFrame::left + (PlotFrame::width - TextWidth(across, scale)) / 2, PlotFrame::bottom + 34, across,
             Ink, scale);
    const std::string up = "SHARE OF WHITE PIXELS";
    DrawTextUpwards(plot, 6, PlotFrame::top + (PlotFrame::height + TextWidth(up, scale)) / 2, up, Ink, scale);
}

void DrawKey(TBitmap& plot)
{
    constexpr int scale = 2;
    DrawText(plot, PlotFrame::left, 6, "TONE RESPONSE OF THE TWO HALFTONES", Ink, scale);
    struct Entry {
        const char* label;
        Rgb color;
    };
    int x = PlotFrame::left;
    for (const Entry entry : {Entry{"MATRIX", PlotMatrixColor}, Entry{"TBITMAP", PlotPixelColorColor},
                              Entry{"IDEAL", PlotIdealColor}, Entry{"UNTRUNCATED", PlotUntruncatedColor}}) {
        FillRectangle(plot, x, 34, 20, 4, entry.color);
        DrawText(plot, x + 26, 28, entry.label, Ink, scale);
        x += 26 + TextWidth(entry.label, scale) + 16;
    }
}

} // namespace

std::vector<std::string> ToneResponseNotes(const ToneResponse& response)
{
    const auto g = static_cast<std::size_t>(ExampleGrey);
    return {
        "WHY MATRIX RUNS UNDER THE IDEAL (GREY/255), AT " + std::to_string(ExampleGrey) + ": IDEAL " +
            Percent(ExampleGrey / 255.0) + ", UNTRUNCATED " + Percent(response.untruncated[g]) + ", MATRIX " +
            Percent(response.matrix[g]),
        "1. THE GREY RULE GIVES V - 1 FOR A PATCH OF V: ITS WEIGHTS ADD UP TO JUST UNDER 1.",
        "2. SHARES AIMED OUTSIDE THE PATCH ARE LOST (THIN BLACK LINE: THE SAME WITHOUT TRUNCATION).",
        "3. EVERY SHARE IS TRUNCATED TOWARD ZERO, SO A NEGATIVE ERROR TAKES UP TO 1 MORE EACH TIME.",
    };
}

double UntruncatedWhiteShare(int greyValue, int side)
{
    const OneBitPicture bits = UntruncatedHalftone(greyValue, side, side);
    return static_cast<double>(bits.WhiteCount()) / static_cast<double>(bits.PixelCount());
}

int PlotFrame::Y(double share)
{
    return bottom - static_cast<int>(std::lround(share * height));
}

ToneResponse MeasureToneResponse(HalftoneCommand matrix, HalftoneCommand pixelColor)
{
    ToneResponse response;
    TBitmap patch;
    patch.SetSize(ToneResponsePatchSide, ToneResponsePatchSide);
    for (int g = 0; g < 256; ++g) {
        for (int y = 0; y < ToneResponsePatchSide; ++y)
            std::memset(patch.ScanLine(y), g, 3 * static_cast<std::size_t>(ToneResponsePatchSide));
        TPicture source;
        source.Assign(&patch);
        response.matrix[static_cast<std::size_t>(g)] = WhiteShareOf(matrix, source);
        response.pixelColor[static_cast<std::size_t>(g)] = WhiteShareOf(pixelColor, source);
        const auto level = static_cast<std::uint8_t>(g);
        response.untruncated[static_cast<std::size_t>(g)] =
            UntruncatedWhiteShare(GreyValue(level, level, level), ToneResponsePatchSide);
    }
    return response;
}

void DrawToneResponsePlot(const ToneResponse& response, TBitmap& plot)
{
    SetFilled(plot, PlotFrame::pictureWidth, PlotFrame::pictureHeight, RgbWhite);
    DrawAxes(plot);
    DrawLine(plot, PlotFrame::X(0), PlotFrame::Y(0), PlotFrame::X(255), PlotFrame::Y(1), PlotIdealColor);
    DrawCurve(plot, response.untruncated, PlotUntruncatedColor, 1);
    DrawCurve(plot, response.matrix, PlotMatrixColor);
    // Drawn last, the faulty command's curve stays visible where they meet.
    DrawCurve(plot, response.pixelColor, PlotPixelColorColor);
    DrawKey(plot);
    DrawNotes(plot, response);
}
