#include "BandDiffusion.h"

#include "Diffusion.h"
#include "PixelColorCells.h"

#include "platform/graphics/foundation/Cancellation.h"
#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/HelperThread.h"
#include "platform/graphics/foundation/VectorBuilds.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <bit>
#include <limits>
#include <optional>
#include <system_error>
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
// four shares pixel by pixel in raster order (the plain versions are the
// tests' reference models: tests/halftone/MatrixReference.h, and
// DiffuseOnPixelColors for the pixel-colour rule).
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

// What the lanes assume of the neighbour table (Diffusion.h): a cell
// receives the lower-right share of the pixel up-left, the share below of
// the pixel above, the lower-left share of the pixel up-right, then the
// right share of the pixel to its left (DecideStep gathers them so); and
// the row above must have decided one column further right than the cell's.
constexpr bool GathersInReceivingOrder()
{
    constexpr ShareDirection gathered[] = {ShareDirection::LowerRight, ShareDirection::Below, ShareDirection::LowerLeft,
                                           ShareDirection::Right};
    for (std::size_t i = 0; i < ReceivingOrder().size(); ++i)
        if (ReceivingOrder()[i] != gathered[i]) return false;
    return true;
}
static_assert(GathersInReceivingOrder(), "DecideStep gathers a cell's shares in this order, from these neighbours");
// A matrix cell's 16 x value + k x error, and every value and weighted
// error on the way, stay inside the 16-bit lanes.
static_assert(HighestValue * WeightDenominator + MaxShare <= std::numeric_limits<InMatrixCell>::max() &&
                  LowestValue * WeightDenominator - MaxShare >= std::numeric_limits<InMatrixCell>::min(),
              "the matrix rule's scaled sum fits the lanes");

constexpr int ChainRows = 16; // rows in one vector
constexpr int Chains = 2;
static_assert(Chains * ChainRows == BandRows);
constexpr int RowLag = 2; // columns each row lags behind the one above
static_assert(RowLag == 1 + -NeighbourOf(ShareDirection::LowerLeft).dx &&
                  NeighbourOf(ShareDirection::LowerLeft).dy == 1,
              "a row decides column x once the row above has decided x + 1, whose lower-left share x takes");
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
static_assert(std::is_same_v<InMatrixCell, PixelColorCell>, "both rules run on the same cells");

// Lane arithmetic that wraps, as the processor's does. The cells of the
// picture keep every sum far inside 16 bits (Matrices.h, PixelColorCells.h),
// so for them wrapping never happens; but at a band's edges the lanes outside
// the picture compute on margin cells with stale values, and although their
// results are never used, their arithmetic must stay defined.
using UnsignedLanes = std::make_unsigned_t<InMatrixCell> __attribute__((vector_size(sizeof(Lanes))));
// (The compilers' own bit cast: the web build's C++ library has no std::bit_cast.)

[[gnu::always_inline]] inline UnsignedLanes Bits(const Lanes& lanes)
{
    return __builtin_bit_cast(UnsignedLanes, lanes);
}

[[gnu::always_inline]] inline Lanes Signed(const UnsignedLanes& lanes)
{
    return __builtin_bit_cast(Lanes, lanes);
}

[[gnu::always_inline]] inline Lanes Plus(const Lanes& a, const Lanes& b)
{
    return Signed(Bits(a) + Bits(b));
}

[[gnu::always_inline]] inline Lanes Minus(const Lanes& a, const Lanes& b)
{
    return Signed(Bits(a) - Bits(b));
}

[[gnu::always_inline]] inline Lanes Times(const Lanes& lanes, int factor)
{
    return Signed(Bits(lanes) * static_cast<std::make_unsigned_t<InMatrixCell>>(factor));
}

// The matrix command's cells: the value after a share of error with weight k
// sixteenths is the truncation toward zero of (16 x value + k x error) / 16;
// a value above 128 is white, and its error is value - 255.
struct MatrixLanes {
    [[gnu::always_inline]] static Lanes Share(const Lanes& value, const Lanes& weightedError)
    {
        const Lanes scaled = Signed((Bits(value) << WeightShift) + Bits(weightedError));
        return Signed(Bits(scaled) + Bits((scaled >> 15) & (WeightDenominator - 1))) >> WeightShift;
    }
    [[gnu::always_inline]] static Lanes Decided(const Lanes& value) { return value; }
};

