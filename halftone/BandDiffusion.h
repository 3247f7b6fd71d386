// Floyd-Steinberg diffusion a band of rows at a time, for both commands'
// rules: the matrix command's cells, and the pixel-colour command's packed
// colours on 16-bit cells (PixelColorCells.h). Every cell takes the same
// shares in the same order as in raster order, so the decisions, the cells
// and the last error are the plain pass's, bit for bit.
//
// The rows live wherever BandCells says: the matrix command's program-wide
// matrices, or a ring of a few bands (BandRing) for a pass that needs only
// the decisions. RowSteps fills each band's cells before it is decided and
// takes its decisions afterwards.
#pragma once

#include "Matrices.h"
#include "Wraps.h"

#include "platform/graphics/foundation/LargeBlocks.h"

#include <cstdint>
#include <memory>

enum class DiffusionRule {
    Matrix,     // InMatrix cells: shares truncated toward zero, decided on the signed value
    PixelColor, // PixelColorCells.h: decided on the red byte
};

// Rows decided together; a RowSteps call covers one such band at most.
inline constexpr int BandRows = 32;
// Bands a helper thread prepares ahead of the one being decided, at most.
inline constexpr int LeadBands = 4;

// What runs beside the diffusion, a band of rows at a time.
class RowSteps {
public:
    virtual ~RowSteps() = default;
    // Rows [first, end) are about to take their first shares: their cells
    // must hold their starting values now (and their marks rows zeros, when
    // the pass observes wraps). Called once for each band, mostly in order,
    // on the diffusion's thread (the command's own) or on a helper thread
    // ahead of it, two bands at once at times. A helper may only read what
    // the command's thread may write at the same time: the working bitmap's
    // rows through ConstScanLine, never ScanLine or CurrentRow.
    virtual void PrepareRows(int first, int end, bool onCommandsThread) = 0;
    // Row first has taken the shares of the row above it and is about to be
    // decided: its cells hold what the diffusion finds when it comes to it.
    // On the diffusion's thread.
    virtual void BandStarts(int /*first*/) { }
    // Rows [first, end) are decided: their cells and decisions (or marks)
    // are final. Called in order, on the diffusion's thread.
    virtual void FinishRows(int first, int end) = 0;
};

// Where the rows of the picture are, each with MatrixMargin cells on either
// side that belong to no pixel. In(y) and Out(y) point at column 0.
class BandCells {
public:
    virtual ~BandCells() = default;
    virtual InMatrixCell* In(int y) = 0;
    // The decisions (255 white, 0 black); with wraps observed, each pixel's
    // WrapMarks instead.
    virtual OutMatrixCell* Out(int y) = 0;
};

// Rows of LeadBands bands, used in turn: what a pass needs that keeps only
// its decisions. Row y lives in slot y mod (LeadBands x BandRows), which no
// band prepared ahead can reach before the band that used it is finished.
class BandRing final : public BandCells {
public:
    explicit BandRing(int width);
    InMatrixCell* In(int y) override { return in_ + Slot(y) * rowCells_ + MatrixMargin; }
    OutMatrixCell* Out(int y) override { return out_ + Slot(y) * rowCells_ + MatrixMargin; }

    // What a ring for width-pixel rows allocates.
    static MemoryNeed Need(std::int64_t width);

private:
    static constexpr int Rows = LeadBands * BandRows;
    static std::size_t Slot(int y) noexcept { return static_cast<std::size_t>(y % Rows); }

    std::size_t rowCells_;
    PixelStorage block_; // both kinds of rows
    InMatrixCell* in_;
    OutMatrixCell* out_;
};

// Where the rows are prepared.
enum class PrepareRowsOn {
    ThisThread,
    HelperThread, // ahead of the diffusion, when the picture is large enough to gain
};

// Decides every pixel of the width x height picture in raster order by rule,
// spreading each error over the cells by the four shares; shares aimed
// outside the picture are lost. Gives the last pixel's error. With wraps
// (PixelColor only), every share a pixel inside the picture receives is
// classified (Wraps.h): Out then holds each pixel's marks, and wraps the
// counts of carried, borrowed and negative shares (its shares are left as
// they were). Every cell takes the same values in the same order whichever
// thread prepares the rows.
int DiffuseInBands(DiffusionRule rule, int width, int height, BandCells& cells, RowSteps& steps,
                   PrepareRowsOn where = PrepareRowsOn::HelperThread, WrapCounts* wraps = nullptr);

// What DiffuseInBands allocates for a width x height picture besides the
// cells: rows for a band's lanes below the picture, and the helper thread
// that prepares rows ahead (its stack, as the system reserves it).
MemoryNeed BandDiffusionNeed(std::int64_t width, std::int64_t height);

// The error of a pixel decided on cell value `decided`, by rule.
int ErrorOfDecided(DiffusionRule rule, int decided) noexcept;
