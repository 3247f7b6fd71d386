// The size check every decoder makes before it allocates pixel storage.
#pragma once

#include <cstdint>

// Raises EInvalidGraphic STooLarge (PictureReaders.h) unless width and height
// are 1 to 65535 and their product is at most 2^27.
void CheckDecodedSize(std::uint64_t width, std::uint64_t height);

#include "PictureReaders.h"

// Raises EOutOfMemory "Out of memory" unless a decoded 24-bit bitmap of
// width x height, decoderNeed and what callerNeed says for that size all fit
// in the memory budget.
void RequireDecodingMemory(std::int64_t width, std::int64_t height, const MemoryNeed& decoderNeed,
                           const NeedForSize& callerNeed);
