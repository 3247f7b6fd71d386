// Runs a piece of a test in a child process, so that it may set limits on
// itself (address space) and so that a hang is caught instead of holding the
// whole test run: the parent waits a generous time, then ends the child.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Whether this build runs under a sanitizer, which reserves address space
// that a limit on it would break.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool UnderSanitizer = true;
#else
inline constexpr bool UnderSanitizer = false;
#endif
#else
inline constexpr bool UnderSanitizer = false;
#endif

struct ChildResult {
    bool finished = false; // false: still running at the deadline, ended
    std::string output;    // what body returned
};

// Runs body in a child process. With addressSpaceRoom > 0, the child first
// limits its address space to what it uses now plus that many bytes. The
// child's answer is body's return value, or "exception: ..." when it throws.
ChildResult RunInChild(const std::function<std::string()>& body, std::uint64_t addressSpaceRoom = 0,
                       std::chrono::seconds deadline = std::chrono::seconds(120));
