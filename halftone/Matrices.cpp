#include "Matrices.h"

#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/LargeBlocks.h"
#include "platform/graphics/foundation/Messages.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace {

// Rows are padded to a whole number of this many cells, so that each row of
// InMatrix starts on a cache line of its own.
constexpr std::uint64_t RowCellsGrain = 64;

// Cells of a row with its margins, padded to the grain.
std::uint64_t RowCellsFor(std::uint64_t width)
{
    return (width + 2 * MatrixMargin + RowCellsGrain - 1) / RowCellsGrain * RowCellsGrain;
}

// The bytes of the block for a width x height picture, or nothing when they
// would not fit in the address space.
std::optional<std::size_t> BlockBytesFor(std::int64_t width, std::int64_t height)
{
    const auto in = CheckedSize(static_cast<std::int64_t>(RowCellsFor(static_cast<std::uint64_t>(width))), height,
                                sizeof(InMatrixCell));
    const auto out = CheckedSize(static_cast<std::int64_t>(RowStride(width, 1)), height);
    if (!in || !out || RowStride(width, 1) == 0) return std::nullopt;
    return CheckedSize(static_cast<std::int64_t>(*in), 1, 1, static_cast<std::int64_t>(*out));
}

} // namespace

MemoryNeed MatricesNeed(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0) return MemoryNeed();
    const auto bytes = BlockBytesFor(width, height);
    // A size past every limit never fits.
    return MemoryNeed().Add(bytes ? LargePageRounded(*bytes) : std::numeric_limits<std::uint64_t>::max());
}

void ReleaseMatrixBlock::operator()(std::byte* block) const noexcept
{
    ReleaseBlock(block, bytes);
}

MatrixStore Matrices;
GreyValueMatrix InMatrix;
DecisionMatrix OutMatrix;

void MatrixStore::FitPicture(int width, int height)
{
    if (width <= 0 || height <= 0) throw EOutOfMemory(SOutOfMemory);
    const std::uint64_t rowCells = RowCellsFor(static_cast<std::uint64_t>(width));
    const auto blockBytes = BlockBytesFor(width, height);
    if (!blockBytes) throw EOutOfMemory(SOutOfMemory);
    const std::size_t needed = *blockBytes;
    const std::size_t held = BlockBytes();
    // A block far larger than the picture needs is given back: memory follows
    // the latest picture, not the largest one so far.
    if (!block_ || needed > held || LargePageRounded(static_cast<std::size_t>(needed)) < held / 2) {
        // Its pages cost nothing until the grey pass writes them, which it
        // does to every row: large pages save most of the faults.
        const std::size_t bytes = LargePageRounded(static_cast<std::size_t>(needed));
        auto* const fresh = static_cast<std::byte*>(AllocateZeroedBlock(bytes));
        if (!fresh) throw EOutOfMemory(SOutOfMemory);
        PreferLargePagesForWhole(fresh, static_cast<std::size_t>(needed));
        block_ = std::unique_ptr<std::byte, ReleaseMatrixBlock>(fresh, ReleaseMatrixBlock{bytes});
    }
    columns_ = width;
    rows_ = height;
    rowCells_ = static_cast<std::size_t>(rowCells);
    outRowBytes_ = RowStride(width, 1);
}
