// InMatrix and OutMatrix of the matrix halftone: program-wide matrices, sized
// from the picture so that every picture that loads can be halftoned. A run
// writes every cell of its picture's area before it reads it, so nothing is
// ever cleared.
//
// Cells are of the narrowest type that holds every value they can take. An
// error lies within -126..128 (a value up to 128 is its own error, a larger
// one loses 255), and the shares a cell takes weigh at most 16/16 of such
// errors, so a grey value plus its shares stays within -126..382: 16 bits. A
// decision is 0 or 255: one bit, set for 255.
//
// Layout: InMatrix row by row, then OutMatrix row by row, laid out afresh for
// each picture, so that the diffusion and the output pass walk memory
// forwards. Each InMatrix row has a margin of MatrixMargin cells on either
// side that belongs to no pixel: the diffusion reads and writes whole blocks
// of columns there at a picture's edges instead of testing every column.
// OutMatrix rows are packed as a two-colour bitmap's rows (OneBitPicture.h):
// eight decisions a byte, the first column in the highest bit, each row a
// whole multiple of 4 bytes. The block holds room for the latest picture
// only: after a large picture, a smaller one gives the rest back to the
// system.
#pragma once

#include "platform/graphics/foundation/MemoryBudget.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using InMatrixCell = std::int16_t;
using OutMatrixCell = std::uint8_t;

// Cells on either side of each row that belong to no pixel: the diffusion's
// rows lag two columns each behind the one above, over bands of 32 rows, and
// it moves whole blocks of 16 columns, so it reaches up to 62 cells before a
// row and 77 after it.
inline constexpr int MatrixMargin = 80;

// Gives the matrices' block back to the system.
struct ReleaseMatrixBlock {
    std::size_t bytes = 0;
    void operator()(std::byte* block) const noexcept;
};

// The block that holds both matrices.
class MatrixStore {
public:
    // Lays both matrices out for a picture of width x height pixels, taking a
    // block of the right size first when the one held is too small or far
    // too large. Raises EOutOfMemory when that much memory cannot be had; the
    // matrices are then as they were.
    void FitPicture(int width, int height);

    // Cells of one row of either matrix: the width of the latest picture.
    int Columns() const noexcept { return columns_; }

    InMatrixCell* InRow(int y) noexcept
    {
        return reinterpret_cast<InMatrixCell*>(block_.get() + static_cast<std::size_t>(y) * InRowBytes()) +
            MatrixMargin;
    }
    std::uint8_t* OutRow(int y) noexcept
    {
        return reinterpret_cast<std::uint8_t*>(block_.get() + static_cast<std::size_t>(rows_) * InRowBytes() +
                                               static_cast<std::size_t>(y) * outRowBytes_);
    }
    // Bytes from one OutMatrix row to the next.
    std::size_t OutRowBytes() const noexcept { return outRowBytes_; }

    // Bytes the block holds now (for tests of memory given back).
    std::size_t BlockBytes() const noexcept { return block_.get_deleter().bytes; }

private:
    std::size_t InRowBytes() const noexcept { return sizeof(InMatrixCell) * rowCells_; }

    int columns_ = 0;
    int rows_ = 0;
    std::size_t rowCells_ = 0;    // cells of an InMatrix row with its margins
    std::size_t outRowBytes_ = 0; // bytes of an OutMatrix row
    std::unique_ptr<std::byte, ReleaseMatrixBlock> block_;
};

extern MatrixStore Matrices;

// What Matrices.FitPicture may allocate for a width x height picture: a
// block for both matrices, InMatrix's rows with their margins.
MemoryNeed MatricesNeed(std::int64_t width, std::int64_t height);

// InMatrix, indexed [column x][row y] through At(x, y).
class GreyValueMatrix {
public:
    GreyValueMatrix() = default;
    GreyValueMatrix(const GreyValueMatrix&) = delete;
    GreyValueMatrix& operator=(const GreyValueMatrix&) = delete;

    // The cells of row y, column 0 first, as laid out by Matrices.FitPicture.
    InMatrixCell* Row(int y) noexcept { return Matrices.InRow(y); }
    InMatrixCell& At(int x, int y) noexcept { return Row(y)[x]; }
};

// OutMatrix, indexed [column x][row y] through At(x, y).
class DecisionMatrix {
public:
    DecisionMatrix() = default;
    DecisionMatrix(const DecisionMatrix&) = delete;
    DecisionMatrix& operator=(const DecisionMatrix&) = delete;

    // The packed decisions of row y, column 0 in the highest bit of byte 0.
    std::uint8_t* Row(int y) noexcept { return Matrices.OutRow(y); }
    // The decision for pixel (x, y): 255 white, 0 black.
    OutMatrixCell At(int x, int y) noexcept
    {
        return ((Row(y)[static_cast<std::size_t>(x) >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
    }
};

// The grey value of each pixel plus the error shares it has taken so far.
extern GreyValueMatrix InMatrix;
// The decision for each pixel: 255 white, 0 black.
extern DecisionMatrix OutMatrix;
