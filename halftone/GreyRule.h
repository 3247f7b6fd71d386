// The grey value of a colour: the whole part of R x 0.299 + G x 0.587 +
// B x 0.114, where the weights are the double-precision numbers nearest to
// those decimals. Each such double is an exact fraction over 2^56, so the
// whole part is computed exactly with one 64-bit sum and a shift; plain
// double arithmetic would round some sums up (white would give 255).
#pragma once

#include <cstdint>

inline constexpr std::uint64_t GreyWeightRed = 21545220617340452u;   // 0.299 x 2^56
inline constexpr std::uint64_t GreyWeightGreen = 42297807700263696u; // 0.587 x 2^56
inline constexpr std::uint64_t GreyWeightBlue = 8214565720323785u;   // 0.114 x 2^56
inline constexpr int GreyWeightShift = 56;

// The weights add up to 1 - 3/2^56, so a neutral (v, v, v) gives v - 1 for
// v >= 1 and the largest grey value is 254.
inline constexpr int MaxGreyValue = 254;

constexpr std::uint8_t GreyValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
{
    // At most 255 x (2^56 - 3): the sum cannot wrap.
    const std::uint64_t sum = red * GreyWeightRed + green * GreyWeightGreen + blue * GreyWeightBlue;
    return static_cast<std::uint8_t>(sum >> GreyWeightShift);
}

// The same sum from three tables of products, which the grey pass uses: three
// loads from 6 KiB that stay in the first-level cache cost less than three
// 64-bit multiplications, which the processor runs on one unit only.
struct GreyProducts {
    std::uint64_t red[256];
    std::uint64_t green[256];
    std::uint64_t blue[256];
};

constexpr GreyProducts MakeGreyProducts() noexcept
{
    GreyProducts products{};
    for (std::uint64_t v = 0; v < 256; ++v) {
        products.red[v] = v * GreyWeightRed;
        products.green[v] = v * GreyWeightGreen;
        products.blue[v] = v * GreyWeightBlue;
    }
    return products;
}

inline constexpr GreyProducts GreyProductTable = MakeGreyProducts();

inline std::uint8_t GreyValueFromTable(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
{
    const std::uint64_t sum = GreyProductTable.red[red] + GreyProductTable.green[green] + GreyProductTable.blue[blue];
    return static_cast<std::uint8_t>(sum >> GreyWeightShift);
}
