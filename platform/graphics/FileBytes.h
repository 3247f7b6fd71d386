// Reading a picture file into memory.
#pragma once

#include "LargeBlocks.h"

#include <cstdint>
#include <string>
#include <vector>

// Files are read up to this many bytes; no picture this program accepts needs
// more, so a larger file is read as if it ended here.
inline constexpr std::uint64_t MaxPictureFileBytes = std::uint64_t{1} << 30;

// fileName made absolute, for messages; fileName itself when that fails.
std::string FullPath(const std::string& fileName);

// The file's bytes. Raises EFOpenError "Cannot open file %s" with the full
// path when it cannot be opened (missing, unreadable, a folder) and
// EReadError "Stream read error" when reading fails part way.
ByteBlock ReadFileBytes(const std::string& fileName);
