// The matrix halftone's own passes: the diffusion over InMatrix and OutMatrix,
// and the output pass that writes the decisions into the bitmap.
#pragma once

#include "Matrices.h"

#include "platform/graphics/Bitmap.h"

#include <cstdint>

// Keeps each grey value of the grey pass in InMatrix as well.
struct InMatrixStore {
    InMatrixCell* Row(int y) noexcept { return InMatrix.Row(y); }
};

// What runs beside the diffusion for each row of the picture.
class RowSteps {
public:
    virtual ~RowSteps() = default;
    // Row y is about to take its first share: its cells must hold their grey
    // values now. Called for the rows in order.
    virtual void BeforeRow(int y) = 0;
    // Row y is decided: its cells and decisions are final. Called in order.
    virtual void AfterRow(int y) = 0;
};

// Decides every pixel of the width x height picture in raster order into
// OutMatrix (255 white, 0 black), spreading each error over InMatrix by the
// four shares; shares aimed outside the picture are lost. Rows are decided in
// bands, several at once, so steps tells when each row is needed and when it
// is done. Gives the last pixel's error. The matrices must fit the picture.
int DiffuseInBands(int width, int height, RowSteps& steps);

// The same for a picture whose grey values are all in InMatrix already;
// leaves the last pixel's error in QuantError.
void DiffuseOverMatrices(int width, int height);

// Writes each OutMatrix cell of rows [firstRow, endRow) into all three bytes
// of its pixel in bitmap (24 bits per pixel).
void OutputRows(TBitmap& bitmap, int firstRow, int endRow);

// The output pass over all of bitmap's rows.
void OutputPass(TBitmap& bitmap);
