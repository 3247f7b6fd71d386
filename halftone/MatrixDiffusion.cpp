#include "MatrixDiffusion.h"

#include "Diffusion.h"
#include "HalftoneState.h"
#include "NeutralPixels.h"

#include "platform/graphics/foundation/VectorBuilds.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

// The helpers below pass whole vectors by value; each is inlined into the
// band's loop, so no vector ever crosses a real call and the calling
// convention the compiler warns about never applies.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

// How the diffusion runs fast while giving exactly the values of applying the
// four shares pixel by pixel in raster order (the plain version is the
// tests' reference model, tests/halftone/MatrixReference.h).
//
// Each cell (x, y) takes, in raster order, the lower-right share of (x-1,
// y-1), the share below of (x, y-1), the lower-left share of (x+1, y-1) and
// then the right share of (x-1, y), and is decided. So a row may decide column
// x as soon as the row above has decided column x+1: a row lags two columns
// behind the one above it. A band of 32 rows is decided together, one row in
// each lane of two vectors of sixteen (two chains, so that the processor has
// two independent steps to work on at once): at step t, lane k decides
// column t - 2k of the band's row k, taking the errors of lane k-1 from the
// three steps before (columns x+1, x and x-1) and the error of its own
// previous step. Every cell takes the same shares in the same order as in
// raster order.
//
// The cells come in blocks of 16 steps: for each chain, sixteen rows of 16
// columns each, every row starting two columns further left, turned into 16
// steps of sixteen lanes (a transposition), and turned back afterwards.
// Columns before the first or after the last lie in the rows' margins
// (MatrixMargin); their errors are made 0, so they give no shares, as a share
// aimed outside the picture is lost. The row below a band takes its shares
// from the band's last row once the band is done (GiveLowerShares), before
// the next band begins.

constexpr int ChainRows = 16; // rows in one vector
constexpr int Chains = 2;
constexpr int BandRows = Chains * ChainRows;
constexpr int RowLag = 2;                         // columns each row lags behind the one above
constexpr int BandSkew = RowLag * (BandRows - 1); // how far the last row lags the first
constexpr int BlockSteps = 16;
static_assert(BandSkew <= MatrixMargin && BandSkew + BlockSteps - 1 <= MatrixMargin,
              "a block of the band's rows stays inside the rows' margins");

using Lanes = InMatrixCell __attribute__((vector_size(ChainRows * sizeof(InMatrixCell))));
using DecisionLanes = OutMatrixCell __attribute__((vector_size(ChainRows * sizeof(OutMatrixCell))));
// The same, at any address: a block of a row starts wherever the row's lag
// puts it. Read and written whole, so that each is one load or store.
// (A typedef of the vector type: clang ignores aligned(1) written inside an
// alias of the element type, and such a load would then require 32 bytes.)
typedef Lanes UnalignedLanes __attribute__((aligned(1)));
typedef DecisionLanes UnalignedDecisionLanes __attribute__((aligned(1)));
static_assert(BlockSteps == ChainRows, "a chain's block is square, so that it can be transposed");

// Lane arithmetic that wraps, as the processor's does. The cells of the
// picture keep every sum far inside 16 bits (see Matrices.h), so for them
// wrapping never happens; but at a band's edges the lanes outside the picture
// compute on margin cells with stale values, and although their results are
// never used, their arithmetic must stay defined.
using UnsignedLanes = std::make_unsigned_t<InMatrixCell> __attribute__((vector_size(sizeof(Lanes))));

[[gnu::always_inline]] inline UnsignedLanes Bits(const Lanes& lanes)
{
    return std::bit_cast<UnsignedLanes>(lanes);
}

[[gnu::always_inline]] inline Lanes Signed(const UnsignedLanes& lanes)
{
    return std::bit_cast<Lanes>(lanes);
}

[[gnu::always_inline]] inline Lanes Times(const Lanes& lanes, int factor)
{
    return Signed(Bits(lanes) * static_cast<std::make_unsigned_t<InMatrixCell>>(factor));
}

