// Reading picture files: opening without ever blocking, and reading only the
// bytes asked for, at the offsets asked for.
#pragma once

#include "LargeBlocks.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Icons and metafiles are read whole up to this many bytes; no such picture
// needs more, so a larger file is read as if it ended here.
inline constexpr std::uint64_t MaxPictureFileBytes = std::uint64_t{1} << 30;

// fileName made absolute, for messages; fileName itself when that fails.
std::string FullPath(const std::string& fileName);

// Bytes that a reader takes at the offsets it needs: a file, or bytes already
// in memory. ReadAt gives fewer bytes than asked only at the end. Both kinds
// may be read from two threads at once (the BMP reader splits a large
// picture's rows between two), and their reads allocate nothing.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const = 0;
    // Reads the pieces.size() x pieceBytes bytes from offset on, pieceBytes
    // into each of pieces in turn; gives the bytes read in all, fewer than
    // asked only at the end. A file reads them with one system call, not one
    // for each piece.
    virtual std::size_t ReadPiecesAt(std::uint64_t offset, std::span<std::uint8_t* const> pieces,
                                     std::size_t pieceBytes) const;

protected:
    ByteSource() = default;
    ByteSource(const ByteSource&) = default;
    ByteSource& operator=(const ByteSource&) = default;
};

class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

// A regular file opened for reading. Opening never waits: a pipe, device,
// socket or folder is refused at once, as is a missing or unreadable file,
// with EFOpenError "Cannot open file %s" and the full path. A failed read is
// EReadError "Stream read error". The file is read with pread, not mapped, so
// a writer that truncates it meanwhile only makes it shorter.
class OpenedFile final : public ByteSource {
public:
    explicit OpenedFile(const std::string& fileName);
    ~OpenedFile() override;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const override;
    std::size_t ReadPiecesAt(std::uint64_t offset, std::span<std::uint8_t* const> pieces,
                             std::size_t pieceBytes) const override;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The first MaxPictureFileBytes bytes of source, at most.
ByteBlock ReadAllBytes(const ByteSource& source);
