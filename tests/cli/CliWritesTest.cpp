// What halftone-cli leaves behind when a write fails: OUT as it was (IN too,
// when OUT is IN), a device still a device, no stray temporary file, the
// system's reason and exit status 1. Standard output is checked like a file.
#include "tests/support/CliRun.h"

#include "tests/support/TempDir.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::uint8_t> Scan()
{
    return MakeBmp24(64, 64, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 99};
    });
}

bool IsCharacterDevice(const char* path)
{
    struct stat info { };
    return ::stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

// A full disk: a file-size limit below what the output needs, in the child
// only. halftone-cli ignores the limit's signal itself, so the write fails
// with EFBIG and the tool cleans up.
struct FullDiskCase {
    const char* name;
    Args arguments; // "{dir}/" prefixes are the test's folder
    const char* out;
};

void PrintTo(const FullDiskCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliFullDisk : public testing::TestWithParam<FullDiskCase> { };

TEST_P(CliFullDisk, LeavesEveryFileAsItWas)
{
    const FullDiskCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "scan.bmp", Scan());
    WriteFileBytes(dir / "old.png", std::vector<std::uint8_t>(3000, 7));
    const auto before = NamesIn(dir.Path());
    const auto scan = ReadBytes(dir / "scan.bmp");
    const auto old = ReadBytes(dir / "old.png");
    Args arguments;
    for (const auto& a : c.arguments) arguments.push_back(a.rfind("{dir}/", 0) == 0 ? dir / a.substr(6) : a);
    CliOptions options;
    options.fileSizeLimit = 200;
    const CliRun run = Cli(dir, arguments, options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "halftone-cli: " + dir / c.out + ": Stream write error: File too large.\n");
    EXPECT_EQ(ReadBytes(dir / "scan.bmp"), scan);
    EXPECT_EQ(ReadBytes(dir / "old.png"), old);
    EXPECT_EQ(NamesIn(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CliFullDisk,
    testing::Values(FullDiskCase{"OutIsIn", {"convert", "{dir}/scan.bmp", "{dir}/scan.bmp"}, "scan.bmp"},
                    FullDiskCase{"HalftoneOverIn", {"matrix", "{dir}/scan.bmp", "{dir}/scan.bmp"}, "scan.bmp"},
                    FullDiskCase{
                        "ExistingOut", {"pixel", "{dir}/scan.bmp", "{dir}/old.png", "--format", "ppm"}, "old.png"},
                    FullDiskCase{"NewOut", {"compare", "{dir}/scan.bmp", "{dir}/new.ppm"}, "new.ppm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliWrites, OutEqualToInIsReplacedWhole)
{
    TempDir dir;
    WriteFileBytes(dir / "scan.bmp", Scan());
    WriteFileBytes(dir / "copy.bmp", Scan());
    const CliRun inPlace = Cli(dir, {"matrix", dir / "scan.bmp", dir / "scan.bmp"});
    ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err;
    ASSERT_EQ(Cli(dir, {"matrix", dir / "copy.bmp", dir / "copy.bmp"}).exitCode, 0);
    ASSERT_EQ(Cli(dir, {"matrix", dir / "copy.bmp", dir / "twice.bmp"}).exitCode, 0);
    const auto halftone = ReadBytes(dir / "scan.bmp");
    EXPECT_EQ(halftone.size(), 62u + 8 * 64) << "a 1-bit BMP";
    EXPECT_EQ(halftone, ReadBytes(dir / "copy.bmp"));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"scan.bmp", "copy.bmp", "twice.bmp"}));
}

TEST(CliWrites, ReadOnlyFolderLeavesOutAsItWas)
{
    TempDir dir;
    WriteFileBytes(dir / "scan.bmp", Scan());
    const ReadOnlyFolder folder(dir / "ro", [](const std::string& path) {
        WriteFileBytes(path + "/out.png", {1, 2, 3});
    });
    if (!folder.Usable()) GTEST_SKIP() << ReadOnlyFolder::SkipReason;
    const CliRun run = Cli(dir, {"matrix", dir / "scan.bmp", folder.Path() + "/out.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "halftone-cli: Cannot create file " + folder.Path() + "/out.png: " + ReadOnlyFolder::Reason() + ".\n");
    EXPECT_EQ(ReadBytes(folder.Path() + "/out.png"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"out.png"}));
}

// A device is written directly, never renamed over: tests that run as root
// would otherwise replace /dev/null with a file.
TEST(CliWrites, DevicesAreWrittenDirectly)
{
    TempDir dir;
    WriteFileBytes(dir / "scan.bmp", Scan());
    const CliRun toNull = Cli(dir, {"matrix", dir / "scan.bmp", "/dev/null", "--format", "png"});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err;
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
    const CliRun toFull = Cli(dir, {"matrix", dir / "scan.bmp", "/dev/full", "--format", "png"});
    EXPECT_EQ(toFull.exitCode, 1);
    EXPECT_EQ(toFull.err, "halftone-cli: /dev/full: Stream write error: No space left on device.\n");
    EXPECT_TRUE(IsCharacterDevice("/dev/full"));
}

// Whatever halftone-cli prints on standard output is checked: counts, help,
// the version and pictures lost to a full device are a failure.
TEST(CliWrites, FailedStandardOutputIsAFailure)
{
    TempDir dir;
    WriteFileBytes(dir / "scan.bmp", Scan());
    const Args runs[] = {
        {"compare", dir / "scan.bmp", dir / "out.png"},
        {"compare", "--json", dir / "scan.bmp", dir / "out.png"},
        {"compare", "--output-dir", dir / "many", dir / "scan.bmp"},
        {"matrix", dir / "scan.bmp", "-", "--format", "pbm"},
        {"--help"},
        {"matrix", "--help"},
        {"--version"},
    };
    for (const Args& arguments : runs) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1 % arguments.size()]);
        CliOptions options;
        options.standardOutput = "/dev/full";
        const CliRun run = Cli(dir, arguments, options);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "halftone-cli: standard output: Stream write error: No space left on device.\n");
    }
    EXPECT_TRUE(IsCharacterDevice("/dev/full"));
}

