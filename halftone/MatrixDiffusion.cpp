#include "MatrixDiffusion.h"

#include "Diffusion.h"
#include "HalftoneState.h"
#include "NeutralPixels.h"

namespace {

// How the diffusion runs fast while giving exactly the values of applying the
// four shares pixel by pixel in raster order.
//
// A row's pixels form a chain: each pixel's right share goes into the next
// pixel's value before that one is decided. The three lower shares need not
// be given at once, since nothing in the row reads the row below; they only
// have to reach each cell of the row below in raster order (from the pixel
// up-left, the pixel above, the pixel up-right) and before that cell's own
// row decides it. So the lower shares are given in batches that the compiler
// vectorises, and each row's chain follows the one above it a batch of
// columns behind, in the same loop, so that the processor works on a band of
// independent chains at once instead of waiting on one.

// The chain in sixteenths: scaled = 16 x value + 7 x error of the pixel on
// the left. The new value is scaled / 16 truncated toward zero, and the pixel
// is white when that value exceeds 128, that is when scaled >= 129 x 16.
// Deciding on `scaled` directly keeps the chain short, and the decision is
// made with masks rather than branches, whose outcome no predictor can guess.
constexpr std::int32_t WhiteScaledFrom = (WhiteThreshold + 1) * WeightDenominator;

// Decides the pixel of `cell`: takes the error of the pixel on its left (0
// for the first), leaves in the cell the value it is decided on, stores the
// decision `outOffset` cells further on, in OutMatrix, and gives its error.
inline std::int32_t DecidePixel(std::int32_t* cell, std::ptrdiff_t outOffset, std::int32_t errorOnLeft)
{
    const std::int32_t scaled = WeightDenominator * cell[0] + DiffusionWeights.right.sixteenths * errorOnLeft;
    const std::int32_t towardZero = scaled + ((scaled >> 31) & (WeightDenominator - 1));
    const std::int32_t white = (WhiteScaledFrom - 1 - scaled) >> 31; // all ones when white
    const std::int32_t value = towardZero >> 4;
    const std::int32_t decision = white & WhiteLevel;
    cell[0] = value;
    cell[outOffset] = decision;
    return value - decision;
}

// The error of a pixel from the value it was decided on.
inline std::int32_t ErrorOf(std::int32_t decidedValue)
{
    const std::int32_t white = (WhiteThreshold - decidedValue) >> 31;
    return decidedValue - (white & WhiteLevel);
}

// Gives cells [from, to) of the row below their shares from the decided row
// `above`, which must be decided up to column `to` (or to its end).
// Built for AVX2 as well where the processor has it: twice the cells per step.
__attribute__((target_clones("avx2", "default"))) void GiveLowerShares(const std::int32_t* __restrict above, std::int32_t* __restrict below, int width, int from,
                     int to)
{
    if (from >= to) return;
    if (width == 1) {
        below[0] = ShareRule(below[0], DiffusionWeights.below, ErrorOf(above[0]));
        return;
    }
    if (from == 0) {
        below[0] = ShareRule(ShareRule(below[0], DiffusionWeights.below, ErrorOf(above[0])),
                             DiffusionWeights.lowerLeft, ErrorOf(above[1]));
        from = 1;
    }
    const int last = width - 1;
    const int interiorEnd = to < last ? to : last;
    for (int x = from; x < interiorEnd; ++x) {
        std::int32_t cell = below[x];
        cell = ShareRule(cell, DiffusionWeights.lowerRight, ErrorOf(above[x - 1]));
        cell = ShareRule(cell, DiffusionWeights.below, ErrorOf(above[x]));
        cell = ShareRule(cell, DiffusionWeights.lowerLeft, ErrorOf(above[x + 1]));
        below[x] = cell;
    }
    if (to == width && from <= last) {
        below[last] = ShareRule(ShareRule(below[last], DiffusionWeights.lowerRight, ErrorOf(above[last - 1])),
                                DiffusionWeights.below, ErrorOf(above[last]));
    }
}

// Columns the upper row's chain runs ahead between two batches of shares.
constexpr int BatchColumns = 64;

// One row's chain of decisions, as few registers as possible: a pointer to
// the cell to decide next and the error of the one before it, so that four
// chains fit in the processor's registers at once.
struct RowChain {
    std::int32_t* row = nullptr; // the row's first InMatrix cell
    std::int32_t* cell = nullptr;
    std::int32_t error = 0;

