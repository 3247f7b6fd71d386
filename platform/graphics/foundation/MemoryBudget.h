// How much memory this process may still take, so that a command can refuse
// at once, before it allocates, what the system could not give it: the
// alternative is swapping, or being killed by the system part way through.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

// Bytes this process may still allocate: the smallest of SystemMemoryRoom
// and the room left under the process's own limits (address space and data
// size). Unbounded when none of them can be read.
std::uint64_t MemoryBudget();

// The part of the budget that processes share: the memory the system has
// available (MemAvailable) and the room under the memory limit of this
// process's control group and of the groups above it.
std::uint64_t SystemMemoryRoom();

// The room under the control groups' memory limits, read through the files
// below root ("" for this system): /proc/self/cgroup and /proc/self/mountinfo
// say where each hierarchy is mounted and which group the process is in;
// version 2's memory.max less memory.current and version 1's
// memory.limit_in_bytes less memory.usage_in_bytes are read for that group
// and every group above it that the mount shows. Unbounded when no group
// limits memory. root is for tests, which lay out such files themselves.
std::uint64_t ControlGroupRoom(const std::string& root = "");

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

// Raises EOutOfMemory "Out of memory" when need does not fit, in a worker of
// a batch also when it does not fit beside the other workers' needs
// (SharedMemoryBudget.h).
void RequireMemory(const MemoryNeed& need);
