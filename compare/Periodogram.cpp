#include "Periodogram.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/Messages.h"

#include <fftw3.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::size_t N = SpectrumWindowSide;
// A real transform keeps the columns u = 0 .. N/2 of its output; the other
// half follows from P(u, v) = P(-u, -v).
constexpr std::size_t OutputColumns = N / 2 + 1;

std::mutex& PlannerLock()
{
    static std::mutex lock;
    return lock;
}

// The plan, made on first use. FFTW plans on arrays of its own allocation,
// so that any other such arrays (fftw_alloc_*, aligned alike) may be
// handed to fftw_execute_dft_r2c later.
fftw_plan WindowPlan()
{
    static const fftw_plan plan = [] {
        const std::scoped_lock planning(PlannerLock());
        double* in = fftw_alloc_real(N * N);
        fftw_complex* out = fftw_alloc_complex(N * OutputColumns);
        const fftw_plan made = fftw_plan_dft_r2c_2d(static_cast<int>(N), static_cast<int>(N), in, out, FFTW_ESTIMATE);
        fftw_free(out);
        fftw_free(in);
        return made;
    }();
    return plan;
}

// The row (or column) of the centred array that holds frequency f, for f
// from -N to N: f + N/2 taken modulo N (N is a power of two).
constexpr std::size_t Centred(std::ptrdiff_t f)
{
    return static_cast<std::size_t>(f + static_cast<std::ptrdiff_t>(N + N / 2)) & (N - 1);
}
static_assert((N & (N - 1)) == 0, "the centring takes N to be a power of two");

// FFTW ends the process when one of its allocations fails (its own
// assertion, in the planner as in fftw_alloc_*), so the room for them is
// made sure of before FFTW is called: the budget asked, then the bytes
// allocated once and given back, which under a limit on the address space
// is the one sure test. The planner's own tables for this one size take a
// few hundred kilobytes; PlanningRoom leaves it ample margin.
constexpr std::uint64_t BufferBytes = N * N * sizeof(double) + N * OutputColumns * sizeof(fftw_complex);
constexpr std::uint64_t PlanningRoom = std::uint64_t{4} << 20;

void RequireRoomForFftw(std::uint64_t bytes)
{
    if (!MemoryNeed().Add(bytes).Fits()) throw EOutOfMemory(SOutOfMemory);
    void* const probe = std::malloc(static_cast<std::size_t>(bytes));
    if (!probe) throw EOutOfMemory(SOutOfMemory);
    std::free(probe);
}

} // namespace

struct PeriodogramAverager::Buffers {
    double* in = fftw_alloc_real(N * N);
    fftw_complex* out = fftw_alloc_complex(N * OutputColumns);
    ~Buffers()
    {
        fftw_free(out);
        fftw_free(in);
    }
};

std::unique_ptr<PeriodogramAverager::Buffers> PeriodogramAverager::MakeBuffers()
{
    // The plan is made here, with the room checked, not at the first window.
    RequireRoomForFftw(BufferBytes + PlanningRoom);
    WindowPlan();
    RequireRoomForFftw(BufferBytes);
    return std::make_unique<Buffers>();
}

PeriodogramAverager::PeriodogramAverager()
    : buffers_(MakeBuffers())
    , sum_(N * N, 0.0)
{
    if (!buffers_->in || !buffers_->out) throw EOutOfMemory(SOutOfMemory);
}

PeriodogramAverager::~PeriodogramAverager() = default;

void PeriodogramAverager::Add(std::span<const double> window)
{
    assert(window.size() == N * N);
    double mean = 0;
    for (const double value : window) mean += value;
    mean /= static_cast<double>(N * N);
    for (std::size_t i = 0; i < N * N; ++i) buffers_->in[i] = window[i] - mean;
    fftw_execute_dft_r2c(WindowPlan(), buffers_->in, buffers_->out);
    // Output row r holds v = r (taken modulo N), column c holds u = c. Columns
    // 0 and N/2 hold every v already; the others give (-u, -v) as well.
    for (std::size_t row = 0; row < N; ++row) {
        const auto v = static_cast<std::ptrdiff_t>(row);
        double* const at = sum_.data() + Centred(v) * N;
        double* const mirrored = sum_.data() + Centred(-v) * N;
        const fftw_complex* const out = buffers_->out + row * OutputColumns;
        for (std::size_t column = 0; column < OutputColumns; ++column) {
            const double power = out[column][0] * out[column][0] + out[column][1] * out[column][1];
            const auto u = static_cast<std::ptrdiff_t>(column);
            at[Centred(u)] += power;
            if (column != 0 && column != N / 2) mirrored[Centred(-u)] += power;
        }
    }
    meanSum_ += mean;
    ++windows_;
}

double PeriodogramAverager::MeanOfMeans() const
{
    return windows_ > 0 ? meanSum_ / windows_ : 0;
}

void PeriodogramAverager::Average(AveragedPeriodogram& average) const
{
    average.power_.assign(sum_.begin(), sum_.end());
    if (windows_ == 0) return;
    const double scale = 1.0 / (static_cast<double>(N * N) * windows_);
    for (double& power : average.power_) power *= scale;
}

void PeriodogramAverager::Reset()
{
    std::fill(sum_.begin(), sum_.end(), 0.0);
    meanSum_ = 0;
    windows_ = 0;
}
