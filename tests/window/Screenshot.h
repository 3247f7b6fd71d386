// The whole screen as ImageMagick's import takes it, read back as pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // 3 bytes a pixel, rows from the top

    std::array<std::uint8_t, 3> At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Reads a binary PPM (P6, 8 bits) file.
std::optional<Screenshot> ReadPpm(const std::string& path);
