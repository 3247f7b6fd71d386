// How each halftone command arranges its noise on a flat grey: for a source
// value s, a flat 1024 x 1024 picture of (s, s, s) is halftoned by each
// command itself (its whole frame, as the menus run it), and the spectrum of
// each halftone is measured (Spectrum.h) over nine windows of 256 x 256
// whose top-left corners are (128 + 256 i, 128 + 256 j), i, j in {0, 1, 2}:
// they leave out the diffusion's start-up rows and columns and the edges.
// The same diffusion without the share rule's truncation is measured beside
// them as a reference.
//
// The commands keep program-wide state; each run holds HalftoneCommandLock,
// so these may run on any thread while the window runs its commands.
#pragma once

#include "Spectrum.h"
#include "ToneResponse.h"

#include "platform/graphics/picture/OneBitPicture.h"

#include <array>
#include <functional>
#include <optional>

inline constexpr int SpectrumPatchSide = 1024;
inline constexpr int SpectrumWindowOrigin = 128;
inline constexpr int SpectrumWindowsAcross = 3;
inline constexpr int SourceValues = 256;

struct HalftoneSpectrum {
    SpectrumMeasures measures;
    AveragedPeriodogram power;
};

// The spectrum of a 1024 x 1024 halftone over its nine windows.
HalftoneSpectrum SpectrumOfPatch(const OneBitPicture& patch);

struct FlatPatchSpectra {
    int source = 0; // the flat colour (s, s, s)
    int grey = 0;   // its grey value, by the grey rule
    OneBitPicture matrixPatch, pixelColorPatch, untruncatedPatch;
    HalftoneSpectrum matrix, pixelColor, untruncated;
};

// Both commands' halftones of the flat patch of source, their spectra, and
// the untruncated reference's.
FlatPatchSpectra MeasureFlatPatchSpectra(int source, HalftoneCommand matrix, HalftoneCommand pixelColor);

// The low-frequency shares of one source value; none where undefined.
struct LowFrequencyShares {
    std::optional<double> matrix, pixelColor;
};

// The shares of every source value, as far as they are measured.
using LowFrequencyCurve = std::array<std::optional<LowFrequencyShares>, SourceValues>;

// Called with each source value's shares, in order; false stops the curve.
using CurveStep = std::function<bool(int source, const LowFrequencyShares& shares)>;

// Measures the source values from first to 255 in order, calling each on
// this thread after every value, until it returns false. The halftones of
// one value are made while the spectra of the one before are worked out on a
// second thread. Gives the first value not handed to each (256 when done).
int MeasureLowFrequencyCurve(int first, HalftoneCommand matrix, HalftoneCommand pixelColor, const CurveStep& each);

// The source value where the two commands' low-frequency shares differ most
// (the lowest of equals), among those where both are defined.
std::optional<int> LargestLowFrequencyDifference(const LowFrequencyCurve& curve);
