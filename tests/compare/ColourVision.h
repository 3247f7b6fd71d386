// Colour vision for the tests of colours: a colour as seen with each of
// normal vision, protanopia, deuteranopia and tritanopia (the matrices of
// Machado, Oliveira and Fernandes, 2009, severity 1.0, applied to linear
// RGB), in CIELAB (D65), the CIEDE2000 difference of two colours so seen,
// and the luminance contrast of two colours so seen.
#pragma once

#include "compare/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace colour_vision {

using Matrix3 = std::array<std::array<double, 3>, 3>;

struct Vision {
    const char* name;
    Matrix3 matrix;
};

// Each matrix row sums to 1 within a millionth, so a neutral colour looks the same with every
// vision. Row i gives output channel i from linear red, green and blue, in that order. The
// negative entries can push a saturated colour outside 0 to 1.
inline const Vision Visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

inline double Linear(std::uint8_t value)
{
    const double c = value / 255.0;
    // The straight piece serves the darkest bytes: 10 (0.0392) takes it, 11 (0.0431) takes the
    // power. 0 gives 0 and 255 gives 1.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Lab {
    double l, a, b;
};

// The colour as seen with vision, in CIELAB (D65).
inline Lab Seen(Rgb color, const Vision& vision)
{
    const std::array<double, 3> linear{Linear(color.red), Linear(color.green), Linear(color.blue)};
    std::array<double, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (int j = 0; j < 3; ++j) sum += vision.matrix[i][j] * linear[j];
        // Without the clamp pure yellow seen with deuteranopia would have red 0.367 + 0.861 =
        // 1.228.
        rgb[i] = std::clamp(sum, 0.0, 1.0);
    }
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    // Both pieces meet at 6/29 where t is (6/29)^3. At t = 0 the result is 4/29, so black gets
    // lightness 116 * 4/29 - 16 = 0.
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
    };
    // Dividing by the white point makes all three about 1 for white: lightness 100, a and b near
    // 0.
    const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

inline double Radians(double degrees)
{
    return degrees * M_PI / 180;
}

// CIEDE2000 (Sharma, Wu and Dalal's formulation).
inline double DeltaE2000(Lab one, Lab two)
{
    const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b), cMean = (c1 + c2) / 2;
    // Close to 0.5 for near-greys and to 0 for strong chroma, so a is stretched by up to half.
    // 25^7 keeps the divisor above 0 for two greys.
    const double g = 0.5 * (1 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * one.a, a2 = (1 + g) * two.a;
    const double c1p = std::hypot(a1, one.b), c2p = std::hypot(a2, two.b);
    // Degrees from 0 up to 360, and 0 for a grey, which has no hue: -45 becomes 315.
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = std::atan2(b, a) * 180 / M_PI;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(one.b, a1), h2 = hue(two.b, a2);
    const double dL = two.l - one.l, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        // The shorter way round the circle: from 350 to 10 is -340, which becomes 20.
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
    const double lMean = (one.l + two.l) / 2, cpMean = (c1p + c2p) / 2;
    // If either colour is grey its hue is 0, so the sum is already the other's hue and must not be
    // halved.
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        // Hues more than 180 apart average across 0: 350 and 20 give 5, 200 and 10 give 285.
        if (std::abs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
        0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cpMean, 7) / (std::pow(cpMean, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sc = 1 + 0.045 * cpMean, sh = 1 + 0.015 * cpMean * t;
    // Couples chroma and hue differences, mostly for strong blues: dTheta peaks at 30 where the
    // mean hue is 275.
    const double rt = -std::sin(Radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

inline double Difference(Rgb one, Rgb two, const Vision& vision)
{
    return DeltaE2000(Seen(one, vision), Seen(two, vision));
}

// The relative luminance of the colour as seen with vision.
inline double SeenLuminance(Rgb color, const Vision& vision)
{
    const std::array<double, 3> linear{Linear(color.red), Linear(color.green), Linear(color.blue)};
    double luminance = 0;
    // The same weights as y in Seen, so both functions agree on luminance.
    constexpr std::array<double, 3> weights{0.2126729, 0.7151522, 0.0721750};
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (int j = 0; j < 3; ++j) sum += vision.matrix[i][j] * linear[j];
        luminance += weights[i] * std::clamp(sum, 0.0, 1.0);
    }
    return luminance;
}

// The luminance contrast of two colours as seen with vision (1 to 21).
inline double Contrast(Rgb one, Rgb two, const Vision& vision)
{
    const double a = SeenLuminance(one, vision), b = SeenLuminance(two, vision);
    // The larger is on top, so the order of the colours doesn't matter. Black and white give 1.05
    // / 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace colour_vision
