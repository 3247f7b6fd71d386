// The spectra of flat patches (compare/FlatPatchSpectra.h): one source
// value's (both commands' 1024 x 1024 halftones and their 18 transforms; the
// window's view adds the untruncated reference, 9 more), the spectrum of one
// halftone alone, and the low-frequency share of every source value, the
// curve the window measures off its main thread. Wall time: the curve runs on
// two threads. Goals: one value within 150 ms, the curve within 15 s.
#include "compare/FlatPatchSpectra.h"
#include "compare/PackedHalftone.h"
#include "compare/UntruncatedDiffusion.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The source value where the two commands differ most.
constexpr int Source = 250;

void BothCommandsSpectra(benchmark::State& state)
{
    // What MeasureFlatPatchSpectra does but for the reference: the commands'
    // halftones and their nine windows' transforms each.
    for (auto _ : state) {
        TBitmap patch;
        patch.SetSize(SpectrumPatchSide, SpectrumPatchSide);
        for (int y = 0; y < SpectrumPatchSide; ++y)
            std::fill_n(patch.ScanLine(y), 3 * SpectrumPatchSide, static_cast<std::uint8_t>(Source));
        TPicture source, matrix, pixelColor;
        source.Assign(&patch);
        MatrixHalftone(source, matrix);
        PixelColorHalftone(source, pixelColor);
        benchmark::DoNotOptimize(SpectrumOfPatch(PackHalftone(*matrix.Bitmap())));
        benchmark::DoNotOptimize(SpectrumOfPatch(PackHalftone(*pixelColor.Bitmap())));
    }
}
BENCHMARK(BothCommandsSpectra)->Unit(benchmark::kMillisecond)->UseRealTime();

void ViewsSpectra(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(MeasureFlatPatchSpectra(Source, MatrixHalftone, PixelColorHalftone));
}
BENCHMARK(ViewsSpectra)->Unit(benchmark::kMillisecond)->UseRealTime();

void SpectrumOfOnePatch(benchmark::State& state)
{
    const OneBitPicture patch = UntruncatedHalftone(Source - 1, SpectrumPatchSide, SpectrumPatchSide);
    for (auto _ : state) benchmark::DoNotOptimize(SpectrumOfPatch(patch));
}
BENCHMARK(SpectrumOfOnePatch)->Unit(benchmark::kMillisecond);

void LowFrequencyCurve(benchmark::State& state)
{
    for (auto _ : state) {
        int measured = 0;
        MeasureLowFrequencyCurve(0, MatrixHalftone, PixelColorHalftone, [&](int, const LowFrequencyShares&) {
            ++measured;
            return true;
        });
        benchmark::DoNotOptimize(measured);
    }
}
BENCHMARK(LowFrequencyCurve)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
