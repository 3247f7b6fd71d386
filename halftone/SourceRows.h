// The rows of a source picture of any depth as the halftone commands see it
// once their frame has made it 24 bits per pixel, one row at a time: a 24-bit
// source's own rows, another's converted as they are asked for. A pass that
// only reads the picture (the wrap observation, the decision trace) needs no
// 24-bit copy of the whole of it.
#pragma once

#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/Bitmap.h"

#include <cstdint>
#include <vector>

class SourceRows {
public:
    // Two readers may ask at once, each with its own scratch row.
    static constexpr int Readers = 2;

    explicit SourceRows(const TBitmap& source);
    SourceRows(const SourceRows&) = delete;
    SourceRows& operator=(const SourceRows&) = delete;

    int Width() const noexcept { return source_.Width(); }
    int Height() const noexcept { return source_.Height(); }

    // Row y, 3 x Width() bytes of blue, green, red. A row that must be made
    // (converted, or one the file never had) is made in reader's scratch row
    // and stays valid until reader asks for the next.
    const std::uint8_t* Row(int y, int reader) const;

    // What SourceRows allocates for rows of width pixels.
    static MemoryNeed Need(std::int64_t width);

private:
    const TBitmap& source_;
    TColor unwrittenColor_;
    mutable std::vector<std::uint8_t> scratch_[Readers];
};
