// The spectral measures on windows whose spectra are known by hand: a
// checkerboard, stripes, a square, and independent random pixels.
#include "compare/FlatPatchSpectra.h"
#include "compare/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int N = SpectrumWindowSide;

std::vector<double> Window(const std::function<bool(int x, int y)>& white)
{
    std::vector<double> window(static_cast<std::size_t>(N) * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) window[static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x)] = white(x, y);
    return window;
}

struct Measured {
    AveragedPeriodogram power;
    SpectrumMeasures measures;
};

Measured MeasureWindows(const std::vector<std::vector<double>>& windows)
{
    PeriodogramAverager averager;
    for (const auto& window : windows) averager.Add(window);
    Measured measured;
    averager.Average(measured.power);
    measured.measures = MeasureSpectrum(measured.power, averager.MeanOfMeans());
    return measured;
}

OneBitPicture Patch(const std::function<bool(int x, int y)>& white)
{
    OneBitPicture patch(SpectrumPatchSide, SpectrumPatchSide);
    for (int y = 0; y < SpectrumPatchSide; ++y)
        for (int x = 0; x < SpectrumPatchSide; ++x) patch.SetWhite(x, y, white(x, y));
    return patch;
}

bool Checkerboard(int x, int y)
{
    return (x + y) % 2 == 1;
}

TEST(SpectrumRings, EveryFrequencyLiesInOneRing)
{
    EXPECT_EQ(RingOf(0, 0), 0);
    EXPECT_EQ(RingOf(1, 1), 1); // sqrt 2 = 1.41
    EXPECT_EQ(RingOf(-2, 1), 2);
    EXPECT_EQ(RingOf(-128, -128), 181); // 181.02
    EXPECT_EQ(RingOf(-128, -127), 180); // 180.31
    EXPECT_EQ(RingSize(0), 1);
    EXPECT_EQ(RingSize(1), 8);
    EXPECT_EQ(RingSize(181), 1);
    int all = 0;
    for (int k = 0; k <= SpectrumRings; ++k) all += RingSize(k);
    EXPECT_EQ(all, N * N);
}

// Where rounding and truncating the radius part: every frequency below lies
// at a radius whose fraction is at least a half.
TEST(SpectrumRings, ARingIsTheRoundedRadiusNotTheTruncatedOne)
{
    struct Case {
        int u, v, ring; // radius worked by hand
    };
    for (const Case c : {Case{2, 2, 3},   // 2.83
                         Case{-2, 3, 4},  // 3.61
                         Case{3, -3, 4},  // 4.24
                         Case{1, 3, 3},   // 3.16
                         Case{-5, -5, 7}, // 7.07
                         Case{6, 6, 8},   // 8.49
                         Case{4, 4, 6},   // 5.66
                         Case{0, -7, 7}}) // 7
        EXPECT_EQ(RingOf(c.u, c.v), c.ring) << c.u << ", " << c.v;
    // Ring 2 holds radii 1.5 to 2.5: (+-2, 0), (0, +-2) and the eight
    // (+-2, +-1), (+-1, +-2) at 2.24; (+-2, +-2) at 2.83 belongs to ring 3,
    // with (+-3, 0), (0, +-3) and the eight (+-3, +-1), (+-1, +-3) at 3.16.
    EXPECT_EQ(RingSize(2), 12);
    EXPECT_EQ(RingSize(3), 16);
}

// A window of two cosines of one amplitude: one at (2, 2), radius 2.83 in
// ring 3, and one at (64, 0). Each puts its power at (u, v) and (-u, -v)
// only, the same power for both.
Measured TwoCosines(double whiteShare)
{
    constexpr double Pi = 3.14159265358979323846;
    std::vector<double> window(static_cast<std::size_t>(N) * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            window[static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x)] =
                std::cos(2 * Pi * (2 * x + 2 * y) / N) + std::cos(2 * Pi * 64 * x / N);
    PeriodogramAverager averager;
    averager.Add(window);
    Measured measured;
    averager.Average(measured.power);
    measured.measures = MeasureSpectrum(measured.power, whiteShare);
    return measured;
}

TEST(SpectrumMeasures, ARingsMeanHoldsExactlyItsFrequencies)
{
    const Measured measured = TwoCosines(0.5);
    const double at22 = measured.power.At(2, 2);
    ASSERT_GT(at22, 1);
    EXPECT_NEAR(measured.power.At(-2, -2), at22, 1e-9 * at22);
    EXPECT_NEAR(measured.power.At(2, 1), 0, 1e-9 * at22);
    // Ring 3 (16 frequencies) holds (2, 2) and (-2, -2); ring 2 nothing;
    // sigma^2 = 1/4.
    const auto& rapsd = *measured.measures.rapsd;
    EXPECT_NEAR(rapsd[3 - 1], 2 * at22 / 16 / 0.25, 1e-9 * at22);
    EXPECT_NEAR(rapsd[2 - 1], 0, 1e-9 * at22);
    // Ring 64 holds (64, 0) and (-64, 0) among its frequencies.
    EXPECT_NEAR(rapsd[64 - 1], 2 * measured.power.At(64, 0) / RingSize(64) / 0.25, 1e-9 * at22);
}

