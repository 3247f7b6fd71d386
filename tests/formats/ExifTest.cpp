// The EXIF orientation in both byte orders: a reader that took one order
// for the other would find another tag, or another value, in each fixture.
#include "formats/PictureReaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// An APP1 payload: "Exif\0\0", a TIFF header in the given order and one
// directory holding a tag before Orientation and Orientation itself.
std::vector<std::uint8_t> ExifBlock(bool bigEndian, std::uint16_t orientation)
{
    std::vector<std::uint8_t> block{'E', 'x', 'i', 'f', 0, 0};
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            block.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    block.push_back(bigEndian ? 'M' : 'I');
    block.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);                                                            // the directory right after the header
    put(2, 2);                                                            // two entries
    put(0x010F, 2), put(2, 2), put(1, 4), put(0, 4);                      // Make, ASCII
    put(0x0112, 2), put(3, 2), put(1, 4), put(orientation, 2), put(0, 2); // Orientation, SHORT
    put(0, 4);
    return block;
}

TEST(ExifOrientation, IsReadInEitherByteOrder)
{
    for (const bool bigEndian : {true, false})
        for (std::uint16_t orientation = 1; orientation <= 8; ++orientation)
            EXPECT_EQ(ExifOrientation(ExifBlock(bigEndian, orientation)), orientation)
                << (bigEndian ? "MM" : "II") << " orientation " << orientation;
}

TEST(ExifOrientation, AnOutOfRangeValueIsIgnoredInEitherOrder)
{
    for (const bool bigEndian : {true, false}) {
        EXPECT_EQ(ExifOrientation(ExifBlock(bigEndian, 9)), 1);
        // 6 read in the wrong order would be 0x0600.
        auto swapped = ExifBlock(bigEndian, 6);
        swapped[6] = swapped[7] = static_cast<std::uint8_t>(bigEndian ? 'I' : 'M');
        EXPECT_EQ(ExifOrientation(swapped), 1);
    }
}

} // namespace
