// The matrix halftone's own passes: the diffusion over InMatrix and OutMatrix,
// and the output pass that writes the decisions into the bitmap.
#pragma once

#include "Matrices.h"

#include "platform/graphics/Bitmap.h"

#include <cstdint>

// Keeps each grey value of the grey pass in InMatrix as well.
class InMatrixStore {
public:
    void BeginRow(int y) noexcept { row_ = InMatrix.Row(y); }
    void Put(int x, std::uint8_t grey) noexcept { row_[x] = grey; }

private:
    std::int32_t* row_ = nullptr;
};

// The diffusion over InMatrix and OutMatrix, in bands of rows from the top.
// Each pixel is decided in raster order (255 white, 0 black into OutMatrix)
// and its error spread over InMatrix by the four shares; shares aimed outside
// the picture are lost. A band may be decided once its rows hold their grey
// values, so that the passes over the bitmap can follow band by band while
// its rows are still in the cache. The matrices must fit the picture.
class MatrixDiffusion {
public:
    MatrixDiffusion(int width, int height) : width_(width), height_(height) {}

    // The rows decided together, so that the processor works on that many
    // rows' chains of right shares at once.
    static constexpr int BandRows = 4;

    // Decides rows [firstRow, firstRow + BandRows) (fewer at the bottom);
    // bands must come in order from row 0.
    void DecideBand(int firstRow);
    // The error of the pixel decided last.
    int LastError() const noexcept { return lastError_; }

private:
    int width_;
    int height_;
    int lastError_ = 0;
};

// Decides the whole width x height picture and leaves the last pixel's error
// in QuantError.
void DiffuseOverMatrices(int width, int height);

// Writes the low 8 bits of each OutMatrix cell of rows [firstRow, endRow) into
// all three bytes of its pixel in bitmap (24 bits per pixel).
void OutputRows(TBitmap& bitmap, int firstRow, int endRow);

// The output pass over all of bitmap's rows.
void OutputPass(TBitmap& bitmap);
