// The Floyd-Steinberg scheme that both halftone commands follow: the
// threshold that decides a pixel, the neighbours that take a share of its
// error, and the rule by which a share is added. All of it is whole-number
// arithmetic: the weights are sixteenths, so value + weight x error is exact
// as (16 x value + k x error) / 16, and C++ division truncates toward zero
// as the rule demands.
//
// The neighbours are one table, in the order the shares are given; every
// diffusion (the commands' passes, the trace, the steps, the untruncated
// reference) walks it. What the fast passes assume of it (the shift by 4,
// the 16-bit cells, the order in which a pixel receives its shares) is
// checked against it below and where the assumption is made.
#pragma once

#include <array>
#include <cstdint>

// A neighbour's weight in sixteenths.
struct DiffusionWeight {
    int sixteenths;
};

// The neighbours, in the order their shares are given.
enum class ShareDirection : std::uint8_t { Right, LowerLeft, Below, LowerRight };

struct DiffusionNeighbour {
    ShareDirection direction;
    int dx, dy; // from the pixel that gives the share
    DiffusionWeight weight;
};

inline constexpr std::array<DiffusionNeighbour, 4> DiffusionNeighbours{{
    {.direction = ShareDirection::Right, .dx = 1, .dy = 0, .weight = {7}},      // 7/16 = 0.4375
    {.direction = ShareDirection::LowerLeft, .dx = -1, .dy = 1, .weight = {3}}, // 3/16 = 0.1875, only when x > 0
    {.direction = ShareDirection::Below, .dx = 0, .dy = 1, .weight = {5}},      // 5/16 = 0.3125
    {.direction = ShareDirection::LowerRight, .dx = 1, .dy = 1, .weight = {1}}, // 1/16 = 0.0625
}};

inline constexpr int WeightDenominator = 16;
// Dividing by the denominator as a shift, where a fast pass floors.
inline constexpr int WeightShift = 4;

// Values above this become white, the others black.
inline constexpr int WhiteThreshold = 128;
inline constexpr int WhiteLevel = 255;

constexpr const DiffusionNeighbour& NeighbourOf(ShareDirection direction) noexcept
{
    return DiffusionNeighbours[static_cast<std::size_t>(direction)];
}

constexpr DiffusionWeight WeightOf(ShareDirection direction) noexcept
{
    return NeighbourOf(direction).weight;
}

namespace diffusion_checks {

constexpr int WeightSum()
{
    int sum = 0;
    for (const DiffusionNeighbour& n : DiffusionNeighbours) sum += n.weight.sixteenths;
    return sum;
}

constexpr int LargestWeight()
{
    int largest = 0;
    for (const DiffusionNeighbour& n : DiffusionNeighbours)
        largest = n.weight.sixteenths > largest ? n.weight.sixteenths : largest;
    return largest;
}

// Each direction's row is its own index, so NeighbourOf finds it; every
// share goes forward in raster order (to the right on its row, or below),
// to a neighbour at most one column and one row away, and every weight is
// positive.
constexpr bool WellFormed()
{
    for (std::size_t i = 0; i < DiffusionNeighbours.size(); ++i) {
        const DiffusionNeighbour& n = DiffusionNeighbours[i];
        if (static_cast<std::size_t>(n.direction) != i) return false;
        if (n.dy < 0 || n.dy > 1 || n.dx < -1 || n.dx > 1 || (n.dy == 0 && n.dx <= 0)) return false;
        if (n.weight.sixteenths <= 0) return false;
    }
    return true;
}

} // namespace diffusion_checks

static_assert(diffusion_checks::WellFormed());
static_assert(diffusion_checks::WeightSum() == WeightDenominator,
              "the shares of an error add up to the whole error: the error bounds below rest on it");
static_assert(1 << WeightShift == WeightDenominator, "a shift by WeightShift divides by the denominator");

// With shares that add up to the whole error, an error stays within
// [-MaxError, MaxError] and a value within [-MaxError, WhiteLevel +
// MaxError]: a black pixel's error is its value (at most 128), a white
// one's its value - 255 (at least -126), and the shares a pixel receives
// move it by at most the largest error.
inline constexpr int MaxError = WhiteThreshold;
inline constexpr int MaxShare = diffusion_checks::LargestWeight() * MaxError; // k x error, before dividing
inline constexpr int LowestValue = -MaxError;
inline constexpr int HighestValue = WhiteLevel + MaxError;

struct Decision {
    bool white;
    int error; // the quantisation error the shares spread
};

constexpr Decision Threshold(int value) noexcept
{
    return value > WhiteThreshold ? Decision{true, value - WhiteLevel} : Decision{false, value};
}

// The neighbour's new value after it takes its share of error. Values stay
// far inside 32 bits: a packed colour is at most 2^24, an error at most a
// few hundred.
constexpr std::int32_t ShareRule(std::int32_t value, DiffusionWeight weight, int error) noexcept
{
    return (WeightDenominator * value + weight.sixteenths * error) / WeightDenominator;
}

// The order in which a pixel receives its shares: from the pixels that give
// them, in raster order (rows from the top, each from the left). The fast
// passes gather a pixel's shares in this order.
constexpr std::array<ShareDirection, DiffusionNeighbours.size()> ReceivingOrder()
{
    std::array<ShareDirection, DiffusionNeighbours.size()> order{};
    std::array<bool, DiffusionNeighbours.size()> taken{};
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The giver of direction d sits at (-dx, -dy) from the receiver.
        std::size_t first = order.size();
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (taken[i]) continue;
            const DiffusionNeighbour& n = DiffusionNeighbours[i];
            if (first == order.size()) {
                first = i;
                continue;
            }
            const DiffusionNeighbour& f = DiffusionNeighbours[first];
            if (-n.dy < -f.dy || (n.dy == f.dy && -n.dx < -f.dx)) first = i;
        }
        taken[first] = true;
        order[k] = DiffusionNeighbours[first].direction;
    }
    return order;
}
