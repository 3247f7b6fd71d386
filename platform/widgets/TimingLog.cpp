/*
 * Writes time stamps for display events to standard error. Two flags carry a hand-over or a scroll
 * forward to the next PaintEnded, which logs the matching end and clears both.
 */
#include "TimingLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace timing {

namespace {

    bool handOverWaiting = false;
    bool scrollWaiting = false;

} // namespace

bool Enabled()
{
    // The environment is read once, at the first call; later changes have no effect.
    static const bool enabled = std::getenv("HALFTONE_TIMING") != nullptr;
    return enabled;
}

void Log(std::string_view event)
{
    if (!Enabled()) return;
    // steady_clock is CLOCK_MONOTONIC on Linux.
    const auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(stderr, "halftone-timing %.*s %lld\n", static_cast<int>(event.size()), event.data(),
                 static_cast<long long>(now.count()));
    std::fflush(stderr);
}

void HandOver()
{
    if (!Enabled()) return;
    Log("hand-over");
    handOverWaiting = true;
}

void ScrollStarted()
{
    // Further scroll steps before the repaint add no line, so the first start is the one measured.
    if (!Enabled() || scrollWaiting) return;
    Log("scroll-paint-start");
    scrollWaiting = true;
}

void PaintEnded()
{
    if (!Enabled()) return;
    if (handOverWaiting) Log("paint-end");
    if (scrollWaiting) Log("scroll-paint-end");
    handOverWaiting = scrollWaiting = false;
}

} // namespace timing
