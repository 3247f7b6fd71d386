// Each command's declared memory need (CommandEntry::memoryNeed, added up
// from the needs its steps declare) against what the command takes: its
// peak of resident memory stays within the need, and with just less room
// than the need it refuses at once, before it allocates anything.
//
// Each case runs the whole job (load, command, write) in a child process of
// its own, with halftone-cli's own code, on a 4096 x 4096 picture: large
// enough that a forgotten buffer of a row's worth of a picture-sized array
// shows.
#include "steps/Lesson.h"
#include "tools/CommandTable.h"
#include "tools/Job.h"

#include "formats/OutputFormats.h"

#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/LargeBlocks.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int Side = 4096;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// What nobody declares: a command's figures as text, small vectors, the
// heap's own rounding.
constexpr std::uint64_t Slack = MiB;

// Dark, black and light blocks with noise: every kind of wrap and spot.
std::array<std::uint8_t, 3> PhotoLike(int x, int y)
{
    std::uint32_t hash = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    hash ^= hash >> 13;
    const int block = (x / 61 + 2 * (y / 37)) % 4;
    const int base = block == 0 ? 0 : block == 1 ? 14 : block == 2 ? 235 : 90 + x % 80;
    const auto v =
        static_cast<std::uint8_t>(base == 0 ? 0 : std::clamp(base + static_cast<int>(hash % 21) - 10, 0, 255));
    return {v, static_cast<std::uint8_t>(255 - v / 2), v};
}

// A field of /proc/self/status, in bytes.
std::uint64_t StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(field.size() + 1));
        std::uint64_t kilobytes = 0;
        fields >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

// The pixel storage the load takes for a 24-bit picture of this size.
std::uint64_t LoadedPictureBytes()
{
    return LargePageRounded(RequireSize(RowStride(Side, 24), Side));
}

struct CommandCase {
    const char* command;
    const char* output; // OUT's name, or "" for none (inspect, steps)
};

// Every command that reads a picture, from the command table, so that a new
// one is measured as soon as it is there. OUT: none for a command that
// writes no picture, PBM for a halftone, BMP for convert and tone-map, PNG
// for the others.
const char* OutputOf(const CommandEntry& command)
{
    if (command.operands == Operands::InPixel) return "";
    if (command.operands == Operands::Lesson) return "lesson.gif";
    if (command.outputKind == PictureKind::BlackAndWhite) return "out.pbm";
    const std::string_view name = command.name;
    return name == "convert" || name == "tone-map" ? "out.bmp" : "out.png";
}

std::vector<CommandCase> CasesOfEveryCommandWithAPicture()
{
    std::vector<CommandCase> cases;
    for (const CommandEntry& command : Commands())
        if (TakesInput(command)) cases.push_back({command.name, OutputOf(command)});
    return cases;
}

const std::vector<CommandCase> Cases = CasesOfEveryCommandWithAPicture();

const CommandCase& CaseOf(std::string_view command)
{
    return *std::find_if(Cases.begin(), Cases.end(), [&](const CommandCase& c) { return c.command == command; });
}

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.command;
}

class CommandMemoryNeed : public testing::TestWithParam<CommandCase> {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempDir;
        WriteFileBytes(Input(), MakeBmp24(Side, Side, PhotoLike));
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string Input() { return *folder_ / "photo.bmp"; }

    // The job of this case, its figures and messages to files of their own.
    static Job MakeJob(const CommandCase& c)
    {
        if (*c.output) std::filesystem::remove(*folder_ / c.output);
        Job job;
        job.command = CommandNamed(c.command);
        job.input = Input();
        job.output = *c.output ? *folder_ / c.output : "";
        job.format = *c.output ? *OutputFormatOfPath(c.output) : OutputFormat::Png;
        job.arguments.x = Side - 1;
        job.arguments.y = Side - 1;
        // A lesson writes its frames as it goes, not as the job's OUT; its
        // need is that of its largest frames.
        if (job.command->operands == Operands::Lesson) {
            job.arguments.lessonOut = job.output;
            job.arguments.x = job.arguments.y = 0;
            job.arguments.width = MaxLessonWidth;
            job.arguments.height = MaxLessonHeight;
            job.arguments.count = 3;
            job.output.clear();
        }
        return job;
    }

