// The largest picture the page works on. A browser gives the module at most
// 2 GiB and says nothing of how much the machine has, so the page states one
// size and refuses anything larger before a pixel of it is allocated: 4096 x
// 4096 pixels, each side at most 16384, which leaves room for the picture,
// both halftones, their difference, the decision trace and the wrap marks.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::int64_t PageMaxPixels = std::int64_t{4096} * 4096;
inline constexpr std::int64_t PageMaxSide = 16384;

// "" when a width x height picture may be opened, else the page's message.
std::string RefusedSize(std::int64_t width, std::int64_t height);

// {"max_pixels":…,"max_side":…,"words":…} for the page's own checks and its help.
std::string LimitsJson();
