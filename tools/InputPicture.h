// Loading IN. A BMP (and an icon or metafile) goes through the window's load
// command, TPicture::LoadFromFile, so every failure has the window's
// message; PNG and JPEG files are decoded to 24-bit bitmaps by the tool's own
// door, read in pieces as their decoders ask. Standard input ("-") is known
// by its first bytes and refused at once when they are no picture's.
#pragma once

#include "formats/PictureReaders.h"
#include "platform/graphics/picture/Picture.h"

#include <cstdint>
#include <string>

inline constexpr const char* SUnknownInput = "Not a BMP, PNG or JPEG picture";
// Standard input, or a .png or .jpg file, of no bytes.
inline constexpr const char* SEmptyInput = "It is empty: there is no picture in it";

// Loads file into picture, warns when its pixel data was cut short, and
// raises EOutOfMemory "Out of memory" when the process has no room for what
// commandNeed says the command will allocate for the picture (a PNG or JPEG
// is refused before it is decoded). A missing or unreadable file, a folder,
// a pipe or a device is refused with its reason beside "Cannot open file %s",
// an empty PNG or JPEG with SEmptyInput. With topRows above 0, a BMP file's
// rows below the top topRows are not read (BmpReadOptions): for a command
// that looks no further down; the same failures and warnings all the same.
void LoadInput(TPicture& picture, const std::string& file, const NeedForSize& commandNeed = {},
               std::int32_t topRows = 0);
