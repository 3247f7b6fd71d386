// The pixel-colour halftone's diffusion pass: the error lives in the working
// bitmap's packed colours and every pixel access goes through Pixels of a
// freshly requested Canvas. The decision reads the red byte only, while each
// share is added to the neighbour's whole packed colour, so a red byte pushed
// past 255 carries into green and one pushed below 0 borrows from it. That
// overrun is what this command exists to show; it is kept on purpose.
//
// The pass is a template over the bitmap type so that a stand-in can observe
// every canvas request and pixel access; with TBitmap everything inlines.
#pragma once

#include "Diffusion.h"
#include "HalftoneState.h"

#include "platform/graphics/foundation/Colors.h"

namespace pixel_color_detail {

inline constexpr TColor RedByte = 0xFF;

// One share: read the neighbour's colour whole, add the share, write it back.
// Outside the bitmap the read gives CLR_INVALID and the write changes nothing.
template <class Bitmap>
inline void GiveShare(Bitmap& bitmap, int x, int y, DiffusionWeight weight, int error)
{
    const TColor color = bitmap.Canvas()->Pixels[x][y];
    bitmap.Canvas()->Pixels[x][y] = ShareRule(color, weight, error);
}

} // namespace pixel_color_detail

// Where the pass keeps the error of the pixel decided last: the commands'
// QuantError. A stand-in that watches the pass beside the commands, on
// another thread, gives a variable of its own through an overload of this.
template <class Bitmap>
inline int& QuantErrorOf(Bitmap&) noexcept
{
    return QuantError;
}

// Decides every pixel of bitmap (24 bits per pixel, greys in all three bytes)
// in raster order and leaves the last pixel's error in QuantError (in
// QuantErrorOf(bitmap)).
template <class Bitmap>
void DiffuseOnPixelColors(Bitmap& bitmap)
{
    using namespace pixel_color_detail;
    int error = QuantErrorOf(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const bool white = Threshold(bitmap.Canvas()->Pixels[x][y] & RedByte).white;
            // The error comes from a second read; nothing has changed the
            // pixel in between, so it sees the same red byte.
            const int red = bitmap.Canvas()->Pixels[x][y] & RedByte;
            error = white ? red - WhiteLevel : red;
            bitmap.Canvas()->Pixels[x][y] = white ? clWhite : clBlack;
            // Every share, the ones aimed past the right or the bottom edge
            // included (the canvas ignores them), but none left of column 0.
            for (const DiffusionNeighbour& n : DiffusionNeighbours)
                if (x + n.dx >= 0) GiveShare(bitmap, x + n.dx, y + n.dy, n.weight, error);
        }
    }
    QuantErrorOf(bitmap) = error;
}