// The low frequencies are those of radius / N below f_g / 2. With
// f_g / 2 = 2.9 / N the cosine at radius 2.83 is low and the one at 64 is
// not: half the power is low. Ring 3 lies above 2.9, so cutting on ring
// numbers would find none.
TEST(SpectrumMeasures, TheLowFrequencyShareCutsOnTheTrueRadius)
{
    const double principal = 2 * 2.9 / N;
    EXPECT_NEAR(*TwoCosines(principal * principal).measures.lowFrequencyShare, 0.5, 1e-9);
    // Just below the radius, nothing is low.
    const double below = 2 * 2.8 / N;
    EXPECT_NEAR(*TwoCosines(below * below).measures.lowFrequencyShare, 0, 1e-9);
}

TEST(SpectrumMeasures, PrincipalFrequency)
{
    EXPECT_DOUBLE_EQ(PrincipalFrequency(0.25), 0.5);
    EXPECT_DOUBLE_EQ(PrincipalFrequency(0.5), std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(PrincipalFrequency(0.96), 0.2);
}

// Floyd-Steinberg's settled pattern at m = 1/2: w - m is 1/2 (-1)^(x + y),
// whose DFT is N^2 / 2 at the corner frequency (-N/2, -N/2) and 0 elsewhere.
// So P there is N^2 / 4 = 16384, and RAPSD(181) = 16384 / sigma^2 = 65536.
TEST(SpectrumMeasures, ACheckerboardHasAllItsPowerAtTheCornerFrequency)
{
    for (const HalftoneSpectrum& spectrum : {SpectrumOfPatch(Patch(Checkerboard)),
                                             HalftoneSpectrum{MeasureWindows({Window(Checkerboard)}).measures,
                                                              MeasureWindows({Window(Checkerboard)}).power}}) {
        const SpectrumMeasures& measures = spectrum.measures;
        EXPECT_EQ(measures.whiteShare, 0.5);
        ASSERT_TRUE(measures.Defined());
        EXPECT_DOUBLE_EQ(*measures.principalFrequency, std::sqrt(0.5));
        EXPECT_NEAR(spectrum.power.At(-N / 2, -N / 2), 16384, 1e-6);
        for (int k = 1; k < SpectrumRings; ++k) EXPECT_LT((*measures.rapsd)[k - 1], 1e-12) << "ring " << k;
        EXPECT_NEAR(measures.rapsd->back(), 65536, 1e-6);
        EXPECT_NEAR(*measures.lowFrequencyShare, 0, 1e-15);
        // One frequency in ring 181: no variance to take.
        EXPECT_FALSE(measures.anisotropyDb.back());
    }
}

// Stripes along x, two columns white and two black: a square wave of 64
// cycles a window, all of whose harmonics (64, 192 = -64, ...) land on
// u = +-64, v = 0. So the power lies on the u axis, and its ring is far
// from even: 2 of ring 64's frequencies hold all of it.
TEST(SpectrumMeasures, StripesAcrossXPutTheirPowerOnTheUAxis)
{
    const Measured stripes = MeasureWindows({Window([](int x, int) { return x % 4 < 2; })});
    EXPECT_GT(stripes.power.At(64, 0), 1000);
    EXPECT_DOUBLE_EQ(stripes.power.At(64, 0), stripes.power.At(-64, 0));
    EXPECT_LT(stripes.power.At(0, 64), 1e-9);
    const int n = RingSize(64);
    // A(k) = (sum of (P - mean)^2 / (n - 1)) / mean^2 with two values P and
    // n - 2 zeros, mean = 2P / n: exactly n (n - 2) / (2 (n - 1)).
    const double anisotropy = n * (n - 2.0) / (2.0 * (n - 1));
    ASSERT_TRUE(stripes.measures.anisotropyDb[63]);
    EXPECT_NEAR(*stripes.measures.anisotropyDb[63], 10 * std::log10(anisotropy), 1e-9);
}

// Parseval: the DFT's squares add up to N^2 times the squares of w - m, so
// with P = |DFT|^2 / N^2 the sum of P over all N^2 frequencies is the sum of
// (w - m)^2, N^2 times the window's variance; the mean of P is its variance.
// A white 16 x 16 square: m = 1/256, N^2 m (1 - m) = 255.
TEST(SpectrumMeasures, ParsevalOnAHandMadeWindow)
{
    const Measured square =
        MeasureWindows({Window([](int x, int y) { return x >= 10 && x < 26 && y >= 20 && y < 36; })});
    const std::span<const double> p = square.power.Values();
    EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), 255, 1e-9);
    EXPECT_EQ(square.power.At(0, 0), 0); // the mean is taken away
    const Measured dot = MeasureWindows({Window([](int x, int y) { return x == 200 && y == 3; })});
    const std::span<const double> q = dot.power.Values();
    EXPECT_NEAR(std::accumulate(q.begin(), q.end(), 0.0), 1 - 1.0 / 65536, 1e-12);
    // A single dot's spectrum is flat: |DFT|^2 = 1 at every frequency but DC.
    EXPECT_NEAR(dot.power.At(17, -90), 1.0 / 65536, 1e-15);
}

