#include "MatrixDiffusion.h"

#include "Diffusion.h"
#include "HalftoneState.h"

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
// vectorises, and the next row's chain follows the current one a batch
// behind, in the same loop, so that the processor works on two independent
// chains at once instead of waiting on one.

// The chain in sixteenths: scaled = 16 x value + 7 x error of the pixel on
// the left. The new value is scaled / 16 truncated toward zero, and the pixel
// is white when that value exceeds 128, that is when scaled >= 129 x 16.
// Deciding on `scaled` directly keeps the chain short, and the decision is
// made with masks rather than branches, whose outcome no predictor can guess.
constexpr std::int32_t WhiteScaledFrom = (WhiteThreshold + 1) * WeightDenominator;

// Decides pixel x of a row: takes the error of the pixel on its left (0 for
// the first), leaves in its cell the value it is decided on, stores the
// decision and gives its error.
inline std::int32_t DecidePixel(std::int32_t* __restrict cells, std::int32_t* __restrict decisions, int x,
                                std::int32_t errorOnLeft)
{
    const std::int32_t scaled = WeightDenominator * cells[x] + DiffusionWeights.right.sixteenths * errorOnLeft;
    const std::int32_t towardZero = scaled + ((scaled >> 31) & (WeightDenominator - 1));
    const std::int32_t white = (WhiteScaledFrom - 1 - scaled) >> 31; // all ones when white
    const std::int32_t value = towardZero >> 4;
    const std::int32_t decision = white & WhiteLevel;
    cells[x] = value;
    decisions[x] = decision;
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

struct RowChain {
    std::int32_t* cells;
    std::int32_t* decisions;
    int next = 0; // the column to decide next
    std::int32_t error = 0;

    void Decide() { error = DecidePixel(cells, decisions, next++, error); }
};

// Decides a lone row (no row below it in the picture); gives its last error.
std::int32_t DecideLoneRow(std::int32_t* cells, std::int32_t* decisions, int width)
{
    RowChain row{cells, decisions};
    while (row.next < width) row.Decide();
    return row.error;
}

// Decides rows y and y + 1 together; the upper row's cells must hold all
// shares from the row above them. Gives the lower row's last error.
std::int32_t DecideRowPair(int y, int width)
{
    RowChain upper{InMatrix.Row(y), OutMatrix.Row(y)};
    RowChain lower{InMatrix.Row(y + 1), OutMatrix.Row(y + 1)};
    int readyBelow = 0; // cells of the lower row that hold all their shares
    while (upper.next < width) {
        const int batchEnd = upper.next + BatchColumns < width ? upper.next + BatchColumns : width;
        // The lower row may decide only cells that hold all their shares.
        int together = batchEnd - upper.next;
        if (readyBelow - lower.next < together) together = readyBelow - lower.next;
        for (int i = 0; i < together; ++i) {
            upper.Decide();
            lower.Decide();
        }
        while (upper.next < batchEnd) upper.Decide();
        // A cell's last upper share comes from the pixel up-right of it.
        const int ready = batchEnd == width ? width : batchEnd - 1;
        GiveLowerShares(upper.cells, lower.cells, width, readyBelow, ready);
        readyBelow = ready;
    }
    while (lower.next < width) lower.Decide();
    return lower.error;
}

} // namespace

void MatrixDiffusion::DecideBand(int firstRow)
{
    if (width_ <= 0 || firstRow >= height_) return;
    // The rows above have been decided: the first row of the band takes its
    // shares from the last of them.
    if (firstRow > 0) GiveLowerShares(InMatrix.Row(firstRow - 1), InMatrix.Row(firstRow), width_, 0, width_);
    if (firstRow + 1 < height_)
        lastError_ = DecideRowPair(firstRow, width_);
    else
        lastError_ = DecideLoneRow(InMatrix.Row(firstRow), OutMatrix.Row(firstRow), width_);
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
        for (int x = 0; x < width; ++x) {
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
