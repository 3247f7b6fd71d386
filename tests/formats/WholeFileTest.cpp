// Files written whole or not at all: what a target looks like after a write
// that works and after each way a write can fail.
#include "formats/WholeFile.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads bytes as they are, whitespace included. A file that cannot be opened reads as empty text,
// so the tests compare with contents that are not empty.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Comparing the whole folder with the expected names shows that no temporary file was left beside
// the target, whatever it would be called.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The writer holds its own copy of the text, so it does not depend on the argument living on.
std::function<void(ByteSink&)> Writes(const std::string& text)
{
    return [text](ByteSink& sink) { sink.Write(text); };
}

mode_t ModeOf(const std::string& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // Drops the file type and keeps the permissions with the setuid, setgid and sticky bits.
    return info.st_mode & 07777;
}

// The message of the EFCreateError that writing to path raises, or "written".
std::string CreateFailureWriting(const std::string& path)
{
    // Only EFCreateError is turned into text. Any other exception passes through and fails the
    // test that called.
    try {
        WriteFileWhole(path, Writes("x"));
    } catch (const EFCreateError& e) {
        return e.Message();
    }
    return "written";
}

TEST(WholeFile, NewFileGetsTheUsualPermissions)
{
    TempDir dir;
    // A fixed mask makes the result independent of who runs the test: 0666 without 022 is 0644.
    // The old mask is put back, as it belongs to the whole process.
    const mode_t old = ::umask(022);
    WriteFileWhole(dir / "out", Writes("new"));
    ::umask(old);
    EXPECT_EQ(ReadText(dir / "out"), "new");
    EXPECT_EQ(ModeOf(dir / "out"), 0644u);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"out"}));
}

TEST(WholeFile, ReplacedFileKeepsItsPermissions)
{
    TempDir dir;
    WriteText(dir / "out", "old contents");
    // 0640 is not what a new file gets under the common mask 022, so finding it afterwards means
    // it was taken over from the old file.
    ASSERT_EQ(::chmod((dir / "out").c_str(), 0640), 0);
    WriteFileWhole(dir / "out", Writes("new"));
    EXPECT_EQ(ReadText(dir / "out"), "new");
    EXPECT_EQ(ModeOf(dir / "out"), 0640u);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"out"}));
}

TEST(WholeFile, SymbolicLinkStaysALinkAndItsTargetIsReplaced)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "links");
    WriteText(dir / "real/picture", "old");
    // A relative target counts from the folder of the link, not from the current one. Resolving it
    // wrongly would miss real/picture.
    fs::create_symlink("../real/picture", dir / "links/picture");
    WriteFileWhole(dir / "links/picture", Writes("new"));
    EXPECT_TRUE(fs::is_symlink(dir / "links/picture"));
    EXPECT_EQ(ReadText(dir / "real/picture"), "new");
    // Both folders are checked, as a temporary file could have been left beside the link or beside
    // its target.
    EXPECT_EQ(NamesIn(dir / "real"), (std::set<std::string>{"picture"}));
    EXPECT_EQ(NamesIn(dir / "links"), (std::set<std::string>{"picture"}));
}

