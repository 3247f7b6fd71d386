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

// Decides every pixel of the width x height picture in raster order into
// OutMatrix (255 white, 0 black), spreading each error over InMatrix. Shares
// aimed outside the picture are lost. Leaves the last pixel's error in
// QuantError. The matrices must already fit the picture.
void DiffuseOverMatrices(int width, int height);

// Writes the low 8 bits of each OutMatrix cell into all three bytes of its
// pixel in bitmap (24 bits per pixel).
void OutputPass(TBitmap& bitmap);
