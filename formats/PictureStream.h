// The bytes of a PNG or JPEG picture in the order the decoder asks for them:
// a file read in pieces at increasing offsets (what lies past the picture's
// end is never read), or a pipe such as standard input, read as it comes.
#pragma once

#include "platform/graphics/foundation/FileBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PictureStream {
public:
    virtual ~PictureStream() = default;
    // Up to count bytes into into; fewer only at the end.
    virtual std::size_t Read(std::uint8_t* into, std::size_t count) = 0;
    // Passes over count bytes (a chunk the decoder does not need); false
    // when the stream ended first.
    virtual bool Skip(std::uint64_t count) = 0;

protected:
    PictureStream() = default;
    PictureStream(const PictureStream&) = default;
    PictureStream& operator=(const PictureStream&) = default;
};

// A ByteSource from its start: skipping costs no read at all.
class SourceStream final : public PictureStream {
public:
    explicit SourceStream(const ByteSource& source)
        : source_(source)
    {
    }
    std::size_t Read(std::uint8_t* into, std::size_t count) override;
    bool Skip(std::uint64_t count) override;

private:
    const ByteSource& source_;
    std::uint64_t offset_ = 0;
};

// An open descriptor read as it comes, after the bytes already taken from it
// (the first bytes that told the picture's kind). Raises EReadError "Stream
// read error" when a read fails.
class DescriptorStream final : public PictureStream {
public:
    DescriptorStream(int descriptor, std::vector<std::uint8_t> alreadyRead)
        : descriptor_(descriptor)
        , head_(std::move(alreadyRead))
    {
    }
    std::size_t Read(std::uint8_t* into, std::size_t count) override;
    bool Skip(std::uint64_t count) override;

private:
    int descriptor_;
    std::vector<std::uint8_t> head_;
    std::size_t headTaken_ = 0;
};

// Reads up to count bytes of descriptor, fewer only at its end. Raises
// EReadError "Stream read error" when a read fails.
std::size_t ReadDescriptor(int descriptor, std::uint8_t* into, std::size_t count);
