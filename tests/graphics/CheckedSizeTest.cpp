// The one size computation every block goes through: a product that would
// wrap, or a negative term, gives no size instead of a small one.
#include "platform/graphics/foundation/CheckedSize.h"

#include "platform/graphics/foundation/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(CheckedSize, GivesTheProductOrNothing)
{
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t a, b, c, add;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {65535 * 3 + 3, 65535, 1, 0, std::size_t{196608} * 65535}, // the largest 24-bit picture
        {0, 65535, 3, 0, 0},
        {7, 5, 3, 2, 107},
        {-1, 5, 1, 0, std::nullopt},
        {5, 5, 1, -1, std::nullopt},
        {std::int64_t{1} << 32, std::int64_t{1} << 32, 1, 0, std::nullopt}, // wraps to 0 in 64 bits
        {std::int64_t{1} << 31, std::int64_t{1} << 31, 3, 0, std::nullopt},
        {Max, 1, 1, 1, std::nullopt},
        {std::int64_t{1} << 62, 2, 1, 0, std::nullopt}, // beyond half the address space
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckedSize(c.a, c.b, c.c, c.add), c.expected)
            << c.a << " x " << c.b << " x " << c.c << " + " << c.add;
}

TEST(CheckedSize, RequireSizeRefusesWithTheOutOfMemoryMessage)
{
    EXPECT_EQ(RequireSize(4, 4), 16u);
    try {
        RequireSize(std::int64_t{1} << 40, std::int64_t{1} << 40);
        ADD_FAILURE() << "no failure";
    } catch (const EOutOfMemory& failure) {
        EXPECT_EQ(failure.Message(), "Out of memory");
    }
}

} // namespace
