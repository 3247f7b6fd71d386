#include "MatrixDiffusion.h"

#include "HalftoneState.h"
#include "NeutralPixels.h"

#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/PackEight.h"
#include "platform/graphics/foundation/VectorBuilds.h"

#include <bit>
#include <cstring>
#include <vector>

// The helpers pass whole vectors by value; each is inlined into the row's
// loop, so no vector crosses a real call and the calling convention that the
// compiler warns about never applies.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

// The rows the diffusion works on: InMatrix, and the decisions of one band of
// rows, which are packed into OutMatrix as soon as the band is decided.
class MatrixBandCells final : public BandCells {
public:
    explicit MatrixBandCells(int width)
        : rowCells_(static_cast<std::size_t>(width) + 2 * MatrixMargin)
        , decisions_(RequireSize(BandRows, static_cast<std::int64_t>(rowCells_)))
    {
    }
    InMatrixCell* In(int y) override { return InMatrix.Row(y); }
    OutMatrixCell* Out(int y) override
    {
        return decisions_.data() + static_cast<std::size_t>(y % BandRows) * rowCells_ + MatrixMargin;
    }

    static MemoryNeed Need(std::int64_t width)
    {
        return MemoryNeed().AddPerPixel(width + 2 * MatrixMargin, BandRows, 1);
    }

private:
    std::size_t rowCells_;
    std::vector<OutMatrixCell> decisions_;
};

// The caller's steps, with each band's decisions packed into OutMatrix before
// the caller finishes the band.
class DecisionsPacked final : public RowSteps {
public:
    DecisionsPacked(RowSteps& steps, MatrixBandCells& cells, int width)
        : steps_(steps)
        , cells_(cells)
        , width_(width)
    {
    }
    void PrepareRows(int first, int end, bool onCommandsThread) override
    {
        steps_.PrepareRows(first, end, onCommandsThread);
    }
    void BandStarts(int first) override { steps_.BandStarts(first); }
    void FinishRows(int first, int end) override
    {
        for (int y = first; y < end; ++y) PackDecisionRow(cells_.Out(y), OutMatrix.Row(y), width_);
        steps_.FinishRows(first, end);
    }

private:
    RowSteps& steps_;
    MatrixBandCells& cells_;
    int width_;
};

class NoRowSteps final : public RowSteps {
public:
    void PrepareRows(int, int, bool) override { }
    void FinishRows(int, int) override { }
};

using AlignedSixteenDecisions = OutMatrixCell __attribute__((vector_size(16)));
typedef AlignedSixteenDecisions SixteenDecisions
    __attribute__((aligned(1))); // as a typedef, so that clang honours aligned(1)

// Each byte of eight packed decisions as eight levels (255 or 0), the
// highest bit's first: one load instead of eight bit tests.
struct LevelsOfByte {
    std::uint8_t levels[256][8];
};

constexpr LevelsOfByte MakeLevelsOfByte() noexcept
{
    LevelsOfByte table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit) table.levels[byte][bit] = ((byte >> (7 - bit)) & 1) ? 255 : 0;
    return table;
}

inline constexpr LevelsOfByte LevelsTable = MakeLevelsOfByte();

// Sixteen packed decisions (two bytes, the first decision in the highest bit
// of the first) as levels 255 and 0.
[[gnu::always_inline]] inline SixteenLevels LevelsOfBits(const std::uint8_t* bits)
{
    std::uint8_t bytes[16];
    std::memcpy(bytes, LevelsTable.levels[bits[0]], 8);
    std::memcpy(bytes + 8, LevelsTable.levels[bits[1]], 8);
    SixteenLevels levels;
    std::memcpy(&levels, bytes, sizeof levels);
    return levels;
}

// Each packed decision into the three bytes of its pixel, sixteen pixels at
// a time.
ALSO_BUILT_FOR_AVX2 void WriteDecisionBitsRow(const std::uint8_t* bits, std::uint8_t* row, int width)
{
    int x = 0;
    for (; x + 16 <= width; x += 16)
        StoreSixteenNeutralPixels(LevelsOfBits(bits + (x >> 3)), row + 3 * static_cast<std::size_t>(x));
    for (; x < width; ++x) {
        const auto level = static_cast<std::uint8_t>(((bits[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0);
        row[3 * x] = level;
        row[3 * x + 1] = level;
        row[3 * x + 2] = level;
    }
}

} // namespace

DECLARED_ELSEWHERE_ALSO_BUILT_FOR_AVX2 void PackDecisionRow(const OutMatrixCell* decisions, std::uint8_t* bits,
                                                            int width)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) bits[x >> 3] = PackEight(decisions + x);
    for (; x < width; x += 8) {
        unsigned byte = 0;
        for (int i = 0; i < 8; ++i) byte = (byte << 1) | (x + i < width && decisions[x + i] != 0);
        bits[x >> 3] = static_cast<std::uint8_t>(byte);
    }
}

int DiffuseMatrices(int width, int height, RowSteps& steps, PrepareRowsOn where)
{
    if (width <= 0 || height <= 0) return 0;
    MatrixBandCells cells(width);
    DecisionsPacked packed(steps, cells, width);
    return DiffuseInBands(DiffusionRule::Matrix, width, height, cells, packed, where);
}

void DiffuseOverMatrices(int width, int height)
{
    NoRowSteps none;
    if (width > 0 && height > 0) QuantError = DiffuseMatrices(width, height, none, PrepareRowsOn::ThisThread);
}

MemoryNeed MatrixDiffusionNeed(std::int64_t width, std::int64_t height)
{
    return MatrixBandCells::Need(width).Add(BandDiffusionNeed(width, height));
}

// Each decision into the three bytes of its pixel, sixteen pixels at a time.
DECLARED_ELSEWHERE_ALSO_BUILT_FOR_AVX2 void WriteDecisionRow(const OutMatrixCell* decisions, std::uint8_t* row,
                                                             int width)
{
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const SixteenLevels levels = *reinterpret_cast<const SixteenDecisions*>(decisions + x);
        StoreSixteenNeutralPixels(levels, row + 3 * static_cast<std::size_t>(x));
    }
    for (; x < width; ++x) {
        const OutMatrixCell level = decisions[x];
        row[3 * x] = level;
        row[3 * x + 1] = level;
        row[3 * x + 2] = level;
    }
}

void OutputRows(TBitmap& bitmap, int firstRow, int endRow)
{
    const int width = bitmap.Width();
    for (int y = firstRow; y < endRow; ++y) {
        CurrentRow = bitmap.ScanLine(y);
        WriteDecisionBitsRow(OutMatrix.Row(y), CurrentRow, width);
    }
}