// What halftone-cli writes to standard output when that is a pipe, OUT
// being out; with what it said on standard error.
std::pair<std::string, CliRun> ThroughAPipe(const TempDir& dir, Args arguments)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    std::string piped;
    std::thread reader([&] {
        char buffer[1 << 16];
        for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            piped.append(buffer, static_cast<std::size_t>(got));
    });
    CliOptions options;
    // The child opens the write end by its name before it becomes the tool.
    options.standardOutput = "/proc/self/fd/" + std::to_string(ends[1]);
    const CliRun run = Cli(dir, arguments, options);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    return {piped, run};
}

TEST(CliWrites, DevStdoutToAPipeIsWrittenAsDashIs)
{
    TempDir dir;
    WriteFileBytes(dir / "scan.bmp", Scan());
    const auto [dash, dashRun] = ThroughAPipe(dir, {"compare", dir / "scan.bmp", "-", "--format", "bmp"});
    ASSERT_EQ(dashRun.exitCode, 0) << dashRun.err;
    ASSERT_EQ(dash.substr(0, 2), "BM");
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        const auto [piped, run] = ThroughAPipe(dir, {"compare", dir / "scan.bmp", name, "--format", "bmp"});
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_EQ(piped, dash) << name;
        // The figures go to standard error, as with -.
        EXPECT_EQ(run.err, dashRun.err) << name;
    }
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"scan.bmp"}));
    const CliRun withoutFormat = Cli(dir, {"matrix", dir / "scan.bmp", "/dev/stdout"});
    EXPECT_EQ(withoutFormat.exitCode, 2);
    EXPECT_EQ(withoutFormat.err.substr(0, withoutFormat.err.find('\n')),
              "halftone-cli: standard output (-) needs --format: bmp, png, pbm, pgm or ppm");
}

