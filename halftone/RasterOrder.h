// The order in which both halftone commands visit pixels: rows from the top,
// each from left to right. A pixel's place and its number in that order.
#pragma once

#include <cstdint>

struct RasterPlace {
    int x = 0, y = 0;
    bool operator==(const RasterPlace&) const = default;
};

// Pixel (x, y)'s number in the order, from 0, in a picture width pixels wide.
constexpr std::int64_t RasterIndex(RasterPlace place, int width) noexcept
{
    return static_cast<std::int64_t>(place.y) * width + place.x;
}

constexpr RasterPlace RasterPlaceOf(std::int64_t index, int width) noexcept
{
    return {static_cast<int>(index % width), static_cast<int>(index / width)};
}
