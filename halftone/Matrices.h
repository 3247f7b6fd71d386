// InMatrix and OutMatrix of the matrix halftone: program-wide matrices, sized
// from the picture so that every picture that loads can be halftoned. A run
// writes every cell of its picture's area before it reads it, so nothing is
// ever cleared.
//
// Cells are of the narrowest type that holds every value they can take. An
// error lies within -126..128 (a value up to 128 is its own error, a larger
// one loses 255), and the shares a cell takes weigh at most 16/16 of such
// errors, so a grey value plus its shares stays within -126..382: 16 bits. A
// decision is 0 or 255: 8 bits.
//
// Layout: row by row, row y of InMatrix, then row y of OutMatrix, laid out
// afresh for each picture, so the diffusion and the output pass walk memory
// forwards and each row's cells sit together. Each row has a margin of
// MatrixMargin cells on either side that belongs to no pixel: the diffusion
// reads and writes whole blocks of columns there at a picture's edges instead
// of testing every column. The block holds room for the latest picture only:
// after a large picture, a smaller one gives the rest back to the system.
#pragma once

#include "platform/graphics/foundation/MemoryBudget.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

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

    InMatrixCell* InRow(int y) noexcept { return reinterpret_cast<InMatrixCell*>(RowStart(y)) + MatrixMargin; }
    OutMatrixCell* OutRow(int y) noexcept
    {
        return reinterpret_cast<OutMatrixCell*>(RowStart(y) + sizeof(InMatrixCell) * rowCells_) + MatrixMargin;
    }

    // Bytes the block holds now (for tests of memory given back).
    std::size_t BlockBytes() const noexcept { return block_.get_deleter().bytes; }

private:
    std::byte* RowStart(int y) const noexcept { return block_.get() + static_cast<std::size_t>(y) * RowPairBytes(); }
    // One row of each matrix, margins included.
    std::size_t RowPairBytes() const noexcept { return (sizeof(InMatrixCell) + sizeof(OutMatrixCell)) * rowCells_; }

    int columns_ = 0;
    std::size_t rowCells_ = 0; // cells of a row with its margins
    std::unique_ptr<std::byte, ReleaseMatrixBlock> block_;
};

extern MatrixStore Matrices;

// What Matrices.FitPicture may allocate for a width x height picture: a
// block for both matrices, rows with their margins.
MemoryNeed MatricesNeed(std::int64_t width, std::int64_t height);

// One of the two matrices, indexed [column x][row y] through At(x, y).
template <class Cell>
class HalftoneMatrix {
public:
    HalftoneMatrix() = default;
    HalftoneMatrix(const HalftoneMatrix&) = delete;
    HalftoneMatrix& operator=(const HalftoneMatrix&) = delete;

    // The cells of row y, column 0 first, as laid out by Matrices.FitPicture.
    Cell* Row(int y) noexcept
    {
        if constexpr (std::is_same_v<Cell, InMatrixCell>)
            return Matrices.InRow(y);
        else
            return Matrices.OutRow(y);
    }
    Cell& At(int x, int y) noexcept { return Row(y)[x]; }
};

// The grey value of each pixel plus the error shares it has taken so far.
extern HalftoneMatrix<InMatrixCell> InMatrix;
// The decision for each pixel: 255 white, 0 black.
extern HalftoneMatrix<OutMatrixCell> OutMatrix;
