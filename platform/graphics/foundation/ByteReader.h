// A cursor over a file's bytes that never reads outside them. Every read of
// a fixed-size field raises EReadError "Stream read error" when the bytes run
// out; Skip and Seek stop at the end instead. It may hold only the head of a
// longer file: fields are read from the head, while Skip, Seek and the sizes
// count in the whole file.
#pragma once

#include "Exceptions.h"
#include "Messages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

// The one reading of little-endian numbers, for the reader below and for
// fixed headers read whole.
inline std::uint16_t LittleEndian16(const std::uint8_t* b)
{
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t LittleEndian32(const std::uint8_t* b)
{
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
        , size_(bytes.size())
    {
    }
    // head: the first bytes of a file of fileSize bytes (head.size() <= fileSize).
    ByteReader(std::span<const std::uint8_t> head, std::uint64_t fileSize)
        : bytes_(head)
        , size_(std::max<std::uint64_t>(fileSize, head.size()))
    {
    }

    std::uint64_t Position() const { return position_; }
    std::uint64_t Size() const { return size_; }
    std::uint64_t Remaining() const { return size_ - position_; }

    std::uint8_t U8() { return Take(1)[0]; }
    std::uint16_t U16() { return LittleEndian16(Take(2).data()); }
    std::uint32_t U32() { return LittleEndian32(Take(4).data()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

    // Exactly count bytes, or EReadError. (Past the head there are no bytes
    // to give; the callers that hold a head never ask for them.)
    std::span<const std::uint8_t> Take(std::uint64_t count)
    {
        if (count > Remaining() || position_ > bytes_.size() || count > bytes_.size() - position_)
            throw EReadError(SReadError);
        const auto span = bytes_.subspan(static_cast<std::size_t>(position_), static_cast<std::size_t>(count));
        position_ += count;
        return span;
    }
    // Up to count bytes: fewer when the bytes run out first.
    std::span<const std::uint8_t> TakeUpTo(std::uint64_t count)
    {
        return Take(std::min<std::uint64_t>(count, Remaining()));
    }
    void Skip(std::uint64_t count) { position_ += std::min<std::uint64_t>(count, Remaining()); }
    void Seek(std::uint64_t position) { position_ = std::min<std::uint64_t>(position, size_); }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};
