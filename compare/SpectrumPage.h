// The page of the spectra view, which halftone-cli spectrum writes too: for
// the chosen source value, a piece of each command's halftone of the flat
// patch at natural size, their averaged periodograms as pictures (P / sigma^2
// in dB, DC at the centre), the RAPSD of both with f_g marked and the
// untruncated diffusion's as a thin reference, the anisotropy of both; and
// the low-frequency share of both against every source value, as far as it
// is measured, over the band of values where the pixel-colour command wraps
// (as the tone-response plot shows it). Drawn on any PlotCanvas, in the page's own units.
#pragma once

#include "FlatPatchSpectra.h"
#include "PlotCanvas.h"
#include "WrapBand.h"

#include <memory>
#include <optional>

struct SpectrumPageFacts {
    std::shared_ptr<const FlatPatchSpectra> spectra; // of the chosen value; none while it is measured
    int chosen = -1;                                 // the source value chosen; -1 for none yet
    const LowFrequencyCurve* curve = nullptr;        // as far as it is measured
    int measured = 0;                                // values of the curve measured
    bool keys = false;                               // a line on the keys that choose the value
    const FlatPatchWraps* wraps = nullptr;           // the wrap band under the curve; none unless known
};

// The page comes in two arrangements of the same parts: tall, the two
// frequency plots one above the other beside the curve (what halftone-cli
// writes and the window saves), and wide, the three plots in a row, for a
// window wider than tall. Sizes in the page's units.
enum class SpectrumPageArrangement { Tall, Wide };
inline constexpr int SpectrumPageWidth = 820;
inline constexpr int SpectrumPageHeight = 872;
inline constexpr int SpectrumPageWideWidth = 1010;
inline constexpr int SpectrumPageWideHeight = 685;

struct SpectrumPageSize {
    double width = 0, height = 0;
};
SpectrumPageSize SizeOf(SpectrumPageArrangement arrangement);

// The arrangement that shows the page largest within width x height, and
// the scale that makes it fit there.
struct SpectrumPageFit {
    SpectrumPageArrangement arrangement = SpectrumPageArrangement::Tall;
    double scale = 1;
};
SpectrumPageFit FitSpectrumPage(double width, double height);

// The periodogram pictures' scale: P / sigma^2 from -30 dB (black) to
// +30 dB (white); 0 dB is white noise of the same share of white.
inline constexpr double PeriodogramFloorDb = -30;
inline constexpr double PeriodogramCeilingDb = 30;
// The side of the halftone pieces, from the corner of the first window.
inline constexpr int SpectrumPieceSide = 128;

void DrawSpectrumPage(const SpectrumPageFacts& facts, PlotCanvas& canvas,
                      SpectrumPageArrangement arrangement = SpectrumPageArrangement::Tall);

// The source value whose place in the low-frequency plot is nearest to
// point, when point lies over that plot.
std::optional<int> CurveSourceAt(PlotPoint point, SpectrumPageArrangement arrangement = SpectrumPageArrangement::Tall);

// The periodogram of a spectrum on the pictures' scale: N x N, DC at the centre.
GreyPicture PeriodogramPicture(const HalftoneSpectrum& spectrum);
// The 128 x 128 piece of patch at the top-left corner of its first window.
GreyPicture HalftonePiece(const OneBitPicture& patch);
