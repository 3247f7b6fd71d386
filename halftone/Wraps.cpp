/*
 * Runs the pixel-colour diffusion over a source picture only to observe it: which pixels carry
 * wrap marks and, on request, the packed colours at the start of each band. RunPixelColorPass
 * sizes the outputs, then DiffuseInBands drives ObservedRows, whose callbacks load cells into the
 * ring, take a checkpoint when a band starts and copy the marks out when it is finished. The
 * outputs must have their size before the diffusion starts, because finished rows are written by
 * index.
 */
#include "Wraps.h"

#include "BandDiffusion.h"
#include "GreyRow.h"
#include "GreyRule.h"
#include "PixelColorCells.h"
#include "SourceRows.h"

#include "platform/graphics/foundation/CheckedSize.h"

#include <algorithm>

namespace {

static_assert(PixelColorCheckpoints::Spacing == BandRows, "a checkpoint is the first row of each band");

// Feeds the pixel-colour diffusion the source's rows, band by band, and takes
// what the observation keeps: the marks, and the packed colours of each
// band's first row as the diffusion comes to it.
class ObservedRows final : public RowSteps {
public:
    ObservedRows(const SourceRows& rows, BandRing& ring, WrapObservation* observation,
                 PixelColorCheckpoints* checkpoints)
        : rows_(rows)
        , ring_(ring)
        , observation_(observation)
        , checkpoints_(checkpoints)
    {
    }
    void PrepareRows(int first, int end, bool onCommandsThread) override
    {
        // Each thread keeps to its own scratch row, so a row converted ahead on the helper thread
        // cannot overwrite one that BandStarts is reading as reader 0.
        const int reader = onCommandsThread ? 0 : 1;
        for (int y = first; y < end; ++y) WritePixelColorCells(rows_.Row(y, reader), ring_.In(y), rows_.Width());
    }
    void BandStarts(int first) override
    {
        if (!checkpoints_) return;
        const int width = rows_.Width();
        const std::uint8_t* const pixels = rows_.Row(first, 0);
        const InMatrixCell* const cells = ring_.In(first);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* const pixel = pixels + 3 * static_cast<std::size_t>(x);
            // A cell caps green and blue, so the pixel's grey is worked out again to restore them.
            // Grey 100 starts as cell 1124; after a share of -5 the cell is 1119 and the colour
            // 6579300 - 5 = 6579295.
            const int grey = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
            checkpoints_->rows.push_back(PixelColorOfCell(cells[x], grey));
        }
    }
    void FinishRows(int first, int end) override
    {
        if (!observation_) return;
        const auto width = static_cast<std::size_t>(rows_.Width());
        for (int y = first; y < end; ++y) {
            const OutMatrixCell* const marks = ring_.Out(y);
            WrapMarks* const into = observation_->marks.data() + static_cast<std::size_t>(y) * width;
            std::int64_t carried = 0, borrowed = 0, negative = 0;
            for (std::size_t x = 0; x < width; ++x) {
                // One pixel can hold several marks and then counts once under each: 5 adds to
                // carried and negative, not to borrowed.
                const WrapMarks m = marks[x];
                into[x] = m;
                carried += m & 1;
                borrowed += (m >> 1) & 1;
                negative += (m >> 2) & 1;
            }
            observation_->pixelsCarried += carried;
            observation_->pixelsBorrowed += borrowed;
            observation_->pixelsNegative += negative;
        }
    }

private:
    const SourceRows& rows_;
    BandRing& ring_;
    WrapObservation* observation_;
    PixelColorCheckpoints* checkpoints_;
};

static_assert(static_cast<int>(WrapKind::Carried) == 1 && static_cast<int>(WrapKind::Borrowed) == 2 &&
                  static_cast<int>(WrapKind::Negative) == 4,
              "FinishRows counts the marks' bits in this order");

// Shares aimed inside a width x height picture: right ones from all but the
// last column, lower ones from all but the last row, lower-left ones from
// all but the first column, lower-right ones from all but the last.
std::int64_t SharesInside(std::int64_t width, std::int64_t height)
{
    // For 3 x 2 this gives 4 + 3 + 4 = 11. Both sides must be at least 1, which RunPixelColorPass
    // ensures by returning early.
    return height * (width - 1) + width * (height - 1) + 2 * (width - 1) * (height - 1);
}

} // namespace

void CountMarkedPixels(WrapObservation& observation)
{
    // Recounts from the marks alone and replaces the totals, whereas FinishRows adds to them row
    // by row.
    const auto count = [&](WrapKind kind) -> std::int64_t {
        return std::count_if(observation.marks.begin(), observation.marks.end(),
                             [kind](WrapMarks m) { return HasMark(m, kind); });
    };
    observation.pixelsCarried = count(WrapKind::Carried);
    observation.pixelsBorrowed = count(WrapKind::Borrowed);
    observation.pixelsNegative = count(WrapKind::Negative);
}

MemoryNeed WrapObservationNeed(std::int64_t width, std::int64_t height)
{
    return MemoryNeed().AddPerPixel(width, height, WrapObservationBytesPerPixel).Add(PixelColorPassNeed(width, height));
}

MemoryNeed PixelColorPassNeed(std::int64_t width, std::int64_t height)
{
    // Covers the pass's working rows only; WrapObservationNeed adds the per-pixel part.
    return BandRing::Need(width).Add(BandDiffusionNeed(width, height)).Add(SourceRows::Need(width));
}

// Either pointer may be null. Shares go only right and down, so stopping after fewer rows than the
// source has leaves the decisions above unchanged.
void RunPixelColorPass(const TBitmap& source, int rows, WrapObservation* observation,
                       PixelColorCheckpoints* checkpoints)
{
    const int width = source.Width();
    if (checkpoints) {
        *checkpoints = PixelColorCheckpoints{width, {}};
        // Rounded up, since a last, shorter band has a checkpoint too: at a spacing of 4, 10 rows
        // would give 3.
        checkpoints->rows.reserve(
            RequireSize((rows + PixelColorCheckpoints::Spacing - 1) / PixelColorCheckpoints::Spacing, width));
    }
    if (observation) {
        *observation = WrapObservation{};
        observation->width = width;
        observation->height = rows;
        observation->marks.resize(RequireSize(width, rows, sizeof(WrapMarks)));
    }
    if (width <= 0 || rows <= 0) return;
    const SourceRows sourceRows(source);
    BandRing ring(width);
    ObservedRows steps(sourceRows, ring, observation, checkpoints);
    if (!observation) {
        DiffuseInBands(DiffusionRule::PixelColor, width, rows, ring, steps);
        return;
    }
    DiffuseInBands(DiffusionRule::PixelColor, width, rows, ring, steps, PrepareRowsOn::HelperThread,
                   &observation->counts);
    // Set after the diffusion, so this figure stands whatever the pass left there.
    observation->counts.shares = SharesInside(width, rows);
}

WrapObservation ObserveWraps(const TBitmap& source, PixelColorCheckpoints* checkpoints)
{
    WrapObservation observation;
    // Reset before the empty test, so an empty source leaves no rows from an earlier run.
    if (checkpoints) *checkpoints = PixelColorCheckpoints{source.Width(), {}};
    if (source.Empty()) return observation;
    RunPixelColorPass(source, source.Height(), &observation, checkpoints);
    return observation;
}
