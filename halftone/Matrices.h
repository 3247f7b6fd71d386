// InMatrix and OutMatrix of the matrix halftone: program-wide matrices of
// signed 32-bit cells. They start at 1124 x 1124 and 1024 x 1124 cells and
// grow when a larger picture comes, never shrinking, so every picture that
// loads can be halftoned. A run writes every cell of its picture's area before
// it reads it, so nothing is ever cleared. Cells are kept row by row, so that
// the passes, which run in raster order, walk memory forwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

class HalftoneMatrix {
public:
    HalftoneMatrix(int columns, int rows) : columns_(columns), rows_(rows) {}
    HalftoneMatrix(const HalftoneMatrix&) = delete;
    HalftoneMatrix& operator=(const HalftoneMatrix&) = delete;

    // Makes room for a picture of width x height cells. Raises EOutOfMemory
    // when that much memory cannot be had; the matrix is then unchanged.
    void FitPicture(int width, int height);

    int Columns() const noexcept { return columns_; }
    int Rows() const noexcept { return rows_; }

    // The cells of row y, column 0 first. Only valid after FitPicture.
    std::int32_t* Row(int y) noexcept { return cells_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_); }
    std::int32_t& At(int x, int y) noexcept { return Row(y)[x]; }

private:
    struct FreeCells {
        void operator()(std::int32_t* cells) const noexcept { std::free(cells); }
    };

    int columns_;
    int rows_;
    std::unique_ptr<std::int32_t, FreeCells> cells_;
};

inline constexpr int InMatrixColumns = 1124;
inline constexpr int OutMatrixColumns = 1024;
inline constexpr int MatrixRows = 1124;

// The grey value of each pixel plus the error shares it has taken so far.
extern HalftoneMatrix InMatrix;
// The decision for each pixel: 255 white, 0 black.
extern HalftoneMatrix OutMatrix;
