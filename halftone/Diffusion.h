// The Floyd-Steinberg scheme that both halftone commands follow: the
// threshold that decides a pixel and the rule by which a share of its error
// is added to a neighbour. All of it is whole-number arithmetic: the weights
// are sixteenths, so value + weight x error is exact as (16 x value + k x
// error) / 16, and C++ division truncates toward zero as the rule demands.
#pragma once

#include <cstdint>

// A neighbour's weight in sixteenths.
struct DiffusionWeight {
    int sixteenths;
};

// The four neighbours, in the order their shares are given.
struct DiffusionWeightSet {
    DiffusionWeight right;      // (x + 1, y)      7/16 = 0.4375
    DiffusionWeight lowerLeft;  // (x - 1, y + 1)  3/16 = 0.1875, only when x > 0
    DiffusionWeight below;      // (x, y + 1)      5/16 = 0.3125
    DiffusionWeight lowerRight; // (x + 1, y + 1)  1/16 = 0.0625
};

inline constexpr DiffusionWeightSet DiffusionWeights{{7}, {3}, {5}, {1}};
inline constexpr int WeightDenominator = 16;

// Values above this become white, the others black.
inline constexpr int WhiteThreshold = 128;
inline constexpr int WhiteLevel = 255;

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
