// The grey pass: every pixel of the working bitmap set to its grey value in
// all three bytes (GreyRule.h), row by row (GreyRow.h).
#pragma once

#include "platform/graphics/picture/Bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

// Where the grey pass reads each row. The working bitmap shares the source's
// pixels until the grey pass; then it takes blank storage of its own and the
// grey pass reads each row from the source, so that the working bitmap's rows
// are written once, with their grey values, instead of copied and then
// rewritten. The values read are the very ones a copy would hold.
class GreyPassInput {
public:
    explicit GreyPassInput(TBitmap& working);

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

    // Row y fetched as the grey pass fetches it: on the command's thread
    // through ScanLine into CurrentRow; on a helper thread read without
    // writing anything the command's thread may touch (ScanLine marks the
    // image), the same bytes.
    const std::uint8_t* Fetch(TBitmap& working, int y, bool onCommandsThread) const;

    // Copies the bytes after row y's last pixel, which belong to no pixel, as
    // a copy of the source would hold them.
    void CopyRowPadding(int y, std::uint8_t* workingRow, int width) const noexcept;

private:
    std::shared_ptr<const BitmapImage> shared_;
    std::vector<std::uint8_t> zeroRow_;
};

// The grey pass over the whole of working (24 bits per pixel), each row
// fetched through ScanLine into CurrentRow.
void GreyPass(TBitmap& working);

// The same, keeping each grey value in InMatrix as well; the matrices must
// fit the picture. The matrix command itself makes its rows grey band by
// band, ahead of the diffusion; the per-pass benchmark uses this.
void GreyPassIntoInMatrix(TBitmap& working);
