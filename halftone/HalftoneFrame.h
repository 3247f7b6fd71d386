// The frame that both halftone commands share: the source check, the working
// bitmap, the grey pass and the hand-over of the result. Each command supplies
// what it does between the working bitmap's creation and the hand-over.
#pragma once

#include "GreyRule.h"
#include "HalftoneState.h"
#include "NeutralPixels.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

#include <cstdint>
#include <memory>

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

// A grey pass that keeps the grey values in the bitmap only.
struct NoGreyStore {
    void BeginRow(int) noexcept {}
    void Put(int, std::uint8_t) noexcept {}
};

// Sets every pixel of rows [firstRow, endRow) of working (24 bits per pixel)
// to its grey value in all three bytes and hands each value to store as well.
template <class GreyStore>
void GreyPassRows(TBitmap& working, GreyStore& store, int firstRow, int endRow)
{
    const int width = working.Width();
    for (int y = firstRow; y < endRow; ++y) {
        CurrentRow = working.ScanLine(y);
        // A local copy, so that the byte stores below do not make the
        // compiler reload the program-wide pointer for every pixel.
        std::uint8_t* const row = CurrentRow;
        store.BeginRow(y);
        int x = 0;
        if constexpr (NeutralPixelWordsFit) {
            // Each group's twelve bytes are all read before any is written.
            for (; x + 4 <= width; x += 4) {
                std::uint8_t* const pixels = row + 3 * static_cast<std::size_t>(x);
                std::uint8_t greys[4];
                for (int i = 0; i < 4; ++i) {
                    const std::uint8_t* const pixel = pixels + 3 * i;
                    greys[i] = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
                    store.Put(x + i, greys[i]);
                }
                WriteFourNeutralPixels(pixels, greys);
            }
        }
        for (; x < width; ++x) {
            std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
            const std::uint8_t grey = GreyValueFromTable(pixel[2], pixel[1], pixel[0]);
            pixel[0] = grey;
            pixel[1] = grey;
            pixel[2] = grey;
            store.Put(x, grey);
        }
    }
}

// The grey pass over the whole of working.
template <class GreyStore>
void GreyPass(TBitmap& working, GreyStore& store)
{
    GreyPassRows(working, store, 0, working.Height());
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
