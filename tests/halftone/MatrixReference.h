// The matrix halftone computed the plain way, as an oracle for pictures of any
// size: one column-major grid per picture, the four shares applied one by one
// in raster order, truncation toward zero, shares outside the picture lost.
#pragma once

#include <cstdint>
#include <vector>

struct ReferenceResult {
    std::vector<std::int32_t> values; // final InMatrix contents, [x * height + y]
    std::vector<bool> white;          // decisions, [x * height + y]
    int lastError = 0;
};

inline ReferenceResult ReferenceMatrixHalftone(const std::vector<std::vector<int>>& greyRows)
{
    const int height = static_cast<int>(greyRows.size());
    const int width = height ? static_cast<int>(greyRows[0].size()) : 0;
    ReferenceResult r;
    r.values.assign(static_cast<std::size_t>(width) * height, 0);
    r.white.assign(r.values.size(), false);
    auto cell = [&](int x, int y) -> std::int32_t& { return r.values[static_cast<std::size_t>(x) * height + y]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) cell(x, y) = greyRows[y][x];
    auto share = [&](int x, int y, int k, int error) {
        if (x < 0 || x >= width || y >= height) return;
        const long long scaled = 16LL * cell(x, y) + static_cast<long long>(k) * error;
        cell(x, y) = static_cast<std::int32_t>(scaled / 16); // C++ truncates toward zero
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = cell(x, y);
            const bool white = v > 128;
            const int error = white ? v - 255 : v;
            r.white[static_cast<std::size_t>(x) * height + y] = white;
            r.lastError = error;
            share(x + 1, y, 7, error);
            if (x > 0) share(x - 1, y + 1, 3, error);
            share(x, y + 1, 5, error);
            share(x + 1, y + 1, 1, error);
        }
    return r;
}
