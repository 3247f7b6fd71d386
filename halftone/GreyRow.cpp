#include "GreyRow.h"

#include "GreyRule.h"
#include "NeutralPixels.h"
#include "PixelColorCells.h"

#include "platform/graphics/foundation/VectorBuilds.h"

#include <cstring>

// The helpers pass whole vectors by value; each is inlined into the row's
// loop, so no vector crosses a real call and the calling convention that the
// compiler warns about never applies.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

// Eight pixels at a time in 32-bit lanes, where GreyValue's 64-bit sum does
// not fit; the same whole parts come from a decimal form of the weights.
//
// Each weight is the double nearest its decimal (0.299, 0.587, 0.114), and
// differs from it by E / (1000 x 2^56) for a small whole number E. So
// R wR + G wG + B wB = T / 1000 + D / (1000 x 2^56), with
// T = 299 R + 587 G + 114 B and D = ER R + EG G + EB B, |D| < 2^22. The second
// term is far below 1/1000, so the whole part is T / 1000 (whole-number
// division), unless T is a whole number of thousands and D is negative: then
// it is one less. Both cases are floor((2T - [D < 0]) / 2000). The grey
// rule's test checks this against GreyValue for every colour.
constexpr std::int64_t DecimalDifference(std::uint64_t weight, std::int64_t thousandths)
{
    // 1000 x weight - thousandths x 2^56, in 64 bits: both terms are 8 x
    // something below 2^62.
    return 8 * (125 * static_cast<std::int64_t>(weight) - thousandths * (std::int64_t{1} << 53));
}
constexpr std::int32_t DifferenceRed = static_cast<std::int32_t>(DecimalDifference(GreyWeightRed, 299));
constexpr std::int32_t DifferenceGreen = static_cast<std::int32_t>(DecimalDifference(GreyWeightGreen, 587));
constexpr std::int32_t DifferenceBlue = static_cast<std::int32_t>(DecimalDifference(GreyWeightBlue, 114));
static_assert(DifferenceRed == -864 && DifferenceGreen == -2432 && DifferenceBlue == 296,
              "each weight lies within 2^-55 of its decimal");

// floor(x / 2000) for 0 <= x <= 2 x 255000: floor(floor(x / 16) / 125), the
// division by 125 as a multiplication, exact for every such x (checked by
// the grey rule's test) and inside 31 bits.
constexpr int QuotientShift = 22;
constexpr std::int32_t QuotientFactor = (std::int32_t{1} << QuotientShift) / 125 + 1;

using Bytes = std::uint8_t __attribute__((vector_size(32)));
typedef Bytes UnalignedBytes __attribute__((aligned(1))); // as a typedef, so that clang honours aligned(1)
using EightBytes = std::uint8_t __attribute__((vector_size(8)));
using EightLanes = std::int32_t __attribute__((vector_size(32)));
using EightCells = std::int16_t __attribute__((vector_size(16)));
typedef EightCells UnalignedEightCells __attribute__((aligned(1)));

[[gnu::always_inline]] inline EightLanes Channel(const Bytes& pixels, int offset)
{
    const EightBytes bytes = offset == 0 ? __builtin_shufflevector(pixels, pixels, 0, 3, 6, 9, 12, 15, 18, 21)
        : offset == 1                    ? __builtin_shufflevector(pixels, pixels, 1, 4, 7, 10, 13, 16, 19, 22)
                                         : __builtin_shufflevector(pixels, pixels, 2, 5, 8, 11, 14, 17, 20, 23);
    return __builtin_convertvector(bytes, EightLanes);
}

[[gnu::always_inline]] inline EightLanes EightGreys(const Bytes& pixels)
{
    const EightLanes blue = Channel(pixels, 0), green = Channel(pixels, 1), red = Channel(pixels, 2);
    const EightLanes thousandths = red * 299 + green * 587 + blue * 114;
    const EightLanes difference = red * DifferenceRed + green * DifferenceGreen + blue * DifferenceBlue;
    const EightLanes doubled = (thousandths << 1) + (difference >> 31); // minus 1 when D < 0
    return ((doubled >> 4) * QuotientFactor) >> QuotientShift;
}

