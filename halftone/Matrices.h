// InMatrix and OutMatrix of the matrix halftone: program-wide matrices of
// signed 32-bit cells, at least room for 1124 x 1124 and 1024 x 1124 cells.
// The room grows when a larger picture comes, so every picture that loads can
// be halftoned, and shrinks back when a smaller one follows. A run writes every cell of its
// picture's area before it reads it, so nothing is ever cleared.
//
// Layout: the two share one block, laid out afresh for each picture, row by
// row: row y of InMatrix, then row y of OutMatrix, each as long as the picture
// is wide. The passes run in raster order and walk memory forwards, a cell's
// decision lies a fixed distance after the cell, so the diffusion reaches
// both through one pointer, and the block never holds more than two cells
// for each pixel of the largest picture so far, whatever the shapes of the
// pictures that came before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr int InMatrixColumns = 1124;
inline constexpr int OutMatrixColumns = 1024;
inline constexpr int MatrixRows = 1124;

// Gives the matrices' block back to the system.
struct ReleaseMatrixCells {
    std::size_t bytes = 0;
    void operator()(std::int32_t* cells) const noexcept;
};

// The block that holds both matrices.
class MatrixStore {
public:
    // Lays both matrices out for a picture of width x height pixels, making
    // room first when there is too little. Raises EOutOfMemory when that much
    // memory cannot be had; the matrices are then as they were.
    void FitPicture(int width, int height);

    // Cells of one row of either matrix: the width of the latest picture.
    int Columns() const noexcept { return columns_; }
    // From a cell of InMatrix to the cell of OutMatrix for the same pixel.
    std::ptrdiff_t OutOffset() const noexcept { return columns_; }

    std::int32_t* InRow(int y) noexcept { return cells_.get() + RowStart(y); }
    std::int32_t* OutRow(int y) noexcept { return cells_.get() + RowStart(y) + columns_; }

private:
    std::size_t RowStart(int y) const noexcept
    {
        return 2 * static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_);
    }

    // Room for the two first matrices.
    static constexpr std::size_t FirstCapacity =
        static_cast<std::size_t>(InMatrixColumns + OutMatrixColumns) * MatrixRows;

    int columns_ = 0;
    std::size_t capacity_ = 0; // cells
    std::unique_ptr<std::int32_t, ReleaseMatrixCells> cells_;
};

extern MatrixStore Matrices;

// One of the two matrices, indexed [column x][row y] through At(x, y).
class HalftoneMatrix {
public:
    explicit HalftoneMatrix(bool out) : out_(out) {}
    HalftoneMatrix(const HalftoneMatrix&) = delete;
    HalftoneMatrix& operator=(const HalftoneMatrix&) = delete;

    // The cells of row y, column 0 first, as laid out by Matrices.FitPicture.
    std::int32_t* Row(int y) noexcept { return out_ ? Matrices.OutRow(y) : Matrices.InRow(y); }
    std::int32_t& At(int x, int y) noexcept { return Row(y)[x]; }

private:
    bool out_;
};

// The grey value of each pixel plus the error shares it has taken so far.
extern HalftoneMatrix InMatrix;
// The decision for each pixel: 255 white, 0 black.
extern HalftoneMatrix OutMatrix;
