// A batch's workers sharing a budget too small for two pictures side by side:
// a picture refused for the other's share is run again once it is done, and
// one too large for the whole budget is out of memory, once.
#include "tools/Batch.h"
#include "tools/CommandLine.h"

#include "tests/support/BmpWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int Side = 256;

// RunBatch in this process, with what it says on standard error kept.
struct BatchRun {
    int exitCode = -1;
    std::string err;
};

BatchRun RunMatrixBatch(const TempDir& dir, const std::vector<std::string>& inputs, std::uint64_t sharedMemory)
{
    Invocation invocation;
    invocation.command = CommandNamed("matrix");
    invocation.inputs = inputs;
    invocation.outputDir = dir / "o";
    invocation.format = OutputFormat::Pbm;
    const int keptErr = ::dup(STDERR_FILENO);
    const int errFile = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(errFile, STDERR_FILENO);
    ::close(errFile);
    BatchRun run;
    run.exitCode = RunBatch(invocation, 2, sharedMemory);
    ::dup2(keptErr, STDERR_FILENO);
    ::close(keptErr);
    run.err = ReadText(dir / "err.txt");
    return run;
}

std::vector<std::string> TwoPictures(const TempDir& dir)
{
    std::vector<std::string> inputs;
    for (const char* name : {"a.bmp", "b.bmp"}) {
        WriteFileBytes(
            dir / name, MakeBmp24(Side, Side, [](int x, int y) {
                return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7};
            }));
        inputs.push_back(dir / name);
    }
    return inputs;
}

// What the matrix command declares for one picture.
std::uint64_t MatrixNeed()
{
    return CommandNamed("matrix")->memoryNeed(Side, Side).Bytes();
}

TEST(BatchMemory, APictureRefusedForTheOthersShareRunsAgainOnceTheyAreDone)
{
    // The shared budget counts what a worker holds by its resident memory.
    if (UnderSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory and redzones count in a worker's resident memory";
    TempDir dir;
    const auto inputs = TwoPictures(dir);
    const BatchRun run = RunMatrixBatch(dir, inputs, MatrixNeed() * 3 / 2);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    for (const char* name : {"o/a.pbm", "o/b.pbm"}) EXPECT_TRUE(fs::is_regular_file(dir / name)) << name;
}

TEST(BatchMemory, APictureTooLargeForTheWholeBudgetIsOutOfMemoryOnce)
{
    TempDir dir;
    const auto inputs = TwoPictures(dir);
    const BatchRun run = RunMatrixBatch(dir, inputs, MatrixNeed() / 2);
    EXPECT_EQ(run.exitCode, 1);
    // The two workers fail side by side: their lines come in either order.
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"halftone-cli: " + inputs[0] + ": Out of memory.",
                                        "halftone-cli: " + inputs[1] + ": Out of memory."}))
        << run.err;
}

} // namespace
