// The size check every decoder makes before it allocates pixel storage.
#pragma once

#include <cstdint>

// Raises EInvalidGraphic STooLarge (PictureReaders.h) unless width and height
// are 1 to 65535 and their product is at most 2^27.
void CheckDecodedSize(std::uint64_t width, std::uint64_t height);