// What a cell holds for a grey value: the value itself (the matrix
// command's), or the pixel-colour cell of a pixel holding it in all three
// bytes (PixelColorCellOfGrey).
enum class CellsOf { Greys, PixelColors };

[[gnu::always_inline]] inline EightCells CellsFromGreys(const EightLanes& greys, CellsOf kind)
{
    const EightCells cells = __builtin_convertvector(greys, EightCells);
    if (kind == CellsOf::Greys) return cells;
    return cells + ((cells > 0) & static_cast<std::int16_t>(UpperCap << RedBits));
}

// The row's grey values into `to` (three bytes a pixel) when it is not
// nullptr, and into `cells` when it is not nullptr.
template <bool IntoPixels, bool IntoCells, CellsOf Kind = CellsOf::Greys>
[[gnu::always_inline]] inline void GreyRow(const std::uint8_t* from, std::uint8_t* to, std::int16_t* cells, int width)
{
    int x = 0;
    // Sixteen pixels take 48 bytes, read as two 32-byte halves from bytes 0
    // and 24: the last eight bytes read belong to the next pixels, which are
    // read before they are written.
    for (; x + 19 <= width; x += 16) {
        const std::size_t at = 3 * static_cast<std::size_t>(x);
        // Copied into vectors of their own first: a reference to the
        // unaligned bytes would be taken as aligned.
        const Bytes firstPixels = *reinterpret_cast<const UnalignedBytes*>(from + at);
        const Bytes secondPixels = *reinterpret_cast<const UnalignedBytes*>(from + at + 24);
        const EightLanes first = EightGreys(firstPixels);
        const EightLanes second = EightGreys(secondPixels);
        if constexpr (IntoPixels) {
            const EightBytes low = __builtin_convertvector(first, EightBytes);
            const EightBytes high = __builtin_convertvector(second, EightBytes);
            StoreSixteenNeutralPixels(
                __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), to + at);
        }
        if constexpr (IntoCells) {
            *reinterpret_cast<UnalignedEightCells*>(cells + x) = CellsFromGreys(first, Kind);
            *reinterpret_cast<UnalignedEightCells*>(cells + x + 8) = CellsFromGreys(second, Kind);
        }
    }
    for (; x < width; ++x) {
        const std::uint8_t* const pixel = from + 3 * static_cast<std::size_t>(x);
        const std::uint8_t grey = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
        if constexpr (IntoPixels) {
            std::uint8_t* const target = to + 3 * static_cast<std::size_t>(x);
            target[0] = grey;
            target[1] = grey;
            target[2] = grey;
        }
        if constexpr (IntoCells) cells[x] = Kind == CellsOf::Greys ? grey : PixelColorCellOfGrey(grey);
    }
}

} // namespace

DECLARED_ELSEWHERE_ALSO_BUILT_FOR_AVX2 void WriteGreyRow(const std::uint8_t* from, std::uint8_t* to,
                                                         std::int16_t* cells, int width)
{
    if (cells)
        GreyRow<true, true>(from, to, cells, width);
    else
        GreyRow<true, false>(from, to, nullptr, width);
}

DECLARED_ELSEWHERE_ALSO_BUILT_FOR_AVX2 void WriteGreyCells(const std::uint8_t* from, std::int16_t* cells, int width)
{
    GreyRow<false, true>(from, nullptr, cells, width);
}

DECLARED_ELSEWHERE_ALSO_BUILT_FOR_AVX2 void WritePixelColorCells(const std::uint8_t* from, std::int16_t* cells,
                                                                 int width)
{
    GreyRow<false, true, CellsOf::PixelColors>(from, nullptr, cells, width);
}
