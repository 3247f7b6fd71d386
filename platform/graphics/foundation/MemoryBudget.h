// How much memory this process may still take, so that a command can refuse
// at once, before it allocates, what the system could not give it: the
// alternative is swapping, or being killed by the system part way through.
#pragma once

#include <cstdint>
#include <limits>

// Bytes this process may still allocate: the smallest of the memory the
// system has available (MemAvailable) and the room left under the process's
// limits (address space and data size) and under its control group's memory
// limit, including those of the groups above it. Unbounded when none of them
// can be read.
std::uint64_t MemoryBudget();

// What one command is about to allocate, added up without overflow (a sum
// that would overflow stays at the largest value, which never fits).
class MemoryNeed {
public:
    MemoryNeed& Add(std::uint64_t bytes);
    MemoryNeed& Add(const MemoryNeed& other) { return Add(other.bytes_); }
    // Pixel storage of a width x height bitmap of bitsPerPixel.
    MemoryNeed& AddBitmap(std::int64_t width, std::int64_t height, int bitsPerPixel);
    // count bytes for each of width x height pixels.
    MemoryNeed& AddPerPixel(std::int64_t width, std::int64_t height, std::uint64_t count);

    std::uint64_t Bytes() const { return bytes_; }
    bool Fits() const { return bytes_ <= MemoryBudget(); }

private:
    std::uint64_t bytes_ = 0;
};

// Raises EOutOfMemory "Out of memory" when need does not fit.
void RequireMemory(const MemoryNeed& need);
