#include "ToneResponse.h"

#include "PackedHalftone.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr Rgb Ink{40, 40, 40};
constexpr Rgb GridColor{225, 225, 225};

double WhiteShareOf(HalftoneCommand command, TPicture& source)
{
    TPicture result;
    if (!command(source, result)) return 0;
    const OneBitPicture bits = PackHalftone(*result.Bitmap());
    return static_cast<double>(bits.WhiteCount()) / static_cast<double>(bits.PixelCount());
}

void DrawCurve(TBitmap& plot, const std::array<double, 256>& shares, Rgb color)
{
    for (int g = 1; g < 256; ++g)
        DrawLine(plot, PlotFrame::X(g - 1), PlotFrame::Y(shares[static_cast<std::size_t>(g - 1)]), PlotFrame::X(g),
                 PlotFrame::Y(shares[static_cast<std::size_t>(g)]), color, 2);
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

    const std::string across = "GREY LEVEL OF A FLAT 64 X 64 PATCH";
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
                              Entry{"IDEAL: GREY/255", PlotIdealColor}}) {
        FillRectangle(plot, x, 34, 20, 4, entry.color);
        DrawText(plot, x + 26, 28, entry.label, Ink, scale);
        x += 26 + TextWidth(entry.label, scale) + 24;
    }
}

} // namespace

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
    }
    return response;
}

void DrawToneResponsePlot(const ToneResponse& response, TBitmap& plot)
{
    SetFilled(plot, PlotFrame::pictureWidth, PlotFrame::pictureHeight, RgbWhite);
    DrawAxes(plot);
    DrawLine(plot, PlotFrame::X(0), PlotFrame::Y(0), PlotFrame::X(255), PlotFrame::Y(1), PlotIdealColor);
    DrawCurve(plot, response.matrix, PlotMatrixColor);
    // Drawn last, the faulty command's curve stays visible where they meet.
    DrawCurve(plot, response.pixelColor, PlotPixelColorColor);
    DrawKey(plot);
}
