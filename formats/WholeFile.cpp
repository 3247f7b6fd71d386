#include "WholeFile.h"

#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/FileBytes.h"
#include "platform/graphics/foundation/Messages.h"
#include "platform/graphics/foundation/TextRules.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file being written, where a signal handler can read it
// without locks: the path is complete before the flag is set.
char temporaryInProgress[PATH_MAX];
volatile std::sig_atomic_t temporaryKnown = 0;

void NoteTemporary(const std::string& path)
{
    if (path.size() >= sizeof temporaryInProgress) return;
    std::memcpy(temporaryInProgress, path.c_str(), path.size() + 1);
    temporaryKnown = 1;
}

void ForgetTemporary()
{
    temporaryKnown = 0;
}

extern "C" void RemoveTemporaryAndStop(int signalNumber)
{
    // errno as the interrupted code left it, should the signal be delivered
    // only once the handler returns (as under a sanitizer).
    const int interruptedErrno = errno;
    if (temporaryKnown) ::unlink(temporaryInProgress);
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    errno = interruptedErrno;
}

constexpr std::size_t SinkBufferBytes = 1 << 16;
// As the system's own path resolution allows.
constexpr int MaxSymbolicLinks = 40;

std::string Reason(int errorNumber)
{
    return std::strerror(errorNumber);
}

[[noreturn]] void ThrowCreateError(const std::string& path, const std::string& reason)
{
    throw EFCreateError(FormatMessage(SFCreateError, FullPath(path)) + ": " + reason);
}

[[noreturn]] void ThrowCreateError(const std::string& path, int errorNumber)
{
    ThrowCreateError(path, Reason(errorNumber));
}

void WriteAll(int descriptor, const std::uint8_t* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw EWriteError(WriteErrorText(errno));
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

// path with every symbolic link along the chain followed; the last name need
// not exist. Raises EFCreateError on a loop.
std::string FollowLinks(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int links = 0;; ++links) {
        struct stat info { };
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
        if (links == MaxSymbolicLinks) ThrowCreateError(path, ELOOP);
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) ThrowCreateError(path, error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
}

// N of "prefixN" when the rest is a number, as the system reads the names in
// /proc/self/fd.
std::optional<int> NumberAfter(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    int number = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The descriptor that name itself spells, without following anything.
std::optional<int> DescriptorSpelled(const std::string& name)
{
    if (name == "/dev/stdin") return 0;
    if (name == "/dev/stdout") return 1;
    if (name == "/dev/stderr") return 2;
    const std::string ownProcess = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), ownProcess})
        if (const std::optional<int> number = NumberAfter(name, folder)) return number;
    return std::nullopt;
}

// Writes into descriptor, which the shell (or whoever started the process)
// opened, as "-" writes to standard output: the descriptor's offset and
// append mode hold, and it stays open.
void WriteIntoDescriptor(const std::string& path, int descriptor, const std::function<void(ByteSink&)>& write)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) ThrowCreateError(path, EBADF);
    if ((flags & O_ACCMODE) == O_RDONLY) ThrowCreateError(path, EBADF);
    DescriptorSink sink(descriptor);
    write(sink);
    sink.Flush();
}

// Writes straight into a target that is not a regular file.
void WriteDirectly(const std::string& path, const std::string& target, const std::function<void(ByteSink&)>& write)
{
    // Opened without waiting: a FIFO with no reader fails at once (ENXIO)
    // instead of blocking until one appears. The writes then wait as usual.
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0 && errno == ENXIO) ThrowCreateError(path, SNoPipeReader);
    if (descriptor < 0) ThrowCreateError(path, errno);
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    try {
        DescriptorSink sink(descriptor);
        write(sink);
        sink.Flush();
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    if (::close(descriptor) != 0 && errno != EINTR) throw EWriteError(WriteErrorText(errno));
}

// A new, empty file beside target, created with the mode a new target would
// get (0666 less the umask); its name goes to temporaryName.
int CreateTemporaryBeside(const std::string& path, const std::string& target, std::string& temporaryName)
{
    namespace fs = std::filesystem;
    static std::atomic<unsigned> counter{0};
    const fs::path folder = fs::path(target).parent_path();
    std::string stem(1, '.');
    stem.append(fs::path(target).filename().string()).append(1, '.');
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The first name is the one a batch's parent can derive; another
        // only when that one is taken (a stray file, or a second write of
        // the same target by this process).
        const fs::path name = attempt == 0 ? fs::path(TemporaryNameFor(target, ::getpid()))
                                           : folder / (stem + std::to_string(seed() ^ counter++) + ".tmp");
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            temporaryName = name.string();
            NoteTemporary(temporaryName);
            return descriptor;
        }
        if (errno != EEXIST) ThrowCreateError(path, errno);
    }
    ThrowCreateError(path, EEXIST);
}

