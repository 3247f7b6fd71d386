// The pixel-colour halftone: the error carried in the bitmap's packed colours,
// so that a share overrunning the red byte carries into or borrows from green.
#pragma once

#include "HalftoneFrame.h"

#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/Picture.h"

// Halftones source's bitmap into result. Without a bitmap in source it shows
// the notice "請載入圖檔!!" and changes nothing else. source is never written.
// Returns true when result was given the halftone.
bool PixelColorHalftone(TPicture& source, TPicture& result);
// The same for a caller that needs source no more (SourceUse::HandedOver):
// source is left empty, and the working bitmap takes its pixels.
bool PixelColorHalftoneTakingSource(TPicture& source, TPicture& result);

// What PixelColorHalftone allocates for a width x height source: its
// frame's working bitmap (kept as the result), a few bands of rows, and a
// helper thread's stack.
MemoryNeed PixelColorHalftoneNeed(std::int64_t width, std::int64_t height, SourceUse use = SourceUse::Kept);

// The command's own steps on its working bitmap (24 bits per pixel): the grey
// pass and the diffusion on pixel colours. They leave the bitmap, QuantError
// and CurrentRow exactly as the grey pass and DiffuseOnPixelColors
// (PixelColorDiffusion.h), the pass that makes every access through the
// canvas, leave them; the diffusion runs a band of rows at a time on 16-bit
// cells (PixelColorCells.h) and writes each pixel's decision once.
void HalftoneThroughPixelColors(TBitmap& working);
