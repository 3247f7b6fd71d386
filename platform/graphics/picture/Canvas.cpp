/*
 * Caches the bitmap's geometry for inline pixel access and handles the accesses that the cached
 * pointer cannot serve.
 */
#include "Canvas.h"

#include "platform/graphics/bmp/PixelCodec.h"

void TCanvas::Refresh()
{
    BitmapImage* const image = owner_.image_.get();
    stride_ = image ? image->stride : 0;
    width_ = image ? image->width : 0;
    height_ = image ? image->height : 0;
    // A shared 24-bit image gets no pointer, so a write goes through MutableImage first and leaves
    // the other bitmap's pixels alone.
    const bool own24 = image && image->bitsPerPixel == 24 && owner_.OwnsPixels();
    bits24_ = own24 ? image->bits.data() : nullptr;
}

TColor TCanvas::GetPixelSlow(int x, int y) const
{
    return ReadPixelColor(*owner_.Image(), x, y);
}

void TCanvas::SetPixelSlow(int x, int y, TColor color)
{
    WritePixelColor(owner_.MutableImage(), x, y, color);
}
