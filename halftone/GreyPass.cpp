/*
 * Makes a bitmap grey row by row. Constructing the input swaps shared pixels for blank storage, so
 * rows are then read from the source and written once; a bitmap with its own pixels is rewritten
 * in place.
 */
#include "GreyPass.h"

#include "GreyRow.h"
#include "HalftoneState.h"
#include "Matrices.h"

#include <cstring>

GreyPassInput::GreyPassInput(TBitmap& working)
    : shared_(working.TakeBlankPixels())
{
    // One zero row, a full stride long so that padding can be copied from it too, serves every
    // unwritten source row.
    if (shared_ && shared_->unwrittenTo > shared_->unwrittenFrom) zeroRow_.resize(shared_->stride);
}

const std::uint8_t* GreyPassInput::Fetch(TBitmap& working, int y, bool onCommandsThread) const
{
    if (onCommandsThread) return Row(y, CurrentRow = working.ScanLine(y));
    return Row(y, working.ConstScanLine(y));
}

void GreyPassInput::CopyRowPadding(int y, std::uint8_t* workingRow, int width) const noexcept
{
    // In place, the padding is already there.
    if (!shared_) return;
    const std::size_t used = 3 * static_cast<std::size_t>(width);
    // At width 3 and stride 12, bytes 9 to 11 are copied.
    std::memcpy(workingRow + used, Row(y, workingRow) + used, shared_->stride - used);
}

namespace {

enum class GreyValuesAlso { Nowhere, IntoInMatrix };

void GreyPassKeeping(TBitmap& working, GreyValuesAlso also)
{
    // Must precede the first ScanLine, while the pixels may still be shared.
    const GreyPassInput input(working);
    const int width = working.Width();
    for (int y = 0; y < working.Height(); ++y) {
        CurrentRow = working.ScanLine(y);
        std::uint8_t* const row = CurrentRow;
        WriteGreyRow(input.Row(y, row), row, also == GreyValuesAlso::IntoInMatrix ? InMatrix.Row(y) : nullptr, width);
        input.CopyRowPadding(y, row, width);
    }
}

} // namespace

void GreyPass(TBitmap& working)
{
    GreyPassKeeping(working, GreyValuesAlso::Nowhere);
}

void GreyPassIntoInMatrix(TBitmap& working)
{
    GreyPassKeeping(working, GreyValuesAlso::IntoInMatrix);
}