// The value after a share of error with weight k sixteenths: the truncation
// toward zero of (16 x value + k x error) / 16.
[[gnu::always_inline]] inline Lanes Shared(const Lanes& value, const Lanes& weightedError)
{
    const Lanes scaled = Signed((Bits(value) << 4) + Bits(weightedError));
    return Signed(Bits(scaled) + Bits((scaled >> 15) & (WeightDenominator - 1))) >> 4;
}

// Lane k takes lane k-1's value of `errors`; lane 0 takes the last lane of
// `chainAbove` (the chain of the rows above), or 0 for the band's first chain
// (the row above the band gave its shares before the band began).
[[gnu::always_inline]] inline Lanes FromLaneAbove(const Lanes& chainAbove, const Lanes& errors)
{
    return __builtin_shufflevector(chainAbove, errors, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30);
}

// Interleaves within each half of the vectors, as the processor's unpack
// instructions do.
[[gnu::always_inline]] inline Lanes LowInterleave(const Lanes& a, const Lanes& b)
{
    return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27);
}
[[gnu::always_inline]] inline Lanes HighInterleave(const Lanes& a, const Lanes& b)
{
    return __builtin_shufflevector(a, b, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28, 13, 29, 14, 30, 15, 31);
}

// Transposes the 16 x 16 cells of m: three rounds of interleaving transpose
// the 8 x 8 quarter in each half of eight vectors, and swapping halves puts
// the quarters in place.
[[gnu::always_inline]] inline void Transpose(Lanes (&m)[ChainRows])
{
    Lanes t[ChainRows];
    for (int group = 0; group < ChainRows; group += 8) {
        Lanes* const x = m + group;
        for (int round = 0; round < 3; ++round) {
            Lanes y[8];
            for (int i = 0; i < 4; ++i) {
                y[2 * i] = LowInterleave(x[i], x[i + 4]);
                y[2 * i + 1] = HighInterleave(x[i], x[i + 4]);
            }
            for (int i = 0; i < 8; ++i) x[i] = y[i];
        }
        for (int i = 0; i < 8; ++i) t[group + i] = x[i];
    }
    for (int j = 0; j < 8; ++j) {
        m[j] = __builtin_shufflevector(t[j], t[j + 8], 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
        m[j + 8] =
            __builtin_shufflevector(t[j], t[j + 8], 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
    }
}

// What one chain's lanes carry from step to step.
struct BandErrors {
    Lanes left{};    // each lane's error of its previous step (the pixel on the left)
    Lanes upRight{}; // lane k-1's error one step ago: the pixel up-right of lane k's
    Lanes up{};      // two steps ago: the pixel above
    Lanes upLeft{};  // three steps ago: the pixel up-left
};

// Decides one step of a chain: lane k at column step - lag[k], its cell value
// in `cells`, which it leaves holding the value it was decided on. valid
// marks the lanes whose column lies inside the picture. Gives the error.
template <bool AtEdge>
[[gnu::always_inline]] inline Lanes DecideStep(Lanes& cells, BandErrors& e, const Lanes& valid)
{
    Lanes v = Shared(cells, Times(e.upLeft, DiffusionWeights.lowerRight.sixteenths));
    v = Shared(v, Times(e.up, DiffusionWeights.below.sixteenths));
    v = Shared(v, Times(e.upRight, DiffusionWeights.lowerLeft.sixteenths));
    const Lanes value = Shared(v, Times(e.left, DiffusionWeights.right.sixteenths));
    const Lanes white = value > static_cast<InMatrixCell>(WhiteThreshold); // all ones when white
    Lanes error = Signed(Bits(value) - Bits(white & static_cast<InMatrixCell>(WhiteLevel)));
    if constexpr (AtEdge) error &= valid;
    cells = value;
    e.left = error;
    e.upLeft = e.up;
    e.up = e.upRight;
    return error;
}

// Whether lane k of a chain whose lanes lag `lag` columns decides a column
// inside the picture at `step`: column step - lag[k] from 0 to width - 1.
// Both sides are capped to stay in 16 bits, where the outcome is the same.
[[gnu::always_inline]] inline Lanes InsidePicture(const Lanes& lag, int step, int width)
{
    constexpr int Cap = 2 * (BandSkew + BlockSteps);
    const auto sinceFirst = static_cast<InMatrixCell>(std::min(step, Cap));
    const auto pastLast = static_cast<InMatrixCell>(std::clamp(step - width, -Cap, Cap));
    return (lag <= sinceFirst) & (lag > pastLast);
}

// Decides the steps [first, first + BlockSteps) of both chains, whose cells
// are in cells[chain][step].
template <bool AtEdge>
[[gnu::always_inline]] inline void DecideBlock(Lanes (&cells)[Chains][BlockSteps], BandErrors (&errors)[Chains],
                                               const Lanes (&lag)[Chains], int first, int width)
{
    for (int s = 0; s < BlockSteps; ++s) {
        Lanes error[Chains];
        for (int c = 0; c < Chains; ++c)
            error[c] =
                DecideStep<AtEdge>(cells[c][s], errors[c], AtEdge ? InsidePicture(lag[c], first + s, width) : Lanes{});
        errors[0].upRight = FromLaneAbove(Lanes{}, error[0]);
        for (int c = 1; c < Chains; ++c) errors[c].upRight = FromLaneAbove(error[c - 1], error[c]);
    }
}

// Decides the band whose rows start at in[k] (InMatrix) and out[k]
// (OutMatrix), width columns each, every row's margins included.
ALSO_BUILT_FOR_AVX2 void DecideBand(InMatrixCell* const in[BandRows], OutMatrixCell* const out[BandRows], int width)
{
    Lanes lag[Chains];
    for (int c = 0; c < Chains; ++c)
        for (int k = 0; k < ChainRows; ++k) lag[c][k] = static_cast<InMatrixCell>(RowLag * (c * ChainRows + k));
    BandErrors errors[Chains];
    for (int first = 0; first < width + BandSkew; first += BlockSteps) {
        Lanes cells[Chains][BlockSteps];
        for (int c = 0; c < Chains; ++c) {
            for (int k = 0; k < ChainRows; ++k) {
                const int row = c * ChainRows + k;
                cells[c][k] = *reinterpret_cast<const UnalignedLanes*>(in[row] + first - RowLag * row);
            }
            Transpose(cells[c]);
        }
        if (first >= BandSkew && first + BlockSteps <= width)
            DecideBlock<false>(cells, errors, lag, first, width);
        else
            DecideBlock<true>(cells, errors, lag, first, width);
        for (int c = 0; c < Chains; ++c) {
            Transpose(cells[c]);
            for (int k = 0; k < ChainRows; ++k) {
                const int row = c * ChainRows + k;
                const std::ptrdiff_t at = first - RowLag * row;
                *reinterpret_cast<UnalignedLanes*>(in[row] + at) = cells[c][k];
                *reinterpret_cast<UnalignedDecisionLanes*>(out[row] + at) =
                    __builtin_convertvector(cells[c][k] > static_cast<InMatrixCell>(WhiteThreshold), DecisionLanes);
            }
        }
    }
}

// The error of a pixel from the value it was decided on.
inline int ErrorOf(int decidedValue)
{
    return Threshold(decidedValue).error;
}

// Gives each cell of the row below the three shares from the decided row
// above it, in the order the pixels above give them.
void GiveLowerShares(const InMatrixCell* above, InMatrixCell* below, int width)
{
    auto share = [](int cell, DiffusionWeight weight, int decidedAbove) {
        return static_cast<InMatrixCell>(ShareRule(cell, weight, ErrorOf(decidedAbove)));
    };
    if (width == 1) {
        below[0] = share(below[0], DiffusionWeights.below, above[0]);
        return;
    }
    // Column 0 has no pixel up-left of it, the last column none up-right.
    below[0] = share(share(below[0], DiffusionWeights.below, above[0]), DiffusionWeights.lowerLeft, above[1]);
    const int last = width - 1;
    for (int x = 1; x < last; ++x) {
        InMatrixCell cell = share(below[x], DiffusionWeights.lowerRight, above[x - 1]);
        cell = share(cell, DiffusionWeights.below, above[x]);
        below[x] = share(cell, DiffusionWeights.lowerLeft, above[x + 1]);
    }
    below[last] =
        share(share(below[last], DiffusionWeights.lowerRight, above[last - 1]), DiffusionWeights.below, above[last]);
}

// Rows of a band below the picture's last row work on rows of their own,
// which nothing reads.
class SpareRows {
public:
    explicit SpareRows(int width)
        : in_(static_cast<std::size_t>(width) + 2 * MatrixMargin)
        , out_(static_cast<std::size_t>(width) + 2 * MatrixMargin)
    {
    }
    InMatrixCell* In() { return in_.data() + MatrixMargin; }
    OutMatrixCell* Out() { return out_.data() + MatrixMargin; }

private:
    std::vector<InMatrixCell> in_;
    std::vector<OutMatrixCell> out_;
};

class NoRowSteps final : public RowSteps {
public:
    void PrepareRows(int, int, bool) override { }
    void FinishRows(int, int) override { }
};

// Bands the helper thread may prepare ahead of the one being decided: enough
// to keep it busy, few enough that the rows are still in the cache when the
// diffusion reaches them.
constexpr int LeadBands = 4;
// Pictures of fewer bands than this are prepared on the diffusion's thread: a
// thread would cost more than it gains.
constexpr int HelperFromBands = 3;

// Waits, without sleeping, until done() holds; gives way to other threads
// between looks, as the thread it waits for may share its processor.
template <class Done>
void WaitUntil(Done done)
{
    for (int spins = 0; !done(); ++spins)
        if (spins >= 64) std::this_thread::yield();
}

// Rows prepared ahead of the diffusion by a helper thread, band by band, at
// most LeadBands bands ahead of it. When the diffusion needs a band that
// nobody has taken yet, its own thread prepares it rather than wait, so the
// two threads share the preparing whenever it is the slower part. Each band
// is taken once (a shared count hands them out in order), written wholly by
// the thread that took it, then marked ready (release); the diffusion reads
// its rows only after it sees the mark (acquire).
class RowsPreparedAhead {
public:
    RowsPreparedAhead(RowSteps& steps, int height)
        : steps_(steps)
        , height_(height)
        , bands_((height + BandRows - 1) / BandRows)
        , ready_(std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(bands_)))
        , helper_([this] { HelpAhead(); })
    {
    }
    ~RowsPreparedAhead()
    {
        stop_.store(true, std::memory_order_relaxed);
        decidedBands_.store(bands_, std::memory_order_relaxed);
        decidedBands_.notify_one();
        helper_.join();
    }
    RowsPreparedAhead(const RowsPreparedAhead&) = delete;
    RowsPreparedAhead& operator=(const RowsPreparedAhead&) = delete;

    void WaitForRows(int end)
    {
        const int band = (end - 1) / BandRows;
        while (!Ready(band)) {
            // Bands are taken in order: while the one needed is not taken,
            // the next one to take comes before it or is it.
            if (next_.load(std::memory_order_relaxed) > band)
                WaitUntil([&] { return Ready(band); });
            else
                PrepareNextBand(true);
        }
    }
    void RowsDecided(int end)
    {
        decidedBands_.store(end / BandRows, std::memory_order_relaxed);
        decidedBands_.notify_one(); // no system call unless the helper sleeps
    }

private:
    bool Ready(int band) const { return ready_[static_cast<std::size_t>(band)].load(std::memory_order_acquire); }

    // Prepares the next band nobody has taken; false when there is none.
    bool PrepareNextBand(bool onCommandsThread)
    {
        const int band = next_.fetch_add(1, std::memory_order_relaxed);
        if (band >= bands_) return false;
        const int first = band * BandRows;
        steps_.PrepareRows(first, std::min(first + BandRows, height_), onCommandsThread);
        ready_[static_cast<std::size_t>(band)].store(true, std::memory_order_release);
        return true;
    }

    void HelpAhead()
    {
        do {
            // Far enough ahead: sleep until the diffusion decides a band, so
            // that the waiting costs the processor nothing.
            for (int decided = decidedBands_.load(std::memory_order_relaxed);
                 next_.load(std::memory_order_relaxed) - decided >= LeadBands;
                 decided = decidedBands_.load(std::memory_order_relaxed))
                decidedBands_.wait(decided, std::memory_order_relaxed);
            if (stop_.load(std::memory_order_relaxed)) return;
        } while (PrepareNextBand(false));
    }

    RowSteps& steps_;
    int height_;
    int bands_;
    std::unique_ptr<std::atomic<bool>[]> ready_;
    std::atomic<int> next_{0};         // the next band to take
    std::atomic<int> decidedBands_{0}; // only paces the helper (and wakes it)
    std::atomic<bool> stop_{false};
    std::thread helper_; // last: starts once the rest exists
};

// Rows prepared on the diffusion's own thread, just in time.
class RowsPreparedHere {
public:
    RowsPreparedHere(RowSteps& steps, int height)
        : steps_(steps)
        , height_(height)
    {
    }
    void WaitForRows(int end)
    {
        for (; prepared_ < end; prepared_ = std::min(prepared_ + BandRows, height_))
            steps_.PrepareRows(prepared_, std::min(prepared_ + BandRows, height_), true);
    }
    void RowsDecided(int) { }

private:
    RowSteps& steps_;
    int height_;
    int prepared_ = 0;
};

template <class PreparedRows>
int DecideAllBands(int width, int height, RowSteps& steps, PreparedRows& rows)
{
    SpareRows spare(width);
    for (int top = 0; top < height; top += BandRows) {
        const int end = std::min(top + BandRows, height);
        rows.WaitForRows(end);
        InMatrixCell* in[BandRows];
        OutMatrixCell* out[BandRows];
        for (int k = 0; k < BandRows; ++k) {
            in[k] = top + k < height ? InMatrix.Row(top + k) : spare.In();
            out[k] = top + k < height ? OutMatrix.Row(top + k) : spare.Out();
        }
        DecideBand(in, out, width);
        if (end < height) {
            rows.WaitForRows(std::min(end + BandRows, height));
            GiveLowerShares(InMatrix.Row(end - 1), InMatrix.Row(end), width);
        }
        steps.FinishRows(top, end);
        rows.RowsDecided(end);
    }
    return ErrorOf(InMatrix.At(width - 1, height - 1));
}

} // namespace

