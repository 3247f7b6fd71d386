#include "Canvas.h"

#include "PixelCodec.h"

void TCanvas::Refresh()
{
    const BitmapImage* image = owner_.Image();
    readBits_ = image ? image->bits.data() : nullptr;
    stride_ = image ? image->stride : 0;
    width_ = image ? image->width : 0;
    height_ = image ? image->height : 0;
    direct24_ = image && image->bitsPerPixel == 24;
    writeBits_ = direct24_ && owner_.OwnsPixels() ? const_cast<std::uint8_t*>(readBits_) : nullptr;
}

TColor TCanvas::GetPixelSlow(int x, int y) const
{
    return ReadPixelColor(*owner_.Image(), x, y);
}

void TCanvas::SetPixelSlow(int x, int y, TColor color)
{
    WritePixelColor(owner_.MutableImage(), x, y, color);
}
