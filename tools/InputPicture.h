// Loading IN. A BMP (and an icon or metafile) goes through the window's load
// command, TPicture::LoadFromFile, so every failure has the window's
// message; PNG and JPEG files are decoded to 24-bit bitmaps by the tool's own
// door. Standard input ("-") is read whole and known by its first bytes.
#pragma once

#include "platform/graphics/Picture.h"

#include <cstdint>
#include <string>

inline constexpr const char* SUnknownInput = "Not a BMP, PNG or JPEG picture";

// Loads file into picture, warns when its pixel data was cut short, and
// raises EOutOfMemory "Out of memory" when the process has no room for
// commandBytesPerPixel for each of the picture's pixels.
void LoadInput(TPicture& picture, const std::string& file, std::uint64_t commandBytesPerPixel = 0);
