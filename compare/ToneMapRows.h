// The smoothing behind the tone map, kept in a header so that a caller can
// take the values row by row without a picture-sized buffer of its own.
#pragma once

#include "platform/graphics/OneBitPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tone_map_detail {

using Kernel = std::array<double, 2 * ToneSmoothingRadius + 1>;

inline const Kernel& GaussianKernel()
{
    static const Kernel kernel = [] {
        Kernel taps{};
        for (int i = -ToneSmoothingRadius; i <= ToneSmoothingRadius; ++i)
            taps[static_cast<std::size_t>(i + ToneSmoothingRadius)] =
                std::exp(-(i * i) / (2 * ToneSmoothingSigma * ToneSmoothingSigma));
        return taps;
    }();
    return kernel;
}

// Row y of white(pixelColor) - white(matrix), smoothed along the row.
inline void SmoothRow(const OneBitPicture& matrix, const OneBitPicture& pixelColor, int y, std::vector<float>& out)
{
    const int width = matrix.Width();
    const Kernel& kernel = GaussianKernel();
    std::vector<float> difference(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        difference[static_cast<std::size_t>(x)] =
            static_cast<float>(pixelColor.White(x, y)) - static_cast<float>(matrix.White(x, y));
    for (int x = 0; x < width; ++x) {
        double sum = 0, weight = 0;
        const int first = std::max(x - ToneSmoothingRadius, 0), last = std::min(x + ToneSmoothingRadius, width - 1);
        for (int i = first; i <= last; ++i) {
            const double tap = kernel[static_cast<std::size_t>(i - x + ToneSmoothingRadius)];
            sum += tap * difference[static_cast<std::size_t>(i)];
            weight += tap;
        }
        out[static_cast<std::size_t>(x)] = static_cast<float>(sum / weight);
    }
}

} // namespace tone_map_detail

// The rows smoothed along x wait in a ring of 2 r + 1 rows for the pass
// along y, so memory stays a few rows whatever the picture's height.
template <class RowSink>
void ForEachToneDifferenceRow(const OneBitPicture& matrix, const OneBitPicture& pixelColor, RowSink row)
{
    using namespace tone_map_detail;
    const int width = matrix.Width(), height = matrix.Height();
    if (width == 0 || height == 0) return;
    constexpr int span = 2 * ToneSmoothingRadius + 1;
    std::vector<std::vector<float>> ring(span, std::vector<float>(static_cast<std::size_t>(width)));
    const Kernel& kernel = GaussianKernel();
    std::vector<double> sums(static_cast<std::size_t>(width));
    std::vector<double> values(static_cast<std::size_t>(width));
    int smoothed = 0;  // rows [0, smoothed) have been smoothed along x
    for (int y = 0; y < height; ++y) {
        const int first = std::max(y - ToneSmoothingRadius, 0), last = std::min(y + ToneSmoothingRadius, height - 1);
        for (; smoothed <= last; ++smoothed)
            SmoothRow(matrix, pixelColor, smoothed, ring[static_cast<std::size_t>(smoothed % span)]);
        std::fill(sums.begin(), sums.end(), 0.0);
        double weight = 0;
        for (int i = first; i <= last; ++i) {
            const double tap = kernel[static_cast<std::size_t>(i - y + ToneSmoothingRadius)];
            const std::vector<float>& source = ring[static_cast<std::size_t>(i % span)];
            for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(x)] += tap * source[static_cast<std::size_t>(x)];
            weight += tap;
        }
        for (int x = 0; x < width; ++x) values[static_cast<std::size_t>(x)] = sums[static_cast<std::size_t>(x)] / weight;
        row(y, values);
    }
}
