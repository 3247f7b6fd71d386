// The matrix halftone: grey values and diffused error kept in integer matrices.
#pragma once

#include "HalftoneFrame.h"

#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/Picture.h"

// Halftones source's bitmap into result. Without a bitmap in source it shows
// the notice "請載入圖檔!!" and changes nothing else. source is never written.
// Returns true when result was given the halftone.
bool MatrixHalftone(TPicture& source, TPicture& result);
// The same for a caller that needs source no more (SourceUse::HandedOver):
// source is left empty, and the working bitmap takes its pixels.
bool MatrixHalftoneTakingSource(TPicture& source, TPicture& result);

// What MatrixHalftone allocates for a width x height source: its frame's
// working bitmap (kept as the result), the matrices, and a helper thread's
// stack (BandDiffusionNeed).
MemoryNeed MatrixHalftoneNeed(std::int64_t width, std::int64_t height, SourceUse use = SourceUse::Kept);
