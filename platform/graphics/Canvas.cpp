/*
 * Handles pixel access for depths other than 24 bits through the pixel codec, and caches the
 * bitmap's size and a direct pointer to 24-bit pixels its owner holds alone.
 */
#include "Canvas.h"

#include "PixelCodec.h"

void TCanvas::Refresh()
{
    const BitmapImage* image = owner_.Image();
    stride_ = image ? image->stride : 0;
    width_ = image ? image->width : 0;
    height_ = image ? image->height : 0;
    const bool own24 = image && image->bitsPerPixel == 24 && owner_.OwnsPixels();
    bits24_ = own24 ? const_cast<std::uint8_t*>(image->bits.data()) : nullptr;
}

TColor TCanvas::GetPixelSlow(int x, int y) const
{
    return ReadPixelColor(*owner_.Image(), x, y);
}

void TCanvas::SetPixelSlow(int x, int y, TColor color)
{
    WritePixelColor(owner_.MutableImage(), x, y, color);
}
