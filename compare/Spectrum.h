// The measures of a halftone's noise that the field uses (R. Ulichney,
// "Dithering with blue noise", Proc. IEEE 76(1), 1988; D. Lau and G. Arce,
// Modern Digital Halftoning), taken from the averaged periodogram P of a
// halftone's windows and m, the mean of their shares of white:
//
// - sigma^2 = m (1 - m), the variance of a halftone of that share; where it
//   is 0 (all black or all white) no measure is defined.
// - The radially averaged power spectrum: ring k (1 .. 181) holds the
//   frequencies with round(sqrt(u^2 + v^2)) = k; RAPSD(k) is the mean of P
//   over ring k over sigma^2, at the radial frequency k / N cycles per pixel.
//   White noise gives 1 everywhere; blue noise little at low frequencies.
// - The anisotropy: A(k), the sample variance of P over ring k (divisor
//   n_k - 1) over the square of its mean, in dB. A ring whose power varies
//   with direction (stripes, worms) stands out above the others.
// - The principal frequency f_g = sqrt(m) for m <= 1/2, else sqrt(1 - m):
//   where blue noise puts its power.
// - The low-frequency share: the sum of P over the frequencies (u, v) other
//   than (0, 0) with sqrt(u^2 + v^2) / N < f_g / 2, over the sum of P over
//   all of them. Near 0 for blue noise; clumps raise it.
#pragma once

#include "Periodogram.h"

#include <array>
#include <optional>

// floor(N / sqrt(2)): the ring of the corner frequency (-N/2, -N/2).
inline constexpr int SpectrumRings = 181;

struct SpectrumMeasures {
    double whiteShare = 0; // m
    // The rest is none where sigma^2 = 0.
    std::optional<double> principalFrequency;                        // f_g, cycles per pixel
    std::optional<std::array<double, SpectrumRings>> rapsd;          // ring 1 first
    std::array<std::optional<double>, SpectrumRings> anisotropyDb{}; // also none where a ring has fewer than
                                                                     // 2 frequencies, or its mean or variance is 0
    std::optional<double> lowFrequencyShare;                         // also none where all of P is 0

    bool Defined() const { return rapsd.has_value(); }
};

// The ring of frequency (u, v): round(sqrt(u^2 + v^2)); 0 for the DC term.
int RingOf(int u, int v);
// The number of frequencies in ring k of an N x N spectrum.
int RingSize(int ring);

// f_g for a share of white m.
double PrincipalFrequency(double whiteShare);

SpectrumMeasures MeasureSpectrum(const AveragedPeriodogram& power, double whiteShare);
