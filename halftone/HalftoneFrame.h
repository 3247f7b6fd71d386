// The frame that both halftone commands share: the source check, the working
// bitmap, the grey pass and the hand-over of the result. Each command supplies
// what it does between the working bitmap's creation and the hand-over.
#pragma once

#include "GreyRow.h"
#include "HalftoneState.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Shown when there is no picture to halftone ("please load a picture file").
inline constexpr const char* NoPictureNotice = "請載入圖檔!!";

// The bitmap held by source when it holds a picture; otherwise shows the
// notice and gives nullptr. A picture that is not a bitmap is replaced by an
// empty bitmap on the way, as TPicture::Bitmap does.
TBitmap* SourceBitmapOrNotice(TPicture& source);

// A private copy of source in 24 bits per pixel. It shares source's pixels
// until its first row is written, so source itself is never written.
std::unique_ptr<TBitmap> MakeWorkingBitmap(const TBitmap& source);

// Gives result a copy of working; working is released when the pointer goes.
void HandOver(std::unique_ptr<TBitmap> working, TPicture& result);

// Where the grey pass reads each row. The working bitmap shares the source's
// pixels until the grey pass; then it takes blank storage of its own and the
// grey pass reads each row from the source, so that the working bitmap's rows
// are written once, with their grey values, instead of copied and then
// rewritten. The values read are the very ones a copy would hold.
class GreyPassInput {
public:
    explicit GreyPassInput(TBitmap& working) : shared_(working.TakeBlankPixels())
    {
        if (shared_ && shared_->unwrittenTo > shared_->unwrittenFrom) zeroRow_.resize(shared_->stride);
    }

    // Row y of the pixels before the grey pass; workingRow is the working
    // bitmap's row y, read in place when the bitmap had its own pixels. A
    // row the source's file never had is read as zeros, not from the
    // source's untouched memory.
    const std::uint8_t* Row(int y, const std::uint8_t* workingRow) const noexcept
    {
        if (!shared_) return workingRow;
        if (shared_->RowUnwritten(y)) return zeroRow_.data();
        return shared_->bits.data() + static_cast<std::size_t>(y) * shared_->stride;
    }

    // Copies the bytes after row y's last pixel, which belong to no pixel, as
    // a copy of the source would hold them.
    void CopyRowPadding(int y, std::uint8_t* workingRow, int width) const noexcept
    {
        if (!shared_) return;
        const std::size_t used = 3 * static_cast<std::size_t>(width);
        std::memcpy(workingRow + used, Row(y, workingRow) + used, shared_->stride - used);
    }

private:
    std::shared_ptr<const BitmapImage> shared_;
    std::vector<std::uint8_t> zeroRow_;
};

// A grey pass that keeps the grey values in the bitmap only.
struct NoGreyStore {
    std::int16_t* Row(int) noexcept { return nullptr; }
};

// Sets every pixel of rows [firstRow, endRow) of working (24 bits per pixel)
// to its grey value in all three bytes and hands each row's values to store
// as well. rowPointer is set to each row in turn: CurrentRow, unless the pass
// runs beside the command on a thread of its own.
template <class GreyStore>
void GreyPassRows(TBitmap& working, const GreyPassInput& input, GreyStore& store, int firstRow, int endRow,
                  std::uint8_t*& rowPointer = CurrentRow)
{
    const int width = working.Width();
    for (int y = firstRow; y < endRow; ++y) {
        rowPointer = working.ScanLine(y);
        std::uint8_t* const row = rowPointer;
        WriteGreyRow(input.Row(y, row), row, store.Row(y), width);
        input.CopyRowPadding(y, row, width);
    }
}

// The grey pass over the whole of working.
template <class GreyStore>
void GreyPass(TBitmap& working, GreyStore& store)
{
    const GreyPassInput input(working);
    GreyPassRows(working, input, store, 0, working.Height());
}

// Raises EOutOfMemory "Out of memory", before anything is allocated, when
// this process has no room for a run on source: its working bitmap and
// stepBytesPerPixel for each pixel (what the command's own steps allocate).
void RequireMemoryForRun(const TBitmap& source, std::uint64_t stepBytesPerPixel);

// Runs one halftone command: the source check, the memory check, then
// commandSteps on the working bitmap, then the hand-over. Returns true when
// result was given a picture. A failure leaves result as it was and releases
// the working bitmap.
template <class CommandSteps>
bool RunHalftoneFrame(TPicture& source, TPicture& result, CommandSteps&& commandSteps,
                      std::uint64_t stepBytesPerPixel = 0)
{
    TBitmap* const sourceBitmap = SourceBitmapOrNotice(source);
    if (!sourceBitmap) return false;
    RequireMemoryForRun(*sourceBitmap, stepBytesPerPixel);
    std::unique_ptr<TBitmap> working = MakeWorkingBitmap(*sourceBitmap);
    commandSteps(*working);
    HandOver(std::move(working), result);
    return true;
}
