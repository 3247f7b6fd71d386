#include "Canvas.h"

#include "PixelCodec.h"

TColor TCanvas::GetPixelSlow(const BitmapImage& image, int x, int y) const
{
    return ReadPixelColor(image, x, y);
}

void TCanvas::SetPixelSlow(int x, int y, TColor color)
{
    WritePixelColor(owner_.MutableImage(), x, y, color);
}
