// A control group of its own with a memory limit, below the group this
// process is in (cgroup version 1's memory hierarchy, or version 2's where
// the memory controller is enabled for its children), for a child process
// to run in: the limit the kernel enforces by ending a process, which a
// limit on the address space does not show. Usable() is false, with the
// reason, where no such group can be made (no permission, no controller).
#pragma once

#include <cstdint>
#include <string>

class MemoryGroup {
public:
    explicit MemoryGroup(std::uint64_t limitBytes);
    ~MemoryGroup(); // removes the group; every process in it must have ended
    MemoryGroup(const MemoryGroup&) = delete;
    MemoryGroup& operator=(const MemoryGroup&) = delete;

    bool Usable() const { return !path_.empty(); }
    const std::string& Reason() const { return reason_; }
    // The group's folder: a process joins by writing its id to cgroup.procs.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string reason_;
};
