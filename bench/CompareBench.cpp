// The pictures and figures compare/ makes from two halftones, at the sizes of
// the halftone benchmarks: the per-pixel map, the tone map (one smoothing
// pass), the tone errors (three) and the spots of largest difference.
// Reported in ns per pixel.
#include "compare/DifferenceMap.h"
#include "compare/DifferenceSpots.h"
#include "compare/PackedHalftone.h"
#include "compare/ToneErrors.h"
#include "compare/ToneMap.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Dark and light areas with noise, so that the halftones part now and then.
std::uint8_t Level(int x, int y, int width, int height)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const int v =
        (x * 255 / width + y * 255 / height) / 2 + ((x / 97 + y / 61) % 3) * 50 - 50 + static_cast<int>(h % 25) - 12;
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

struct Pictures {
    TPicture source;
    OneBitPicture matrix, pixelColor;
};

const Pictures& PicturesOf(int width, int height)
{
    static Pictures pictures;
    if (pictures.matrix.Width() != width || pictures.matrix.Height() != height) {
        TBitmap bitmap;
        bitmap.SetSize(width, height);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* const row = bitmap.ScanLine(y);
            for (int x = 0; x < width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = Level(x, y, width, height);
        }
        pictures.source.Assign(&bitmap);
        TPicture matrix, pixelColor;
        MatrixHalftone(pictures.source, matrix);
        PixelColorHalftone(pictures.source, pixelColor);
        pictures.matrix = PackHalftone(*matrix.Bitmap());
        pictures.pixelColor = PackHalftone(*pixelColor.Bitmap());
    }
    return pictures;
}

template <class Work>
void PerPixel(benchmark::State& state, Work work)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Pictures& pictures = PicturesOf(width, height);
    for (auto _ : state) work(pictures);
    state.counters["per_pixel"] =
        benchmark::Counter(static_cast<double>(width) * height,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PerPixelMap(benchmark::State& state)
{
    PerPixel(state, [](const Pictures& p) {
        TBitmap map;
        DrawDifferenceMap(p.matrix, p.pixelColor, map);
        benchmark::DoNotOptimize(map.ConstScanLine(0));
    });
}

void ToneMap(benchmark::State& state)
{
    PerPixel(state, [](const Pictures& p) {
        TBitmap map;
        DrawToneMap(p.matrix, p.pixelColor, map);
        benchmark::DoNotOptimize(map.ConstScanLine(0));
    });
}

void ToneErrorPasses(benchmark::State& state)
{
    PerPixel(state, [](const Pictures& p) {
        benchmark::DoNotOptimize(MeasureToneErrors(*const_cast<TPicture&>(p.source).Bitmap(), p.matrix, p.pixelColor));
    });
}

void SpotsOfLargestDifference(benchmark::State& state)
{
    PerPixel(state, [](const Pictures& p) { benchmark::DoNotOptimize(FindDifferenceSpots(p.matrix, p.pixelColor)); });
}

// What the window's figures and 到最大差異處 wait for, and compare prints:
// both at once, the difference smoothed once for the two.
void ToneFiguresAndSpots(benchmark::State& state)
{
    PerPixel(state, [](const Pictures& p) {
        benchmark::DoNotOptimize(
            MeasureToneFindings(*const_cast<TPicture&>(p.source).Bitmap(), p.matrix, p.pixelColor));
    });
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1024, 1124})->Args({4096, 4096})->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(PerPixelMap)->Apply(Sizes);
BENCHMARK(ToneMap)->Apply(Sizes);
BENCHMARK(ToneErrorPasses)->Apply(Sizes);
BENCHMARK(SpotsOfLargestDifference)->Apply(Sizes);
BENCHMARK(ToneFiguresAndSpots)->Apply(Sizes);

BENCHMARK_MAIN();
