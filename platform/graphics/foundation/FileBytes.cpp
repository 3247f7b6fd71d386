#include "FileBytes.h"

#include "Exceptions.h"
#include "MemoryBudget.h"
#include "Messages.h"
#include "TextRules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

std::string FullPath(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    return error ? fileName : path.lexically_normal().string();
}

std::size_t ByteSource::ReadPiecesAt(std::uint64_t offset, std::span<std::uint8_t* const> pieces,
                                     std::size_t pieceBytes) const
{
    std::size_t done = 0;
    for (std::uint8_t* const piece : pieces) {
        const std::size_t got = ReadAt(offset + done, piece, pieceBytes);
        done += got;
        if (got < pieceBytes) break;
    }
    return done;
}

std::size_t MemoryBytes::ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const
{
    if (offset >= bytes_.size()) return 0;
    const std::size_t taken = std::min<std::uint64_t>(count, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, taken);
    return taken;
}

OpenedFile::OpenedFile(const std::string& fileName)
{
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, and a
    // device's open may wait too; for a regular file the flag changes nothing.
    // The type is checked on the descriptor itself, so nothing can be swapped
    // in between the check and the reads.
    fd_ = fileName.empty() ? -1 : ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info { };
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd_ >= 0) ::close(fd_);
        throw EFOpenError(FormatMessage(SFOpenError, FullPath(fileName)));
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

OpenedFile::~OpenedFile()
{
    ::close(fd_);
}

std::size_t OpenedFile::ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd_, into + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EReadError(SReadError);
        if (got == 0) break; // the end, or the file shrank while we read it
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t OpenedFile::ReadPiecesAt(std::uint64_t offset, std::span<std::uint8_t* const> pieces,
                                     std::size_t pieceBytes) const
{
#if defined(__EMSCRIPTEN__)
    // That C library's preadv reads every piece from the same offset: one
    // read a piece instead.
    return ByteSource::ReadPiecesAt(offset, pieces, pieceBytes);
#endif
    const std::size_t total = pieces.size() * pieceBytes;
    // On the stack: a reader on a helper thread allocates nothing.
    constexpr std::size_t PiecesPerCall = 256;
    static_assert(PiecesPerCall <= IOV_MAX);
    iovec vectors[PiecesPerCall];
    std::size_t done = 0;
    while (done < total) {
        // Going on where the last call stopped, perhaps inside a piece.
        const std::size_t first = done / pieceBytes;
        const std::size_t skip = done % pieceBytes;
        const std::size_t count = std::min(pieces.size() - first, PiecesPerCall);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t from = k == 0 ? skip : 0;
            vectors[k] = iovec{pieces[first + k] + from, pieceBytes - from};
        }
        const ssize_t got = ::preadv(fd_, vectors, static_cast<int>(count), static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EReadError(SReadError);
        if (got == 0) break; // the end, or the file shrank while we read it
        done += static_cast<std::size_t>(got);
    }
    return done;
}

ByteBlock ReadAllBytes(const ByteSource& source)
{
    const auto size = std::min(source.Size(), MaxPictureFileBytes);
    RequireMemory(MemoryNeed().Add(size));
    ByteBlock bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(SOutOfMemory);
    }
    bytes.resize(source.ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}
