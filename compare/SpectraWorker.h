// The spectra a person asks for, worked out on a thread of their own so that
// the window goes on answering: the spectra of one source value (asked again
// and again as the person steps through the values; only the latest request
// counts) and the low-frequency share of every value, a curve of 256 steps
// that takes seconds. A request for one value goes before the curve, which
// then carries on where it was. The curve can be paused (a new load: the
// person is doing something else) and resumed; what it measured stays, as it
// depends on no picture. Going away cancels everything and waits only for
// the value in hand (one value's halftones and spectra).
//
// The callbacks run on the worker's thread; the caller hands their results
// on to wherever they are needed.
#pragma once

#include "FlatPatchSpectra.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class SpectraWorker {
public:
    struct Callbacks {
        std::function<void(std::shared_ptr<const FlatPatchSpectra>)> spectra;
        std::function<void(int source, const LowFrequencyShares& shares)> curveStep;
        std::function<void(std::exception_ptr failure)> failed;
    };

    SpectraWorker(HalftoneCommand matrix, HalftoneCommand pixelColor, Callbacks callbacks);
    ~SpectraWorker();
    SpectraWorker(const SpectraWorker&) = delete;
    SpectraWorker& operator=(const SpectraWorker&) = delete;

    // The spectra of source, replacing a request not yet started.
    void RequestSpectra(int source);
    // Measures the curve from source value first on (to 255), after any
    // request for one value; a curve under way goes on from where it is.
    void RequestCurve(int first);
    // Stops the curve after the value in hand.
    void PauseCurve();

private:
    void Run();
    // Whether the curve should go on past the value just measured.
    bool CurveGoesOn();

    HalftoneCommand matrix_, pixelColor_;
    Callbacks callbacks_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<int> spectraWanted_;
    std::optional<int> curveFrom_; // the next value of the curve, while it is wanted
    std::thread thread_;           // last: starts once the rest is there
};