    int Next() const { return static_cast<int>(cell - row); }
    void Decide(std::ptrdiff_t outOffset) { error = DecidePixel(cell++, outOffset, error); }
};

// Decides rows y ... y + Rows - 1 together, each row's chain a batch of
// columns behind the one above it; the first row's cells must hold all shares
// from the row above them. Gives the last row's last error.
template <int Rows>
std::int32_t DecideRowBand(int y, int width)
{
    const std::ptrdiff_t outOffset = Matrices.OutOffset();
    RowChain chains[Rows];
    int ready[Rows]; // cells of each row that hold all shares from the row above
    for (int i = 0; i < Rows; ++i) {
        chains[i].row = chains[i].cell = InMatrix.Row(y + i);
        ready[i] = 0;
    }
    ready[0] = width;
    while (chains[Rows - 1].Next() < width) {
        const int leaderNext = chains[0].Next();
        const int leaderEnd = leaderNext + BatchColumns < width ? leaderNext + BatchColumns : width;
        int together = leaderEnd - leaderNext;
        for (int i = 1; i < Rows; ++i)
            if (ready[i] - chains[i].Next() < together) together = ready[i] - chains[i].Next();
        for (int step = 0; step < together; ++step)
            for (int i = 0; i < Rows; ++i) chains[i].Decide(outOffset);
        while (chains[0].Next() < leaderEnd) chains[0].Decide(outOffset);
        for (int i = 1; i < Rows; ++i)
            while (chains[i].Next() < ready[i]) chains[i].Decide(outOffset);
        for (int i = 1; i < Rows; ++i) {
            // A cell's last share from above comes from the pixel up-right of it.
            const int above = chains[i - 1].Next();
            const int nowReady = above == width ? width : above > ready[i] ? above - 1 : ready[i];
            GiveLowerShares(chains[i - 1].row, chains[i].row, width, ready[i], nowReady);
            ready[i] = nowReady;
        }
    }
    return chains[Rows - 1].error;
}

} // namespace

void MatrixDiffusion::DecideBand(int firstRow)
{
    if (width_ <= 0 || firstRow >= height_) return;
    // The rows above have been decided: the first row of the band takes its
    // shares from the last of them.
    if (firstRow > 0) GiveLowerShares(InMatrix.Row(firstRow - 1), InMatrix.Row(firstRow), width_, 0, width_);
    switch (height_ - firstRow) {
    case 1: lastError_ = DecideRowBand<1>(firstRow, width_); break;
    case 2: lastError_ = DecideRowBand<2>(firstRow, width_); break;
    case 3: lastError_ = DecideRowBand<3>(firstRow, width_); break;
    default: lastError_ = DecideRowBand<BandRows>(firstRow, width_); break;
    }
}

void DiffuseOverMatrices(int width, int height)
{
    MatrixDiffusion diffusion(width, height);
    for (int y = 0; y < height; y += MatrixDiffusion::BandRows) diffusion.DecideBand(y);
    if (width > 0 && height > 0) QuantError = diffusion.LastError();
}

void OutputRows(TBitmap& bitmap, int firstRow, int endRow)
{
    const int width = bitmap.Width();
    for (int y = firstRow; y < endRow; ++y) {
        CurrentRow = bitmap.ScanLine(y);
        std::uint8_t* const row = CurrentRow;
        const std::int32_t* const decisions = OutMatrix.Row(y);
        int x = 0;
        if constexpr (NeutralPixelWordsFit)
            for (; x + 4 <= width; x += 4) {
                const std::uint8_t levels[4] = {
                    static_cast<std::uint8_t>(decisions[x]), static_cast<std::uint8_t>(decisions[x + 1]),
                    static_cast<std::uint8_t>(decisions[x + 2]), static_cast<std::uint8_t>(decisions[x + 3])};
                WriteFourNeutralPixels(row + 3 * static_cast<std::size_t>(x), levels);
            }
        for (; x < width; ++x) {
            const auto level = static_cast<std::uint8_t>(decisions[x]);
            row[3 * x] = level;
            row[3 * x + 1] = level;
            row[3 * x + 2] = level;
        }
    }
}

void OutputPass(TBitmap& bitmap)
{
    OutputRows(bitmap, 0, bitmap.Height());
}
