// The worker behind the window's spectra view: one value's spectra go before
// the curve, the curve pauses and resumes where it was, and going away waits
// only for the value in hand.
#include "compare/SpectraWorker.h"
#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// What the worker handed over, waited for as it comes.
struct Received {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<int> spectra;
    std::vector<int> curve;
    std::vector<int> order; // spectra as -1 - source, curve steps as source
    LowFrequencyCurve shares;
    int failures = 0;

    SpectraWorker::Callbacks Callbacks()
    {
        return {[this](std::shared_ptr<const FlatPatchSpectra> s) {
                    Note([&] {
                        spectra.push_back(s->source);
                        order.push_back(-1 - s->source);
                    });
                },
                [this](int source, const LowFrequencyShares& found) {
                    Note([&] {
                        curve.push_back(source);
                        order.push_back(source);
                        shares[static_cast<std::size_t>(source)] = found;
                    });
                },
                [this](std::exception_ptr) { Note([&] { ++failures; }); }};
    }
    template <class Change>
    void Note(Change change)
    {
        {
            const std::scoped_lock lock(mutex);
            change();
        }
        arrived.notify_all();
    }
    std::size_t CurveSteps()
    {
        const std::scoped_lock lock(mutex);
        return curve.size();
    }
    // Waits (at most a minute, then fails) until done() holds.
    template <class Done>
    bool WaitFor(Done done)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::minutes(1), done);
    }
};

TEST(SpectraWorker, OneValuesSpectraGoBeforeTheCurveWhichThenGoesOnWhereItWas)
{
    Received received;
    SpectraWorker worker(MatrixHalftone, PixelColorHalftone, received.Callbacks());
    worker.RequestCurve(250);
    worker.RequestSpectra(128);
    const std::size_t measuredBeforeAsking = received.CurveSteps();
    ASSERT_TRUE(received.WaitFor([&] { return received.curve.size() == 6 && !received.spectra.empty(); }));
    EXPECT_EQ(received.spectra, std::vector<int>{128});
    EXPECT_EQ(received.curve, (std::vector<int>{250, 251, 252, 253, 254, 255}));
    EXPECT_EQ(received.failures, 0);
    // The curve gives way after the value in hand when the request came, and
    // not at its end. However long this thread waited before it asked (a
    // loaded machine), at most one value comes after the request.
    const auto spectraAt = std::find(received.order.begin(), received.order.end(), -1 - 128) - received.order.begin();
    EXPECT_LE(static_cast<std::size_t>(spectraAt), measuredBeforeAsking + 1);
}

TEST(SpectraWorker, APausedCurveResumesFromTheValueAskedFor)
{
    Received received;
    SpectraWorker worker(MatrixHalftone, PixelColorHalftone, received.Callbacks());
    worker.RequestCurve(240);
    ASSERT_TRUE(received.WaitFor([&] { return !received.curve.empty(); }));
    worker.PauseCurve();
    const std::size_t measuredBeforePausing = received.CurveSteps();
    // The value in hand may still come; then nothing more.
    worker.RequestSpectra(3);
    ASSERT_TRUE(received.WaitFor([&] { return !received.spectra.empty(); }));
    std::size_t measured = 0;
    {
        const std::scoped_lock lock(received.mutex);
        measured = received.curve.size();
        EXPECT_LE(measured, measuredBeforePausing + 1);
    }
    worker.RequestCurve(254);
    ASSERT_TRUE(received.WaitFor([&] { return received.curve.back() == 255; }));
    const std::vector<int> after(received.curve.begin() + static_cast<std::ptrdiff_t>(measured), received.curve.end());
    EXPECT_EQ(after, (std::vector<int>{254, 255}));
}

TEST(SpectraWorker, GoingAwayCancelsTheCurve)
{
    Received received;
    std::size_t measuredBeforeGoing = 0;
    std::chrono::steady_clock::time_point goingAway;
    {
        SpectraWorker worker(MatrixHalftone, PixelColorHalftone, received.Callbacks());
        worker.RequestCurve(0);
        ASSERT_TRUE(received.WaitFor([&] { return !received.curve.empty(); }));
        measuredBeforeGoing = received.CurveSteps();
        goingAway = std::chrono::steady_clock::now();
    }
    const auto waited = std::chrono::steady_clock::now() - goingAway;
    const std::scoped_lock lock(received.mutex);
    // It stopped after the value in hand, however slowly the machine ran.
    EXPECT_LE(received.curve.size(), measuredBeforeGoing + 1);
    // The count above is the promise; the clock only catches a hang (one
    // value takes a fraction of a second alone, and two minutes leave room
    // for a machine whose cores are all busy).
    EXPECT_LT(waited, std::chrono::minutes(2));
}

} // namespace
