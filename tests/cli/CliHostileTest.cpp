// Hostile and unlucky files through halftone-cli: nothing waits for a reader,
// writes outside a batch's folder, outlives its batch, or reads more than the
// picture needs. Every run has a generous guard against a hang (CliRun).
#include "tests/support/CliRun.h"

#include "PhotoFixtures.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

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
    {
        std::ofstream(dir / "outside/victim.txt") << "victim";
    }
    fs::create_symlink("../outside/victim.txt", dir / "o/ok.png");
    fs::create_symlink("../outside/new.txt", dir / "o/fine.png");
    WriteFileBytes(dir / "third.bmp", Scan());
    const CliRun run =
        Cli(dir, {"matrix", dir / "ok.bmp", dir / "fine.bmp", dir / "third.bmp", "--output-dir", dir / "o"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("o/ok.png: it is a symbolic link, and a batch writes only inside its folder"),
              std::string::npos)
        << run.err;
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
        for (int i = 0; i < 2000 && !fs::exists(dir / "o"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

// The processes a process has started and not yet reaped.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; in >> child;) children.push_back(child);
    return children;
}

bool Exists(pid_t pid)
{
    return fs::exists("/proc/" + std::to_string(pid));
}

// Pictures that no worker could finish within the bound: the pixel-colour
// halftone of the largest picture takes seconds (about 7 s on the 2-core
// development machine), so a parent that waited for its workers instead of
// ending them would end seconds late.
TEST(CliHostile, AnEndedBatchEndsItsWorkersAtOnce)
{
    constexpr auto Bound = std::chrono::seconds(2);
    TempDir dir;
    std::vector<std::string> arguments{HALFTONE_CLI, "pixel"};
    BmpRecipe header;     // the file holds its header alone: the rows load black
    header.width = 11585; // the largest square within 2^27 pixels
    header.height = 11585;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "large" + std::to_string(i) + ".bmp";
        WriteFileBytes(dir / name, WriteBmp(header));
        arguments.push_back(dir / name);
    }
    arguments.push_back("--output-dir");
    arguments.push_back(dir / "o");
    const pid_t parent = ::fork();
    if (parent == 0) {
        ::alarm(120);
        const int quiet = ::open((dir / "log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(HALFTONE_CLI, argv.data());
        ::_exit(127);
    }
    // Until its workers run.
    std::vector<pid_t> workers;
    const auto startBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((workers = ChildrenOf(parent)).empty() && std::chrono::steady_clock::now() < startBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(workers.empty()) << "the batch started no worker: " << ReadText(dir / "log.txt");

    const auto signalled = std::chrono::steady_clock::now();
    ::kill(parent, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(parent, &status, 0), parent);
    const auto ended = std::chrono::steady_clock::now() - signalled;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_LT(ended, Bound) << "the batch ended "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(ended).count()
                            << " ms after the signal";
    // Ended and reaped by the parent, not left to run on.
    for (const pid_t worker : workers) EXPECT_FALSE(Exists(worker)) << "worker " << worker << " outlived its batch";
    if (!fs::exists(dir / "o")) return;
    for (const std::string& name : NamesIn(dir / "o")) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

struct StandardInputCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* err;
};

void PrintTo(const StandardInputCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliStandardInput : public testing::TestWithParam<StandardInputCase> { };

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
    testing::Values(StandardInputCase{"ZerosAreRefusedAtOnce",
                                      [](const std::string& path) {
                                          // Sparse: a gigabyte of zeros that costs no disk.
                                          std::ofstream(path).close();
                                          fs::resize_file(path, std::uint64_t{1} << 30);
                                      },
                                      "halftone-cli: standard input: Not a BMP, PNG or JPEG picture.\n"},
                    StandardInputCase{"BmpIsRead", [](const std::string& path) { WriteFileBytes(path, Scan()); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest square picture within 2^27 pixels: a PNG or JPEG of a few
// hundred bytes may declare it.
constexpr std::uint16_t BombSide = 11585;

// Room for halftone-cli and a small picture, far below what a bomb's picture
// needs (400 MB for its 24-bit bitmap alone).
constexpr rlim_t SmallAddressSpace = 256 * MiB;

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    WriteFileBytes(path, bytes);
}

// Sparse: padding that costs no disk, but would cost memory if it were read.
void PadWith(const std::string& path, std::uint64_t bytes)
{
    fs::resize_file(path, fs::file_size(path) + bytes);
}

Bytes CutInHalf(Bytes bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// A PNG that declares the largest picture and holds the start of its data:
// a deflate stream of 4 KiB of zeros, cut before its end.
Bytes PngBomb(bool interlaced)
{
    Bytes png = PngStart(BombSide, BombSide, interlaced);
    Bytes data = Deflated(Bytes(4096, 0));
    data.resize(data.size() - 4); // no Adler-32: the stream ends early
    const Bytes chunk = PngChunk("IDAT", data);
    png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

Bytes TextChunk(std::size_t textBytes)
{
    const std::string keyword = "Comment";
    Bytes data(keyword.size() + 1 + textBytes, 'x');
    std::copy(keyword.begin(), keyword.end(), data.begin());
    data[keyword.size()] = 0; // ends the keyword
    return PngChunk("tEXt", data);
}

Bytes WithHeaderCrcWrong(Bytes png)
{
    constexpr std::size_t HeaderCrcAt = 8 + 8 + 13; // signature, length and type, IHDR's data
    png.at(HeaderCrcAt) ^= 0x01;
    return png;
}

// A BMP header that declares 8192 x 8192 at 32 bits: 256 MiB of pixels.
Bytes BmpHeaderOfALargePicture()
{
    BmpRecipe recipe;
    recipe.width = 8192;
    recipe.height = 8192;
    recipe.bitsPerPixel = 32;
    return WriteBmp(recipe);
}

std::string Line(const std::string& path, const std::string& message)
{
    return "halftone-cli: " + path + ": " + message + "\n";
}

struct HostileFileCase {
    const char* name;
    const char* command;  // run on IN, written to a .bmp
    const char* fileName; // IN, in the test's folder
    std::function<void(const std::string& path)> make;
    int exitCode;
    // What halftone-cli prints on standard error for IN's path; with part,
    // a piece of it.
    std::function<std::string(const std::string& path)> err;
    bool part = false;
    std::optional<rlim_t> addressSpace;
};

void PrintTo(const HostileFileCase& c, std::ostream* os)
{
    *os << c.name;
}

const HostileFileCase FileCases[] = {
    {"PaddedPngIsReadOnlyToItsEnd", "matrix", "padded.png",
     [](const std::string& path) {
         WriteBytes(path, MakePng(64, 64));
         PadWith(path, 3 * GiB / 2);
     },
     0, [](const std::string&) { return std::string(); }, false, SmallAddressSpace},
    {"PaddedJpegIsReadOnlyToItsEnd", "matrix", "padded.jpg",
     [](const std::string& path) {
         WriteBytes(path, MakeJpeg(64, 64, false));
         PadWith(path, 3 * GiB / 2);
     },
     0, [](const std::string&) { return std::string(); }, false, SmallAddressSpace},
    {"PngBombIsRefusedBeforeDecoding", "matrix", "bomb.png",
     [](const std::string& path) { WriteBytes(path, PngBomb(false)); }, 1,
     [](const std::string& path) { return Line(path, "Out of memory."); }, false, SmallAddressSpace},
    {"InterlacedPngBombIsRefusedBeforeDecoding", "matrix", "bomb-interlaced.png",
     [](const std::string& path) { WriteBytes(path, PngBomb(true)); }, 1,
     [](const std::string& path) { return Line(path, "Out of memory."); }, false, SmallAddressSpace},
    {"JpegBombIsRefusedBeforeDecoding", "matrix", "bomb.jpg",
     [](const std::string& path) { WriteBytes(path, WithDeclaredSize(MakeJpeg(16, 16, true), BombSide, BombSide)); }, 1,
     [](const std::string& path) { return Line(path, "Out of memory."); }, false, SmallAddressSpace},
    // Room for the decoded picture (400 MB) and what convert needs besides
    // (writing it out row by row), not for libjpeg's coefficients of a
    // progressive picture (400 MB more): its own failure is this one.
    {"JpegBombBeyondLibjpegsRoomIsOutOfMemory", "convert", "bomb-roomy.jpg",
     [](const std::string& path) { WriteBytes(path, WithDeclaredSize(MakeJpeg(16, 16, true), BombSide, BombSide)); }, 1,
     [](const std::string& path) { return Line(path, "Out of memory."); }, false, 5 * GiB / 8},
    {"ScanBombStopsAtAHundredScans", "matrix", "scans.jpg",
     [](const std::string& path) { WriteBytes(path, WithScansRepeated(MakeJpeg(64, 64, true), 12)); }, 1,
     [](const std::string& path) {
         return Line(path, "JPEG image is not valid: more than 100 scans (a picture needs at most a few dozen)");
     },
     false, std::nullopt},
    {"LargeTextChunkIsPassedOver", "matrix", "text.png",
     [](const std::string& path) { WriteBytes(path, MakePng(64, 64, {TextChunk(5 * MiB)})); }, 0,
     [](const std::string&) { return std::string(); }, false, SmallAddressSpace},
    {"ManySmallTextChunksArePassedOver", "matrix", "texts.png",
     [](const std::string& path) { WriteBytes(path, MakePng(64, 64, std::vector<Bytes>(200000, TextChunk(8)))); }, 0,
     [](const std::string&) { return std::string(); }, false, std::nullopt},
    {"CutShortPngLoadsWithAWarning", "matrix", "cut.png",
     [](const std::string& path) { WriteBytes(path, CutInHalf(MakePng(64, 64))); }, 0,
     [](const std::string& path) { return path + ": warning: pixel data cut short, "; }, true, std::nullopt},
    {"CutShortJpegLoadsWithAWarning", "matrix", "cut.jpg",
     [](const std::string& path) { WriteBytes(path, CutInHalf(MakeJpeg(64, 64, false))); }, 0,
     [](const std::string& path) { return path + ": warning: pixel data cut short, "; }, true, std::nullopt},
    {"HeaderCrcWrongSaysCrc", "matrix", "crc.png",
     [](const std::string& path) { WriteBytes(path, WithHeaderCrcWrong(MakePng(8, 8))); }, 1,
     [](const std::string& path) {
         return Line(path, "PNG image is not valid: a chunk's CRC does not match its data (the file is damaged)");
     },
     false, std::nullopt},
    // The loader's own message holds a line break; here it is one line.
    {"LoaderMessageWithALineBreakIsOneLine", "matrix", "large.bmp",
     [](const std::string& path) { WriteBytes(path, BmpHeaderOfALargePicture()); }, 1,
     [](const std::string& path) { return Line(path, "System Error.  Code: 12. Cannot allocate memory."); }, false,
     SmallAddressSpace},
};

class CliHostileFile : public testing::TestWithParam<HostileFileCase> { };

TEST_P(CliHostileFile, EndsAsItShould)
{
    const HostileFileCase& c = GetParam();
    // Under the sanitizers no limit is set (it would break their own
    // reservations): a case whose outcome is the limit's is skipped, the
    // others run without it.
    if (c.addressSpace && UnderSanitizer && c.exitCode != 0)
        GTEST_SKIP() << "a limit on address space breaks the sanitizer's own reservations";
    TempDir dir;
    const std::string in = dir / c.fileName;
    c.make(in);
    CliOptions options;
    if (!UnderSanitizer) options.addressSpaceLimit = c.addressSpace;
    const CliRun run = Cli(dir, {c.command, in, dir / "out.bmp"}, options);
    ASSERT_NE(run.exitCode, -1) << "ended by a signal (the hang guard, or a crash): " << run.err;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.part) {
        EXPECT_NE(run.err.find(c.err(in)), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.err, c.err(in));
    }
    EXPECT_EQ(fs::exists(dir / "out.bmp"), c.exitCode == 0);
}

INSTANTIATE_TEST_SUITE_P(Hostile, CliHostileFile, testing::ValuesIn(FileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What an ordinary user may replace in a folder of their own. Under root the
// user is nobody, running a copy of the tool that nobody may run.
struct OrdinaryUserCase {
    const char* name;
    bool ownedByTheUser;
    mode_t mode;
    bool replaced;
};

void PrintTo(const OrdinaryUserCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliOrdinaryUser : public testing::TestWithParam<OrdinaryUserCase> { };

TEST_P(CliOrdinaryUser, ReplacesOnlyWhatTheUserCouldWrite)
{
    const OrdinaryUserCase& c = GetParam();
    // As root the tool runs as nobody; as an ordinary user it runs as that
    // user, and a file of someone else's cannot be made.
    const bool asRoot = ::geteuid() == 0;
    const passwd* nobody = asRoot ? ::getpwnam("nobody") : nullptr;
    if (asRoot && !nobody) GTEST_SKIP() << "runs as root, and there is no user named nobody to run the tool as";
    if (!asRoot && !c.ownedByTheUser) GTEST_SKIP() << "only root can give a file in the user's folder to another owner";
    const uid_t user = asRoot ? nobody->pw_uid : ::geteuid();
    const gid_t group = asRoot ? nobody->pw_gid : ::getegid();
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string program = dir / "halftone-cli";
    fs::copy_file(HALFTONE_CLI, program);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const std::string folder = dir / "home";
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), user, group), 0);
    const std::string in = folder + "/in.bmp";
    WriteFileBytes(in, Scan());
    ASSERT_EQ(::chmod(in.c_str(), 0644), 0);
    const std::string out = folder + "/out.pbm";
    WriteFileBytes(out, {1, 2, 3});
    if (c.ownedByTheUser) {
        ASSERT_EQ(::chown(out.c_str(), user, group), 0);
    }
    ASSERT_EQ(::chmod(out.c_str(), c.mode), 0);

    CliOptions options;
    if (asRoot) options.user = std::pair(user, group);
    options.program = program;
    const CliRun run = Cli(dir, {"matrix", in, out}, options);
    struct stat after { };
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_uid, c.ownedByTheUser ? user : 0U);
    if (c.replaced) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadText(out).substr(0, 2), "P4");
    } else {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "halftone-cli: Cannot create file " + out + ": Permission denied.\n");
        EXPECT_EQ(ReadBytes(out), (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, CliOrdinaryUser,
                         testing::Values(OrdinaryUserCase{"OwnFileIsReplacedKeepingItsMode", true, 0640, true},
                                         OrdinaryUserCase{"OwnReadOnlyFileIsKept", true, 0444, false},
                                         OrdinaryUserCase{"RootsFileInTheUsersFolderIsKept", false, 0644, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
