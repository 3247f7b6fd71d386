// Stopping long work that nobody waits for any more. The window's background
// jobs (the wrap observation, the decision trace, the tone figures, the
// spots, the tone map) run for seconds on a large picture; when the window
// closes or a new load makes a result useless, the job should end at once
// rather than hold the window up while it finishes for nothing.
//
// A job's thread answers to one flag (CancelledBy). The long passes call
// StopIfCancelled once a row (the diffusions once a band of 32 rows), which
// raises ECancelled after the flag is set;
// the job's runner swallows it. A pass that starts threads of its own hands
// the flag on to them (CurrentCancellation, CancelledBy). On a thread that
// answers to no flag (the command-line tool, the commands) the check does
// nothing.
#pragma once

#include <atomic>
#include <exception>

class ECancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Set from any thread, seen by the job's.
class Cancellation {
public:
    void Cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> cancelled_{false};
};

namespace cancellation_detail {
inline thread_local const Cancellation* current = nullptr;
} // namespace cancellation_detail

// The flag the calling thread answers to; nullptr for none.
inline const Cancellation* CurrentCancellation() noexcept
{
    return cancellation_detail::current;
}

// Raises ECancelled when the calling thread's flag is set.
inline void StopIfCancelled()
{
    const Cancellation* const flag = cancellation_detail::current;
    if (flag && flag->Cancelled()) throw ECancelled();
}

// While it lives, the calling thread answers to flag (nullptr: to none).
class CancelledBy {
public:
    explicit CancelledBy(const Cancellation* flag) noexcept
        : before_(cancellation_detail::current)
    {
        cancellation_detail::current = flag;
    }
    ~CancelledBy() { cancellation_detail::current = before_; }
    CancelledBy(const CancelledBy&) = delete;
    CancelledBy& operator=(const CancelledBy&) = delete;

private:
    const Cancellation* before_;
};
