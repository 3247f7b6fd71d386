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
#include "tests/compare/ColourVision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double Bound = 20;

using namespace colour_vision;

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
