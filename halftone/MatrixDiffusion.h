// The matrix halftone's own passes: the diffusion over InMatrix and OutMatrix,
// and the output pass that writes the decisions into the bitmap.
#pragma once

#include "BandDiffusion.h"
#include "Matrices.h"

#include "platform/graphics/picture/Bitmap.h"

// Decides every pixel of the width x height picture in raster order into
// OutMatrix (255 white, 0 black), spreading each error over InMatrix by the
// four shares; shares aimed outside the picture are lost. Rows are decided in
// bands, several at once, so steps tells when each band is needed and when it
// is done (its OutMatrix rows written). Gives the last pixel's error. The
// matrices must fit the picture. Every cell takes the same values in the same
// order whichever thread prepares the rows.
int DiffuseMatrices(int width, int height, RowSteps& steps, PrepareRowsOn where = PrepareRowsOn::HelperThread);

// The same for a picture whose grey values are all in InMatrix already;
// leaves the last pixel's error in QuantError. Only the per-pass benchmark
// uses it: the command itself diffuses while the rows are prepared.
void DiffuseOverMatrices(int width, int height);

// What DiffuseMatrices allocates besides the matrices: the decisions of a
// band of rows, before they are packed into OutMatrix, and the band
// diffusion's own (BandDiffusionNeed).
MemoryNeed MatrixDiffusionNeed(std::int64_t width, std::int64_t height);

// Packs a row of width decisions (255 white, 0 black) eight a byte, the
// first in the highest bit (OutMatrix's and OneBitPicture's rows); every
// byte of the row's pixels is written, the bits after its last pixel 0.
void PackDecisionRow(const OutMatrixCell* decisions, std::uint8_t* bits, int width);

// Writes each decision (255 white, 0 black) of `decisions` into all three
// bytes of its pixel in row, width pixels.
void WriteDecisionRow(const OutMatrixCell* decisions, std::uint8_t* row, int width);

// Writes each OutMatrix decision of rows [firstRow, endRow) into all three
// bytes of its pixel in bitmap (24 bits per pixel).
void OutputRows(TBitmap& bitmap, int firstRow, int endRow);