int DiffuseInBands(int width, int height, RowSteps& steps, PrepareRowsOn where)
{
    if (width <= 0 || height <= 0) return 0;
    if (where == PrepareRowsOn::HelperThread && height >= HelperFromBands * BandRows) {
        std::optional<RowsPreparedAhead> ahead;
        try {
            ahead.emplace(steps, height);
        } catch (const std::system_error&) {
            // No thread to be had: the rows are prepared here instead.
        }
        if (ahead) return DecideAllBands(width, height, steps, *ahead);
    }
    RowsPreparedHere here(steps, height);
    return DecideAllBands(width, height, steps, here);
}

void DiffuseOverMatrices(int width, int height)
{
    NoRowSteps none;
    if (width > 0 && height > 0) QuantError = DiffuseInBands(width, height, none, PrepareRowsOn::ThisThread);
}

namespace {

using AlignedSixteenDecisions = OutMatrixCell __attribute__((vector_size(16)));
typedef AlignedSixteenDecisions SixteenDecisions
    __attribute__((aligned(1))); // as a typedef, so that clang honours aligned(1)

// Each decision into the three bytes of its pixel, sixteen pixels at a time.
ALSO_BUILT_FOR_AVX2 void OutputRow(const OutMatrixCell* decisions, std::uint8_t* row, int width)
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

} // namespace

void OutputRows(TBitmap& bitmap, int firstRow, int endRow)
{
    const int width = bitmap.Width();
    for (int y = firstRow; y < endRow; ++y) {
        CurrentRow = bitmap.ScanLine(y);
        OutputRow(OutMatrix.Row(y), CurrentRow, width);
    }
}
