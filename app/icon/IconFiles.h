// The icon picture as the files the program and the desktop need.
#pragma once

#include "IconPicture.h"

#include <cstdint>
#include <string>
#include <vector>

// A Windows icon file with one 32 x 32 image of 4 bits per pixel, opaque.
std::vector<std::uint8_t> IcoFile(const IconPixels& pixels);

// The sizes of the desktop's icon theme (hicolor) that the program ships.
inline constexpr int DesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// A PNG file (8-bit RGB) of the icon at size x size pixels.
std::vector<std::uint8_t> IconPng(const IconPixels& pixels, int size);

// The icon as a scalable SVG: one square per pixel of the 32 x 32 picture.
std::string IconSvg(const IconPixels& pixels);
