#include "MemoryBudget.h"

#include "CheckedSize.h"
#include "Exceptions.h"
#include "Messages.h"
#include "SharedMemoryBudget.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > Unbounded - b ? Unbounded : a + b;
}

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > Unbounded / b ? Unbounded : a * b;
}

// The value of "Name:   1234 kB" in a /proc file, in bytes; Unbounded when
// the file or the line is missing.
std::uint64_t ProcKilobytes(const char* file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, name.size(), name) != 0 || line.size() <= name.size() || line[name.size()] != ':') continue;
        std::istringstream fields(line.substr(name.size() + 1));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes) return SaturatingMultiply(kilobytes, 1024);
    }
    return Unbounded;
}

// A number from a control group file; Unbounded for "max" or a missing file.
std::uint64_t CgroupValue(const std::string& file)
{
    std::ifstream in(file);
    std::uint64_t value = 0;
    if (!(in >> value)) return Unbounded;
    return value;
}

// Room under a resource limit, given what the process already uses of it.
std::uint64_t RoomUnderLimit(int resource, std::uint64_t used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return Unbounded;
    const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
    if (used == Unbounded) return cap;
    return cap > used ? cap - used : 0;
}

// Room in the files of one group: its limit less what it holds now.
std::uint64_t RoomInGroup(const std::string& folder, const char* limitFile, const char* usageFile)
{
    const std::uint64_t limit = CgroupValue(folder + "/" + limitFile);
    if (limit == Unbounded) return Unbounded;
    const std::uint64_t used = CgroupValue(folder + "/" + usageFile);
    if (used == Unbounded) return limit;
    return limit > used ? limit - used : 0;
}

// A hierarchy that limits memory: version 2's, or version 1's with the
// memory controller, where it is mounted and the group this process is in.
struct MemoryHierarchy {
    bool version2 = false;
    std::string mountRoot;  // the group that the mount point shows
    std::string mountPoint; // as the system root sees it
    std::string group;      // this process's group, from the hierarchy's root
};

// Whether a comma-separated list holds word.
bool ListHolds(const std::string& list, const std::string& word)
{
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');)
        if (item == word) return true;
    return false;
}

// This process's group in each hierarchy from /proc/self/cgroup:
// "0::/path" for version 2, "N:memory,...:/path" for version 1's memory.
void ReadGroups(const std::string& root, std::string& version2Group, std::string& memoryGroup)
{
    std::ifstream in(root + "/proc/self/cgroup");
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (line.compare(0, first, "0") == 0 && controllers.empty()) version2Group = group;
        if (ListHolds(controllers, "memory")) memoryGroup = group;
    }
}

// The hierarchies that limit memory, from /proc/self/mountinfo: "ID PARENT
// MAJOR:MINOR ROOT MOUNTPOINT OPTIONS... - TYPE SOURCE SUPEROPTIONS".
std::vector<MemoryHierarchy> MemoryHierarchies(const std::string& root)
{
    std::string version2Group, memoryGroup;
    ReadGroups(root, version2Group, memoryGroup);
    std::vector<MemoryHierarchy> hierarchies;
    std::ifstream in(root + "/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, mountRoot, mountPoint, field;
        fields >> id >> parent >> device >> mountRoot >> mountPoint;
        while (fields >> field && field != "-") { }
        std::string type, source, superOptions;
        fields >> type >> source >> superOptions;
        if (type == "cgroup2" && !version2Group.empty())
            hierarchies.push_back({true, mountRoot, mountPoint, version2Group});
        else if (type == "cgroup" && !memoryGroup.empty() && ListHolds(superOptions, "memory"))
            hierarchies.push_back({false, mountRoot, mountPoint, memoryGroup});
    }
    return hierarchies;
}

// Room under the limit of the group and of every group above it that the
// mount shows.
std::uint64_t RoomInHierarchy(const std::string& root, const MemoryHierarchy& hierarchy)
{
    const std::string& top = hierarchy.mountRoot;
    std::string group = hierarchy.group;
    const bool shown = top == "/" ||
        (group.compare(0, top.size(), top) == 0 && (group.size() == top.size() || group[top.size()] == '/'));
    if (!shown) return Unbounded; // a group outside what the mount shows
    const char* limitFile = hierarchy.version2 ? "memory.max" : "memory.limit_in_bytes";
    const char* usageFile = hierarchy.version2 ? "memory.current" : "memory.usage_in_bytes";
    std::uint64_t room = Unbounded;
    for (;;) {
        const std::string below = top == "/" ? group : group.substr(top.size());
        const std::string folder = root + hierarchy.mountPoint + (below == "/" ? std::string() : below);
        room = std::min(room, RoomInGroup(folder, limitFile, usageFile));
        if (group.size() <= top.size() || group == "/") break;
        const auto slash = group.rfind('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
        if (group.size() < top.size()) break;
    }
    return room;
}

} // namespace

std::uint64_t ControlGroupRoom(const std::string& root)
{
    std::uint64_t room = Unbounded;
    for (const MemoryHierarchy& hierarchy : MemoryHierarchies(root))
        room = std::min(room, RoomInHierarchy(root, hierarchy));
    return room;
}

std::uint64_t SystemMemoryRoom()
{
    return std::min(ProcKilobytes("/proc/meminfo", "MemAvailable"), ControlGroupRoom());
}

std::uint64_t MemoryBudget()
{
    std::uint64_t budget = SystemMemoryRoom();
    budget = std::min(budget, RoomUnderLimit(RLIMIT_AS, ProcKilobytes("/proc/self/status", "VmSize")));
    return std::min(budget, RoomUnderLimit(RLIMIT_DATA, ProcKilobytes("/proc/self/status", "VmData")));
}

MemoryNeed& MemoryNeed::Add(std::uint64_t bytes)
{
    bytes_ = SaturatingAdd(bytes_, bytes);
    return *this;
}

MemoryNeed& MemoryNeed::AddBitmap(std::int64_t width, std::int64_t height, int bitsPerPixel)
{
    const std::size_t stride = RowStride(width, bitsPerPixel);
    if (height < 0 || (stride == 0 && width > 0)) return Add(Unbounded);
    return Add(SaturatingMultiply(stride, static_cast<std::uint64_t>(height)));
}

MemoryNeed& MemoryNeed::AddPerPixel(std::int64_t width, std::int64_t height, std::uint64_t count)
{
    if (width < 0 || height < 0) return Add(Unbounded);
    return Add(SaturatingMultiply(
        SaturatingMultiply(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)), count));
}

void RequireMemory(const MemoryNeed& need)
{
    // A worker of a batch also takes the need from the budget it shares
    // with the others.
    SharedMemoryBudget* shared = JoinedSharedBudget();
    if (!need.Fits()) {
        if (shared) shared->NoteRefused(need.Bytes());
        throw EOutOfMemory(SOutOfMemory);
    }
    // What the worker holds already counts beside what it is about to take.
    if (shared && !shared->Take(need.Bytes(), shared->HeldSinceJoining())) throw EOutOfMemory(SOutOfMemory);
}
