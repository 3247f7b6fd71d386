#include "Matrices.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Messages.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Zeroed memory for the cells. On Linux it is mapped directly and marked for
// huge pages: the system then zeroes the cells in 2 MiB pages when they are
// first touched, instead of taking a page fault every 4 KiB, which for a
// large picture's first run costs more than the diffusion itself. Elsewhere
// calloc gives the same, page by page.
std::int32_t* ZeroedCells(std::size_t bytes) noexcept
{
#if defined(__linux__)
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
    madvise(block, bytes, MADV_HUGEPAGE); // a hint; without it the pages are small
#endif
    return static_cast<std::int32_t*>(block);
#else
    return static_cast<std::int32_t*>(std::calloc(bytes, 1));
#endif
}

} // namespace

void ReleaseMatrixCells::operator()(std::int32_t* cells) const noexcept
{
#if defined(__linux__)
    munmap(cells, bytes);
#else
    std::free(cells);
#endif
}

MatrixStore Matrices;
HalftoneMatrix InMatrix(false);
HalftoneMatrix OutMatrix(true);

void MatrixStore::FitPicture(int width, int height)
{
    if (width <= 0 || height <= 0) throw EOutOfMemory(SOutOfMemory);
    const std::uint64_t needed = 2 * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (needed > std::numeric_limits<std::size_t>::max() / sizeof(std::int32_t)) throw EOutOfMemory(SOutOfMemory);
    if (!cells_ || needed > capacity_) {
        const std::size_t capacity = std::max<std::size_t>({capacity_, FirstCapacity, static_cast<std::size_t>(needed)});
        // The pages are zeroed when first touched: a small picture costs
        // nothing for the cells it never uses.
        const std::size_t bytes = capacity * sizeof(std::int32_t);
        std::int32_t* const fresh = ZeroedCells(bytes);
        if (!fresh) throw EOutOfMemory(SOutOfMemory);
        cells_ = std::unique_ptr<std::int32_t, ReleaseMatrixCells>(fresh, ReleaseMatrixCells{bytes});
        capacity_ = capacity;
    }
    columns_ = width;
}
