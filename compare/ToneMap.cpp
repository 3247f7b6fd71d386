#include "ToneMap.h"

#include "platform/graphics/foundation/LargeBlocks.h"
#include "platform/graphics/foundation/VectorBuilds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t)
{
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

constexpr int LegendWidth = 560;
constexpr int LegendHeight = 124;
constexpr int LegendBarLeft = 40, LegendBarWidth = 480, LegendBarTop = 40, LegendBarHeight = 20;
constexpr int LegendGap = 8; // between the map and its legend

void DrawCentred(TBitmap& bitmap, int centre, int top, const std::string& text, int scale)
{
    DrawText(bitmap, centre - TextWidth(text, scale) / 2, top, text, LegendInk, scale);
}

} // namespace

std::string LocalToneWords()
{
    return "SIGMA " + std::to_string(LocalToneSigma) + " PX, CUT AT " + std::to_string(LocalToneRadius) + " PX";
}

namespace {

std::string PercentLabel(int percent)
{
    std::string label = percent > 0 ? "+" : "";
    label += std::to_string(percent);
    label += '%';
    return label;
}

} // namespace

Rgb ToneScaleColor(double difference)
{
    const double t = std::clamp(difference / ToneScaleLimit, -1.0, 1.0);
    // Exactly 0 is the neutral stop itself, so an even map is one colour.
    const double position = (t + 1) * 2; // 0..4 over the stops
    const int stop = std::min(static_cast<int>(position), 3);
    const double within = position - stop;
    const Rgb a = ToneScaleStops[static_cast<std::size_t>(stop)],
              b = ToneScaleStops[static_cast<std::size_t>(stop + 1)];
    return {Mix(a.red, b.red, within), Mix(a.green, b.green, within), Mix(a.blue, b.blue, within)};
}

namespace {

// The map looks each pixel's colour up in a table of the scale at
// 2 x ScaleSteps + 1 points from -limit to +limit, rounding to the nearest: a
// colour is then at most one level off ToneScaleColor's, and 0 and the ends
// are exactly theirs. ToneScaleColor for every pixel costs twice the
// smoothing.
constexpr int ScaleSteps = 4096;

// Each colour as the bytes blue, green, red (and a fourth) of a 24-bit pixel.
const std::vector<std::array<std::uint8_t, 4>>& ScaleTable()
{
    static const std::vector<std::array<std::uint8_t, 4>> table = [] {
        std::vector<std::array<std::uint8_t, 4>> colors(2 * ScaleSteps + 1);
        for (int i = 0; i <= 2 * ScaleSteps; ++i) {
            const Rgb color = ToneScaleColor(static_cast<double>(i - ScaleSteps) / ScaleSteps * ToneScaleLimit);
            colors[static_cast<std::size_t>(i)] = {color.blue, color.green, color.red, 0};
        }
        return colors;
    }();
    return table;
}

// Each value's place in the table: the rounding of the scale, in a loop that
// vectorises (the same operations, in the same order, for every lane).
ALSO_BUILT_FOR_AVX2 void ScaleIndices(const double* values, std::size_t count, std::int32_t* indices)
{
    for (std::size_t x = 0; x < count; ++x) {
        const double t = std::clamp(values[x] / ToneScaleLimit, -1.0, 1.0);
        indices[x] = static_cast<std::int32_t>((t + 1) * ScaleSteps + 0.5); // t + 1 >= 0: rounds
    }
}

// Draws the map into rows 0 to height - 1 of picture, which is at least the
// halftones' size, in bands of rows on as many threads as are worth it.
void DrawToneMapRows(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture)
{
    const auto& table = ScaleTable();
    // Every row's place taken here, once: the bands write their own rows.
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(matrix.Height()));
    for (int y = 0; y < matrix.Height(); ++y) rows[static_cast<std::size_t>(y)] = picture.ScanLine(y);
    // Every byte of these rows is written now: large pages save a fault for
    // each small one.
    const auto [lowest, highest] = std::minmax(rows.front(), rows.back());
    PreferLargePages(lowest, static_cast<std::size_t>(highest - lowest) + picture.RowBytes());
    const int bands = LocalToneBands(matrix.Width(), matrix.Height());
    ForEachLocalToneDifferenceRowInBands(matrix, pixelColor, bands, [&](int y, const std::vector<double>& values) {
        std::uint8_t* const row = rows[static_cast<std::size_t>(y)];
        constexpr std::size_t Chunk = 256;
        std::int32_t indices[Chunk];
        for (std::size_t start = 0; start < values.size(); start += Chunk) {
            const std::size_t count = std::min(Chunk, values.size() - start);
            ScaleIndices(values.data() + start, count, indices);
            std::uint8_t* const out = row + 3 * start;
            // Four bytes a pixel, the fourth overwritten by the next pixel;
            // the row's last pixel takes its three alone.
            const std::size_t whole = start + count < values.size() ? count : count - 1;
            for (std::size_t x = 0; x < whole; ++x)
                std::memcpy(out + 3 * x, &table[static_cast<std::size_t>(indices[x])], 4);
            if (whole < count) std::memcpy(out + 3 * whole, &table[static_cast<std::size_t>(indices[whole])], 3);
        }
    });
}

} // namespace

