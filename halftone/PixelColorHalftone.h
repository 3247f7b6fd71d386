// The pixel-colour halftone: the error carried in the bitmap's packed colours,
// so that a share overrunning the red byte carries into or borrows from green.
#pragma once

#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/Picture.h"

// Halftones source's bitmap into result. Without a bitmap in source it shows
// the notice "請載入圖檔!!" and changes nothing else. source is never written.
// Returns true when result was given the halftone.
bool PixelColorHalftone(TPicture& source, TPicture& result);

// What PixelColorHalftone allocates for a width x height source: its
// frame's working bitmap, kept as the result.
MemoryNeed PixelColorHalftoneNeed(std::int64_t width, std::int64_t height);
