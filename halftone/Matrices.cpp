#include "Matrices.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Messages.h"

#include <algorithm>
#include <limits>

MatrixStore Matrices;
HalftoneMatrix InMatrix(false);
HalftoneMatrix OutMatrix(true);

void MatrixStore::FitPicture(int width, int height)
{
    if (cells_ && width <= columns_ && height <= rows_) return;
    const int columns = std::max(columns_, width);
    const int rows = std::max(rows_, height);
    const std::uint64_t cells = 2 * static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows);
    if (columns <= 0 || rows <= 0 || cells > std::numeric_limits<std::size_t>::max() / sizeof(std::int32_t))
        throw EOutOfMemory(SOutOfMemory);
    // Zeroed by calloc, which for a block this large maps pages that the
    // system zeroes only when they are first touched: a small picture costs
    // nothing for the cells it never uses.
    auto* fresh = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(cells), sizeof(std::int32_t)));
    if (!fresh) throw EOutOfMemory(SOutOfMemory);
    cells_.reset(fresh);
    columns_ = columns;
    rows_ = rows;
}