TEST(WholeFile, DanglingSymbolicLinkCreatesItsTarget)
{
    TempDir dir;
    // The target does not exist yet, so the path cannot be resolved by asking for an existing
    // file.
    fs::create_symlink("made", dir / "link");
    WriteFileWhole(dir / "link", Writes("new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(ReadText(dir / "made"), "new");
}

TEST(WholeFile, SymbolicLinkLoopFailsWithTheReason)
{
    TempDir dir;
    // a leads to b and b back to a, so following them never reaches a file. The text expected is
    // the system's own for this error.
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    EXPECT_EQ(CreateFailureWriting(dir / "a"),
              "Cannot create file " + dir / "a" + ": Too many levels of symbolic links");
}

// Written directly, never renamed over: the device stays the device. (Tests
// may run as root, who could otherwise replace /dev/null with a file.)
TEST(WholeFile, DeviceIsWrittenDirectly)
{
    WriteFileWhole("/dev/null", Writes("into the void"));
    struct stat info { };
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(WholeFile, FullDeviceGivesTheSystemsReason)
{
    // This device opens like any other and refuses each write, so the error is EWriteError and not
    // EFCreateError, which the tests of failed opening expect.
    try {
        WriteFileWhole("/dev/full", Writes("x"));
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error: No space left on device");
    }
    struct stat info { };
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(WholeFile, PipeIsWrittenDirectly)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // A reader is there first (a pipe without one fails: see below); the
    // few bytes fit in the pipe's buffer.
    const int reader = ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteFileWhole(dir / "pipe", Writes("through the pipe"));
    char received[64] = {};
    // The write is over by now, and the reader was opened without blocking, so this returns even
    // if nothing came through.
    const ssize_t got = ::read(reader, received, sizeof received - 1);
    ::close(reader);
    // read gives -1 on failure; that becomes an empty text here instead of a huge length.
    EXPECT_EQ(std::string(received, got > 0 ? static_cast<std::size_t>(got) : 0), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
}

TEST(WholeFile, PipeWithoutReaderFailsAtOnce)
{
    TempDir dir;
    // Opening a pipe to write normally waits until a reader comes. The error expected here means
    // the call must not wait, or a save to such a pipe would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(CreateFailureWriting(dir / "pipe"),
              "Cannot create file " + dir / "pipe" + ": no process is reading this pipe");
}

TEST(WholeFile, LinkIsRefusedWhenLinksAreRefused)
{
    TempDir dir;
    // Two known bytes, so that the check below can tell an untouched file from one that was
    // overwritten with "x".
    WriteFileBytes(dir / "victim", {1, 2});
    fs::create_symlink(dir / "victim", dir / "link");
    try {
        // The same call without the rule follows links, as the tests above show.
        WriteFileWhole(dir / "link", Writes("x"), LinkRule::Refuse);
        ADD_FAILURE() << "the link was followed";
    } catch (const EFCreateError& failure) {
        EXPECT_EQ(failure.Message(), "Cannot create file " + dir / "link" + ": " + SLinkRefused);
    }
    EXPECT_EQ(ReadText(dir / "victim"), std::string("\x01\x02"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

TEST(WholeFile, FolderIsRefused)
{
    TempDir dir;
    fs::create_directory(dir / "sub");
    EXPECT_EQ(CreateFailureWriting(dir / "sub"), "Cannot create file " + dir / "sub" + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
}

TEST(WholeFile, MissingFolderGivesTheSystemsReason)
{
    TempDir dir;
    // The folder "no" is missing. It is not created on the way, and the error names the full path
    // of the file.
    EXPECT_EQ(CreateFailureWriting(dir / "no/out"),
              "Cannot create file " + dir / "no/out" + ": No such file or directory");
}

// An encoder that fails part way: the old file stays, no temporary remains.
TEST(WholeFile, FailingWriterLeavesTheTargetAsItWas)
{
    TempDir dir;
    WriteText(dir / "out", "old contents");
    // The writer sends 100000 bytes before it throws, so the failure comes in the middle of the
    // output. Its exception must reach the caller with its type unchanged.
    EXPECT_THROW(WriteFileWhole(dir / "out",
                                [](ByteSink& sink) {
                                    sink.Write(std::string(100000, 'x'));
                                    throw EInvalidGraphic("broken");
                                }),
                 EInvalidGraphic);
    EXPECT_EQ(ReadText(dir / "out"), "old contents");
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"out"}));
}

// The target is read while it is written, as when OUT is IN.
TEST(WholeFile, TargetCanBeItsOwnSource)
{
    TempDir dir;
    WriteText(dir / "picture", "abc");
    // The second read comes after six bytes have been written and must still find "abc". The
    // target may therefore change only once the writer has returned; 3 + 3 + 3 letters are the
    // result.
    WriteFileWhole(dir / "picture", [&](ByteSink& sink) {
        const std::string before = ReadText(dir / "picture");
        sink.Write(before + before);
        sink.Write(ReadText(dir / "picture"));
    });
    EXPECT_EQ(ReadText(dir / "picture"), "abcabcabc");
}

// A full disk, as a file-size limit in a child process: writes then fail with
// EFBIG instead of the signal, as on a disk with no room left.
TEST(WholeFile, FullDiskLeavesTheTargetAsItWas)
{
    TempDir dir;
    // Written before the limit is set, and larger than the 4096 bytes the child may write, so its
    // survival in full cannot come from writing it again there.
    const std::string old(5000, 'o');
    WriteText(dir / "out", old);
    // The limit and the ignored signal hold for a whole process, so they are set in a child and
    // the other tests never see them.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child can report only through its exit code: 10 is the expected failure, 11 another
        // message, 12 another exception and 13 no failure at all. _exit leaves without running the
        // exit handlers or flushing the buffers copied from the test process.
        try {
            WriteFileWhole(dir / "out", Writes(std::string(200000, 'n')));
        } catch (const EWriteError& e) {
            ::_exit(e.Message() == "Stream write error: File too large" ? 10 : 11);
        } catch (...) {
            ::_exit(12);
        }
        ::_exit(13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself, so this comes first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 10) << "10: the write failed with the system's reason";
    EXPECT_EQ(ReadText(dir / "out"), old);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"out"}));
}

// Stopped part way by a signal (Ctrl-C in a batch): the handler removes the
// temporary file before the process ends.
TEST(WholeFile, SignalPartWayLeavesNoTemporaryFile)
{
    TempDir dir;
    WriteText(dir / "out", "old contents");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child only, so the handling of signals in the test process stays as it
        // was.
        RemoveTemporaryFileOnSignals();
        WriteFileWhole(dir / "out", [](ByteSink& sink) {
            // Written before the signal, so that the output has already begun when the handler
            // runs.
            sink.Write(std::string(200000, 'n'));
            ::raise(SIGTERM);
            // Not reached when the signal ends the process. If it did not, the child would finish
            // the file and exit with 0, and the check for a signal below would fail.
            sink.Write(std::string(200000, 'n'));
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must die of SIGTERM itself and not exit with a code, so that whoever started it
    // can see that it was stopped.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(ReadText(dir / "out"), "old contents");
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"out"}));
}

