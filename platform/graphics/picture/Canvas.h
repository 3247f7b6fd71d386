// TCanvas: the drawing surface of a bitmap, with the Pixels[x][y] accessor.
//
// Read: inside the bitmap the stored colour, exactly, as a packed colour;
// outside it CLR_INVALID. Write: the value passes through ColorToRGB, is
// stored exactly inside the bitmap and ignored outside; each write is wrapped
// in the canvas's two change notifications. Accesses to 24-bit bitmaps stay
// inline and touch only the canvas's own copy of the bitmap's geometry,
// because the pixel-colour halftone makes eleven of them per pixel.
#pragma once

#include "Bitmap.h"
#include "platform/graphics/foundation/Colors.h"

#include <cstdint>
#include <functional>

class TCanvas {
public:
    explicit TCanvas(TBitmap& owner)
        : Pixels{this}
        , owner_(owner)
    {
        Refresh();
    }
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Change notifications, raised before and after every change.
    std::function<void(TCanvas&)> OnChanging;
    std::function<void(TCanvas&)> OnChange;

    TColor GetPixel(int x, int y) const
    {
        if (!Inside(x, y)) return static_cast<TColor>(CLR_INVALID);
        if (bits24_) {
            const std::uint8_t* p = bits24_ + static_cast<std::size_t>(y) * stride_ + 3 * static_cast<std::size_t>(x);
            return p[2] | (p[1] << 8) | (p[0] << 16);
        }
        return GetPixelSlow(x, y);
    }

    void SetPixel(int x, int y, TColor value)
    {
        const TColor color = ColorToRGB(value) & 0xFFFFFF;
        Changing();
        if (Inside(x, y)) {
            if (bits24_) {
                std::uint8_t* p = bits24_ + static_cast<std::size_t>(y) * stride_ + 3 * static_cast<std::size_t>(x);
                p[0] = static_cast<std::uint8_t>(color >> 16);
                p[1] = static_cast<std::uint8_t>(color >> 8);
                p[2] = static_cast<std::uint8_t>(color);
            } else {
                SetPixelSlow(x, y, color);
            }
        }
        Changed();
    }

    // Takes the bitmap's current image and storage; the bitmap calls it
    // whenever either changes.
    void Refresh();

    class PixelRef {
    public:
        PixelRef(TCanvas& canvas, int x, int y)
            : canvas_(canvas)
            , x_(x)
            , y_(y)
        {
        }
        operator TColor() const { return canvas_.GetPixel(x_, y_); }
        PixelRef& operator=(TColor value)
        {
            canvas_.SetPixel(x_, y_, value);
            return *this;
        }
        PixelRef& operator=(const PixelRef& other) { return *this = static_cast<TColor>(other); }

    private:
        TCanvas& canvas_;
        int x_, y_;
    };
    class PixelColumn {
    public:
        PixelColumn(TCanvas& canvas, int x)
            : canvas_(canvas)
            , x_(x)
        {
        }
        PixelRef operator[](int y) const { return PixelRef(canvas_, x_, y); }

    private:
        TCanvas& canvas_;
        int x_;
    };
    class PixelsProperty {
    public:
        explicit PixelsProperty(TCanvas* canvas)
            : canvas_(canvas)
        {
        }
        PixelColumn operator[](int x) const { return PixelColumn(*canvas_, x); }

    private:
        TCanvas* canvas_;
    };

    // Canvas->Pixels[x][y], read and written as a TColor.
    const PixelsProperty Pixels;

private:
    bool Inside(int x, int y) const
    {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
            static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }
    void Changing()
    {
        if (OnChanging) OnChanging(*this);
    }
    void Changed()
    {
        owner_.SetModified(true);
        // A pixel written in place no longer matches a packed copy.
        if (bits24_) owner_.ForgetBlackAndWhite();
        if (OnChange) OnChange(*this);
    }
    TColor GetPixelSlow(int x, int y) const;
    void SetPixelSlow(int x, int y, TColor color);

    TBitmap& owner_;
    // The bitmap's pixel geometry, copied here so that an access reads one
    // object instead of following bitmap, image and storage in turn.
    // The pixels when they are 24-bit and the bitmap's own; otherwise null,
    // and an access goes through the pixel codec (a read) or gives the
    // bitmap its own storage first (a write). One pointer for both, so that
    // an access tests one field.
    std::uint8_t* bits24_ = nullptr;
    std::size_t stride_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};
