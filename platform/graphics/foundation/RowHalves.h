// A pass over a picture's rows split in two: from TwoThreadsFromBytes of
// pixels on, the lower half of the rows goes to a helper thread while this
// thread does the upper half. Each row is done by exactly one of the two, so
// the result is the one a single thread gives. Used by the BMP reader and
// both 1-bit packings, which gain from a second processor only on large
// pictures (starting a thread costs about what packing 1 MiB does).
#pragma once

#include "HelperThread.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

// Pixel data of this many bytes or more is worth a second thread.
inline constexpr std::uint64_t TwoThreadsFromBytes = std::uint64_t{16} << 20;

// Which of the two threads does a part: each has its own scratch.
enum class RowHalf : int { Upper = 0, Lower = 1 };

// work(half, first, end) over rows [begin, end): once, on this thread, when
// bytes (the pixel data the rows hold) is below TwoThreadsFromBytes or the
// system gives no thread; else twice, each half on its own thread. Returns
// when both are done; a failure in either half is thrown then (the upper
// half's first). work must not allocate on the helper (HelperThread.h).
template <class Work>
void ForRowHalves(std::int64_t begin, std::int64_t end, std::uint64_t bytes, Work&& work)
{
    if (bytes < TwoThreadsFromBytes || end - begin < 2) {
        work(RowHalf::Upper, begin, end);
        return;
    }
    const std::int64_t middle = begin + (end - begin) / 2;
    struct Lower {
        Work& work;
        std::int64_t first, end;
        std::exception_ptr failure;
        static void Run(void* self)
        {
            auto& lower = *static_cast<Lower*>(self);
            try {
                lower.work(RowHalf::Lower, lower.first, lower.end);
            } catch (...) {
                lower.failure = std::current_exception();
            }
        }
    } lower{work, middle, end, nullptr};
    std::optional<HelperThread> helper;
    try {
        helper.emplace(&Lower::Run, &lower);
    } catch (const std::system_error&) {
        work(RowHalf::Upper, begin, end); // no thread to be had: this one does it all
        return;
    }
    std::exception_ptr failure;
    try {
        work(RowHalf::Upper, begin, middle);
    } catch (...) {
        failure = std::current_exception();
    }
    helper.reset(); // waits for the lower half
    if (failure) std::rethrow_exception(failure);
    if (lower.failure) std::rethrow_exception(lower.failure);
}
