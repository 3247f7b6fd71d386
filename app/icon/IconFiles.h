// The icon picture as the files the program and the desktop need.
#pragma once

#include "IconPicture.h"

#include <cstdint>
#include <vector>

// A Windows icon file with one 32 x 32 image of 4 bits per pixel, opaque.
std::vector<std::uint8_t> IcoFile(const IconPixels& pixels);

// A PNG file (8-bit RGB), stored without compression.
std::vector<std::uint8_t> PngFile(const IconPixels& pixels);
