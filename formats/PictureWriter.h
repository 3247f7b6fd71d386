// Writing a bitmap as a picture file: the one door through which the window's
// save and halftone-cli write.
#pragma once

#include "ByteSink.h"
#include "OutputFormats.h"
#include "WholeFile.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <string>

// Shown when a picture without pixels (an empty bitmap) is to be written.
inline constexpr const char* SEmptyPicture = "The picture is empty: there is nothing to write";

// Encodes bitmap (any pixel format; converted to 24 bits per pixel first) in
// format: a BlackAndWhite picture as 1 bit per pixel in BMP and PNG. The .pbm
// and 1-bit forms store a pixel as black when its grey value is below 128
// (OneBitPacking.h). Raises EInvalidGraphic SEmptyPicture for an empty bitmap.
void EncodePicture(const TBitmap& bitmap, OutputFormat format, PictureKind kind, ByteSink& sink);

// Encodes a black-and-white picture in format: from its bits in the formats
// that store one bit per pixel (BMP, PNG, PBM), otherwise as EncodePicture
// encodes it in 24 bits per pixel. Raises EInvalidGraphic SEmptyPicture for
// an empty picture.
void EncodeOneBitPicture(const OneBitPicture& picture, OutputFormat format, ByteSink& sink);

// What EncodePicture allocates for a width x height bitmap of bitsPerPixel:
// its 24-bit form (shared, not copied, when the bitmap is 24-bit already),
// the packed bits of a 1-bit format, and the encoders' buffers (they go row
// by row; the PNG encoder's compressor keeps its window).
MemoryNeed PictureWritingNeed(std::int64_t width, std::int64_t height, int bitsPerPixel = 24);

// EncodePicture into the file at path, written whole or not at all
// (WholeFile.h, which also names the failures).
void WritePictureFile(const TBitmap& bitmap, const std::string& path, OutputFormat format, PictureKind kind,
                      LinkRule links = LinkRule::Follow);

// EncodeOneBitPicture into the file at path, written whole or not at all.
void WriteOneBitPictureFile(const OneBitPicture& picture, const std::string& path, OutputFormat format);
