// A batch under a control group's memory limit, which the kernel enforces by
// ending a process: at limits between one worker's need and two workers'
// (a 3000 x 3000 compare takes about 150 MB), the second worker waits and
// runs alone, so every picture is written and none is "ended by Killed".
// Skipped, with the reason, where no control group can be made.
#include "tests/support/BmpWriter.h"
#include "tests/support/CliRun.h"
#include "tests/support/MemoryGroup.h"
#include "tests/support/TempDir.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int Side = 3000;
constexpr std::uint64_t MB = 1024 * 1024;

TEST(CliMemoryGroup, ABatchsWorkersShareTheGroupsRoomAndNoneIsKilled)
{
    if (UnderSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory counts against the group's limit";
    TempDir dir;
    std::vector<std::string> arguments{"compare", "--json", "--output-dir", dir / "out"};
    for (const char* name : {"d.bmp", "e.bmp", "f.bmp"}) {
        WriteFileBytes(dir / name, MakeBmp24(Side, Side, [](int x, int y) {
                           return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 7 + y),
                                                              static_cast<std::uint8_t>((x ^ y) * 3),
                                                              static_cast<std::uint8_t>(x * y)};
                       }));
        arguments.push_back(dir / name);
    }
    for (const std::uint64_t limit : {240 * MB, 280 * MB, 360 * MB}) {
        SCOPED_TRACE(std::to_string(limit / MB) + " MB");
        const MemoryGroup group(limit);
        if (!group.Usable()) GTEST_SKIP() << group.Reason();
        std::filesystem::remove_all(dir / "out");
        CliOptions options;
        options.controlGroup = group.Path();
        const CliRun run = Cli(dir, arguments, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        for (const char* name : {"out/d.png", "out/e.png", "out/f.png"})
            EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << name;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    }
}

} // namespace
