#include "platform/graphics/BmpReader.h"
#include "platform/graphics/PixelCodec.h"
#include "tests/support/BmpWriter.h"

#include <gtest/gtest.h>

namespace {

std::array<std::uint8_t, 3> Pattern24(int x, int y)
{
    return {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 91 + 3), static_cast<std::uint8_t>(x ^ (y * 7))};
}

TEST(BmpReader24Bit, LoadsEveryByteExactlyWithTopRowFirst)
{
    for (const int width : {1, 2, 3, 4, 5, 7}) {
        const auto image = ReadBmp(MakeBmp24(width, 3, Pattern24));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, 3);
        EXPECT_EQ(image->bitsPerPixel, 24);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                const auto bgr = Pattern24(x, y);
                const std::uint8_t* p = image->bits.data() + y * image->stride + 3 * x;
                EXPECT_EQ(p[0], bgr[0]);
                EXPECT_EQ(p[1], bgr[1]);
                EXPECT_EQ(p[2], bgr[2]);
            }
    }
}

} // namespace
