#include "PackedHalftone.h"

#include "platform/graphics/foundation/HelperThread.h"
#include "platform/graphics/foundation/VectorBuilds.h"

#include <bit>
#include <cstring>
#include <optional>
#include <system_error>

// The helpers pass whole vectors by value; each is inlined into the row's
// loop, so no vector crosses a real call and the calling convention that the
// compiler warns about never applies.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

using ThirtyTwoBytes = std::uint8_t __attribute__((vector_size(32)));
typedef ThirtyTwoBytes UnalignedThirtyTwoBytes
    __attribute__((aligned(1))); // as a typedef, so that clang honours aligned(1)
using EightBytes = std::uint8_t __attribute__((vector_size(8)));

// Eight pixels from bgr on, packed: each white when its blue byte is not 0.
// Reads 32 bytes from bgr.
[[gnu::always_inline]] inline std::uint8_t PackEight(const std::uint8_t* bgr)
{
    const ThirtyTwoBytes pixels = *reinterpret_cast<const UnalignedThirtyTwoBytes*>(bgr);
    const EightBytes blue = __builtin_shufflevector(pixels, pixels, 0, 3, 6, 9, 12, 15, 18, 21);
    const EightBytes white = (blue != 0) & 1;
    std::uint64_t lanes; // 0 or 1 in each byte, the first pixel's lowest
    std::memcpy(&lanes, &white, sizeof lanes);
    // Byte i of lanes lands on bit 7 - i of the top byte, without carries.
    return static_cast<std::uint8_t>((lanes * 0x8040201008040201u) >> 56);
}

// A row of width pixels into packed bytes. Eight pixels a byte, without a
// branch on the pixel: a halftone's pattern would defeat any prediction.
ALSO_BUILT_FOR_AVX2 void PackRow(const std::uint8_t* source, int width, std::uint8_t* row)
{
    int x = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; x + 11 <= width; x += 8) row[x >> 3] = PackEight(source + 3 * static_cast<std::size_t>(x));
    for (; x + 8 <= width; x += 8) {
        unsigned byte = 0;
        for (int i = 0; i < 8; ++i) byte = (byte << 1) | (source[3 * static_cast<std::size_t>(x + i)] != 0);
        row[x >> 3] = static_cast<std::uint8_t>(byte);
    }
    for (; x < width; ++x)
        row[x >> 3] |= static_cast<std::uint8_t>((source[3 * static_cast<std::size_t>(x)] != 0) << (7 - (x & 7)));
}

// Rows [first, end) of a packing, on either thread.
struct PackedRows {
    const TBitmap& rgb;
    OneBitPicture& bits;
    int first, end;

    void Pack() const
    {
        for (int y = first; y < end; ++y) PackRow(rgb.ConstRow24Bit(y), rgb.Width(), bits.Row(y));
    }
    static void Run(void* self) { static_cast<PackedRows*>(self)->Pack(); }
};

// A result of this many bytes or more is packed by two threads, each half of
// its rows.
constexpr std::uint64_t TwoPackersFrom = std::uint64_t{16} << 20;

} // namespace

OneBitPicture PackHalftone(const TBitmap& result)
{
    if (result.Empty()) return {};
    // A command's result comes with its pixels packed already.
    if (const auto& packed = result.BlackAndWhite()) return *packed;
    TBitmap rgb;
    rgb.Assign(result);
    rgb.ConvertTo24Bit();
    OneBitPicture bits(rgb.Width(), rgb.Height());
    const int height = rgb.Height();
    const PackedRows whole{rgb, bits, 0, height};
    if (static_cast<std::uint64_t>(rgb.RowBytes()) * static_cast<std::uint64_t>(height) < TwoPackersFrom) {
        whole.Pack();
        return bits;
    }
    PackedRows lower{rgb, bits, height / 2, height};
    std::optional<HelperThread> helper;
    try {
        helper.emplace(&PackedRows::Run, &lower);
    } catch (const std::system_error&) {
        whole.Pack(); // no thread to be had: this one packs it all
        return bits;
    }
    PackedRows{rgb, bits, 0, height / 2}.Pack();
    helper.reset(); // waits for the lower half
    return bits;
}
