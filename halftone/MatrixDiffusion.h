// The matrix halftone's own passes: the diffusion over InMatrix and OutMatrix,
// and the output pass that writes the decisions into the bitmap.
#pragma once

#include "Matrices.h"

#include "platform/graphics/picture/Bitmap.h"

#include <cstdint>

// What runs beside the diffusion, a band of rows at a time: the one way the
// passes are extended (the matrix command's grey and output passes).
class RowSteps {
public:
    virtual ~RowSteps() = default;
    // Rows [first, end) are about to take their first shares: their cells
    // must hold their grey values now. Called once for each band, mostly in
    // order, on the diffusion's thread (the command's own) or on a helper
    // thread ahead of it, two bands at once at times. A helper may only read
    // what the command's thread may write at the same time: the working
    // bitmap's rows through ConstScanLine, never ScanLine or CurrentRow.
    virtual void PrepareRows(int first, int end, bool onCommandsThread) = 0;
    // Rows [first, end) are decided: their cells and decisions are final.
    // Called in order, on the diffusion's thread.
    virtual void FinishRows(int first, int end) = 0;
};

// Where the rows are prepared.
enum class PrepareRowsOn {
    ThisThread,
    HelperThread, // ahead of the diffusion, when the picture is large enough to gain
};

// Decides every pixel of the width x height picture in raster order into
// OutMatrix (255 white, 0 black), spreading each error over InMatrix by the
// four shares; shares aimed outside the picture are lost. Rows are decided in
// bands, several at once, so steps tells when each band is needed and when it
// is done. Gives the last pixel's error. The matrices must fit the picture.
// Every cell takes the same values in the same order whichever thread
// prepares the rows.
int DiffuseInBands(int width, int height, RowSteps& steps, PrepareRowsOn where = PrepareRowsOn::HelperThread);

// The same for a picture whose grey values are all in InMatrix already;
// leaves the last pixel's error in QuantError. Only the per-pass benchmark
// uses it: the command itself diffuses while the rows are prepared.
void DiffuseOverMatrices(int width, int height);

// Writes each OutMatrix cell of rows [firstRow, endRow) into all three bytes
// of its pixel in bitmap (24 bits per pixel).
void OutputRows(TBitmap& bitmap, int firstRow, int endRow);
