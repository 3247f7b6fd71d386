// Where an encoder puts its bytes: a file being written whole, standard
// output, or memory. Encoders write as they go, so a large picture is never
// held twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends bytes; raises EWriteError when they cannot be written.
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;

    void Write(std::string_view text)
    {
        Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
};

// Collects the bytes in memory.
class MemorySink final : public ByteSink {
public:
    using ByteSink::Write;
    void Write(std::span<const std::uint8_t> bytes) override
    {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};
