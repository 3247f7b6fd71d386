// The grey pass's work on one row: each pixel's grey value into all three of
// its bytes, and into the matrix command's cells.
#pragma once

#include <cstdint>

// Sets each of width pixels of `to` to the grey value of the same pixel of
// `from` in all three bytes (both rows of 3-byte pixels; they may be the same
// row), and stores the grey values in cells unless that is nullptr.
void WriteGreyRow(const std::uint8_t* from, std::uint8_t* to, std::int16_t* cells, int width);

// The grey values of width pixels of `from` into cells only, for a pass that
// needs them nowhere else.
void WriteGreyCells(const std::uint8_t* from, std::int16_t* cells, int width);

// The pixel-colour cells (PixelColorCells.h) of width pixels of `from` once
// the grey pass has made them grey, into cells.
void WritePixelColorCells(const std::uint8_t* from, std::int16_t* cells, int width);
