// The keys' colours stay apart for the common colour-vision deficiencies:
// each colour simulated for protanopia, deuteranopia and tritanopia by the
// matrices of Machado, Oliveira and Fernandes (2009, severity 1.0, applied
// to linear RGB), and for normal vision; two colours of one key, and a
// colour and the ground it is drawn on, differ by a CIEDE2000 colour
// difference of at least 20 under each.
#include "compare/DifferenceMap.h"
#include "compare/Palette.h"
#include "compare/ToneMap.h"
#include "compare/ToneResponse.h"
#include "compare/WrapPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double Bound = 20;

using Matrix3 = std::array<std::array<double, 3>, 3>;

struct Vision {
    const char* name;
    Matrix3 matrix;
};

const Vision Visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double Linear(std::uint8_t value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Lab {
    double l, a, b;
};

// The colour as seen with vision, in CIELAB (D65).
Lab Seen(Rgb color, const Vision& vision)
{
    const std::array<double, 3> linear{Linear(color.red), Linear(color.green), Linear(color.blue)};
    std::array<double, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (int j = 0; j < 3; ++j) sum += vision.matrix[i][j] * linear[j];
        rgb[i] = std::clamp(sum, 0.0, 1.0);
    }
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
    };
    const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Radians(double degrees)
{
    return degrees * M_PI / 180;
}

// CIEDE2000 (Sharma, Wu and Dalal's formulation).
double DeltaE2000(Lab one, Lab two)
{
    const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b), cMean = (c1 + c2) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * one.a, a2 = (1 + g) * two.a;
    const double c1p = std::hypot(a1, one.b), c2p = std::hypot(a2, two.b);
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = std::atan2(b, a) * 180 / M_PI;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(one.b, a1), h2 = hue(two.b, a2);
    const double dL = two.l - one.l, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
    const double lMean = (one.l + two.l) / 2, cpMean = (c1p + c2p) / 2;
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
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
    const double rt = -std::sin(Radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

double Difference(Rgb one, Rgb two, const Vision& vision)
{
    return DeltaE2000(Seen(one, vision), Seen(two, vision));
}

// The formula against the test data of Sharma, Wu and Dalal (2005).
TEST(PaletteTest, TheColourDifferenceIsCiede2000)
{
    struct Pair {
        Lab one, two;
        double difference;
    };
    for (const Pair& p :
         {Pair{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
          Pair{{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000}, Pair{{50, 2.5, 0}, {73, 25, -18}, 27.1492},
          Pair{{50, 2.5, 0}, {50, 3.2972, 0}, 1.0000}, Pair{{50, 0, 0}, {50, -1, 2}, 2.3669},
          Pair{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
          Pair{{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373}})
        EXPECT_NEAR(DeltaE2000(p.one, p.two), p.difference, 1e-4);
}

struct Key {
    const char* name;
    std::vector<std::pair<const char*, Rgb>> colors; // apart from each other
    std::vector<Rgb> grounds;                        // each colour apart from these
};

TEST(PaletteTest, KeyColoursStayApartForTheCommonColourVisionDeficiencies)
{
    const Key keys[] = {
        {"wrap marks",
         {{"borrow", MarkTBitmapLighter}, {"carry", MarkTBitmapDarker}, {"both", MarkBoth}, {"negative", MarkNegative}},
         {RgbWhite, FadedBlack}},
        {"per-pixel difference",
         {{"only TBitmap white", OnlyPixelColorWhite}, {"only Matrix white", OnlyMatrixWhite}},
         {RgbWhite, RgbBlack}},
        {"tone scale's ends",
         {{"darker", ToneScaleColor(-ToneScaleLimit)}, {"lighter", ToneScaleColor(ToneScaleLimit)}},
         {ToneNeutral}},
        {"tone scale's halves",
         {{"darker", ToneScaleColor(-ToneScaleLimit / 2)}, {"lighter", ToneScaleColor(ToneScaleLimit / 2)}},
         {}},
        {"plot lines",
         {{"Matrix", PlotMatrixColor},
          {"TBitmap", PlotPixelColorColor},
          {"ideal", PlotIdealColor},
          {"untruncated", PlotUntruncatedColor}},
         {RgbWhite}},
    };
    for (const Key& key : keys) {
        for (const Vision& vision : Visions) {
            double smallest = 1e9;
            std::string between;
            const auto check = [&](const char* a, Rgb one, const char* b, Rgb two) {
                const double difference = Difference(one, two, vision);
                EXPECT_GE(difference, Bound) << key.name << ", " << vision.name << ": " << a << " and " << b;
                if (difference < smallest) {
                    smallest = difference;
                    between = std::string(a) + " / " + b;
                }
            };
            for (std::size_t i = 0; i < key.colors.size(); ++i) {
                for (std::size_t j = i + 1; j < key.colors.size(); ++j)
                    check(key.colors[i].first, key.colors[i].second, key.colors[j].first, key.colors[j].second);
                for (const Rgb ground : key.grounds) check(key.colors[i].first, key.colors[i].second, "ground", ground);
            }
            std::cout << key.name << ", " << vision.name << ": smallest CIEDE2000 " << std::round(smallest * 10) / 10
                      << " (" << between << ")\n";
        }
    }
}

} // namespace
