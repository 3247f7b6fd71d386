#include "SamplePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace {

struct Rgb {
    double r, g, b; // 0..1
};

using Painter = std::function<Rgb(int x, int y)>; // x, y relative to the area

struct Area {
    int left, top, width, height;
};

std::uint8_t ToByte(double v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

void Paint(TBitmap& picture, Area area, const Painter& painter)
{
    for (int y = 0; y < area.height; ++y) {
        std::uint8_t* row = picture.Row24Bit(area.top + y);
        for (int x = 0; x < area.width; ++x) {
            const Rgb c = painter(x, y);
            std::uint8_t* p = row + 3 * (area.left + x);
            p[0] = ToByte(c.b);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.r);
        }
    }
}

// Source bytes as they are, blue, green, red.
void PaintBytes(TBitmap& picture, Area area, std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    for (int y = area.top; y < area.top + area.height; ++y) {
        std::uint8_t* row = picture.Row24Bit(y);
        for (int x = area.left; x < area.left + area.width; ++x) {
            row[3 * x] = blue;
            row[3 * x + 1] = green;
            row[3 * x + 2] = red;
        }
    }
}

Rgb Grey(double v)
{
    return {v, v, v};
}

// The test chart: grey and colour ramps, smooth gradients and fine detail.

constexpr int ChartWidth = 800;
constexpr int ChartHeight = 600;

// Black to the full colour over the left half, on to white over the right.
Rgb ColorRamp(Rgb color, double t)
{
    if (t < 0.5) return {color.r * 2 * t, color.g * 2 * t, color.b * 2 * t};
    const double w = 2 * t - 1;
    return {color.r + (1 - color.r) * w, color.g + (1 - color.g) * w, color.b + (1 - color.b) * w};
}

Rgb Hue(double h)
{
    const double k[3] = {std::fmod(5 + h * 6, 6), std::fmod(3 + h * 6, 6), std::fmod(1 + h * 6, 6)};
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = 1 - std::max(0.0, std::min({k[i], 4 - k[i], 1.0}));
    return {c[0], c[1], c[2]};
}

// Hue across, from white at the top through the pure hue to black below.
Rgb HueLightness(double hue, double lightness)
{
    const Rgb h = Hue(hue);
    if (lightness > 0.5) {
        const double w = 2 * lightness - 1;
        return {h.r + (1 - h.r) * w, h.g + (1 - h.g) * w, h.b + (1 - h.b) * w};
    }
    return {h.r * 2 * lightness, h.g * 2 * lightness, h.b * 2 * lightness};
}

// Concentric rings whose spacing shrinks outwards: every spatial frequency.
Rgb ZonePlate(int x, int y, int width, int height)
{
    const double dx = x - width / 2.0, dy = y - height / 2.0;
    return Grey(0.5 + 0.5 * std::cos(std::numbers::pi * (dx * dx + dy * dy) / 400.0));
}

// Black and white wedges round a centre point.
Rgb Starburst(int x, int y, int size)
{
    const double angle = std::atan2(y - size / 2.0, x - size / 2.0);
    return Grey(std::sin(36 * angle) >= 0 ? 1.0 : 0.0);
}

// Columns of checkerboards and line pairs of 1, 2, 3 and 4 pixels.
Rgb FineDetail(int x, int y)
{
    const int cell = 1 + (x / 50) % 4;
    if (y < 80) return Grey(((x / cell) + (y / cell)) % 2 ? 1.0 : 0.0);
    if (y < 120) return Grey((x / cell) % 2 ? 0.9 : 0.1);
    return Grey((y / cell) % 2 ? 0.8 : 0.2);
}

