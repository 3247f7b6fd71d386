#include "SourceRows.h"

#include "platform/graphics/foundation/CheckedSize.h"

SourceRows::SourceRows(const TBitmap& source)
    : source_(source)
    , unwrittenColor_(source.UnwrittenColor())
{
    // Made before any reader runs: a thread that allocated would take an
    // arena of the heap's own.
    for (auto& row : scratch_) row.resize(RequireSize(source.Width(), 3));
}

const std::uint8_t* SourceRows::Row(int y, int reader) const
{
    return source_.RowAs24Bit(y, scratch_[reader].data(), unwrittenColor_);
}

MemoryNeed SourceRows::Need(std::int64_t width)
{
    return MemoryNeed().AddPerPixel(width, Readers, 3);
}
