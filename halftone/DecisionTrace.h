// What each halftone command's decision saw at one pixel, for the window's
// pointer readout and halftone-cli inspect.
//
// A trace keeps, for every 32nd row, the values both diffusions held in that
// row when they came to it (the matrix command's InMatrix cells, the
// pixel-colour command's packed colours). At() replays at most 33 rows from
// the nearest of them, so a lookup costs about 33 x width pixels of work (a
// millisecond or two at 4096 pixels wide), whatever the picture's height.
//
// Memory: DecisionTraceBytesPerPixel for each pixel (the checkpoints), plus
// the source picture, which the trace shares with the caller's bitmap.
// Assigning an empty DecisionTrace releases it all.
#pragma once

#include "Wraps.h"

#include "platform/graphics/picture/Bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

struct MatrixDecisionSeen {
    int value = 0; // grey + every share received: may be below 0 or above 255
    bool white = false;
    int error = 0; // the error it passed on
};

struct PixelColorDecisionSeen {
    TColor color = 0; // the packed colour read, 0xBBGGRR
    int red = 0;      // its red byte, which the decision compares
    bool white = false;
    int error = 0;
    WrapCounts received; // the shares this pixel received and how they wrapped
};

struct DecisionsAtPixel {
    int x = 0, y = 0;
    std::uint8_t red = 0, green = 0, blue = 0; // the source pixel
    int grey = 0;                              // its grey value
    MatrixDecisionSeen matrix;
    PixelColorDecisionSeen pixelColor;
};

// Row checkpoints: an InMatrix cell (2 bytes) and a packed colour (4 bytes)
// for every pixel of every 32nd row.
inline constexpr int DecisionCheckpointSpacing = PixelColorCheckpoints::Spacing;
inline constexpr double DecisionTraceBytesPerPixel = (2.0 + 4.0) / DecisionCheckpointSpacing;

// What a trace of a width x height source allocates: the checkpoints and
// what each diffusion's pass needs while it runs (a few bands of rows).
MemoryNeed DecisionTraceNeed(std::int64_t width, std::int64_t height);

class DecisionTrace {
public:
    DecisionTrace() = default;
    // Runs both diffusions on source (any depth, read as the commands
    // convert it) a band of rows at a time, without touching the commands'
    // program-wide state, so it may run on another thread. The trace shares
    // source's pixels through Assign, which marks source: no other thread may
    // use that very bitmap meanwhile (hand it a copy made where it lives).
    // When wraps is given, the same run fills it as ObserveWraps would.
    // Cost: about both commands once (bench/HalftoneBench).
    explicit DecisionTrace(const TBitmap& source, WrapObservation* wraps = nullptr);

    // A trace of rows 0 .. lastRow of source only, for a look-up in them:
    // its time and memory grow with lastRow, not with the picture's height
    // (nothing below a pixel changes what its decision saw). Height() is
    // then lastRow + 1, and so is the height of wraps, when given.
    static DecisionTrace UpToRow(const TBitmap& source, int lastRow, WrapObservation* wraps = nullptr);

    bool Empty() const noexcept { return width_ == 0 || height_ == 0; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    bool Contains(int x, int y) const noexcept { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // What the decisions saw at (x, y), which must lie inside the picture
    // (Contains). A const call that only reads the trace: several threads
    // may look up at once.
    DecisionsAtPixel At(int x, int y) const;

    // For replays of a few rows (DiffusionSteps.h): the source, at the depth
    // it was loaded with (read its pixels through SourceRows, which gives
    // them as the commands see them), and the values both diffusions held in
    // row y when they came to it, width of each; y a multiple of
    // DecisionCheckpointSpacing inside the picture.
    const TBitmap& Source() const noexcept { return *source_; }
    const std::int16_t* MatrixCheckpoint(int y) const noexcept;
    const TColor* PixelColorCheckpoint(int y) const noexcept;

private:
    void Trace(const TBitmap& source, int rows, WrapObservation* wraps);
    MatrixDecisionSeen MatrixAt(int x, int y) const;
    PixelColorDecisionSeen PixelColorAt(int x, int y) const;

    std::shared_ptr<const TBitmap> source_; // any depth, shared with the caller's
    int width_ = 0, height_ = 0;
    std::vector<std::int16_t> matrixRows_; // like PixelColorCheckpoints::rows
    PixelColorCheckpoints pixelColorRows_;
};
