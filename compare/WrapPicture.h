// The wrap picture: where the pixel-colour halftone's shares ran its red byte
// past 255 or below 0 (halftone/Wraps.h), over that halftone drawn faded so
// that the marks stand out: white stays white, black becomes a light grey.
// A pixel that received a borrow carries the borrow's mark (a dark value
// wrapped to light: TBitmap lighter, as red means in the other maps), a
// carry the carry's, both the mark of both; a negative colour takes its own
// mark over the others (Marks.h).
#pragma once

#include "MarkShapes.h"
#include "Palette.h"
#include "Raster.h"

#include "halftone/Wraps.h"

#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr Rgb FadedBlack{200, 200, 200};

// The mark of a pixel with these marks, or nothing, and its shape.
std::optional<Rgb> WrapMarkColor(WrapMarks marks);
MarkShape WrapMarkShape(WrapMarks marks);

// The pixels of each mark as drawn (a pixel has the one mark its colour
// says), of all pixels.
struct WrapMarkCounts {
    std::int64_t lighter = 0, darker = 0, both = 0, negative = 0, pixels = 0;
};
WrapMarkCounts CountWrapMarks(const WrapObservation& wraps);
// How common a mark is, as the key says it: "0.8 %", "< 0.1 %".
std::string MarkShareText(std::int64_t count, std::int64_t pixels);

// Draws the picture alone (24 bits per pixel, the halftone's size; wraps
// from the same picture).
void DrawWrapPicture(const OneBitPicture& pixelColor, const WrapObservation& wraps, TBitmap& picture);

// The key: the four marks with their shapes, words and how common each is
// in wraps, and the faded black, on white, in the window's font.
void DrawWrapKey(const WrapObservation& wraps, TBitmap& key);

// The picture with its key below it, as halftone-cli writes it.
void DrawWrapPictureWithKey(const OneBitPicture& pixelColor, const WrapObservation& wraps, TBitmap& picture);

// For a view reduced by `factor` (each view pixel standing for factor x
// factor picture pixels, the last row and column of blocks cut short): the
// marks of each block, or'ed, so a mark survives if any pixel under it has
// one. ceil(width / factor) x ceil(height / factor) marks, row by row.
std::vector<WrapMarks> ReduceWrapMarks(const WrapObservation& wraps, int factor);

// The marks of every pixel of a rectangle (clipped to the picture), or'ed.
WrapMarks WrapMarksUnder(const WrapObservation& wraps, int left, int top, int width, int height);
