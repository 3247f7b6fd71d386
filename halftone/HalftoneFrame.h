// The frame that both halftone commands share: the source check, the working
// bitmap and the hand-over of the result. Each command supplies what it does
// between the working bitmap's creation and the hand-over.
#pragma once

#include "platform/graphics/foundation/MemoryBudget.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/Picture.h"

#include <cstdint>
#include <memory>

// Shown when there is no picture to halftone ("please load a picture file").
inline constexpr const char* NoPictureNotice = "請載入圖檔!!";

// What becomes of the source picture once the working bitmap is made.
enum class SourceUse {
    // The window's way: the source stays, and the working bitmap gets pixel
    // storage of its own.
    Kept,
    // The caller needs the source no more (halftone-cli's matrix and pixel):
    // the source lets go of its picture once the working bitmap shares it,
    // so that the working bitmap takes a 24-bit source's pixels as they are
    // instead of a copy of them. The pixels the command reads are the same.
    HandedOver,
};

// The bitmap held by source when it holds a picture; otherwise shows the
// notice and gives nullptr. A picture that is not a bitmap is replaced by an
// empty bitmap on the way, as TPicture::Bitmap does.
TBitmap* SourceBitmapOrNotice(TPicture& source);

// A private copy of source in 24 bits per pixel. It shares source's pixels
// until its first row is written, so source itself is never written.
std::unique_ptr<TBitmap> MakeWorkingBitmap(const TBitmap& source);

// Gives result a copy of working; working is released when the pointer goes.
void HandOver(std::unique_ptr<TBitmap> working, TPicture& result);

// What a halftone command does to its working bitmap, between the frame's
// creation of it and the hand-over, and what that allocates for a width x
// height picture.
using CommandSteps = void (*)(TBitmap& working);
using StepsNeed = MemoryNeed (*)(std::int64_t width, std::int64_t height);

// Runs one halftone command: the source check, the memory check, then
// commandSteps on the working bitmap, then the hand-over. The memory check
// raises EOutOfMemory "Out of memory", before anything is allocated, when
// this process has no room for the working bitmap and what stepsNeed says.
// Returns true when result was given a picture. A failure leaves result as it
// was and releases the working bitmap (and with it, a source handed over).
bool RunHalftoneFrame(TPicture& source, TPicture& result, CommandSteps commandSteps, StepsNeed stepsNeed,
                      SourceUse use = SourceUse::Kept);

// The memory a run takes for a width x height source of 24 bits per pixel
// besides the source: the working bitmap (which becomes the result) unless
// it takes the source's pixels, and the steps' need. A source of another
// depth is converted into a working bitmap of its own either way.
MemoryNeed HalftoneFrameNeed(std::int64_t width, std::int64_t height, StepsNeed stepsNeed,
                             SourceUse use = SourceUse::Kept);