TEST(WholeFile, ReadOnlyFolderLeavesTheTargetAsItWas)
{
    TempDir dir;
    // The old file goes in through the callback, since nothing can be added once the folder is
    // read-only.
    const ReadOnlyFolder folder(dir / "ro", [](const std::string& path) { WriteText(path + "/out", "old contents"); });
    if (!folder.Usable()) GTEST_SKIP() << ReadOnlyFolder::SkipReason;
    const std::string out = folder.Path() + "/out";
    try {
        WriteFileWhole(out, Writes("new"));
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + out + ": " + ReadOnlyFolder::Reason());
    }
    EXPECT_EQ(ReadText(out), "old contents");
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"out"}));
}

// The names of this process's descriptors, as the shell and the system spell
// them, and a link that leads to one; anything else names a file.
TEST(WholeFile, NamesOfOpenDescriptorsAreKnown)
{
    TempDir dir;
    // On Linux /dev/stderr is itself a link, which leads on to whatever descriptor 2 has open. The
    // name must be recognised on the way, before the last link is followed.
    fs::create_symlink("/dev/stderr", dir / "err-link");
    fs::create_symlink(dir / "err-link", dir / "link-to-link");
    // The same folder as /proc/self/fd, spelled with the process number.
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    // The names alone decide: 7 and 12 are expected though the test opens neither. A doubled slash
    // changes nothing, while a missing number, a letter or a further path part makes it a file
    // name. Process 1 counts only when the test itself runs as process 1, as it may in a
    // container.
    const std::vector<std::pair<std::string, std::optional<int>>> cases{
        {"/dev/stdin", 0},
        {"/dev/stdout", 1},
        {"/dev/stderr", 2},
        {"/dev/fd/7", 7},
        {"/dev//fd/12", 12},
        {"/proc/self/fd/3", 3},
        {own + "4", 4},
        {dir / "err-link", 2},
        {dir / "link-to-link", 2},
        {"/dev/fd/x", std::nullopt},
        {"/dev/fd/", std::nullopt},
        {"/dev/stdout/x", std::nullopt},
        {"/proc/1/fd/1", ::getpid() == 1 ? std::optional<int>(1) : std::nullopt},
        {dir / "plain.png", std::nullopt},
    };
    for (const auto& [name, descriptor] : cases) EXPECT_EQ(DescriptorNamed(name), descriptor) << name;
}

} // namespace
