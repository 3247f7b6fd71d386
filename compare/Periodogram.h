// The power spectrum of square windows of a halftone, as the field measures
// it (R. Ulichney, Digital Halftoning, 1987): each window's mean taken away,
// its two-dimensional DFT, the squared magnitude over N^2, and the
// periodograms of several windows averaged. The DFT is FFTW 3's.
//
// FFTW's planner is not thread-safe, its execution is: the one plan this
// file needs (a real-to-complex N x N transform, FFTW_ESTIMATE, so that
// every run picks the same algorithm and gives the same bits) is made once
// per process, under a lock that every FFTW planner call here takes, and is
// only executed after that, on fresh arrays, from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

// N: windows are N x N pixels, and the frequencies (u, v) run over
// [-N/2, N/2) x [-N/2, N/2) cycles per N pixels.
inline constexpr int SpectrumWindowSide = 256;
inline constexpr int SpectrumHalfSide = SpectrumWindowSide / 2;

// P(u, v), centred: the frequency (u, v) sits at row v + N/2, column u + N/2,
// so that the DC term (0, 0) is at the middle. u counts cycles across a
// window's rows (along x), v down its columns (along y).
class AveragedPeriodogram {
public:
    AveragedPeriodogram() = default;

    double At(int u, int v) const
    {
        return power_[static_cast<std::size_t>(v + SpectrumHalfSide) * SpectrumWindowSide +
                      static_cast<std::size_t>(u + SpectrumHalfSide)];
    }
    // N x N values, row by row from v = -N/2; empty before any window.
    std::span<const double> Values() const { return power_; }
    bool Empty() const { return power_.empty(); }

private:
    friend class PeriodogramAverager;
    std::vector<double> power_;
};

// Adds the periodograms of windows one by one and gives their average.
class PeriodogramAverager {
public:
    PeriodogramAverager();
    ~PeriodogramAverager();
    PeriodogramAverager(const PeriodogramAverager&) = delete;
    PeriodogramAverager& operator=(const PeriodogramAverager&) = delete;

    // window: N x N values, row y = 0 first (a halftone's: 1 white, 0
    // black). Adds |DFT(window - its mean)|^2 / N^2 and the window's mean.
    void Add(std::span<const double> window);

    int Windows() const { return windows_; }
    // The mean of the windows' means.
    double MeanOfMeans() const;
    // The mean of the periodograms added (all 0 before any), written into
    // average, whose memory is used again when it has the size already.
    void Average(AveragedPeriodogram& average) const;
    // Starts again with no windows, keeping the memory.
    void Reset();

private:
    struct Buffers;
    // FFTW's arrays and the plan, after the room for them is made sure of:
    // raises EOutOfMemory "Out of memory" where FFTW would end the process.
    static std::unique_ptr<Buffers> MakeBuffers();
    std::unique_ptr<Buffers> buffers_;
    std::vector<double> sum_; // of |DFT|^2, centred as in AveragedPeriodogram
    double meanSum_ = 0;
    int windows_ = 0;
};
