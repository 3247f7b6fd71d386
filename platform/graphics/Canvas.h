// TCanvas: the drawing surface of a bitmap, with the Pixels[x][y] accessor.
//
// Read: inside the bitmap the stored colour, exactly, as a packed colour;
// outside it CLR_INVALID. Write: the value passes through ColorToRGB, is
// stored exactly inside the bitmap and ignored outside; each write is wrapped
// in the canvas's two change notifications. Accesses to 24-bit bitmaps stay
// inline because the pixel-colour halftone makes eleven of them per pixel.
#pragma once

#include "Bitmap.h"
#include "Colors.h"

#include <cstdint>
#include <functional>

class TCanvas {
public:
    explicit TCanvas(TBitmap& owner) : Pixels{this}, owner_(owner) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Change notifications, raised before and after every change.
    std::function<void(TCanvas&)> OnChanging;
    std::function<void(TCanvas&)> OnChange;

    TColor GetPixel(int x, int y) const
    {
        const BitmapImage* image = owner_.Image();
        if (!Inside(image, x, y)) return static_cast<TColor>(CLR_INVALID);
        if (image->bitsPerPixel == 24) {
            const std::uint8_t* p = image->bits.data() + static_cast<std::size_t>(y) * image->stride + 3 * static_cast<std::size_t>(x);
            return p[2] | (p[1] << 8) | (p[0] << 16);
        }
        return GetPixelSlow(*image, x, y);
    }

    void SetPixel(int x, int y, TColor value)
    {
        const TColor color = ColorToRGB(value) & 0xFFFFFF;
        Changing();
        const BitmapImage* image = owner_.Image();
        if (Inside(image, x, y)) {
            if (image->bitsPerPixel == 24) {
                std::uint8_t* p = owner_.MutableRow(y) + 3 * static_cast<std::size_t>(x);
                p[0] = static_cast<std::uint8_t>(color >> 16);
                p[1] = static_cast<std::uint8_t>(color >> 8);
                p[2] = static_cast<std::uint8_t>(color);
            } else {
                SetPixelSlow(x, y, color);
            }
        }
        Changed();
    }

    class PixelRef {
    public:
        PixelRef(TCanvas& canvas, int x, int y) : canvas_(canvas), x_(x), y_(y) {}
        operator TColor() const { return canvas_.GetPixel(x_, y_); }
        PixelRef& operator=(TColor value) { canvas_.SetPixel(x_, y_, value); return *this; }
        PixelRef& operator=(const PixelRef& other) { return *this = static_cast<TColor>(other); }
    private:
        TCanvas& canvas_;
        int x_, y_;
    };
    class PixelColumn {
    public:
        PixelColumn(TCanvas& canvas, int x) : canvas_(canvas), x_(x) {}
        PixelRef operator[](int y) const { return PixelRef(canvas_, x_, y); }
    private:
        TCanvas& canvas_;
        int x_;
    };
    class PixelsProperty {
    public:
        explicit PixelsProperty(TCanvas* canvas) : canvas_(canvas) {}
        PixelColumn operator[](int x) const { return PixelColumn(*canvas_, x); }
    private:
        TCanvas* canvas_;
    };

    // Canvas->Pixels[x][y], read and written as a TColor.
    const PixelsProperty Pixels;

private:
    static bool Inside(const BitmapImage* image, int x, int y)
    {
        return image && static_cast<unsigned>(x) < static_cast<unsigned>(image->width) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(image->height);
    }
    void Changing()
    {
        if (OnChanging) OnChanging(*this);
    }
    void Changed()
    {
        owner_.SetModified(true);
        if (OnChange) OnChange(*this);
    }
    TColor GetPixelSlow(const BitmapImage& image, int x, int y) const;
    void SetPixelSlow(int x, int y, TColor color);

    TBitmap& owner_;
};
