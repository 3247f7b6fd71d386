// The spectra of the two commands' own halftones of flat patches. On a flat
// 1024 x 1024 patch the pixel-colour command's red byte wraps inside the
// nine windows at most source values from 5 to 96 and from 153 to 255,
// thousands of times at the darkest and lightest; from 100 to 152 it wraps
// nowhere and both commands give the same halftone.
#include "compare/FlatPatchSpectra.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/Wraps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// The wraps of the pixel-colour diffusion inside the nine windows.
std::int64_t WrapsInWindows(int source)
{
    TBitmap patch;
    patch.SetSize(SpectrumPatchSide, SpectrumPatchSide);
    for (int y = 0; y < SpectrumPatchSide; ++y)
        std::memset(patch.ScanLine(y), source, 3 * static_cast<std::size_t>(SpectrumPatchSide));
    const WrapObservation wraps = ObserveWraps(patch);
    std::int64_t marked = 0;
    for (int y = 128; y < 896; ++y)
        for (int x = 128; x < 896; ++x) marked += wraps.MarksAt(x, y) != 0;
    return marked;
}

TEST(FlatPatchSpectra, WhereTheRedByteNeverWrapsBothCommandsMeasureTheSame)
{
    for (const int source : {100, 128, 150}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(WrapsInWindows(source), 0);
        const FlatPatchSpectra spectra = MeasureFlatPatchSpectra(source, MatrixHalftone, PixelColorHalftone);
        EXPECT_EQ(spectra.grey, source - 1);
        EXPECT_EQ(spectra.matrixPatch, spectra.pixelColorPatch);
        ASSERT_TRUE(spectra.matrix.measures.lowFrequencyShare);
        EXPECT_EQ(spectra.matrix.measures.lowFrequencyShare, spectra.pixelColor.measures.lowFrequencyShare);
        EXPECT_LT(*spectra.matrix.measures.lowFrequencyShare, 0.04);
    }
}

// Where the red byte wraps most, the faulty halftone's clumps and dashes put
// 9 to 23 % of its noise below f_g / 2, against well under 1 % for the matrix
// halftone's blue noise.
TEST(FlatPatchSpectra, WhereTheRedByteWrapsTheFaultyHalftoneHasFarMoreLowFrequencyNoise)
{
    for (const int source : {8, 14, 240, 250}) {
        SCOPED_TRACE(source);
        EXPECT_GT(WrapsInWindows(source), 20000);
        const FlatPatchSpectra spectra = MeasureFlatPatchSpectra(source, MatrixHalftone, PixelColorHalftone);
        const double matrix = *spectra.matrix.measures.lowFrequencyShare;
        const double pixelColor = *spectra.pixelColor.measures.lowFrequencyShare;
        EXPECT_LT(matrix, 0.01);
        EXPECT_GT(pixelColor, 0.09);
        EXPECT_GT(pixelColor, 10 * matrix);
        // The untruncated diffusion is blue noise too.
        EXPECT_LT(*spectra.untruncated.measures.lowFrequencyShare, 0.01);
    }
}

TEST(FlatPatchSpectra, BlackPatchesHaveNoSpectrum)
{
    // Sources 0 to 4 give grey values 0 to 3, whose small errors the share
    // rule's truncation keeps from ever adding up to a white dot.
    const FlatPatchSpectra spectra = MeasureFlatPatchSpectra(4, MatrixHalftone, PixelColorHalftone);
    EXPECT_EQ(spectra.grey, 3);
    EXPECT_EQ(spectra.matrix.measures.whiteShare, 0);
    EXPECT_FALSE(spectra.matrix.measures.Defined());
    EXPECT_FALSE(spectra.pixelColor.measures.Defined());
    // Without truncation they add up: the reference has white dots.
    EXPECT_TRUE(spectra.untruncated.measures.Defined());
}

// The curve hands each value over in order, stops when told, and gives the
// shares the single value's measurement gives.
TEST(FlatPatchSpectra, TheCurveMeasuresWhatASingleValueMeasures)
{
    std::vector<int> seen;
    LowFrequencyCurve curve;
    const int next = MeasureLowFrequencyCurve(12, MatrixHalftone, PixelColorHalftone,
                                              [&](int source, const LowFrequencyShares& shares) {
                                                  seen.push_back(source);
                                                  curve[static_cast<std::size_t>(source)] = shares;
                                                  return seen.size() < 3;
                                              });
    EXPECT_EQ(seen, (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(next, 15);
    for (const int source : seen) {
        const FlatPatchSpectra spectra = MeasureFlatPatchSpectra(source, MatrixHalftone, PixelColorHalftone);
        EXPECT_EQ(curve[static_cast<std::size_t>(source)]->matrix, spectra.matrix.measures.lowFrequencyShare);
        EXPECT_EQ(curve[static_cast<std::size_t>(source)]->pixelColor, spectra.pixelColor.measures.lowFrequencyShare);
    }
    EXPECT_EQ(LargestLowFrequencyDifference(curve), 14);
    // The last value ends the curve.
    seen.clear();
    EXPECT_EQ(MeasureLowFrequencyCurve(255, MatrixHalftone, PixelColorHalftone,
                                       [&](int source, const LowFrequencyShares&) {
                                           seen.push_back(source);
                                           return true;
                                       }),
              256);
    EXPECT_EQ(seen, std::vector<int>{255});
}

TEST(FlatPatchSpectra, TheLargestDifferenceSkipsWhatIsUndefinedAndTakesTheLowestOfEquals)
{
    LowFrequencyCurve curve;
    EXPECT_FALSE(LargestLowFrequencyDifference(curve));
    curve[3] = LowFrequencyShares{std::nullopt, std::nullopt};
    curve[10] = LowFrequencyShares{0.01, 0.11};
    curve[20] = LowFrequencyShares{0.2, 0.1};
    curve[30] = LowFrequencyShares{0.02, std::nullopt};
    EXPECT_EQ(LargestLowFrequencyDifference(curve), 10);
    curve[5] = LowFrequencyShares{0.3, 0.4};
    EXPECT_EQ(LargestLowFrequencyDifference(curve), 5);
}

// The window measures its curve on a thread of its own while a person runs
// the commands: the runs take turns, and every figure is the one a single
// thread gives.
TEST(FlatPatchSpectra, TheCurveOnAThreadOfItsOwnGivesTheFiguresOfOneThread)
{
    LowFrequencyCurve alone, beside;
    const auto keep = [](LowFrequencyCurve& curve) {
        return [&curve](int source, const LowFrequencyShares& shares) {
            curve[static_cast<std::size_t>(source)] = shares;
            return source < 241;
        };
    };
    MeasureLowFrequencyCurve(240, MatrixHalftone, PixelColorHalftone, keep(alone));
    OneBitPicture first;
    std::thread curve([&] { MeasureLowFrequencyCurve(240, MatrixHalftone, PixelColorHalftone, keep(beside)); });
    for (int run = 0; run < 2; ++run) {
        const FlatPatchSpectra spectra = MeasureFlatPatchSpectra(200, MatrixHalftone, PixelColorHalftone);
        if (run == 0) first = spectra.pixelColorPatch;
        EXPECT_EQ(spectra.pixelColorPatch, first);
    }
    curve.join();
    for (const int source : {240, 241}) {
        EXPECT_EQ(beside[static_cast<std::size_t>(source)]->matrix, alone[static_cast<std::size_t>(source)]->matrix);
        EXPECT_EQ(beside[static_cast<std::size_t>(source)]->pixelColor,
                  alone[static_cast<std::size_t>(source)]->pixelColor);
    }
}

} // namespace
