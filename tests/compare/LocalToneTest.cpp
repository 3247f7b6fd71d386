// Local tone: the separable whole-number smoothing against the plain sum over
// the square, flat pictures to their borders, and the tone figures.
#include "CompareFixtures.h"

#include "compare/DifferenceSpots.h"
#include "compare/LocalTone.h"
#include "compare/ToneErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Grid = std::vector<std::vector<double>>;

OneBitPicture ScatteredBits(int width, int height, unsigned salt)
{
    OneBitPicture bits(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t h = static_cast<std::uint32_t>(x * 7919 + y * 104729) ^ salt;
            h ^= h >> 11;
            h *= 0x9E3779B1u;
            bits.SetWhite(x, y, (h >> 29) < 3);
        }
    return bits;
}

Grid HalftoneTone(const OneBitPicture& bits)
{
    Grid grid;
    ForEachHalftoneToneRow(bits, [&](int, const std::vector<double>& row) { grid.push_back(row); });
    return grid;
}

// The plain definition: every tap of the square that lands inside, with
// weights `tap(i) x tap(j)`, renormalised by their sum.
Grid PlainTone(const OneBitPicture& bits, double (*tap)(int))
{
    Grid grid(static_cast<std::size_t>(bits.Height()), std::vector<double>(static_cast<std::size_t>(bits.Width())));
    for (int y = 0; y < bits.Height(); ++y)
        for (int x = 0; x < bits.Width(); ++x) {
            double sum = 0, weight = 0;
            for (int j = -LocalToneRadius; j <= LocalToneRadius; ++j)
                for (int i = -LocalToneRadius; i <= LocalToneRadius; ++i) {
                    if (x + i < 0 || y + j < 0 || x + i >= bits.Width() || y + j >= bits.Height()) continue;
                    const double w = tap(i) * tap(j);
                    sum += w * bits.White(x + i, y + j);
                    weight += w;
                }
            grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = sum / weight;
        }
    return grid;
}

double WholeTap(int i)
{
    return LocalToneTaps[static_cast<std::size_t>(std::abs(i))];
}

double GaussianTap(int i)
{
    return std::exp(-(i * i) / (2.0 * LocalToneSigma * LocalToneSigma));
}

double LargestGap(const Grid& a, const Grid& b)
{
    double gap = 0;
    for (std::size_t y = 0; y < a.size(); ++y)
        for (std::size_t x = 0; x < a[y].size(); ++x) gap = std::max(gap, std::abs(a[y][x] - b[y][x]));
    return gap;
}

TEST(LocalTone, TapsAreTheGaussianInWholeNumbers)
{
    for (int i = 0; i <= LocalToneRadius; ++i)
        EXPECT_EQ(LocalToneTaps[static_cast<std::size_t>(i)], std::lround(4096 * GaussianTap(i))) << i;
}

// Pictures taller and wider than the taps' reach (so that the ring of rows
// turns over), and narrower and lower than it.
TEST(LocalTone, SeparableSumsEqualThePlainSumOverTheSquare)
{
    for (const auto& [width, height] : {std::pair{41, 57}, std::pair{30, 7}, std::pair{5, 33}, std::pair{1, 1}}) {
        const OneBitPicture bits = ScatteredBits(width, height, 17u * static_cast<unsigned>(width));
        const Grid tone = HalftoneTone(bits);
        ASSERT_EQ(tone.size(), static_cast<std::size_t>(height));
        EXPECT_LT(LargestGap(tone, PlainTone(bits, WholeTap)), 1e-12) << width << " x " << height;
        // And the whole-number taps stay close to the Gaussian itself.
        EXPECT_LT(LargestGap(tone, PlainTone(bits, GaussianTap)), 2e-3) << width << " x " << height;
    }
}

// The difference of two halftones' tones, from one sweep down the picture or
// from bands of rows on threads: the same values to the last bit, and the
// plain sums' difference.
Grid DifferenceInBands(const OneBitPicture& subtrahend, const OneBitPicture& minuend, int bands)
{
    Grid grid(static_cast<std::size_t>(subtrahend.Height()));
    std::vector<int> calls(static_cast<std::size_t>(subtrahend.Height()), 0); // each row written by one band
    ForEachLocalToneDifferenceRowInBands(subtrahend, minuend, bands, [&](int y, const std::vector<double>& row) {
        grid[static_cast<std::size_t>(y)] = row;
        ++calls[static_cast<std::size_t>(y)];
    });
    for (const int count : calls) EXPECT_EQ(count, 1);
    return grid;
}

Grid DifferenceInOneSweep(const OneBitPicture& subtrahend, const OneBitPicture& minuend)
{
    Grid grid;
    ForEachLocalToneDifferenceRow(subtrahend, minuend,
                                  [&](int, const std::vector<double>& row) { grid.push_back(row); });
    return grid;
}

