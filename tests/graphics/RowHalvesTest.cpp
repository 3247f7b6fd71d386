#include "platform/graphics/foundation/PackEight.h"
#include "platform/graphics/foundation/RowHalves.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

struct Part {
    RowHalf half;
    std::int64_t first, end;
};

// The parts work was given, in the order each thread's call began (the
// lower half's part is noted by its own slot, so no two threads write one).
std::array<std::vector<Part>, 2> PartsOf(std::int64_t begin, std::int64_t end, std::uint64_t bytes)
{
    std::array<std::vector<Part>, 2> parts;
    ForRowHalves(begin, end, bytes, [&](RowHalf half, std::int64_t first, std::int64_t last) {
        parts[static_cast<std::size_t>(half)].push_back({half, first, last});
    });
    return parts;
}

TEST(RowHalves, BelowTheThresholdOneCallOnThisThreadTakesEveryRow)
{
    const auto parts = PartsOf(3, 103, TwoThreadsFromBytes - 1);
    ASSERT_EQ(parts[0].size(), 1u);
    EXPECT_EQ(parts[0][0].first, 3);
    EXPECT_EQ(parts[0][0].end, 103);
    EXPECT_TRUE(parts[1].empty());
}

TEST(RowHalves, FromTheThresholdTheLowerHalfGoesToTheHelperAndEveryRowIsDoneOnce)
{
    // An odd count: the upper half is the smaller one.
    const auto parts = PartsOf(10, 111, TwoThreadsFromBytes);
    ASSERT_EQ(parts[0].size(), 1u);
    ASSERT_EQ(parts[1].size(), 1u);
    EXPECT_EQ(parts[0][0].first, 10);
    EXPECT_EQ(parts[0][0].end, 60);
    EXPECT_EQ(parts[1][0].first, 60);
    EXPECT_EQ(parts[1][0].end, 111);
}

TEST(RowHalves, OneRowIsNotSplit)
{
    const auto parts = PartsOf(0, 1, TwoThreadsFromBytes * 4);
    ASSERT_EQ(parts[0].size(), 1u);
    EXPECT_TRUE(parts[1].empty());
}

TEST(RowHalves, AFailureInEitherHalfIsThrownOnlyWhenBothHaveEnded)
{
    for (const RowHalf failing : {RowHalf::Upper, RowHalf::Lower}) {
        std::atomic<int> ended{0};
        EXPECT_THROW(ForRowHalves(0, 100, TwoThreadsFromBytes,
                                  [&](RowHalf half, std::int64_t, std::int64_t) {
                                      ++ended;
                                      if (half == failing) throw std::runtime_error("half failed");
                                  }),
                     std::runtime_error);
        EXPECT_EQ(ended.load(), 2) << "the other half ran to its end";
    }
}

// The one packing of eight one-bit answers: the first answer in the highest
// bit, only each byte's lowest bit counting.
TEST(PackEight, FirstAnswerInTheHighestBitFromEachBytesLowestBit)
{
    struct Case {
        std::array<std::uint8_t, 8> bytes;
        std::uint8_t packed;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0x00},     {{255, 255, 255, 255, 255, 255, 255, 255}, 0xFF},
        {{255, 0, 0, 0, 0, 0, 0, 0}, 0x80},   {{0, 0, 0, 0, 0, 0, 0, 1}, 0x01},
        {{1, 0, 1, 0, 0, 1, 1, 0}, 0xA6},     {{254, 2, 4, 8, 16, 32, 64, 128}, 0x00}, // no lowest bit set anywhere
        {{3, 255, 127, 0, 0, 0, 0, 0}, 0xE0},
    };
    for (const Case& c : cases) EXPECT_EQ(PackEight(c.bytes.data()), c.packed);
}

} // namespace
