/*
 * Finds the control groups this process belongs to, then tries to make a child group with a memory
 * limit below each likely mount point. The first that accepts the limit is kept, and its path
 * marks the object as usable; otherwise the reason from the last attempt remains.
 */
#include "MemoryGroup.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// This process's group in the version 1 memory hierarchy and in version 2's.
void OwnGroups(std::string& memoryGroup, std::string& unifiedGroup)
{
    std::ifstream in("/proc/self/cgroup");
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        // "4:memory:/user.slice" has its colons at 1 and 8, giving "memory" and the group
        // "/user.slice". The version 2 line has no controllers: "0::/user.slice".
        const std::string controllers = line.substr(first + 1, second - first - 1);
        if (controllers == "memory" || controllers.find("memory,") == 0 ||
            controllers.find(",memory") != std::string::npos)
            memoryGroup = line.substr(second + 1);
        if (line.compare(0, first, "0") == 0 && controllers.empty()) unifiedGroup = line.substr(second + 1);
    }
}

bool WriteTo(const std::string& file, const std::string& text)
{
    std::ofstream out(file);
    out << text;
    // Flushed before the state is read, because the kernel's refusal shows only when the text is
    // really written.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

MemoryGroup::MemoryGroup(std::uint64_t limitBytes)
{
    namespace fs = std::filesystem;
    std::string memoryGroup, unifiedGroup;
    OwnGroups(memoryGroup, unifiedGroup);
    // The process id keeps test processes running side by side apart. A second group made while
    // the first still exists meets a taken name, and mkdir fails there.
    const std::string name = "/halftone-test-" + std::to_string(::getpid());
    struct Candidate {
        std::string parent;
        const char* limitFile;
    };
    // Version 1's memory hierarchy, version 2 mounted alone, and version 2 mounted beside version
    // 1. An empty parent means no such group was found.
    const Candidate candidates[] = {
        {memoryGroup.empty() ? "" : "/sys/fs/cgroup/memory" + memoryGroup, "memory.limit_in_bytes"},
        {unifiedGroup.empty() ? "" : "/sys/fs/cgroup" + unifiedGroup, "memory.max"},
        {unifiedGroup.empty() ? "" : "/sys/fs/cgroup/unified" + unifiedGroup, "memory.max"},
    };
    reason_ = "this process is in no memory control group";
    for (const Candidate& candidate : candidates) {
        if (candidate.parent.empty() || !fs::is_directory(candidate.parent)) continue;
        const std::string folder = (fs::path(candidate.parent).lexically_normal().string() + name);
        if (::mkdir(folder.c_str(), 0755) != 0) {
            reason_ = "cannot make a control group in " + candidate.parent + ": " + std::strerror(errno);
            continue;
        }
        if (fs::exists(folder + "/" + candidate.limitFile) &&
            WriteTo(folder + "/" + candidate.limitFile, std::to_string(limitBytes))) {
            path_ = folder;
            return;
        }
        reason_ = "the control group in " + candidate.parent + " takes no memory limit";
        ::rmdir(folder.c_str());
    }
}

MemoryGroup::~MemoryGroup()
{
    // rmdir is enough, as the kernel removes a control group's own files with it.
    if (!path_.empty()) ::rmdir(path_.c_str());
}
