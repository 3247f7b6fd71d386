// A long pass on a thread that answers to a cancellation flag stops soon
// after the flag is set: within half a second, on pictures that take well
// over that to go through (the decision trace of 6144 x 6144 takes 1-2 s,
// the tone figures and the tone map about as long). A pass that looked at
// the flag only now and then, or not at all, ends without ECancelled or
// after the bound.
#include "compare/DifferenceSpots.h"
#include "compare/ToneErrors.h"
#include "compare/ToneMap.h"
#include "halftone/DecisionTrace.h"
#include "halftone/Wraps.h"
#include "platform/graphics/foundation/Cancellation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int Side = 6144;
constexpr auto StopBound = std::chrono::milliseconds(500);

// A grey ramp with a ripple, so that both diffusions have work in every row.
const TBitmap& LargeSource()
{
    static const std::unique_ptr<TBitmap> source = [] {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(Side, Side);
        for (int y = 0; y < Side; ++y) {
            std::uint8_t* const row = bitmap->ScanLine(y);
            for (int x = 0; x < Side; ++x) {
                const auto v = static_cast<std::uint8_t>((x + (y % 7) * 13) % 256);
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
            }
        }
        return bitmap;
    }();
    return *source;
}

// Bits of a scrambled pattern.
OneBitPicture ScrambledBits(std::uint32_t seed)
{
    OneBitPicture bits(Side, Side);
    std::uint32_t state = seed;
    for (int y = 0; y < Side; ++y) {
        std::uint8_t* const row = bits.Row(y);
        for (std::size_t i = 0; i + 1 < bits.RowBytes(); ++i) {
            state = state * 1664525u + 1013904223u;
            row[i] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    return bits;
}

// Two different halftones' stand-ins, made once.
const OneBitPicture& LargeBits(int which)
{
    static const OneBitPicture first = ScrambledBits(1), second = ScrambledBits(2);
    return which == 1 ? first : second;
}

struct PassCase {
    std::string name;
    std::function<void()> pass;
};

class CancellationTest : public ::testing::TestWithParam<PassCase> { };

TEST_P(CancellationTest, APassStopsWithinTheBoundOnceItsFlagIsSet)
{
    // The pictures are made before the clock runs.
    LargeSource();
    LargeBits(1);
    LargeBits(2);
    Cancellation flag;
    std::promise<void> started;
    std::future<void> begun = started.get_future();
    std::promise<bool> ended;
    std::future<bool> cancelled = ended.get_future();
    std::thread job([&] {
        const CancelledBy watched(&flag);
        started.set_value();
        try {
            GetParam().pass();
            ended.set_value(false);
        } catch (const ECancelled&) {
            ended.set_value(true);
        }
    });
    begun.wait();
    const auto asked = std::chrono::steady_clock::now();
    flag.Cancel();
    job.join();
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_TRUE(cancelled.get()) << "the pass ran to its end";
    EXPECT_LT(took, StopBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    LongPasses, CancellationTest,
    ::testing::Values(PassCase{"Wraps", [] { ObserveWraps(LargeSource()); }},
                      PassCase{"DecisionTrace",
                               [] {
                                   WrapObservation wraps;
                                   DecisionTrace trace(LargeSource(), &wraps);
                               }},
                      PassCase{"ToneErrors", [] { MeasureToneErrors(LargeSource(), LargeBits(1), LargeBits(2)); }},
                      PassCase{"Spots", [] { FindDifferenceSpots(LargeBits(1), LargeBits(2)); }},
                      // In bands on threads of their own, which answer to the same flag.
                      PassCase{"ToneMapBands",
                               [] {
                                   TBitmap map;
                                   DrawToneMap(LargeBits(1), LargeBits(2), map);
                               }}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

TEST(CancellationFlagTest, AThreadWithoutAFlagIsNeverStopped)
{
    Cancellation flag;
    flag.Cancel();
    {
        const CancelledBy watched(&flag);
        EXPECT_THROW(StopIfCancelled(), ECancelled);
        const CancelledBy none(nullptr);
        EXPECT_NO_THROW(StopIfCancelled());
    }
    EXPECT_NO_THROW(StopIfCancelled());
}

} // namespace
