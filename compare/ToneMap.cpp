#include "ToneMap.h"

#include "FontFiles.h"
#include "KeyWords.h"
#include "Text.h"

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

constexpr int LegendGap = 8;     // between the map and its legend
constexpr int LegendPadding = 8; // around the legend's words
constexpr int LegendBarWidth = 480, LegendBarHeight = 16, TickLength = 4;

} // namespace

std::string ToneSmoothingWords()
{
    return "兩個半色調各以 σ = " + std::to_string(LocalToneSigma) + " px 的高斯平滑（截於 " +
        std::to_string(LocalToneRadius) + " px）後相減";
}

std::string ToneTickLabel(double share)
{
    if (std::abs(share) < 1e-9) return "0";
    char number[16];
    std::snprintf(number, sizeof number, "%g", std::abs(share) * 100);
    return std::string(share < 0 ? "−" : "+") + number + " %";
}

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
    for (int y = 0; y < matrix.Height(); ++y) rows[static_cast<std::size_t>(y)] = picture.Row24Bit(y);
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
    const TextPainter text(WindowFontPixels);
    const int line = text.LineHeight();
    const std::string smoothing = ToneSmoothingWords();
    const int width = std::max({LegendBarWidth + 2 * 40, text.Width(key_words::ToneTitle) + 2 * LegendPadding,
                                text.Width(smoothing) + 2 * LegendPadding});
    const int barTop = LegendPadding + 2 * line + 6, barLeft = (width - LegendBarWidth) / 2;
    const int labelsTop = barTop + LegendBarHeight + TickLength + 1;
    SetFilled(legend, width, labelsTop + 2 * line + 4 + LegendPadding, RgbWhite);
    const auto centred = [&](int centre, int top, const std::string& words) {
        text.Draw(legend, centre - text.Width(words) / 2, top, words, LegendInk);
    };
    centred(width / 2, LegendPadding, key_words::ToneTitle);
    centred(width / 2, LegendPadding + line, smoothing);
    for (int x = 0; x < LegendBarWidth; ++x) {
        const double difference = ((x + 0.5) / LegendBarWidth * 2 - 1) * ToneScaleLimit;
        FillRectangle(legend, barLeft + x, barTop, 1, LegendBarHeight, ToneScaleColor(difference));
    }
    DrawFrame(legend, barLeft - 1, barTop - 1, LegendBarWidth + 2, LegendBarHeight + 2, LegendInk);
    // Ticks at -limit, half of it, 0, half and +limit, each labelled.
    for (int i = 0; i <= 4; ++i) {
        const int x = barLeft - 1 + i * (LegendBarWidth + 1) / 4;
        DrawLine(legend, x, barTop + LegendBarHeight, x, barTop + LegendBarHeight + TickLength, LegendInk);
        centred(x, labelsTop, ToneTickLabel((i / 2.0 - 1) * ToneScaleLimit));
    }
    text.Draw(legend, barLeft, labelsTop + line + 4, key_words::ToneDarker, LegendInk);
    centred(width / 2, labelsTop + line + 4, key_words::ToneSame);
    text.Draw(legend, barLeft + LegendBarWidth - text.Width(key_words::ToneLighter), labelsTop + line + 4,
              key_words::ToneLighter, LegendInk);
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
        std::copy_n(legend.ConstRow24Bit(y), 3 * static_cast<std::size_t>(legend.Width()),
                    picture.Row24Bit(matrix.Height() + LegendGap + y));
}
