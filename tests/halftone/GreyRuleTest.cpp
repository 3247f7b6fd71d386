#include "halftone/GreyRow.h"
#include "halftone/GreyRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr double WeightRed = 0.299;
constexpr double WeightGreen = 0.587;
constexpr double WeightBlue = 0.114;

// The definition: the whole part of the exact weighted sum. With a 64-bit
// significand every product (53 x 8 bits) and both partial sums are exact.
int GreyByExtendedPrecision(int r, int g, int b)
{
    const long double sum = static_cast<long double>(r) * WeightRed + static_cast<long double>(g) * WeightGreen;
    return static_cast<int>(sum + static_cast<long double>(b) * WeightBlue);
}

int GreyByDoublePrecision(int r, int g, int b)
{
    volatile double sum = r * WeightRed;
    sum = sum + g * WeightGreen;
    sum = sum + b * WeightBlue;
    return static_cast<int>(sum);
}

TEST(GreyRule, IntegerWeightsAreTheDoubleWeightsExactly)
{
    EXPECT_EQ(std::ldexp(static_cast<long double>(GreyWeightRed), -56), static_cast<long double>(WeightRed));
    EXPECT_EQ(std::ldexp(static_cast<long double>(GreyWeightGreen), -56), static_cast<long double>(WeightGreen));
    EXPECT_EQ(std::ldexp(static_cast<long double>(GreyWeightBlue), -56), static_cast<long double>(WeightBlue));
}

TEST(GreyRule, MatchesTheExactWeightedSumForEveryColor)
{
    static_assert(std::numeric_limits<long double>::digits >= 64, "the oracle needs a 64-bit significand");
    long mismatches = 0;
    long tableMismatches = 0;
    long doubleDiffers = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const int exact = GreyByExtendedPrecision(r, g, b);
                mismatches += GreyValue(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                        static_cast<std::uint8_t>(b)) != exact;
                tableMismatches += GreyValueFromTable(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                      static_cast<std::uint8_t>(b)) != exact;
                doubleDiffers += GreyByDoublePrecision(r, g, b) != exact;
            }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(tableMismatches, 0);
    // Double precision rounds these sums up; the oracle must not be one of them.
    EXPECT_EQ(doubleDiffers, 13189);
}

// The grey pass's row computes eight pixels at a time in another form; it
// must give GreyValue for every colour, in its own row and in place, with
// the cells, whatever column a pixel falls in.
TEST(GreyRule, RowsGiveTheGreyValueOfEveryColor)
{
    constexpr int Width = 4099; // groups of eight and a tail
    std::vector<std::uint8_t> from(3 * static_cast<std::size_t>(Width)), to(from.size()), inPlace(from.size());
    std::vector<std::int16_t> cells(Width);
    long mismatches = 0;
    for (std::uint32_t first = 0; first < (1u << 24); first += Width) {
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t color = (first + static_cast<std::uint32_t>(x)) & 0xFFFFFF;
            for (int i = 0; i < 3; ++i) from[3 * x + i] = static_cast<std::uint8_t>(color >> (8 * i)); // b, g, r
        }
        inPlace = from;
        WriteGreyRow(from.data(), to.data(), cells.data(), Width);
        WriteGreyRow(inPlace.data(), inPlace.data(), nullptr, Width);
        for (int x = 0; x < Width; ++x) {
            const std::uint8_t* const pixel = &from[3 * x];
            const int grey = GreyValue(pixel[2], pixel[1], pixel[0]);
            bool right = cells[x] == grey;
            for (int i = 0; i < 3; ++i) right = right && to[3 * x + i] == grey && inPlace[3 * x + i] == grey;
            mismatches += !right;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

struct GreyCase {
    int blue, green, red, grey;
};

TEST(GreyRule, KnownColors)
{
    const GreyCase cases[] = {
        {255, 255, 255, 254}, {0, 0, 0, 0},     {1, 1, 1, 0},     {128, 128, 128, 127}, {129, 129, 129, 128},
        {130, 130, 130, 129}, {0, 0, 255, 76},  {0, 255, 0, 149}, {255, 0, 0, 29},      {9, 0, 0, 1},
        {50, 100, 200, 124},  {25, 25, 25, 24}, {209, 2, 0, 25},  {0, 220, 0, 129},     {0, 200, 0, 117},
    };
    for (const GreyCase& c : cases)
        EXPECT_EQ(GreyValue(static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green),
                            static_cast<std::uint8_t>(c.blue)),
                  c.grey)
            << "(" << c.blue << ", " << c.green << ", " << c.red << ")";
}

TEST(GreyRule, NeutralGreysLoseOne)
{
    EXPECT_EQ(GreyValue(0, 0, 0), 0);
    for (int v = 1; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        EXPECT_EQ(GreyValue(b, b, b), v - 1) << v;
    }
}

} // namespace