// The replaced file's permissions, owner and group, where the system lets
// us: an ordinary user keeps at least the group when they belong to it.
void KeepAttributes(int descriptor, const struct stat& old)
{
    ::fchmod(descriptor, old.st_mode & 07777);
    struct stat now { };
    if (::fstat(descriptor, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
    if (::fchown(descriptor, old.st_uid, old.st_gid) == 0 ||
        ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0)
        ::fchmod(descriptor, old.st_mode & 07777); // a change of owner clears set-id bits
}

// Whether this process could write target in place, as the file system
// checks it (root may, whatever the mode).
void RequireWritableInPlace(const std::string& path, const std::string& target)
{
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowCreateError(path, errno);
}

void WriteThroughTemporary(const std::string& path, const std::string& target, const struct stat* old,
                           const std::function<void(ByteSink&)>& write)
{
    std::string temporary;
    int descriptor = CreateTemporaryBeside(path, target, temporary);
    try {
        if (old) KeepAttributes(descriptor, *old);
        DescriptorSink sink(descriptor);
        write(sink);
        sink.Flush();
        const int closed = ::close(descriptor);
        descriptor = -1;
        if (closed != 0 && errno != EINTR) throw EWriteError(WriteErrorText(errno));
    } catch (...) {
        if (descriptor >= 0) ::close(descriptor);
        ::unlink(temporary.c_str());
        ForgetTemporary();
        throw;
    }
    const bool renamed = ::rename(temporary.c_str(), target.c_str()) == 0;
    const int error = errno;
    if (!renamed) ::unlink(temporary.c_str());
    ForgetTemporary();
    if (!renamed) throw EWriteError(WriteErrorText(error));
}

} // namespace

std::string TemporaryNameFor(const std::string& target, long pid)
{
    namespace fs = std::filesystem;
    const fs::path file(target);
    std::string name(1, '.');
    name.append(file.filename().string()).append(1, '.').append(std::to_string(pid)).append(".tmp");
    return (file.parent_path() / name).string();
}

std::optional<int> DescriptorNamed(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int links = 0; links <= MaxSymbolicLinks; ++links) {
        if (const std::optional<int> descriptor = DescriptorSpelled(current.lexically_normal().string()))
            return descriptor;
        struct stat info { };
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) return std::nullopt;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

std::string WriteErrorText(int errorNumber)
{
    return std::string(SWriteError) + ": " + Reason(errorNumber);
}

DescriptorSink::DescriptorSink(int descriptor)
    : descriptor_(descriptor)
{
    buffer_.reserve(SinkBufferBytes);
}

DescriptorSink::~DescriptorSink() = default;

void DescriptorSink::Write(std::span<const std::uint8_t> bytes)
{
    if (buffer_.size() + bytes.size() > SinkBufferBytes) Flush();
    if (bytes.size() >= SinkBufferBytes) {
        WriteAll(descriptor_, bytes.data(), bytes.size());
        return;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void DescriptorSink::Flush()
{
    // After a failure the buffered bytes are dropped, not retried.
    try {
        WriteAll(descriptor_, buffer_.data(), buffer_.size());
    } catch (...) {
        buffer_.clear();
        throw;
    }
    buffer_.clear();
}

void RemoveTemporaryFileOnSignals()
{
    struct sigaction action { };
    action.sa_handler = RemoveTemporaryAndStop;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
}

void WriteFileWhole(const std::string& path, const std::function<void(ByteSink&)>& write, LinkRule links)
{
    if (links == LinkRule::Refuse) {
        // The rename below replaces a link planted later, never its target.
        struct stat own { };
        if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) ThrowCreateError(path, SLinkRefused);
    }
    if (links == LinkRule::Follow)
        if (const std::optional<int> descriptor = DescriptorNamed(path)) {
            WriteIntoDescriptor(path, *descriptor, write);
            return;
        }
    // A name that leads to a pipe, device or terminal is opened as named: the
    // system follows the links of /proc/PID/fd (another process's) to the
    // open pipe, whose link text ("pipe:[1234]") names no file.
    struct stat reached { };
    if (links == LinkRule::Follow && ::stat(path.c_str(), &reached) == 0 && !S_ISREG(reached.st_mode) &&
        !S_ISDIR(reached.st_mode)) {
        WriteDirectly(path, path, write);
        return;
    }
    const std::string target = links == LinkRule::Refuse ? path : FollowLinks(path);
    struct stat info { };
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) ThrowCreateError(path, errno);
        WriteThroughTemporary(path, target, nullptr, write);
        return;
    }
    if (S_ISDIR(info.st_mode)) ThrowCreateError(path, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        WriteDirectly(path, target, write);
        return;
    }
    RequireWritableInPlace(path, target);
    WriteThroughTemporary(path, target, &info, write);
}
