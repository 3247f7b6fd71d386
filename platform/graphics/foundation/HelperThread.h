// A second thread for a pass that splits its work in two: a thread of the
// system's with a small stack, started without the heap. (A std::thread
// allocates its state in the starting thread and frees it in the new one,
// and that one free gives the new thread an arena of the heap's own: 64 MiB
// of address space and the time to set it up. A helper that allocates
// nothing never needs one.)
#pragma once

#include <cstddef>
#include <cstdint>

#include <pthread.h>

class HelperThread {
public:
    // Its stack, as the system reserves it: the body's loops, nothing deep.
    static constexpr std::size_t StackBytes = std::size_t{1} << 20;
    // The stack and its guard page: the address space a helper takes.
    static constexpr std::uint64_t AddressSpaceBytes = StackBytes + 4096;

    // Starts run(argument) on the new thread; raises std::system_error when
    // the system gives no thread, so that the caller can do the work itself.
    HelperThread(void (*run)(void*), void* argument);
    // Waits for run to return.
    ~HelperThread();
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

private:
    static void* Start(void* self);

    void (*run_)(void*);
    void* argument_;
    pthread_t thread_{};
};
