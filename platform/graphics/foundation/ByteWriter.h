// Little-endian fields appended to a byte buffer: the writing counterpart of
// ByteReader, for the file formats this program and its tools write.
#pragma once

#include <cstdint>
#include <vector>

inline void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}
