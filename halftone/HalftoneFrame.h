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
// creation of it and the hand-over.
using CommandSteps = void (*)(TBitmap& working);

// Runs one halftone command: the source check, the memory check, then
// commandSteps on the working bitmap, then the hand-over. The memory check
// raises EOutOfMemory "Out of memory", before anything is allocated, when
// this process has no room for the working bitmap and stepBytesPerPixel for
// each pixel (what the command's own steps allocate). Returns true when
// result was given a picture. A failure leaves result as it was and releases
// the working bitmap.
bool RunHalftoneFrame(TPicture& source, TPicture& result, CommandSteps commandSteps,
                      std::uint64_t stepBytesPerPixel = 0);

// The memory a run takes for a width x height source besides the source:
// the working bitmap (which becomes the result) and stepBytesPerPixel for
// each pixel.
MemoryNeed HalftoneFrameNeed(std::int64_t width, std::int64_t height, std::uint64_t stepBytesPerPixel = 0);
