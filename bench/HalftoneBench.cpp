// The two halftone commands as the window runs them, whole: working bitmap,
// grey pass, diffusion and output, hand-over, each run on fresh memory as
// the first command of a new process would be. Reported in ns per pixel.
// Beside them the parts, the wrap observation and the decision trace.
#include "halftone/GreyPass.h"
#include "halftone/GreyRule.h"
#include "halftone/HalftoneFrame.h"
#include "halftone/Matrices.h"
#include "halftone/MatrixDiffusion.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorDiffusion.h"
#include "halftone/PixelColorHalftone.h"
#include "halftone/DecisionTrace.h"
#include "halftone/DiffusionSteps.h"
#include "halftone/Wraps.h"

#include "platform/graphics/picture/Canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

// Smooth gradients, edges and some noise, like a photograph: enough dark and
// light areas that the errors run outside 0..255 now and then.
std::uint8_t Channel(int x, int y, int width, int height, int salt)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
        static_cast<std::uint32_t>(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const int noise = static_cast<int>(h % 25) - 12;
    const int gradient = (x * 255 / width + y * 255 / height) / 2;
    const int blob = ((x / 97 + y / 61 + salt) % 3) * 50 - 50;
    const int v = gradient + blob + noise;
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void FillPhotoLike(TPicture& picture, int width, int height)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = Channel(x, y, width, height, 0);
            row[3 * x + 1] = Channel(x, y, width, height, 1);
            row[3 * x + 2] = Channel(x, y, width, height, 2);
        }
    }
    picture.Assign(&bitmap);
}

// Shown as seconds per pixel with an SI prefix: "2.9n" is 2.9 ns per pixel.
void ReportPerPixel(benchmark::State& state, std::int64_t pixels)
{
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Gives back what a command keeps after it ends (its result and the
// matrices), so that the next one pays for fresh memory as a command in a new
// process would, instead of reusing blocks that earlier iterations warmed.
void ForgetEarlierRuns(TPicture& result)
{
    result.Assign(nullptr);
    Matrices.FitPicture(1, 1);
}

template <bool (*Command)(TPicture&, TPicture&)>
void WholeCommand(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture source, result;
    FillPhotoLike(source, width, height);
    for (auto _ : state) {
        state.PauseTiming();
        ForgetEarlierRuns(result);
        state.ResumeTiming();
        const bool done = Command(source, result);
        benchmark::DoNotOptimize(done);
    }
    ReportPerPixel(state, static_cast<std::int64_t>(width) * height);
}

void MatrixCommand(benchmark::State& state)
{
    WholeCommand<MatrixHalftone>(state);
}
void PixelColorCommand(benchmark::State& state)
{
    WholeCommand<PixelColorHalftone>(state);
}

// The parts, to see where the time goes; each on fresh memory too.
void WorkingBitmapAndGreyPass(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture source;
    FillPhotoLike(source, width, height);
    for (auto _ : state) {
        state.PauseTiming();
        Matrices.FitPicture(1, 1);
        Matrices.FitPicture(width, height);
        state.ResumeTiming();
        std::unique_ptr<TBitmap> working = MakeWorkingBitmap(*source.Bitmap());
        GreyPassIntoInMatrix(*working);
        benchmark::DoNotOptimize(working->ConstScanLine(0));
        state.PauseTiming();
        working.reset();
        state.ResumeTiming();
    }
    ReportPerPixel(state, static_cast<std::int64_t>(width) * height);
}

void MatrixDiffusionPass(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture source;
    FillPhotoLike(source, width, height);
    Matrices.FitPicture(width, height);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TBitmap> working = MakeWorkingBitmap(*source.Bitmap());
        GreyPassIntoInMatrix(*working);
        state.ResumeTiming();
        DiffuseOverMatrices(width, height);
    }
    ReportPerPixel(state, static_cast<std::int64_t>(width) * height);
}

// The pixel-colour command's diffusion as its frame first ran it, every
// access through a freshly requested canvas: what the command's bands of
// 16-bit cells must equal byte for byte (PixelColorHalftoneTest), and how
// much the access path cost.
void PixelColorDiffusionThroughTheCanvas(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture source;
    FillPhotoLike(source, width, height);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TBitmap> working = MakeWorkingBitmap(*source.Bitmap());
        GreyPass(*working);
        state.ResumeTiming();
        DiffuseOnPixelColors(*working);
    }
    ReportPerPixel(state, static_cast<std::int64_t>(width) * height);
}

// The wrap observation: the pixel-colour diffusion once more, on its plain
// two-row stand-in, every share classified and marked. The window's wrap
// view waits for it.
void WrapObservationPass(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture source;
    FillPhotoLike(source, width, height);
    for (auto _ : state) {
        const WrapObservation wraps = ObserveWraps(*source.Bitmap());
        benchmark::DoNotOptimize(wraps.counts.shares);
    }
    ReportPerPixel(state, static_cast<std::int64_t>(width) * height);
}

// Both diffusions run once to keep their row checkpoints, with the wraps:
// what the window does for a picture before its readout and wrap view.
void DecisionTraceWithWraps(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture source;
    FillPhotoLike(source, width, height);
    for (auto _ : state) {
        WrapObservation wraps;
        const DecisionTrace trace(*source.Bitmap(), &wraps);
        benchmark::DoNotOptimize(trace.Width());
    }
    ReportPerPixel(state, static_cast<std::int64_t>(width) * height);
}

// One pointer readout: a replay of up to 33 rows; reported per lookup.
void DecisionLookup(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture source;
    FillPhotoLike(source, width, height);
    const DecisionTrace trace(*source.Bitmap());
    int step = 0;
    for (auto _ : state) {
        // The worst place in a band: its last row, the last column.
        const int y = (step++ * 97 % (height / DecisionCheckpointSpacing)) * DecisionCheckpointSpacing +
            DecisionCheckpointSpacing - 1;
        benchmark::DoNotOptimize(trace.At(width - 1, std::min(y, height - 1)));
    }
}

// One step of the step view at its largest area, 32 x 24 cells: a fresh
// replay from the checkpoint above the area to the pixel in turn, at the
// worst place (the area's top just below a band's first row, the pixel in
// the area's last row but one): 55 rows of both diffusions.
void StepViewState(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture source;
    FillPhotoLike(source, width, height);
    const DecisionTrace trace(*source.Bitmap());
    const int bands = height / DecisionCheckpointSpacing - 2;
    int step = 0;
    for (auto _ : state) {
        const int top = (step++ * 97 % bands) * DecisionCheckpointSpacing + DecisionCheckpointSpacing;
        benchmark::DoNotOptimize(StateAt(trace, {width - 2, top + 22}, {width - 32, top, 32, 24}));
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1024, 1124})->Args({4096, 4096})->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(MatrixCommand)->Apply(Sizes);
BENCHMARK(PixelColorCommand)->Apply(Sizes);
BENCHMARK(WorkingBitmapAndGreyPass)->Apply(Sizes);
BENCHMARK(MatrixDiffusionPass)->Apply(Sizes);
BENCHMARK(PixelColorDiffusionThroughTheCanvas)->Apply(Sizes);
BENCHMARK(WrapObservationPass)->Apply(Sizes);
BENCHMARK(DecisionTraceWithWraps)->Apply(Sizes);
BENCHMARK(DecisionLookup)->Apply(Sizes);
BENCHMARK(StepViewState)->Apply(Sizes);

BENCHMARK_MAIN();