// Independent pixels, white with probability m, have a flat spectrum: the
// expected P is sigma^2 at every frequency but DC, so RAPSD is 1. Ring k
// averages 9 periodograms over n_k frequencies, half of them independent
// (P(u, v) = P(-u, -v)), each with a standard deviation equal to its mean:
// its standard error is 1 / sqrt(9 n_k / 2). Every ring lies within 5 of
// them (0.05 at ring 40, 0.02 at ring 180) and the mean of all rings within
// 0.01 of 1. The seed is fixed: the figures are the same on every run.
TEST(SpectrumMeasures, IndependentRandomPixelsHaveAFlatSpectrumNearOne)
{
    for (const double m : {0.5, 0.2}) {
        std::mt19937 random(20240611);
        std::vector<std::vector<double>> windows;
        for (int w = 0; w < 9; ++w) windows.push_back(Window([&](int, int) { return random() < m * 4294967296.0; }));
        const Measured noise = MeasureWindows(windows);
        ASSERT_TRUE(noise.measures.Defined());
        EXPECT_NEAR(noise.measures.whiteShare, m, 0.01);
        double sum = 0;
        for (int k = 1; k <= SpectrumRings; ++k) {
            const double value = (*noise.measures.rapsd)[static_cast<std::size_t>(k - 1)];
            EXPECT_NEAR(value, 1, 5 / std::sqrt(9 * RingSize(k) / 2.0)) << "m " << m << " ring " << k;
            sum += value;
        }
        EXPECT_NEAR(sum / SpectrumRings, 1, 0.01) << m;
        // No direction is favoured: white noise of 9 periodograms has A near
        // 1/9 (-9.5 dB) on the rings with many frequencies.
        for (int k = 60; k <= 120; k += 20)
            EXPECT_NEAR(*noise.measures.anisotropyDb[static_cast<std::size_t>(k - 1)], -9.5, 1.5) << k;
        // Nothing favours low frequencies: the low-frequency share is about
        // the share of the frequencies inside f_g / 2 (pi (N f_g / 2)^2 / N^2).
        const double fg = PrincipalFrequency(noise.measures.whiteShare);
        EXPECT_NEAR(*noise.measures.lowFrequencyShare, 3.14159265 * fg * fg / 4, 0.01) << m;
    }
}

TEST(SpectrumMeasures, AllBlackOrAllWhiteHasNoSpectrum)
{
    for (const bool white : {false, true}) {
        const HalftoneSpectrum flat = SpectrumOfPatch(Patch([white](int, int) { return white; }));
        EXPECT_EQ(flat.measures.whiteShare, white ? 1.0 : 0.0);
        EXPECT_FALSE(flat.measures.Defined());
        EXPECT_FALSE(flat.measures.principalFrequency);
        EXPECT_FALSE(flat.measures.lowFrequencyShare);
        for (const auto& a : flat.measures.anisotropyDb) EXPECT_FALSE(a);
    }
}

// Only the nine windows count: a patch that differs from the checkerboard
// outside them (the start-up rows and columns, the edges) measures the same.
TEST(SpectrumMeasures, OnlyTheNineWindowsOfAPatchCount)
{
    const auto insideWindows = [](int x, int y) { return x >= 128 && x < 896 && y >= 128 && y < 896; };
    const HalftoneSpectrum framed =
        SpectrumOfPatch(Patch([&](int x, int y) { return insideWindows(x, y) ? Checkerboard(x, y) : x % 3 == 0; }));
    const HalftoneSpectrum plain = SpectrumOfPatch(Patch(Checkerboard));
    EXPECT_EQ(framed.measures.whiteShare, plain.measures.whiteShare);
    EXPECT_EQ(*framed.measures.rapsd, *plain.measures.rapsd);
}

} // namespace
