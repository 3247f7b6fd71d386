#include "Spectrum.h"

#include <cmath>
#include <vector>

namespace {

constexpr int N = SpectrumWindowSide;

// Each frequency's ring, in the order of AveragedPeriodogram::Values, and
// the size of every ring: worked out once.
struct Rings {
    std::vector<int> ringOf;
    std::array<int, SpectrumRings + 1> sizes{};

    Rings()
        : ringOf(static_cast<std::size_t>(N) * N)
    {
        std::size_t i = 0;
        for (int v = -SpectrumHalfSide; v < SpectrumHalfSide; ++v)
            for (int u = -SpectrumHalfSide; u < SpectrumHalfSide; ++u, ++i) {
                ringOf[i] = RingOf(u, v);
                ++sizes[static_cast<std::size_t>(ringOf[i])];
            }
    }
};

const Rings& TheRings()
{
    static const Rings rings;
    return rings;
}

double Decibels(double ratio)
{
    return 10 * std::log10(ratio);
}

std::optional<double> LowFrequencyShare(const AveragedPeriodogram& power, double principalFrequency)
{
    double low = 0, all = 0;
    for (int v = -SpectrumHalfSide; v < SpectrumHalfSide; ++v)
        for (int u = -SpectrumHalfSide; u < SpectrumHalfSide; ++u) {
            if (u == 0 && v == 0) continue;
            const double p = power.At(u, v);
            all += p;
            // As defined, so that the figure can be checked: radius / N < f_g / 2.
            if (std::sqrt(static_cast<double>(u * u + v * v)) / N < principalFrequency / 2) low += p;
        }
    if (all == 0) return std::nullopt;
    return low / all;
}

} // namespace

int RingOf(int u, int v)
{
    // sqrt(u^2 + v^2) is never a half: u^2 + v^2 = k^2 + k + 1/4 has no whole solution.
    return static_cast<int>(std::lround(std::sqrt(static_cast<double>(u * u + v * v))));
}

int RingSize(int ring)
{
    if (ring < 0 || ring > SpectrumRings) return 0;
    return TheRings().sizes[static_cast<std::size_t>(ring)];
}

double PrincipalFrequency(double whiteShare)
{
    return std::sqrt(whiteShare <= 0.5 ? whiteShare : 1 - whiteShare);
}

SpectrumMeasures MeasureSpectrum(const AveragedPeriodogram& power, double whiteShare)
{
    SpectrumMeasures measures;
    measures.whiteShare = whiteShare;
    const double variance = whiteShare * (1 - whiteShare);
    if (!(variance > 0) || power.Empty()) return measures;
    measures.principalFrequency = PrincipalFrequency(whiteShare);

    // Sums over each ring, then the variance about the ring's mean in a
    // second sweep, which keeps it exact where the ring's power is nearly even.
    const Rings& rings = TheRings();
    const std::span<const double> values = power.Values();
    std::array<double, SpectrumRings + 1> sums{}, squares{};
    for (std::size_t i = 0; i < values.size(); ++i) sums[static_cast<std::size_t>(rings.ringOf[i])] += values[i];
    std::array<double, SpectrumRings + 1> means{};
    for (std::size_t k = 1; k <= SpectrumRings; ++k) means[k] = sums[k] / rings.sizes[k];
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto k = static_cast<std::size_t>(rings.ringOf[i]);
        const double deviation = values[i] - means[k];
        squares[k] += deviation * deviation;
    }

    measures.rapsd.emplace();
    for (std::size_t k = 1; k <= SpectrumRings; ++k) {
        (*measures.rapsd)[k - 1] = means[k] / variance;
        const int n = rings.sizes[k];
        if (n < 2 || means[k] == 0 || squares[k] == 0) continue;
        measures.anisotropyDb[k - 1] = Decibels(squares[k] / (n - 1) / (means[k] * means[k]));
    }
    measures.lowFrequencyShare = LowFrequencyShare(power, *measures.principalFrequency);
    return measures;
}