TEST(LocalTone, BandsOnThreadsGiveTheValuesOfOneSweep)
{
    // Small enough for the plain sums, with bands shorter than the taps' reach.
    const OneBitPicture a = ScatteredBits(61, 45, 5u), b = ScatteredBits(61, 45, 99u);
    const Grid sweep = DifferenceInOneSweep(a, b);
    const Grid plainA = PlainTone(a, WholeTap), plainB = PlainTone(b, WholeTap);
    double gap = 0;
    for (std::size_t y = 0; y < sweep.size(); ++y)
        for (std::size_t x = 0; x < sweep[y].size(); ++x)
            gap = std::max(gap, std::abs(sweep[y][x] - (plainB[y][x] - plainA[y][x])));
    EXPECT_LT(gap, 1e-12);
    for (const int bands : {2, 3, 5, 45, 60}) EXPECT_EQ(DifferenceInBands(a, b, bands), sweep) << bands << " bands";

    // As large as the tone map splits on this machine, with a width that is
    // not a whole number of bytes.
    const OneBitPicture c = ScatteredBits(645, 600, 3u), d = ScatteredBits(645, 600, 4u);
    const Grid large = DifferenceInOneSweep(c, d);
    EXPECT_EQ(DifferenceInBands(c, d, std::max(2, LocalToneBands(645, 600))), large);
    EXPECT_EQ(DifferenceInBands(c, d, 3), large);
}

TEST(LocalTone, AFlatPictureStaysFlatToItsBorder)
{
    OneBitPicture white(45, 38);
    for (int y = 0; y < white.Height(); ++y)
        for (int x = 0; x < white.Width(); ++x) white.SetWhite(x, y, true);
    for (const auto& row : HalftoneTone(white))
        for (const double value : row) ASSERT_EQ(value, 1.0);

    std::vector<double> greys;
    ForEachLocalToneRow<255>(
        33, 29, 255.0, [](int, std::int32_t* levels) { std::fill_n(levels, 33, 100); },
        [&](int, const std::vector<double>& row) { greys.insert(greys.end(), row.begin(), row.end()); });
    ASSERT_EQ(greys.size(), 33u * 29u);
    for (const double value : greys) ASSERT_EQ(value, 100.0 / 255.0);
}

// A 24-bit picture of one neutral source level everywhere.
struct Flat {
    Flat(int width, int height, std::uint8_t level)
    {
        bitmap.SetSize(width, height);
        for (int y = 0; y < height; ++y) std::fill_n(bitmap.ScanLine(y), 3 * width, level);
    }
    operator const TBitmap&() const { return bitmap; }
    TBitmap bitmap;
};

OneBitPicture Filled(int width, int height, bool white)
{
    OneBitPicture bits(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits.SetWhite(x, y, white);
    return bits;
}

TEST(ToneErrors, AllWhiteAndAllBlackAgainstGrey127)
{
    // (128, 128, 128) has grey 127: white is 128/255 too light, black 127/255
    // too dark, everywhere; between them the whole tone.
    const ToneErrors errors = MeasureToneErrors(Flat(40, 30, 128), Filled(40, 30, true), Filled(40, 30, false));
    EXPECT_NEAR(errors.matrix.mean, 128.0 / 255, 1e-12);
    EXPECT_DOUBLE_EQ(errors.matrix.overLarge, 1.0);
    EXPECT_NEAR(errors.pixelColor.mean, 127.0 / 255, 1e-12);
    EXPECT_DOUBLE_EQ(errors.pixelColor.overLarge, 1.0);
    EXPECT_NEAR(errors.between.mean, 1.0, 1e-12);
    EXPECT_EQ(errors.worst, (ToneSpot{0, 0, -1.0}));
}

TEST(ToneErrors, OneWhiteDotOnBlackSpreadsItsWholeToneBelowTheLargeMark)
{
    // A dot at least two radii from every edge: its smoothed tone adds up to
    // exactly one pixel's worth, peaking at 4096^2 / 40998^2 (under 1 %).
    constexpr int side = 49, centre = 24;
    OneBitPicture dot = Filled(side, side, false);
    dot.SetWhite(centre, centre, true);
    const ToneErrors errors = MeasureToneErrors(Flat(side, side, 0), Filled(side, side, false), dot);
    EXPECT_EQ(errors.matrix.mean, 0);
    EXPECT_NEAR(errors.pixelColor.mean, 1.0 / (side * side), 1e-15);
    EXPECT_EQ(errors.pixelColor.overLarge, 0);
    EXPECT_NEAR(errors.between.mean, 1.0 / (side * side), 1e-15);
    EXPECT_EQ(errors.worst.x, centre);
    EXPECT_EQ(errors.worst.y, centre);
    EXPECT_DOUBLE_EQ(errors.worst.difference, 4096.0 * 4096.0 / (40998.0 * 40998.0));
}

TEST(DifferenceSpots, APlantedPatchIsTheWorstAndSpotsKeepTheirDistance)
{
    OneBitPicture matrix = Filled(300, 200, false), pixelColor = Filled(300, 200, false);
    for (int y = 120; y < 126; ++y)
        for (int x = 200; x < 206; ++x) pixelColor.SetWhite(x, y, true); // the patch
    for (int y = 40; y < 43; ++y)
        for (int x = 40; x < 43; ++x) pixelColor.SetWhite(x, y, true); // a smaller one far off
    pixelColor.SetWhite(230, 130, true);                               // within reach of the patch
    const ToneErrors errors = MeasureToneErrors(Flat(300, 200, 0), matrix, pixelColor);
    EXPECT_EQ(errors.worst.x, 202); // the patch's centre: of its four equal pixels, the first
    EXPECT_EQ(errors.worst.y, 122);
    EXPECT_GT(errors.worst.difference, 0.2);

    const std::vector<ToneSpot> spots = FindDifferenceSpots(matrix, pixelColor);
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0], errors.worst);
    EXPECT_EQ(spots[1].x, 41);
    EXPECT_EQ(spots[1].y, 41);

    EXPECT_TRUE(FindDifferenceSpots(matrix, matrix).empty());
}

