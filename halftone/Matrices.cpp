#include "Matrices.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/LargeBlocks.h"
#include "platform/graphics/Messages.h"

#include <algorithm>
#include <limits>

void ReleaseMatrixCells::operator()(std::int32_t* cells) const noexcept
{
    UnmapBlock(cells, bytes);
}

MatrixStore Matrices;
HalftoneMatrix InMatrix(false);
HalftoneMatrix OutMatrix(true);

void MatrixStore::FitPicture(int width, int height)
{
    if (width <= 0 || height <= 0) throw EOutOfMemory(SOutOfMemory);
    const std::uint64_t needed = 2 * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (needed > std::numeric_limits<std::size_t>::max() / sizeof(std::int32_t)) throw EOutOfMemory(SOutOfMemory);
    // The block follows the pictures: it grows for a larger picture and is
    // given back for a smaller one that a block of the first size holds, so
    // that memory is not kept at a past picture's peak.
    const std::size_t capacity = std::max<std::size_t>(FirstCapacity, static_cast<std::size_t>(needed));
    if (!cells_ || capacity != capacity_) {
        // The pages are zeroed when first touched: a small picture costs
        // nothing for the cells it never uses.
        const std::size_t bytes = capacity * sizeof(std::int32_t);
        auto* const fresh = static_cast<std::int32_t*>(MapZeroedBlock(bytes));
        if (!fresh) throw EOutOfMemory(SOutOfMemory);
        cells_ = std::unique_ptr<std::int32_t, ReleaseMatrixCells>(fresh, ReleaseMatrixCells{bytes});
        capacity_ = capacity;
    }
    columns_ = width;
}