void DrawChart(TBitmap& chart)
{
    Paint(chart, {0, 0, ChartWidth, 60}, [](int x, int) { return Grey(x / (ChartWidth - 1.0)); });
    Paint(chart, {0, 60, ChartWidth, 40}, [](int x, int) { return Grey((x * 16 / ChartWidth) / 15.0); });
    const Rgb colors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (int i = 0; i < 6; ++i)
        Paint(chart, {0, 100 + 30 * i, ChartWidth, 30},
              [&](int x, int) { return ColorRamp(colors[i], x / (ChartWidth - 1.0)); });
    Paint(chart, {0, 280, 400, 320}, [](int x, int y) { return HueLightness(x / 400.0, 1 - y / 319.0); });
    Paint(chart, {400, 280, 400, 160}, [](int x, int y) { return ZonePlate(x, y, 400, 160); });
    Paint(chart, {400, 440, 160, 160}, [](int x, int y) { return Starburst(x, y, 160); });
    Paint(chart, {560, 440, 240, 160}, [](int x, int y) { return FineDetail(x, y); });
    // A smooth diagonal blend in a corner of the hue field.
    Paint(chart, {0, 520, 120, 80}, [](int x, int y) { return Rgb{x / 119.0, y / 79.0, 1 - (x + y) / 198.0}; });
}

// The teaching pictures. Their sources are given as bytes: a neutral source
// v has grey value v - 1, so source 245 is grey 244.

// A light field of grey 244 with a dark square of grey 63: the dark pixels'
// positive errors run the light neighbours' red bytes past 255, so the
// pixel-colour halftone puts black clumps along the square's edges.
void DrawLightField(TBitmap& picture)
{
    PaintBytes(picture, {0, 0, 64, 48}, 245, 245, 245);
    PaintBytes(picture, {20, 16, 24, 16}, 64, 64, 64);
}

// Every source level from 0 to 255 across.
void DrawGreyRamp(TBitmap& picture)
{
    for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<std::uint8_t>(x);
        PaintBytes(picture, {x, 0, 1, 48}, v, v, v);
    }
}

// Pure red to white across: its grey value climbs from 76 to 254, and from
// about 170 on, the shares a flat patch passes round begin to run the red
// byte past 255.
void DrawRedRamp(TBitmap& picture)
{
    for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<std::uint8_t>(x);
        PaintBytes(picture, {x, 0, 1, 48}, v, v, 255);
    }
}

// A light band of grey 230 over a dark band of grey 12: the light pixels'
// negative errors take the dark pixels' red bytes below 0, so the first dark
// rows of the pixel-colour halftone come out white.
void DrawBands(TBitmap& picture)
{
    PaintBytes(picture, {0, 0, 64, 16}, 231, 231, 231);
    PaintBytes(picture, {0, 16, 64, 16}, 13, 13, 13);
}

constexpr std::array Samples{
    SamplePicture{"chart", "測試圖", "測試圖(&C)",
                  "the test chart: grey and colour ramps, gradients and fine detail (samples/chart.bmp)", ChartWidth,
                  ChartHeight, DrawChart},
    SamplePicture{"light-field", "淺色平面與暗方塊", "淺色平面與暗方塊(&L)",
                  "a light field (source 245) with a dark square: carries, black clumps in the light", 64, 48,
                  DrawLightField},
    SamplePicture{"grey-ramp", "灰階漸層", "灰階漸層(&G)", "every grey from black to white across", 256, 48,
                  DrawGreyRamp},
    SamplePicture{"red-ramp", "紅到白漸層", "紅到白漸層(&R)",
                  "pure red to white across: the red byte climbs past where the shares carry", 256, 48, DrawRedRamp},
    SamplePicture{"bands", "淺帶壓暗帶", "淺帶壓暗帶(&B)",
                  "a light band over a dark band: borrows, the dark band's first rows white", 64, 32, DrawBands},
};

} // namespace

std::span<const SamplePicture> SamplePictures()
{
    return Samples;
}

const SamplePicture* SampleNamed(std::string_view name)
{
    for (const SamplePicture& sample : Samples)
        if (name == sample.name) return &sample;
    return nullptr;
}

void DrawSample(const SamplePicture& sample, TBitmap& picture)
{
    picture.SetSize(sample.width, sample.height, TPixelFormat::pf24bit);
    sample.draw(picture);
}
