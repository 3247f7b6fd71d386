#include "MatrixDiffusion.h"

#include "Diffusion.h"
#include "HalftoneState.h"
#include "NeutralPixels.h"

#include <algorithm>

// On x86-64 the lower shares are also built for AVX2, chosen at load time
// where the processor has it: twice the cells per vector step. Not under
// ThreadSanitizer, whose instrumented chooser would run before the sanitizer
// has started and crash the program at load.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_THREAD__)
#define ALSO_BUILT_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define ALSO_BUILT_FOR_AVX2
#endif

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
ALSO_BUILT_FOR_AVX2 void GiveLowerShares(const std::int32_t* __restrict above, std::int32_t* __restrict below, int width, int from,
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

// Rows whose chains run at once: as many as the processor's registers hold.
constexpr int WavefrontRows = 4;

// The rows being decided, top to bottom, each chain following the one above
// it. When the top row is done its chain takes the next row below the last,
// so the band of chains slides down the picture without ever draining.
class Wavefront {
public:
    Wavefront(int width, int height, RowSteps& steps)
        : width_(width), height_(height), steps_(steps), outOffset_(Matrices.OutOffset())
    {
    }

    int Run()
    {
        while (active_ < WavefrontRows && nextRow_ < height_) StartRow();
        while (active_ > 0) {
            const int together = StepsForAll();
            if (together > 0) {
                DecideTogether(together);
            } else {
                // Some row waits for the one above it: let each row go as
                // far as it may on its own (only near the picture's top).
                for (int k = 0; k < active_; ++k) {
                    RowChain& chain = chains_[Slot(k)];
                    for (int n = Available(k); n > 0; --n) chain.Decide(outOffset_);
                }
            }
            ShareDownwards();
            if (chains_[Slot(0)].Next() == width_) FinishTopRow();
        }
        return lastError_;
    }

private:
    // The chain of the k-th row from the top.
    int Slot(int k) const { return (top_ + k) % WavefrontRows; }

    void StartRow()
    {
        const int slot = Slot(active_);
        steps_.BeforeRow(nextRow_);
        chains_[slot].row = chains_[slot].cell = InMatrix.Row(nextRow_);
        chains_[slot].error = 0;
        // The top row of the picture takes no shares from above.
        ready_[slot] = nextRow_ == 0 ? width_ : 0;
        ++nextRow_;
        ++active_;
    }

    // How many pixels the k-th row may decide now: the top row a batch at a
    // time, the others up to the cells that hold all shares from above.
    int Available(int k) const
    {
        const RowChain& chain = chains_[Slot(k)];
        if (k == 0) return std::min(BatchColumns, width_ - chain.Next());
        return ready_[Slot(k)] - chain.Next();
    }

    int StepsForAll() const
    {
        int together = Available(0);
        for (int k = 1; k < active_; ++k) together = std::min(together, Available(k));
        return together;
    }

    void DecideTogether(int steps)
    {
        if (active_ == WavefrontRows) {
            RowChain& a = chains_[0];
            RowChain& b = chains_[1];
            RowChain& c = chains_[2];
            RowChain& d = chains_[3];
            for (int step = 0; step < steps; ++step) {
                a.Decide(outOffset_);
                b.Decide(outOffset_);
                c.Decide(outOffset_);
                d.Decide(outOffset_);
            }
            return;
        }
        for (int step = 0; step < steps; ++step)
            for (int k = 0; k < active_; ++k) chains_[Slot(k)].Decide(outOffset_);
    }

    // Gives each row below the top the shares that the row above it can now
    // give: a cell's last share from above comes from the pixel up-right of it.
    void ShareDownwards()
    {
        for (int k = 1; k < active_; ++k) {
            const RowChain& above = chains_[Slot(k - 1)];
            const int slot = Slot(k);
            const int done = above.Next();
            const int nowReady = done == width_ ? width_ : std::max(ready_[slot], done - 1);
            GiveLowerShares(above.row, chains_[slot].row, width_, ready_[slot], nowReady);
            ready_[slot] = nowReady;
        }
    }

    void FinishTopRow()
    {
        const int row = nextRow_ - active_;
        lastError_ = chains_[Slot(0)].error;
        steps_.AfterRow(row);
        top_ = Slot(1);
        --active_;
        if (nextRow_ < height_) {
            StartRow();
            // At once, so that the new row can go along with the others.
            ShareDownwards();
        }
    }

    int width_;
    int height_;
    RowSteps& steps_;
    std::ptrdiff_t outOffset_;
    RowChain chains_[WavefrontRows];
    int ready_[WavefrontRows] = {}; // cells of each chain's row holding all shares from above
    int top_ = 0;                   // slot of the top row's chain
    int active_ = 0;                // rows being decided
    int nextRow_ = 0;               // the next row to start
    int lastError_ = 0;
};

class NoRowSteps final : public RowSteps {
public:
    void BeforeRow(int) override {}
    void AfterRow(int) override {}
};

} // namespace

int DiffuseAsWavefront(int width, int height, RowSteps& steps)
{
    if (width <= 0 || height <= 0) return 0;
    return Wavefront(width, height, steps).Run();
}

void DiffuseOverMatrices(int width, int height)
{
    NoRowSteps none;
    if (width > 0 && height > 0) QuantError = DiffuseAsWavefront(width, height, none);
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
