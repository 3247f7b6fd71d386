/*
 * Reads a regular file into one memory block, capped at MaxPictureFileBytes, and turns system
 * failures into the program's own exceptions. The descriptor closes itself on every way out,
 * thrown exceptions included.
 */
#include "FileBytes.h"

#include "Exceptions.h"
#include "Messages.h"
#include "TextRules.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
private:
    int fd_;
};

} // namespace

std::string FullPath(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    return error ? fileName : path.lexically_normal().string();
}

ByteBlock ReadFileBytes(const std::string& fileName)
{
    // An empty name becomes descriptor -1 and so fails with the same error as a missing file.
    const FileDescriptor file(fileName.empty() ? -1 : ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // A folder can be opened for reading, so the file type is checked as well.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(FormatMessage(SFOpenError, FullPath(fileName)));

    const auto size = std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), MaxPictureFileBytes);
    ByteBlock bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(SOutOfMemory);
    }
    std::size_t done = 0;
    // One read may return less than asked, so reading goes on until the block is full; a read
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EReadError(SReadError);
        if (got == 0) break;  // the file shrank while we read it
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}