// The pixel-colour command's cells (PixelColorCells.h): a share adds
// floor(k x error / 16) and a sum below 0 is stored as 0; the decision reads
// the red byte.
struct PixelColorLanes {
    [[gnu::always_inline]] static Lanes Share(const Lanes& value, const Lanes& weightedError)
    {
        const Lanes sum = Plus(value, weightedError >> WeightShift);
        return sum & (sum > 0);
    }
    [[gnu::always_inline]] static Lanes Decided(const Lanes& value) { return value & RedMask; }
};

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

// The wraps of one chain's lanes while a block is decided: each lane's count
// of carried, borrowed and negative shares, as 0 minus the count (a
// comparison's lanes are all ones, -1, where it holds). A block adds at most
// 4 x BlockSteps to a lane.
struct WrapLanes {
    Lanes carried{}, borrowed{}, negative{};
};

// The kinds (Wraps.h) of a share of weightedError (k x error) given to cells
// holding value, before it is stored: a sum that truncates below 0 is
// negative; one whose red byte goes past 255 carried, below 0 borrowed,
// unless it gives a negative colour or 0 (Wraps.h compares the colours'
// green-and-blue, which the cells count exactly near 0).
struct ShareKinds {
    Lanes carried, borrowed, negative;
};

[[gnu::always_inline]] inline ShareKinds KindsOfShare(const Lanes& value, const Lanes& weightedError)
{
    const Lanes floored = Plus(value, weightedError >> WeightShift);
    const Lanes truncated = Plus(value, Plus(weightedError, Lanes{} + (WeightDenominator - 1)) >> WeightShift);
    const Lanes upperBefore = value >> RedBits;
    const Lanes upperAfter = floored >> RedBits;
    return {upperAfter > upperBefore, (upperAfter < upperBefore) & (floored >= 0), truncated < 0};
}

[[gnu::always_inline]] inline Lanes MarksOf(const ShareKinds& kinds)
{
    return (kinds.carried & static_cast<InMatrixCell>(WrapKind::Carried)) |
        (kinds.borrowed & static_cast<InMatrixCell>(WrapKind::Borrowed)) |
        (kinds.negative & static_cast<InMatrixCell>(WrapKind::Negative));
}

