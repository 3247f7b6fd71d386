/*
 * Diffuses one flat grey into a one-bit picture, row by row from the top and left to right. Two
 * buffers hold the pixel values with the errors received so far, for the current row and the one
 * below it, and trade places after each row.
 */
#include "UntruncatedDiffusion.h"

#include "halftone/Diffusion.h"

#include <algorithm>
#include <cstddef>
#include <vector>

OneBitPicture UntruncatedHalftone(int greyValue, int width, int height)
{
    // Plain doubles in the diffusion's one order: the same in every build.
    // Every value is a multiple of 1/16 far inside 2^53, so each sum is exact.
    const auto w = static_cast<std::size_t>(width);
    const auto weight = [](DiffusionWeight k) { return static_cast<double>(k.sixteenths) / WeightDenominator; };
    OneBitPicture bits(width, height);
    std::vector<double> row(w, greyValue), below(w);
    for (int y = 0; y < height; ++y) {
        const bool hasBelow = y + 1 < height;
        // After a swap this buffer still holds the finished row's values, so it must be reset to
        // the plain grey before any share is added.
        std::fill(below.begin(), below.end(), static_cast<double>(greyValue));
        for (std::size_t x = 0; x < w; ++x) {
            const bool isWhite = row[x] > WhiteThreshold;
            if (isWhite) bits.SetWhite(static_cast<int>(x), y, true);
            const double error = isWhite ? row[x] - WhiteLevel : row[x];
            for (const DiffusionNeighbour& n : DiffusionNeighbours) {
                const auto to = static_cast<std::ptrdiff_t>(x) + n.dx;
                if (to < 0 || to >= static_cast<std::ptrdiff_t>(w) || (n.dy > 0 && !hasBelow)) continue;
                (n.dy == 0 ? row : below)[static_cast<std::size_t>(to)] += weight(n.weight) * error;
            }
        }
        std::swap(row, below);
    }
    return bits;
}