// Every command that writes a picture, with OUT last.
const std::vector<Args>& PictureWriters()
{
    static const std::vector<Args> writers{
        {"convert", "{dir}/scan.bmp"},
        {"matrix", "{dir}/scan.bmp"},
        {"pixel", "{dir}/scan.bmp"},
        {"compare", "{dir}/scan.bmp"},
        {"tone-map", "{dir}/scan.bmp"},
        {"wraps", "{dir}/scan.bmp"},
        {"tone-response"},
        {"sample", "bands"},
        {"spectrum", "250"},
    };
    return writers;
}

Args WithOut(const TempDir& dir, Args arguments, const std::string& out)
{
    for (auto& a : arguments)
        if (a.rfind("{dir}/", 0) == 0) a = dir / a.substr(6);
    arguments.insert(arguments.end(), {out, "--format", "bmp"});
    return arguments;
}

// `halftone-cli ... /dev/stdout >> log`: the picture is appended to the log
// as with -, never put in the log's place, and the figures go to standard
// error as with -.
TEST(CliWrites, NamesOfStandardOutputAppendToWhatTheShellOpened)
{
    TempDir dir;
    WriteFileBytes(dir / "scan.bmp", Scan());
    for (const Args& writer : PictureWriters()) {
        SCOPED_TRACE(writer[0]);
        const CliRun dash = Cli(dir, WithOut(dir, writer, "-"));
        ASSERT_EQ(dash.exitCode, 0) << dash.err;
        ASSERT_EQ(dash.out.substr(0, 2), "BM");
        // Every name for the first command, /dev/stdout for the others.
        const std::vector<std::string> names = writer == PictureWriters().front()
            ? std::vector<std::string>{"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}
            : std::vector<std::string>{"/dev/stdout"};
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            WriteFileBytes(dir / "log.txt", {'H', '\n'});
            CliOptions options;
            options.standardOutput = dir / "log.txt";
            options.appendToStandardOutput = true;
            const CliRun run = Cli(dir, WithOut(dir, writer, name), options);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(ReadText(dir / "log.txt"), "H\n" + dash.out);
            EXPECT_EQ(run.err, dash.err);
        }
    }
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"scan.bmp", "log.txt"}));
}

// The shell's own words around the picture stay where the shell put them,
// whichever descriptor names the file, and the figures never join them.
TEST(CliWrites, OpenDescriptorsKeepTheShellsOrder)
{
    TempDir dir;
    WriteFileBytes(dir / "scan.bmp", Scan());
    const std::string script = std::string("{ echo H; '") + HALFTONE_CLI + "' compare '" + dir / "scan.bmp" +
        "' /dev/stdout --format bmp; echo M; '" + HALFTONE_CLI +
        "' sample bands /dev/fd/3 --format bmp 3>&1; echo T; } > '" + dir / "f" + "'";
    CliOptions options;
    options.program = "/bin/sh";
    const CliRun run = Cli(dir, {"-c", script}, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const CliRun compare = Cli(dir, {"compare", dir / "scan.bmp", "-", "--format", "bmp"});
    const CliRun bands = Cli(dir, {"sample", "bands", "-", "--format", "bmp"});
    EXPECT_EQ(ReadText(dir / "f"), "H\n" + compare.out + "M\n" + bands.out + "T\n");
    // compare's figures, on standard error only.
    EXPECT_EQ(run.err, compare.err);
    EXPECT_NE(run.err.find("differing"), std::string::npos) << run.err;
}

TEST(CliWrites, ADescriptorNotOpenIsNamedInTheFailure)
{
    TempDir dir;
    const CliRun run = Cli(dir, {"sample", "bands", "/dev/fd/200", "--format", "bmp"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "halftone-cli: Cannot create file /dev/fd/200: Bad file descriptor.\n");
}

} // namespace
