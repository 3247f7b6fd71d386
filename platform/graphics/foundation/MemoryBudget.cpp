#include "MemoryBudget.h"

#include "CheckedSize.h"
#include "Exceptions.h"
#include "Messages.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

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

// Room under the memory.max of this process's control group (version 2) and
// of every group above it.
std::uint64_t RoomInControlGroups()
{
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    std::string path;
    while (std::getline(in, line))
        if (line.rfind("0::", 0) == 0) path = line.substr(3);
    if (path.empty()) return Unbounded;
    std::uint64_t room = Unbounded;
    for (;;) {
        const std::string folder = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
        const std::uint64_t max = CgroupValue(folder + "/memory.max");
        const std::uint64_t current = CgroupValue(folder + "/memory.current");
        if (max != Unbounded) room = std::min(room, current == Unbounded ? max : max > current ? max - current : 0);
        if (path == "/" || path.empty()) break;
        const auto slash = path.rfind('/');
        path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
    return room;
}

} // namespace

std::uint64_t MemoryBudget()
{
    std::uint64_t budget = ProcKilobytes("/proc/meminfo", "MemAvailable");
    budget = std::min(budget, RoomUnderLimit(RLIMIT_AS, ProcKilobytes("/proc/self/status", "VmSize")));
    budget = std::min(budget, RoomUnderLimit(RLIMIT_DATA, ProcKilobytes("/proc/self/status", "VmData")));
    return std::min(budget, RoomInControlGroups());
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
    if (!need.Fits()) throw EOutOfMemory(SOutOfMemory);
}