void DrawToneMap(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture)
{
    picture.SetSize(0, 0);
    if (matrix.Empty()) return;
    picture.SetSize(matrix.Width(), matrix.Height());
    DrawToneMapRows(matrix, pixelColor, picture);
}

void DrawToneLegend(TBitmap& legend)
{
    SetFilled(legend, LegendWidth, LegendHeight, RgbWhite);
    DrawCentred(legend, LegendWidth / 2, 0, "LOCAL TONE: TBITMAP - MATRIX", 2);
    DrawCentred(legend, LegendWidth / 2, 20, "EACH HALFTONE SMOOTHED BY A GAUSSIAN, " + LocalToneWords(), 1);
    for (int x = 0; x < LegendBarWidth; ++x) {
        const double difference = ((x + 0.5) / LegendBarWidth * 2 - 1) * ToneScaleLimit;
        FillRectangle(legend, LegendBarLeft + x, LegendBarTop, 1, LegendBarHeight, ToneScaleColor(difference));
    }
    // Frame and ticks at -limit, half of it (unlabelled), 0, half, +limit.
    const int bottom = LegendBarTop + LegendBarHeight;
    DrawLine(legend, LegendBarLeft - 1, LegendBarTop - 1, LegendBarLeft + LegendBarWidth, LegendBarTop - 1, LegendInk);
    DrawLine(legend, LegendBarLeft - 1, bottom, LegendBarLeft + LegendBarWidth, bottom, LegendInk);
    const std::string labels[] = {PercentLabel(-ToneScaleLimitPercent), "", "0", "",
                                  PercentLabel(ToneScaleLimitPercent)};
    for (int i = 0; i <= 4; ++i) {
        const int x = LegendBarLeft - 1 + i * (LegendBarWidth + 1) / 4;
        DrawLine(legend, x, LegendBarTop - 1, x, bottom + (i % 2 ? 2 : 4), LegendInk);
        if (!labels[i].empty()) DrawCentred(legend, x, bottom + 5, labels[i], 2);
    }
    DrawText(legend, LegendBarLeft - 1, bottom + 30, "TBITMAP DARKER", LegendInk, 2);
    const std::string lighter = "TBITMAP LIGHTER";
    DrawText(legend, LegendBarLeft + LegendBarWidth - TextWidth(lighter, 2), bottom + 30, lighter, LegendInk, 2);
    DrawCentred(legend, LegendWidth / 2, bottom + 30, "SAME", 2);
}

void DrawToneMapWithLegend(const OneBitPicture& matrix, const OneBitPicture& pixelColor, TBitmap& picture)
{
    TBitmap legend;
    DrawToneLegend(legend);
    const int width = std::max(matrix.Width(), legend.Width());
    // One picture-sized bitmap: the map is drawn straight into it, and only
    // what it leaves is filled white.
    picture.SetSize(width, matrix.Height() + LegendGap + legend.Height());
    DrawToneMapRows(matrix, pixelColor, picture);
    FillRectangle(picture, matrix.Width(), 0, width - matrix.Width(), matrix.Height(), RgbWhite);
    FillRectangle(picture, 0, matrix.Height(), width, LegendGap + legend.Height(), RgbWhite);
    for (int y = 0; y < legend.Height(); ++y)
        std::copy_n(legend.ConstScanLine(y), 3 * static_cast<std::size_t>(legend.Width()),
                    picture.ScanLine(matrix.Height() + LegendGap + y));
}