// Decides one step of a chain: lane k at column step - lag[k], its cell value
// in `cells`, which it leaves holding the value it was decided on. valid
// marks the lanes whose pixel lies inside the picture. Gives the error; with
// wraps observed, marks receives each lane's marks and wraps their counts.
template <class Rule, bool AtEdge, bool Observe>
[[gnu::always_inline]] inline Lanes DecideStep(Lanes& cells, BandErrors& e, const Lanes& valid, Lanes* marks,
                                               WrapLanes* wraps)
{
    // In the order the cell receives them (ReceivingOrder, checked above).
    const Lanes shares[] = {
        Times(e.upLeft, WeightOf(ShareDirection::LowerRight).sixteenths),
        Times(e.up, WeightOf(ShareDirection::Below).sixteenths),
        Times(e.upRight, WeightOf(ShareDirection::LowerLeft).sixteenths),
        Times(e.left, WeightOf(ShareDirection::Right).sixteenths),
    };
    Lanes value = cells;
    Lanes received{}, carried{}, borrowed{}, negative{};
    for (const Lanes& share : shares) {
        if constexpr (Observe) {
            const ShareKinds kinds = KindsOfShare(value, share);
            received |= MarksOf(kinds);
            carried = Plus(carried, kinds.carried);
            borrowed = Plus(borrowed, kinds.borrowed);
            negative = Plus(negative, kinds.negative);
        }
        value = Rule::Share(value, share);
    }
    const Lanes decided = Rule::Decided(value);
    const Lanes white = decided > static_cast<InMatrixCell>(WhiteThreshold); // all ones when white
    Lanes error = Minus(decided, white & static_cast<InMatrixCell>(WhiteLevel));
    if constexpr (AtEdge) error &= valid;
    if constexpr (Observe) {
        const Lanes inside = AtEdge ? valid : ~Lanes{};
        *marks = received & inside;
        wraps->carried = Plus(wraps->carried, carried & inside);
        wraps->borrowed = Plus(wraps->borrowed, borrowed & inside);
        wraps->negative = Plus(wraps->negative, negative & inside);
    }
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

// A band's lanes and where it lies.
struct BandShape {
    Lanes lag[Chains];       // the columns each lane lags the band's first row
    Lanes rowInside[Chains]; // all ones for the lanes whose row lies inside the picture
    int width;
};

// Decides the steps [first, first + BlockSteps) of both chains, whose cells
// are in cells[chain][step]; with wraps observed, their marks go to
// marks[chain][step].
template <class Rule, bool AtEdge, bool Observe>
[[gnu::always_inline]] inline void DecideBlock(Lanes (&cells)[Chains][BlockSteps], BandErrors (&errors)[Chains],
                                               const BandShape& band, int first, Lanes (&marks)[Chains][BlockSteps],
                                               WrapLanes (&wraps)[Chains])
{
    for (int s = 0; s < BlockSteps; ++s) {
        Lanes error[Chains];
        for (int c = 0; c < Chains; ++c) {
            const Lanes valid =
                AtEdge ? InsidePicture(band.lag[c], first + s, band.width) & band.rowInside[c] : Lanes{};
            error[c] = DecideStep<Rule, AtEdge, Observe>(cells[c][s], errors[c], valid, &marks[c][s], &wraps[c]);
        }
        errors[0].upRight = FromLaneAbove(Lanes{}, error[0]);
        for (int c = 1; c < Chains; ++c) errors[c].upRight = FromLaneAbove(error[c - 1], error[c]);
    }
}

[[gnu::always_inline]] inline std::int64_t LaneSum(const Lanes& lanes)
{
    std::int64_t sum = 0;
    for (int k = 0; k < ChainRows; ++k) sum += lanes[k];
    return sum;
}

// The rows of one band: in[k] and out[k] for its row k, margins included;
// rows is how many of them lie inside the picture.
struct BandRowsAt {
    InMatrixCell* in[BandRows];
    OutMatrixCell* out[BandRows];
    int rows;
};

// Decides the band. Out takes the decisions (255 white, 0 black) or, with
// wraps observed, the marks: its first row's are added to those it holds
// (the shares from the row above the band), the others' replace them.
template <class Rule, bool Observe>
[[gnu::always_inline]] inline void DecideBandWith(const BandRowsAt& rows, int width, WrapCounts* counts)
{
    BandShape band{};
    band.width = width;
    for (int c = 0; c < Chains; ++c)
        for (int k = 0; k < ChainRows; ++k) {
            band.lag[c][k] = static_cast<InMatrixCell>(RowLag * (c * ChainRows + k));
            band.rowInside[c][k] = c * ChainRows + k < rows.rows ? -1 : 0;
        }
    // With wraps observed, the lanes of rows below the picture must not
    // count: the edge steps' masks take care of them.
    const bool partial = Observe && rows.rows < BandRows;
    BandErrors errors[Chains];
    WrapLanes wraps[Chains];
    for (int first = 0; first < width + BandSkew; first += BlockSteps) {
        Lanes cells[Chains][BlockSteps];
        Lanes marks[Chains][BlockSteps];
        for (int c = 0; c < Chains; ++c) {
            for (int k = 0; k < ChainRows; ++k) {
                const int row = c * ChainRows + k;
                cells[c][k] = *reinterpret_cast<const UnalignedLanes*>(rows.in[row] + first - RowLag * row);
            }
            Transpose(cells[c]);
        }
        if (!partial && first >= BandSkew && first + BlockSteps <= width)
            DecideBlock<Rule, false, Observe>(cells, errors, band, first, marks, wraps);
        else
            DecideBlock<Rule, true, Observe>(cells, errors, band, first, marks, wraps);
        for (int c = 0; c < Chains; ++c) {
            Transpose(cells[c]);
            if constexpr (Observe) Transpose(marks[c]);
            for (int k = 0; k < ChainRows; ++k) {
                const int row = c * ChainRows + k;
                const std::ptrdiff_t at = first - RowLag * row;
                *reinterpret_cast<UnalignedLanes*>(rows.in[row] + at) = cells[c][k];
                UnalignedDecisionLanes* const out = reinterpret_cast<UnalignedDecisionLanes*>(rows.out[row] + at);
                if constexpr (Observe) {
                    const DecisionLanes marked = __builtin_convertvector(marks[c][k], DecisionLanes);
                    *out = row == 0 ? *out | marked : marked;
                } else {
                    *out = __builtin_convertvector(
                        Rule::Decided(cells[c][k]) > static_cast<InMatrixCell>(WhiteThreshold), DecisionLanes);
                }
            }
        }
        if constexpr (Observe) {
            for (int c = 0; c < Chains; ++c) {
                counts->carried -= LaneSum(wraps[c].carried);
                counts->borrowed -= LaneSum(wraps[c].borrowed);
                counts->negative -= LaneSum(wraps[c].negative);
                wraps[c] = WrapLanes{};
            }
        }
    }
}

ALSO_BUILT_FOR_AVX2 void DecideMatrixBand(const BandRowsAt& rows, int width)
{
    DecideBandWith<MatrixLanes, false>(rows, width, nullptr);
}

ALSO_BUILT_FOR_AVX2 void DecidePixelColorBand(const BandRowsAt& rows, int width)
{
    DecideBandWith<PixelColorLanes, false>(rows, width, nullptr);
}

ALSO_BUILT_FOR_AVX2 void DecidePixelColorBandObserved(const BandRowsAt& rows, int width, WrapCounts& counts)
{
    DecideBandWith<PixelColorLanes, true>(rows, width, &counts);
}

// The cell after a share, by rule, one cell at a time.
int ShareOf(DiffusionRule rule, int cell, DiffusionWeight weight, int error) noexcept
{
    return rule == DiffusionRule::Matrix ? ShareRule(cell, weight, error) : PixelColorShare(cell, weight, error);
}

// The kind of one share on a pixel-colour cell (as KindsOfShare).
WrapKind KindOfPixelColorShare(int cell, DiffusionWeight weight, int error) noexcept
{
    const int weighted = weight.sixteenths * error;
    if ((WeightDenominator * cell + weighted) / WeightDenominator < 0) return WrapKind::Negative;
    const int floored = cell + (weighted >> WeightShift);
    if ((floored >> RedBits) > (cell >> RedBits)) return WrapKind::Carried;
    if (floored >= 0 && (floored >> RedBits) < (cell >> RedBits)) return WrapKind::Borrowed;
    return WrapKind::None;
}

// A share the row below takes from the decided row above: from the pixel
// dx columns from the receiving cell.
struct LowerShareSource {
    int dx;
    DiffusionWeight weight;
};

// The table's shares to the row below, in the order the receiving cell
// takes them (ReceivingOrder).
constexpr std::array<LowerShareSource, 3> LowerShareSources()
{
    std::array<LowerShareSource, 3> sources{};
    std::size_t k = 0;
    for (const ShareDirection direction : ReceivingOrder()) {
        const DiffusionNeighbour& n = NeighbourOf(direction);
        if (n.dy == 1) sources[k++] = {-n.dx, n.weight};
    }
    return sources;
}

// Gives each cell of the row below the three shares from the decided row
// above it, in the order the pixels above give them. With wraps, `marks`
// takes the marks of the shares each cell received, and wraps their counts.
void GiveLowerShares(DiffusionRule rule, const InMatrixCell* above, InMatrixCell* below, int width,
                     OutMatrixCell* marks, WrapCounts* wraps)
{
    // In the order the pixels above give them: up-left's lower-right share
    // first, then the one above's, then up-right's lower-left share.
    constexpr std::array<LowerShareSource, 3> sources = LowerShareSources();
    for (int x = 0; x < width; ++x) {
        int cell = below[x];
        WrapMarks received = 0;
        for (const LowerShareSource& source : sources) {
            const int from = x + source.dx;
            if (from < 0 || from >= width) continue;
            const int error = ErrorOfDecided(rule, above[from]);
            if (wraps) {
                const WrapKind kind = KindOfPixelColorShare(cell, source.weight, error);
                received |= static_cast<WrapMarks>(kind);
                wraps->carried += kind == WrapKind::Carried;
                wraps->borrowed += kind == WrapKind::Borrowed;
                wraps->negative += kind == WrapKind::Negative;
            }
            cell = ShareOf(rule, cell, source.weight, error);
        }
        below[x] = static_cast<InMatrixCell>(cell);
        if (wraps) marks[x] = received;
    }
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

// Pictures of fewer bands than this are prepared on the diffusion's thread: a
// thread would cost more than it gains.
constexpr int HelperFromBands = 3;

bool HelperGains(int height)
{
    return height >= HelperFromBands * BandRows;
}

// Rows prepared ahead of the diffusion by a helper thread, band by band, at
// most LeadBands bands ahead of it. When the diffusion needs a band that
// nobody has taken yet, its own thread prepares it rather than wait, so the
// two threads share the preparing whenever it is the slower part. Each band
// is taken once (a shared count hands them out in order), written wholly by
// the thread that took it, then marked ready (release); the diffusion reads
// its rows only after it sees the mark (acquire), sleeping until then when
// the helper has the band. The helper takes a band only once the diffusion
// has finished the band LeadBands before it (acquire of what RowsDecided
// releases), so that rows kept in a ring are free again. The helper
// allocates nothing (HelperThread.h).
class RowsPreparedAhead {
public:
    RowsPreparedAhead(RowSteps& steps, int height)
        : steps_(steps)
        , height_(height)
        , bands_((height + BandRows - 1) / BandRows)
        , ready_(std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(bands_)))
    {
        helper_.emplace(&RowsPreparedAhead::Help, this);
    }
    ~RowsPreparedAhead()
    {
        stop_.store(true, std::memory_order_relaxed);
        decidedBands_.store(bands_, std::memory_order_release);
        decidedBands_.notify_one();
        helper_.reset(); // waits for it
    }
    RowsPreparedAhead(const RowsPreparedAhead&) = delete;
    RowsPreparedAhead& operator=(const RowsPreparedAhead&) = delete;

    void WaitForRows(int end)
    {
        const int band = (end - 1) / BandRows;
        while (!Ready(band)) {
            // Bands are taken in order: while the one needed is not taken,
            // the next one to take comes before it or is it. Once the helper
            // has it, a band further on is prepared here rather than waiting
            // idle, as long as its rows are free.
            if (PrepareNextBandBefore(std::min(band + 1, DecidedBands() + LeadBands), true)) continue;
            if (PrepareNextBandBefore(DecidedBands() + LeadBands, true)) continue;
            ready_[static_cast<std::size_t>(band)].wait(0, std::memory_order_acquire);
        }
    }
    void RowsDecided(int end)
    {
        decidedBands_.store(end / BandRows, std::memory_order_release);
        decidedBands_.notify_one(); // no system call unless the helper sleeps
    }

private:
    bool Ready(int band) const { return ready_[static_cast<std::size_t>(band)].load(std::memory_order_acquire) != 0; }
    int DecidedBands() const { return decidedBands_.load(std::memory_order_acquire); }

    // Prepares the next band nobody has taken, when it comes before band
    // `limit` (so that the rows of a ring it uses are free); false when there
    // is none.
    bool PrepareNextBandBefore(int limit, bool onCommandsThread)
    {
        int band = next_.load(std::memory_order_relaxed);
        do {
            if (band >= std::min(limit, bands_)) return false;
        } while (!next_.compare_exchange_weak(band, band + 1, std::memory_order_relaxed));
        const int first = band * BandRows;
        steps_.PrepareRows(first, std::min(first + BandRows, height_), onCommandsThread);
        std::atomic<int>& ready = ready_[static_cast<std::size_t>(band)];
        ready.store(1, std::memory_order_release);
        ready.notify_one(); // no system call unless the diffusion sleeps
        return true;
    }

    static void Help(void* self) { static_cast<RowsPreparedAhead*>(self)->HelpAhead(); }

    void HelpAhead()
    {
        for (;;) {
            const int decided = DecidedBands();
            if (stop_.load(std::memory_order_relaxed) || next_.load(std::memory_order_relaxed) >= bands_) return;
            // Far enough ahead: sleep until the diffusion decides a band, so
            // that the waiting costs the processor nothing.
            if (!PrepareNextBandBefore(decided + LeadBands, false))
                decidedBands_.wait(decided, std::memory_order_acquire);
        }
    }

    RowSteps& steps_;
    int height_;
    int bands_;
    std::unique_ptr<std::atomic<int>[]> ready_;
    std::atomic<int> next_{0};         // the next band to take
    std::atomic<int> decidedBands_{0}; // paces the helper (and wakes it)
    std::atomic<bool> stop_{false};
    std::optional<HelperThread> helper_; // last: started once the rest exists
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
int DecideAllBands(DiffusionRule rule, int width, int height, BandCells& cells, RowSteps& steps, PreparedRows& prepared,
                   WrapCounts* wraps)
{
    SpareRows spare(width);
    for (int top = 0; top < height; top += BandRows) {
        // A background job's pass stops here once it is cancelled.
        StopIfCancelled();
        const int end = std::min(top + BandRows, height);
        prepared.WaitForRows(end);
        // The first row's marks of shares from above: none above the picture.
        if (wraps && top == 0) std::fill_n(cells.Out(0), width, OutMatrixCell{0});
        steps.BandStarts(top);
        BandRowsAt rows{};
        rows.rows = end - top;
        for (int k = 0; k < BandRows; ++k) {
            rows.in[k] = top + k < height ? cells.In(top + k) : spare.In();
            rows.out[k] = top + k < height ? cells.Out(top + k) : spare.Out();
        }
        if (wraps)
            DecidePixelColorBandObserved(rows, width, *wraps);
        else if (rule == DiffusionRule::Matrix)
            DecideMatrixBand(rows, width);
        else
            DecidePixelColorBand(rows, width);
        if (end < height) {
            prepared.WaitForRows(std::min(end + BandRows, height));
            GiveLowerShares(rule, cells.In(end - 1), cells.In(end), width, wraps ? cells.Out(end) : nullptr, wraps);
        }
        steps.FinishRows(top, end);
        prepared.RowsDecided(end);
    }
    return ErrorOfDecided(rule, cells.In(height - 1)[width - 1]);
}

} // namespace

int ErrorOfDecided(DiffusionRule rule, int decided) noexcept
{
    return rule == DiffusionRule::Matrix ? Threshold(decided).error : DecideOnRed(decided).error;
}

namespace {

// The ring's rows are all written within its first few bands: large pages
// save most of their first-write faults, so a ring of more than a quarter of
// a large page takes whole large pages (one up to 5,300 pixels wide).
std::size_t RingBytes(std::int64_t rowCells, int rows)
{
    const std::size_t bytes = RequireSize(rowCells, rows, sizeof(InMatrixCell) + sizeof(OutMatrixCell));
    return bytes < LargePageBytes / 4 ? bytes : LargePageRounded(std::max(bytes, LargePageBytes));
}

} // namespace

BandRing::BandRing(int width)
    : rowCells_(static_cast<std::size_t>(width) + 2 * MatrixMargin)
{
    const std::size_t inBytes = RequireSize(Rows, static_cast<std::int64_t>(rowCells_), sizeof(InMatrixCell));
    const std::size_t bytes = RingBytes(static_cast<std::int64_t>(rowCells_), Rows);
    block_.reserve(bytes);
    block_.resize(bytes);
    PreferLargePages(block_.data(), bytes);
    in_ = reinterpret_cast<InMatrixCell*>(block_.data());
    out_ = block_.data() + inBytes;
}

MemoryNeed BandRing::Need(std::int64_t width)
{
    return MemoryNeed().Add(RingBytes(width + 2 * MatrixMargin, Rows));
}

MemoryNeed BandDiffusionNeed(std::int64_t width, std::int64_t height)
{
    MemoryNeed need;
    need.AddPerPixel(width + 2 * MatrixMargin, 1, sizeof(InMatrixCell) + sizeof(OutMatrixCell));
    // The helper's stack and its guard page; the ready marks.
    if (height >= HelperFromBands * BandRows)
        need.Add(HelperThread::AddressSpaceBytes).AddPerPixel((height + BandRows - 1) / BandRows, 1, sizeof(int));
    return need;
}

int DiffuseInBands(DiffusionRule rule, int width, int height, BandCells& cells, RowSteps& steps, PrepareRowsOn where,
                   WrapCounts* wraps)
{
    if (width <= 0 || height <= 0) return 0;
    if (wraps && rule != DiffusionRule::PixelColor) wraps = nullptr;
    if (where == PrepareRowsOn::HelperThread && HelperGains(height)) {
        std::optional<RowsPreparedAhead> ahead;
        try {
            ahead.emplace(steps, height);
        } catch (const std::system_error&) {
            // No thread to be had: the rows are prepared here instead.
        }
        if (ahead) return DecideAllBands(rule, width, height, cells, steps, *ahead, wraps);
    }
    RowsPreparedHere here(steps, height);
    return DecideAllBands(rule, width, height, cells, steps, here, wraps);
}
