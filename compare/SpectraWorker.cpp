/*
 * Runs measurements one at a time on a thread of its own and reports them through callbacks made
 * on that thread. Requests only set shared state under mutex_ and wake Run, which measures and
 * calls back without holding the lock. Spectra go before the curve: a waiting request makes the
 * curve stop between sources and go on afterwards.
 */
#include "SpectraWorker.h"

#include <utility>

SpectraWorker::SpectraWorker(HalftoneCommand matrix, HalftoneCommand pixelColor, Callbacks callbacks)
    : matrix_(matrix)
    , pixelColor_(pixelColor)
    , callbacks_(std::move(callbacks))
    , thread_([this] { Run(); })
{
}

SpectraWorker::~SpectraWorker()
{
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Waits for the measurement under way, so the destructor must not run inside a callback.
    thread_.join();
}

void SpectraWorker::RequestSpectra(int source)
{
    {
        const std::scoped_lock lock(mutex_);
        // A newer request replaces one still waiting.
        spectraWanted_ = source;
    }
    wake_.notify_one();
}

void SpectraWorker::RequestCurve(int first)
{
    {
        const std::scoped_lock lock(mutex_);
        // A curve under way goes on from where it is.
        if (!curveFrom_) curveFrom_ = first;
    }
    wake_.notify_one();
}

void SpectraWorker::PauseCurve()
{
    const std::scoped_lock lock(mutex_);
    // Forgets the position, so the next request's own start counts.
    curveFrom_.reset();
}

bool SpectraWorker::CurveGoesOn()
{
    const std::scoped_lock lock(mutex_);
    return !stopping_ && !spectraWanted_ && curveFrom_;
}

void SpectraWorker::Run()
{
    for (;;) {
        std::optional<int> spectra, curve;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock,
                       [this] { return stopping_ || spectraWanted_ || (curveFrom_ && *curveFrom_ < SourceValues); });
            if (stopping_) return;
            // Taken out under the lock, so a request made while this one is measured stays for the
            // next round.
            spectra = std::exchange(spectraWanted_, std::nullopt);
            if (!spectra) curve = curveFrom_;
        }
        try {
            if (spectra) {
                auto measured =
                    std::make_shared<const FlatPatchSpectra>(MeasureFlatPatchSpectra(*spectra, matrix_, pixelColor_));
                callbacks_.spectra(std::move(measured));
                continue;
            }
            const int next = MeasureLowFrequencyCurve(*curve, matrix_, pixelColor_,
                                                      [this](int source, const LowFrequencyShares& shares) {
                                                          callbacks_.curveStep(source, shares);
                                                          {
                                                              const std::scoped_lock lock(mutex_);
                                                              // Left empty if a pause came meanwhile; otherwise a
                                                              // curve interrupted after source 99 resumes at 100.
                                                              if (curveFrom_) curveFrom_ = source + 1;
                                                          }
                                                          return CurveGoesOn();
                                                      });
            const std::scoped_lock lock(mutex_);
            if (curveFrom_ && next >= SourceValues) curveFrom_ = SourceValues;
        } catch (...) {
            {
                const std::scoped_lock lock(mutex_);
                // Without this the loop would retry the failing curve endlessly.
                curveFrom_.reset();
            }
            callbacks_.failed(std::current_exception());
        }
    }
}
