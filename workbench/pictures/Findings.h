// What the window works out about the picture off the main thread, each once:
// the decision trace of both diffusions with the pixel-colour command's wraps,
// both decisions of every pixel and why they differ (for one load), and the tone figures with the spots of largest
// difference (for one pair of results). What arrives is handed over on the main thread; a new load or result lets go of
// what no longer belongs to it and stops the work nobody waits for any more.
#pragma once

#include "BackgroundJobs.h"
#include "DisplayImage.h"
#include "HeldPictures.h"
#include "KeptResult.h"

#include "compare/DifferenceSpots.h"
#include "compare/ToneErrors.h"
#include "halftone/DecisionTrace.h"
#include "halftone/DivergenceSearch.h"
#include "halftone/Wraps.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Findings {
public:
    // What both decisions saw at every pixel of one load's picture (0: none),
    // and where the pixel-colour command's shares wrapped.
    struct Traced {
        int generation = 0;
        std::shared_ptr<const DecisionTrace> trace;
        std::shared_ptr<const WrapObservation> wraps;
        // Both decisions of every pixel, and why they differ where they do.
        std::shared_ptr<const TracedDecisions> decisions;
        CauseCounts causes;
    };
    // The tone figures and spots of one pair of results.
    struct Toned {
        std::shared_ptr<const OneBitPicture> matrix, pixelColor;
        std::optional<ToneErrors> errors;
        std::vector<ToneSpot> spots;
    };

    explicit Findings(BackgroundJobs& jobs)
        : jobs_(jobs)
    {
    }

    // Called on the main thread as each arrives, and when the tone job failed
    // (its failure is shown as any other).
    std::function<void()> OnTraced, OnToned, OnToneFailed;

    // Starts the trace of the loaded picture unless it is there or under way.
    // Raises EOutOfMemory when the trace would not fit.
    void RequestTrace(const LoadedPicture& loaded);
    bool TraceReady(int generation) const { return traced_.trace && traced_.generation == generation; }
    // Whether a trace is being worked out.
    bool Tracing() const { return tracing_ != 0; }
    const Traced& Trace() const { return traced_; }

    // Starts the tone figures of the two results of the loaded picture unless
    // they are there or under way.
    void RequestTone(const LoadedPicture& loaded, const KeptResult& matrix, const KeptResult& pixelColor);
    bool ToneReady(const KeptResult& matrix, const KeptResult& pixelColor) const
    {
        return toned_.errors && toned_.matrix == matrix.bits && toned_.pixelColor == pixelColor.bits;
    }
    const Toned& Tone() const { return toned_; }

    // Of the picture loaded now, and of the two results of it.
    bool TraceReadyFor(const HeldPictures& held) const { return held.loaded && TraceReady(held.loaded->generation); }
    bool ToneReadyFor(const HeldPictures& held) const
    {
        return held.BothCurrent() && ToneReady(*held.matrix, *held.pixelColor);
    }

    // The wrap view's picture: the pixel-colour result with the traced wraps,
    // made when first asked for; null while none is made.
    std::shared_ptr<const DisplayImage> WrapDisplay(const KeptResult& pixelColor);
    const std::shared_ptr<const DisplayImage>& WrapDisplayMade() const { return wrapDisplay_; }

    // A new load: all of it goes. A new result: its tone figures go, and with
    // a pixel-colour result the wrap picture.
    void Release();
    void ForgetTone();
    void ForgetWrapDisplay() { wrapDisplay_.reset(); }

private:
    void CancelTrace();
    void CancelTone();

    BackgroundJobs& jobs_;
    Traced traced_;
    Toned toned_;
    int tracing_ = 0; // the load being traced
    std::shared_ptr<const OneBitPicture> toningMatrix_, toningPixelColor_;
    std::optional<BackgroundJobs::JobId> traceJob_, toneJob_;
    std::shared_ptr<const DisplayImage> wrapDisplay_;
};
