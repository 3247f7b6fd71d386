// Hostile and unlucky files through halftone-cli: nothing waits for a reader,
// writes outside a batch's folder, outlives its batch, or reads more than the
// picture needs. Every run has a generous guard against a hang (CliRun).
#include "tests/support/CliRun.h"

#include "tests/support/BmpWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Scan(int side = 64)
{
    return MakeBmp24(side, side, [](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 99};
    });
}

std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CliHostile, PipeWithoutReaderFailsAtOnceNamingIt)
{
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", Scan());
    ASSERT_EQ(::mkfifo((dir / "f.pbm").c_str(), 0600), 0);
    const CliRun run = Cli(dir, {"matrix", dir / "in.bmp", dir / "f.pbm"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "halftone-cli: Cannot create file " + dir / "f.pbm" + ": no process is reading this pipe.\n");
}

TEST(CliHostile, BatchRefusesALinkInItsFolderAndWritesTheOthers)
{
    TempDir dir;
    WriteFileBytes(dir / "ok.bmp", Scan());
    WriteFileBytes(dir / "fine.bmp", Scan());
    fs::create_directories(dir / "o");
    fs::create_directories(dir / "outside");
    { std::ofstream(dir / "outside/victim.txt") << "victim"; }
    fs::create_symlink("../outside/victim.txt", dir / "o/ok.png");
    fs::create_symlink("../outside/new.txt", dir / "o/fine.png");
    WriteFileBytes(dir / "third.bmp", Scan());
    const CliRun run = Cli(dir, {"matrix", dir / "ok.bmp", dir / "fine.bmp", dir / "third.bmp", "--output-dir", dir / "o"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("o/ok.png: it is a symbolic link, and a batch writes only inside its folder"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("o/fine.png: it is a symbolic link"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(dir / "outside/victim.txt"), "victim");
    EXPECT_FALSE(fs::exists(dir / "outside/new.txt"));
    EXPECT_TRUE(fs::is_regular_file(dir / "o/third.png"));
}

// The batch is started by hand here, since the test signals its parent.
TEST(CliHostile, BatchEndsWholeWhenItsParentIsEnded)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir dir;
        std::vector<std::string> arguments{HALFTONE_CLI, "matrix"};
        for (int i = 0; i < 8; ++i) {
            const std::string name = std::string("p").append(std::to_string(i)).append(".bmp");
            WriteFileBytes(dir / name, Scan(1500));
            arguments.push_back(dir / name);
        }
        arguments.push_back("--output-dir");
        arguments.push_back(dir / "o");
        const pid_t parent = ::fork();
        if (parent == 0) {
            ::alarm(120);
            std::vector<char*> argv;
            for (auto& a : arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(HALFTONE_CLI, argv.data());
            ::_exit(127);
        }
        // Until a worker has started writing (the folder exists).
        for (int i = 0; i < 2000 && !fs::exists(dir / "o"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(parent, signalNumber);
        int status = 0;
        ASSERT_EQ(::waitpid(parent, &status, 0), parent);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "status " << status;
        // Its workers are its children: none may be left writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto before = NamesIn(dir / "o");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(NamesIn(dir / "o"), before);
        for (const std::string& name : before) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

struct StandardInputCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* err;
};

void PrintTo(const StandardInputCase& c, std::ostream* os) { *os << c.name; }

class CliStandardInput : public testing::TestWithParam<StandardInputCase> {};

TEST_P(CliStandardInput, IsKnownByItsFirstBytes)
{
    TempDir dir;
    GetParam().make(dir / "input");
    CliOptions options;
    options.standardInput = dir / "input";
    const CliRun run = Cli(dir, {"matrix", "-", dir / "out.pbm"}, options);
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(run.exitCode, std::string(GetParam().err).empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, CliStandardInput,
    testing::Values(
        StandardInputCase{"ZerosAreRefusedAtOnce",
                          [](const std::string& path) {
                              // Sparse: a gigabyte of zeros that costs no disk.
                              std::ofstream(path).close();
                              fs::resize_file(path, std::uint64_t{1} << 30);
                          },
                          "halftone-cli: standard input: Not a BMP, PNG or JPEG picture.\n"},
        StandardInputCase{"BmpIsRead", [](const std::string& path) { WriteFileBytes(path, Scan()); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliHostile, ReadOnlyOutIsNotReplacedByAnOrdinaryUser)
{
    if (::geteuid() == 0) GTEST_SKIP() << "runs as root, whose override replaces any file; see the WholeFile tests";
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", Scan());
    WriteFileBytes(dir / "ro.pbm", {1, 2, 3});
    ::chmod((dir / "ro.pbm").c_str(), 0444);
    const CliRun run = Cli(dir, {"matrix", dir / "in.bmp", dir / "ro.pbm"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "halftone-cli: Cannot create file " + dir / "ro.pbm" + ": Permission denied.\n");
    EXPECT_EQ(ReadBytes(dir / "ro.pbm"), (std::vector<std::uint8_t>{1, 2, 3}));
}

} // namespace
