// The memory budget's control groups, read through files laid out here as
// each kind of system lays them out, and the budget that a batch's workers
// share: a need that does not fit beside the others' is refused, and the
// refusal is told apart from one that would not fit alone.
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/SharedMemoryBudget.h"
#include "tests/support/TempDir.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();
// What version 1 writes for "no limit".
constexpr const char* V1NoLimit = "9223372036854771712";

// One system's files: path below the root -> content.
using Files = std::map<std::string, std::string>;

struct GroupCase {
    const char* name;
    Files files;
    std::uint64_t room; // worked out by hand
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string HybridMounts = "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
                                 "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
                                 "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
                                 "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
const std::string UnifiedMounts = "30 22 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";

const GroupCase GroupCases[] = {
    // Version 1 with version 2 beside it, as on the development machine:
    // the leaf's limit and its parent's, each less what it holds.
    {"Version1LeafAndParent",
     {{"proc/self/cgroup", "8:pids:/\n4:memory:/jobs/job7\n1:cpu:/\n0::/\n"},
      {"proc/self/mountinfo", HybridMounts},
      {"sys/fs/cgroup/memory/jobs/job7/memory.limit_in_bytes", "1000000\n"},
      {"sys/fs/cgroup/memory/jobs/job7/memory.usage_in_bytes", "400000\n"},
      {"sys/fs/cgroup/memory/jobs/memory.limit_in_bytes", "500000\n"},
      {"sys/fs/cgroup/memory/jobs/memory.usage_in_bytes", "450000\n"},
      {"sys/fs/cgroup/memory/memory.limit_in_bytes", V1NoLimit},
      {"sys/fs/cgroup/memory/memory.usage_in_bytes", "7000000\n"}},
     50000},
    {"Version1WithoutALimit",
     {{"proc/self/cgroup", "4:memory:/jobs/job7\n0::/\n"},
      {"proc/self/mountinfo", HybridMounts},
      {"sys/fs/cgroup/memory/jobs/job7/memory.limit_in_bytes", V1NoLimit},
      {"sys/fs/cgroup/memory/jobs/job7/memory.usage_in_bytes", "2871296\n"}},
     std::uint64_t{9223372036854771712} - 2871296},
    {"Version1MemoryBesideAnotherController",
     {{"proc/self/cgroup", "5:cpu,memory:/g\n"},
      {"proc/self/mountinfo", "40 31 0:40 / /mnt/groups rw - cgroup cgroup rw,cpu,memory\n"},
      {"mnt/groups/g/memory.limit_in_bytes", "3000\n"},
      {"mnt/groups/g/memory.usage_in_bytes", "1000\n"}},
     2000},
    // Inside a container: the mount shows the group itself as its root.
    {"Version1MountShowingTheGroup",
     {{"proc/self/cgroup", "4:memory:/docker/abc\n"},
      {"proc/self/mountinfo", "35 31 0:32 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n"},
      {"sys/fs/cgroup/memory/memory.limit_in_bytes", "8000\n"},
      {"sys/fs/cgroup/memory/memory.usage_in_bytes", "3000\n"}},
     5000},
    {"Version1UsageAboveTheLimit",
     {{"proc/self/cgroup", "4:memory:/g\n"},
      {"proc/self/mountinfo", HybridMounts},
      {"sys/fs/cgroup/memory/g/memory.limit_in_bytes", "1000\n"},
      {"sys/fs/cgroup/memory/g/memory.usage_in_bytes", "1200\n"}},
     0},
    {"Version2LeafWithoutAParentWith",
     {{"proc/self/cgroup", "0::/user.slice/session-2.scope\n"},
      {"proc/self/mountinfo", UnifiedMounts},
      {"sys/fs/cgroup/user.slice/session-2.scope/memory.max", "max\n"},
      {"sys/fs/cgroup/user.slice/session-2.scope/memory.current", "100\n"},
      {"sys/fs/cgroup/user.slice/memory.max", "2000000\n"},
      {"sys/fs/cgroup/user.slice/memory.current", "500000\n"}},
     1500000},
    // Hybrid: version 2 mounted, but without the memory controller's files.
    {"Version2WithoutMemoryFiles",
     {{"proc/self/cgroup", "4:memory:/\n0::/\n"}, {"proc/self/mountinfo", HybridMounts}},
     Unbounded},
    {"BothVersionsTheSmallerRoom",
     {{"proc/self/cgroup", "4:memory:/a\n0::/b\n"},
      {"proc/self/mountinfo", HybridMounts},
      {"sys/fs/cgroup/memory/a/memory.limit_in_bytes", "9000\n"},
      {"sys/fs/cgroup/memory/a/memory.usage_in_bytes", "1000\n"},
      {"sys/fs/cgroup/unified/b/memory.max", "7000\n"},
      {"sys/fs/cgroup/unified/b/memory.current", "2000\n"}},
     5000},
    {"NoControlGroups", {}, Unbounded},
};

class ControlGroups : public testing::TestWithParam<GroupCase> { };

TEST_P(ControlGroups, GiveTheRoomUnderEveryLimitAboveTheProcess)
{
    TempDir root;
    for (const auto& [path, content] : GetParam().files) {
        fs::create_directories(fs::path(root / path).parent_path());
        std::ofstream(root / path) << content;
    }
    EXPECT_EQ(ControlGroupRoom(root.Path().string()), GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(Systems, ControlGroups, testing::ValuesIn(GroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether RequireMemory takes bytes in this process now.
bool Takes(std::uint64_t bytes)
{
    try {
        RequireMemory(MemoryNeed().Add(bytes));
        return true;
    } catch (const EOutOfMemory&) {
        return false;
    }
}

TEST(SharedBudget, ANeedThatDoesNotFitBesideTheOthersIsRefusedAndToldApart)
{
    const auto budget = SharedMemoryBudget::Create(1000, 2);
    ASSERT_NE(budget, nullptr);
    budget->JoinAsWorker(0);
    EXPECT_TRUE(Takes(600));
    EXPECT_TRUE(Takes(300)); // within what the worker has entered already
    budget->JoinAsWorker(1); // the other worker, from here on
    EXPECT_FALSE(Takes(401));
    EXPECT_TRUE(budget->Release(1)) << "refused for the other's 600: may fit alone";
    budget->JoinAsWorker(1);
    EXPECT_TRUE(Takes(400));
    EXPECT_FALSE(Takes(1001));
    EXPECT_FALSE(budget->Release(1)) << "above the whole budget: would not fit alone either";
    EXPECT_FALSE(budget->Release(0));
    budget->JoinAsWorker(1);
    EXPECT_TRUE(Takes(1000)) << "the first worker's share came back when it ended";
}

// The ledger's limit: a need fits up to what the others leave, not a byte
// more; and a refusal elsewhere (the process's own budget) is the others'
// doing only while another worker holds room, never when it runs alone.
TEST(SharedBudget, FitsAtTheLimitAndBlamesOthersOnlyWhenTheyHoldRoom)
{
    const auto budget = SharedMemoryBudget::Create(1000, 2);
    ASSERT_NE(budget, nullptr);
    budget->JoinAsWorker(0);
    budget->NoteRefused(500);
    EXPECT_FALSE(budget->Release(0)) << "refused while alone: out of memory indeed, not to be run again";
    budget->JoinAsWorker(0);
    EXPECT_TRUE(Takes(1000)) << "the whole budget, alone";
    EXPECT_FALSE(budget->Release(0));

    budget->JoinAsWorker(1);
    EXPECT_TRUE(Takes(400));
    budget->JoinAsWorker(0);
    EXPECT_FALSE(Takes(601)) << "one byte past what the other leaves";
    EXPECT_TRUE(budget->Release(0));
    budget->JoinAsWorker(0);
    EXPECT_TRUE(Takes(600)) << "exactly what the other leaves";
    EXPECT_FALSE(budget->Release(0));
    budget->JoinAsWorker(0);
    budget->NoteRefused(700);
    EXPECT_TRUE(budget->Release(0)) << "refused elsewhere while the other holds 400: may fit alone";
    budget->JoinAsWorker(0);
    budget->NoteRefused(1001);
    EXPECT_FALSE(budget->Release(0)) << "above the whole budget: would not fit alone either";
    budget->JoinAsWorker(0);
    budget->NoteRefused(1000);
    EXPECT_TRUE(budget->Release(0)) << "the whole budget fits alone";
}

// A worker enters what it holds beside what it asks for: a command whose
// steps each declare only their own part still enters its whole weight, so
// that a second worker waits instead of both overrunning the room.
TEST(SharedBudget, WhatAWorkerHoldsCountsBesideWhatItAsksFor)
{
    if (UnderSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory counts in what a worker holds";
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    const auto budget = SharedMemoryBudget::Create(64 * MiB, 2);
    ASSERT_NE(budget, nullptr);
    budget->JoinAsWorker(0);
    EXPECT_TRUE(Takes(24 * MiB));
    // The first step's picture, held while the next step asks for its part.
    std::vector<std::uint8_t> held(48 * MiB);
    for (std::size_t i = 0; i < held.size(); i += 4096) held[i] = 1;
    EXPECT_GE(budget->HeldSinceJoining(), 47 * MiB);
    EXPECT_FALSE(Takes(24 * MiB)) << "48 MiB held and 24 more do not fit in 64";
    EXPECT_TRUE(Takes(8 * MiB));
    budget->JoinAsWorker(1); // the other worker, holding nothing yet
    EXPECT_FALSE(Takes(10 * MiB)) << "the first worker's 56 MiB or more leave no room for 10";
    budget->Release(0);
    budget->JoinAsWorker(1);
    EXPECT_TRUE(Takes(24 * MiB));
    EXPECT_EQ(held[4096], 1);
}

// Each worker a process of its own, as in a batch: the ledger is the memory
// they share.
TEST(SharedBudget, WorkersInProcessesOfTheirOwnShareIt)
{
    const auto budget = SharedMemoryBudget::Create(1000, 2);
    ASSERT_NE(budget, nullptr);
    int hold[2], told[2];
    ASSERT_EQ(::pipe(hold), 0);
    ASSERT_EQ(::pipe(told), 0);
    // The first worker takes 700, says whether it did, and holds it until
    // told to end.
    const pid_t first = ::fork();
    if (first == 0) {
        ::close(hold[1]);
        budget->JoinAsWorker(0);
        const char took = Takes(700) ? 'y' : 'n';
        (void)!::write(told[1], &took, 1);
        char end;
        while (::read(hold[0], &end, 1) < 0) { }
        ::_exit(0);
    }
    ::close(hold[0]);
    ::close(told[1]);
    char took = 0;
    ASSERT_EQ(::read(told[0], &took, 1), 1);
    ::close(told[0]);
    EXPECT_EQ(took, 'y');
    const auto second = [&budget](std::uint64_t bytes) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            budget->JoinAsWorker(1);
            ::_exit(Takes(bytes) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(second(301));
    EXPECT_TRUE(budget->Release(1)) << "refused for the first worker's 700";
    EXPECT_TRUE(second(300));
    budget->Release(1);
    ::close(hold[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(budget->Release(0));
    EXPECT_TRUE(second(1000));
}

} // namespace