    // Runs job in this child process; standard output and error go to files.
    static int RunQuietly(const Job& job)
    {
        const int out = ::open((*folder_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((*folder_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        return RunJob(job);
    }

    static std::string Errors() { return ReadFile(*folder_ / "stderr.txt"); }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static MemoryNeed Need(const CommandCase& c) { return CommandNamed(c.command)->memoryNeed(Side, Side); }

    static TempDir* folder_;
};

TempDir* CommandMemoryNeed::folder_ = nullptr;

// The resident memory the job adds at its peak, beyond the picture it
// loads, is within the need.
TEST_P(CommandMemoryNeed, CoversTheCommandsPeak)
{
    if (UnderSanitizer) GTEST_SKIP() << "a sanitizer keeps memory of its own: redzones, shadow, freed blocks";
    const CommandCase& c = GetParam();
    const ChildResult child = RunInChild([&] {
        // Forget the parent's peak: from here on the peak is this job's.
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::uint64_t before = StatusBytes("VmRSS");
        const int exitCode = RunQuietly(MakeJob(c));
        return std::to_string(exitCode) + " " + std::to_string(StatusBytes("VmHWM") - before);
    });
    ASSERT_TRUE(child.finished);
    std::istringstream answer(child.output);
    int exitCode = -1;
    std::uint64_t peak = 0;
    answer >> exitCode >> peak;
    ASSERT_EQ(exitCode, 0) << child.output << "\n" << Errors();
    const std::uint64_t need = Need(c).Bytes();
    const std::uint64_t taken = peak - std::min(peak, LoadedPictureBytes());
    EXPECT_LE(taken, need + Slack) << c.command << ": took " << taken / MiB << " MiB, declares " << need / MiB
                                   << " MiB";
    // A need that counts much that is never taken hides what is forgotten.
    EXPECT_GE(taken + 8 * MiB, need) << c.command << ": took " << taken / MiB << " MiB, declares " << need / MiB
                                     << " MiB";
}

// With the room for the picture and a little less than the need, the job
// fails with "Out of memory." before the command allocates, and writes
// nothing.
TEST_P(CommandMemoryNeed, AddressSpaceJustBelowItIsOutOfMemoryAtOnce)
{
    if (UnderSanitizer) GTEST_SKIP() << "a limit on address space breaks the sanitizer's own reservations";
    const CommandCase& c = GetParam();
    const std::uint64_t room = LoadedPictureBytes() + Need(c).Bytes() - 2 * MiB;
    const ChildResult child = RunInChild(
        [&] {
            std::ofstream("/proc/self/clear_refs") << "5";
            const std::uint64_t before = StatusBytes("VmRSS");
            const int exitCode = RunQuietly(MakeJob(c));
            // Refused at once: what the job took at its peak is the picture
            // and a few small blocks, nothing of the command's.
            const std::uint64_t grown = StatusBytes("VmHWM") - before;
            return std::to_string(exitCode) + " " + std::to_string(grown);
        },
        room);
    ASSERT_TRUE(child.finished);
    std::istringstream answer(child.output);
    int exitCode = -1;
    std::uint64_t grown = 0;
    answer >> exitCode >> grown;
    EXPECT_EQ(exitCode, 1) << c.command;
    EXPECT_EQ(Errors(), "halftone-cli: " + Input() + ": Out of memory.\n") << c.command;
    EXPECT_LE(grown, LoadedPictureBytes() + 4 * MiB) << c.command;
    if (*c.output) {
        EXPECT_FALSE(std::filesystem::exists(*folder_ / c.output)) << c.command;
    }
}

// inspect reads and traces the rows down to its pixel only: what it takes
// grows with the pixel's row, not with the picture.
TEST_F(CommandMemoryNeed, InspectTakesTheRowsDownToItsPixel)
{
    if (UnderSanitizer) GTEST_SKIP() << "a sanitizer keeps memory of its own: redzones, shadow, freed blocks";
    const auto peakAtRow = [](int y) {
        Job job = MakeJob(CaseOf("inspect"));
        job.arguments.x = Side / 2;
        job.arguments.y = y;
        const ChildResult child = RunInChild([&] {
            std::ofstream("/proc/self/clear_refs") << "5";
            const std::uint64_t before = StatusBytes("VmRSS");
            const int exitCode = RunQuietly(job);
            return std::to_string(exitCode) + " " + std::to_string(StatusBytes("VmHWM") - before);
        });
        std::istringstream answer(child.output);
        int exitCode = -1;
        std::uint64_t peak = 0;
        answer >> exitCode >> peak;
        EXPECT_EQ(exitCode, 0) << "row " << y << ": " << Errors();
        return peak;
    };
    // A 4096-pixel row of the picture is 12 KiB; its trace's a few bands'.
    const std::uint64_t top = peakAtRow(0), middle = peakAtRow(Side / 2), bottom = peakAtRow(Side - 1);
    EXPECT_LT(top, 8 * MiB);
    EXPECT_GT(middle, top + LoadedPictureBytes() / 2 - 2 * MiB);
    EXPECT_GT(bottom, middle + LoadedPictureBytes() / 2 - 2 * MiB);
}

INSTANTIATE_TEST_SUITE_P(EveryCommandWithAPicture, CommandMemoryNeed, testing::ValuesIn(Cases), [](const auto& info) {
    std::string name = info.param.command;
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
});

} // namespace
