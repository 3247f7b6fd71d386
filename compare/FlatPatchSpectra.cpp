#include "FlatPatchSpectra.h"

#include "PackedHalftone.h"
#include "UntruncatedDiffusion.h"

#include "halftone/GreyRule.h"

#include <cmath>
#include <cstring>
#include <future>
#include <vector>

namespace {

constexpr int N = SpectrumWindowSide;

// Window (i, j) of patch as 0 and 1, row by row.
void TakeWindow(const OneBitPicture& patch, int i, int j, std::vector<double>& window)
{
    const int left = SpectrumWindowOrigin + N * i, top = SpectrumWindowOrigin + N * j;
    static_assert(SpectrumWindowOrigin % 8 == 0 && N % 8 == 0, "windows start and end on whole bytes");
    for (int y = 0; y < N; ++y) {
        const std::uint8_t* const bits = patch.Row(top + y) + left / 8;
        double* const row = window.data() + static_cast<std::size_t>(y) * N;
        for (int x = 0; x < N; ++x) row[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

// The picture the commands are given: a flat patch of (s, s, s). Kept from
// one value to the next and written in place, since the first write to
// fresh memory costs more than the writing itself on some machines.
class FlatSource {
public:
    TPicture& Of(int source)
    {
        if (picture_.Bitmap()->Empty()) {
            TBitmap patch;
            patch.SetSize(SpectrumPatchSide, SpectrumPatchSide);
            picture_.Assign(&patch);
        }
        TBitmap& patch = *picture_.Bitmap();
        for (int y = 0; y < SpectrumPatchSide; ++y)
            std::memset(patch.Row24Bit(y), source, 3 * static_cast<std::size_t>(SpectrumPatchSide));
        return picture_;
    }

private:
    TPicture picture_;
};

OneBitPicture HalftoneOf(HalftoneCommand command, TPicture& source)
{
    TPicture result;
    if (!command(source, result)) return {};
    return PackHalftone(*result.Bitmap());
}

struct PatchPair {
    OneBitPicture matrix, pixelColor;
};

PatchPair HalftonePatches(TPicture& source, HalftoneCommand matrix, HalftoneCommand pixelColor)
{
    PatchPair pair;
    pair.matrix = HalftoneOf(matrix, source);
    pair.pixelColor = HalftoneOf(pixelColor, source);
    return pair;
}

// What a spectrum is worked out in, kept from one patch to the next.
struct SpectrumWorkspace {
    PeriodogramAverager averager;
    std::vector<double> window = std::vector<double>(static_cast<std::size_t>(N) * N);
};

// The spectrum of patch into spectrum, in workspace.
void MeasurePatch(const OneBitPicture& patch, SpectrumWorkspace& workspace, HalftoneSpectrum& spectrum)
{
    // A command that gave no halftone (never, for a flat patch) has no spectrum.
    if (patch.Width() < SpectrumPatchSide || patch.Height() < SpectrumPatchSide) {
        spectrum = {};
        return;
    }
    workspace.averager.Reset();
    for (int j = 0; j < SpectrumWindowsAcross; ++j)
        for (int i = 0; i < SpectrumWindowsAcross; ++i) {
            TakeWindow(patch, i, j, workspace.window);
            workspace.averager.Add(workspace.window);
        }
    workspace.averager.Average(spectrum.power);
    spectrum.measures = MeasureSpectrum(spectrum.power, workspace.averager.MeanOfMeans());
}

LowFrequencyShares SharesOf(const PatchPair& pair, SpectrumWorkspace& workspace, HalftoneSpectrum& spectrum)
{
    LowFrequencyShares shares;
    MeasurePatch(pair.matrix, workspace, spectrum);
    shares.matrix = spectrum.measures.lowFrequencyShare;
    MeasurePatch(pair.pixelColor, workspace, spectrum);
    shares.pixelColor = spectrum.measures.lowFrequencyShare;
    return shares;
}

} // namespace

HalftoneSpectrum SpectrumOfPatch(const OneBitPicture& patch)
{
    SpectrumWorkspace workspace;
    HalftoneSpectrum spectrum;
    MeasurePatch(patch, workspace, spectrum);
    return spectrum;
}

FlatPatchSpectra MeasureFlatPatchSpectra(int source, HalftoneCommand matrix, HalftoneCommand pixelColor)
{
    FlatPatchSpectra spectra;
    spectra.source = source;
    const auto level = static_cast<std::uint8_t>(source);
    spectra.grey = GreyValue(level, level, level);
    FlatSource flat;
    PatchPair pair = HalftonePatches(flat.Of(source), matrix, pixelColor);
    spectra.matrixPatch = std::move(pair.matrix);
    spectra.pixelColorPatch = std::move(pair.pixelColor);
    spectra.untruncatedPatch = UntruncatedHalftone(spectra.grey, SpectrumPatchSide, SpectrumPatchSide);
    SpectrumWorkspace workspace;
    MeasurePatch(spectra.matrixPatch, workspace, spectra.matrix);
    MeasurePatch(spectra.pixelColorPatch, workspace, spectra.pixelColor);
    MeasurePatch(spectra.untruncatedPatch, workspace, spectra.untruncated);
    return spectra;
}

int MeasureLowFrequencyCurve(int first, HalftoneCommand matrix, HalftoneCommand pixelColor, const CurveStep& each)
{
    // A two-stage pipeline: this thread runs the commands (one at a time, as
    // they must), a second works out the spectra of the value before.
    FlatSource flat;
    // One spectrum is worked out at a time, always in the same memory.
    SpectrumWorkspace workspace;
    HalftoneSpectrum spectrum;
    std::future<LowFrequencyShares> pending;
    int pendingSource = first;
    for (int source = first; source <= SourceValues; ++source) {
        std::optional<PatchPair> pair;
        if (source < SourceValues) pair = HalftonePatches(flat.Of(source), matrix, pixelColor);
        if (pending.valid()) {
            const LowFrequencyShares shares = pending.get();
            if (!each(pendingSource, shares)) return pendingSource + 1;
        }
        if (!pair) break;
        pendingSource = source;
        pending = std::async(std::launch::async, [pair = std::move(*pair), &workspace, &spectrum] {
            return SharesOf(pair, workspace, spectrum);
        });
    }
    return SourceValues;
}

std::optional<int> LargestLowFrequencyDifference(const LowFrequencyCurve& curve)
{
    std::optional<int> largest;
    double difference = -1;
    for (int source = 0; source < SourceValues; ++source) {
        const auto& shares = curve[static_cast<std::size_t>(source)];
        if (!shares || !shares->matrix || !shares->pixelColor) continue;
        const double d = std::abs(*shares->pixelColor - *shares->matrix);
        if (d > difference) {
            difference = d;
            largest = source;
        }
    }
    return largest;
}
