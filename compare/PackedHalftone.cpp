#include "PackedHalftone.h"

#include "platform/graphics/foundation/PackEight.h"
#include "platform/graphics/foundation/RowHalves.h"
#include "platform/graphics/foundation/VectorBuilds.h"

#include <bit>
#include <cstring>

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
[[gnu::always_inline]] inline std::uint8_t PackEightPixels(const std::uint8_t* bgr)
{
    const ThirtyTwoBytes pixels = *reinterpret_cast<const UnalignedThirtyTwoBytes*>(bgr);
    const EightBytes blue = __builtin_shufflevector(pixels, pixels, 0, 3, 6, 9, 12, 15, 18, 21);
    const EightBytes white = blue != 0; // all ones or 0
    return ::PackEight(&white);
}

// A row of width pixels into packed bytes. Eight pixels a byte, without a
// branch on the pixel: a halftone's pattern would defeat any prediction.
ALSO_BUILT_FOR_AVX2 void PackRow(const std::uint8_t* source, int width, std::uint8_t* row)
{
    int x = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; x + 11 <= width; x += 8) row[x >> 3] = PackEightPixels(source + 3 * static_cast<std::size_t>(x));
    for (; x + 8 <= width; x += 8) {
        unsigned byte = 0;
        for (int i = 0; i < 8; ++i) byte = (byte << 1) | (source[3 * static_cast<std::size_t>(x + i)] != 0);
        row[x >> 3] = static_cast<std::uint8_t>(byte);
    }
    for (; x < width; ++x)
        row[x >> 3] |= static_cast<std::uint8_t>((source[3 * static_cast<std::size_t>(x)] != 0) << (7 - (x & 7)));
}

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
    const std::uint64_t bytes = static_cast<std::uint64_t>(rgb.RowBytes()) * static_cast<std::uint64_t>(rgb.Height());
    ForRowHalves(0, rgb.Height(), bytes, [&](RowHalf, std::int64_t first, std::int64_t end) {
        for (auto y = static_cast<int>(first); y < end; ++y) PackRow(rgb.ConstRow24Bit(y), rgb.Width(), bits.Row(y));
    });
    return bits;
}
