// The program's icon picture: 32 x 32 pixels in the 16 standard colours.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int IconSize = 32;

struct Rgb {
    std::uint8_t red, green, blue;
};

// The 16 standard colours, in their usual order (0 black ... 15 white).
extern const std::array<Rgb, 16> StandardColors;

// Color indices, row 0 at the top.
using IconPixels = std::array<std::array<std::uint8_t, IconSize>, IconSize>;

// A disc in warm colours on the left half, the same disc as a black-and-white
// error-diffusion halftone on the right half, in a navy frame.
IconPixels DrawIcon();
