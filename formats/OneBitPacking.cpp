#include "OneBitPacking.h"

#include "halftone/GreyRule.h"
#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/HelperThread.h"
#include "platform/graphics/foundation/VectorBuilds.h"

#include <bit>
#include <cstring>
#include <optional>
#include <system_error>

std::uint8_t WriterGreyOf(const std::uint8_t* bgr)
{
    if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) return bgr[0];
    return GreyValue(bgr[2], bgr[1], bgr[0]);
}

namespace {

bool IsWhite(const std::uint8_t* bgr)
{
    return WriterGreyOf(bgr) >= OneBitBlackBelow;
}

// Eight pixels from x0 on, x0 + 8 <= width.
std::uint8_t PackEight(const std::uint8_t* bgr)
{
    unsigned byte = 0;
    for (int i = 0; i < 8; ++i, bgr += 3) byte = byte << 1 | static_cast<unsigned>(IsWhite(bgr));
    return static_cast<std::uint8_t>(byte);
}

using ThirtyTwoBytes = std::uint8_t __attribute__((vector_size(32)));
typedef ThirtyTwoBytes UnalignedThirtyTwoBytes
    __attribute__((aligned(1))); // as a typedef, so that clang honours aligned(1)
using EightBytes = std::uint8_t __attribute__((vector_size(8)));

// Eight pixels whose three bytes are equal each (every pixel of a halftone)
// pack from their blue bytes alone, eight at a time: false, and nothing
// packed, when any pixel has colour. Reads 32 bytes from bgr.
[[gnu::always_inline]] inline bool PackEightGrey(const std::uint8_t* bgr, std::uint8_t& byte)
{
    const ThirtyTwoBytes pixels = *reinterpret_cast<const UnalignedThirtyTwoBytes*>(bgr);
    const EightBytes blue = __builtin_shufflevector(pixels, pixels, 0, 3, 6, 9, 12, 15, 18, 21);
    const EightBytes green = __builtin_shufflevector(pixels, pixels, 1, 4, 7, 10, 13, 16, 19, 22);
    const EightBytes red = __builtin_shufflevector(pixels, pixels, 2, 5, 8, 11, 14, 17, 20, 23);
    const auto colored = (blue != green) | (green != red);
    std::uint64_t anyColored;
    std::memcpy(&anyColored, &colored, sizeof anyColored);
    if (anyColored) return false;
    // A grey pixel is white from 128 on (OneBitBlackBelow): its top bit.
    static_assert(OneBitBlackBelow == 128);
    const EightBytes white = blue >> 7;
    std::uint64_t lanes; // 0 or 1 in each byte, the first pixel's lowest
    std::memcpy(&lanes, &white, sizeof lanes);
    // Byte i of lanes lands on bit 7 - i of the top byte, without carries.
    byte = static_cast<std::uint8_t>((lanes * 0x8040201008040201u) >> 56);
    return true;
}

// The AVX2 build picks the bytes of eight pixels with one shuffle.
ALSO_BUILT_FOR_AVX2 void PackRow(const std::uint8_t* bgr, int width, std::uint8_t* out)
{
    const int whole = width / 8;
    int i = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; 8 * i + 11 <= width; ++i, bgr += 24) // 32 bytes inside the row's pixels
            if (!PackEightGrey(bgr, out[i])) out[i] = PackEight(bgr);
    for (; i < whole; ++i, bgr += 24) out[i] = PackEight(bgr);
    const int rest = width % 8;
    if (rest == 0) return;
    unsigned byte = 0;
    for (int i = 0; i < rest; ++i, bgr += 3) byte = byte << 1 | static_cast<unsigned>(IsWhite(bgr));
    out[whole] = static_cast<std::uint8_t>(byte << (8 - rest));
}

} // namespace

namespace {

// Rows [first, end) of a packing, on a helper thread.
struct PackedRows {
    const TBitmap& bitmap24;
    OneBitPicture& picture;
    int first, end;

    void Pack() const
    {
        for (int y = first; y < end; ++y) PackRow(bitmap24.ConstRow24Bit(y), picture.Width(), picture.Row(y));
    }
    static void Run(void* self) { static_cast<PackedRows*>(self)->Pack(); }
};

// A picture of this many bytes of pixels or more is packed by two threads,
// each half of its rows.
constexpr std::uint64_t TwoPackersFrom = std::uint64_t{16} << 20;

} // namespace

OneBitPicture PackOneBit(const TBitmap& bitmap24)
{
    OneBitPicture picture(bitmap24.Width(), bitmap24.Height());
    const int height = picture.Height();
    const PackedRows whole{bitmap24, picture, 0, height};
    if (static_cast<std::uint64_t>(bitmap24.RowBytes()) * static_cast<std::uint64_t>(height) < TwoPackersFrom) {
        whole.Pack();
        return picture;
    }
    PackedRows lower{bitmap24, picture, height / 2, height};
    std::optional<HelperThread> helper;
    try {
        helper.emplace(&PackedRows::Run, &lower);
    } catch (const std::system_error&) {
        whole.Pack(); // no thread to be had: this one packs it all
        return picture;
    }
    PackedRows{bitmap24, picture, 0, height / 2}.Pack();
    helper.reset(); // waits for the lower half
    return picture;
}