// The search that recomputes only the blocks it must gives the plain greedy
// choice over every pixel.
TEST(DifferenceSpots, EqualThePlainGreedyChoice)
{
    const HalftonePair pair = HalftonesOfGreys(260, 230, [](int x, int y) {
        return ((x / 23 + y / 17) % 3 == 0) ? 235 : (x * y) % 7 == 0 ? 3 : 12;
    });
    Grid differences;
    ForEachLocalToneDifferenceRow(pair.matrix, pair.pixelColor,
                                  [&](int, const std::vector<double>& row) { differences.push_back(row); });
    std::vector<ToneSpot> expected;
    while (expected.size() < MaxDifferenceSpots) {
        ToneSpot best{0, 0, 0};
        double size = 0;
        for (int y = 0; y < 230; ++y)
            for (int x = 0; x < 260; ++x) {
                bool free = true;
                for (const ToneSpot& s : expected)
                    free = free && (std::abs(x - s.x) >= SpotSeparation || std::abs(y - s.y) >= SpotSeparation);
                const double d = differences[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                if (free && std::abs(d) > size) {
                    size = std::abs(d);
                    best = {x, y, d};
                }
            }
        if (size == 0) break;
        expected.push_back(best);
    }
    EXPECT_GT(expected.size(), 5u);
    EXPECT_EQ(FindDifferenceSpots(pair.matrix, pair.pixelColor), expected);
}

// The figures and the spots from one smoothing of the difference are those
// of the two apart, to the last bit; an original of 8 bits per pixel is read
// through its colour table, row by row.
TEST(DifferenceSpots, FoundWithTheToneFiguresTheyAreTheSame)
{
    const HalftonePair pair = HalftonesOfGreys(210, 170, [](int x, int y) {
        return ((x / 19 + y / 13) % 3 == 0) ? 240 : (x + y) % 5 == 0 ? 2 : 14;
    });
    TBitmap original;
    original.SetSize(210, 170, TPixelFormat::pf8bit); // a grey colour table
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 210; ++x) original.ScanLine(y)[x] = static_cast<std::uint8_t>((x * 3 + y * 5) % 256);
    TBitmap original24;
    original24.Assign(original);
    original24.ConvertTo24Bit();

    const ToneFindings findings = MeasureToneFindings(original, pair.matrix, pair.pixelColor);
    const ToneErrors apart = MeasureToneErrors(original24, pair.matrix, pair.pixelColor);
    EXPECT_EQ(findings.errors.matrix.mean, apart.matrix.mean);
    EXPECT_EQ(findings.errors.matrix.overLarge, apart.matrix.overLarge);
    EXPECT_EQ(findings.errors.pixelColor.mean, apart.pixelColor.mean);
    EXPECT_EQ(findings.errors.between.mean, apart.between.mean);
    EXPECT_EQ(findings.errors.between.overLarge, apart.between.overLarge);
    EXPECT_EQ(findings.errors.worst, apart.worst);
    EXPECT_GT(findings.spots.size(), 3u);
    EXPECT_EQ(findings.spots, FindDifferenceSpots(pair.matrix, pair.pixelColor));
}

} // namespace
