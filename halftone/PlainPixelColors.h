// A stand-in for the working bitmap that the pixel-colour diffusion runs on
// (DiffuseOnPixelColors is a template over its bitmap): the packed colours in
// two plain rows, the row being decided and the one below it, which is all
// the pass ever reaches. The rows are filled with grey values from the source
// as the pass comes to them, and every share written inside the picture is
// shown to a watcher before it is stored. Reads and writes behave as TBitmap's
// canvas: outside the picture a read gives CLR_INVALID and a write changes
// nothing; a written value goes through ColorToRGB and keeps its low 24 bits.
//
// The stand-in tells a decision from a share by the reads before it: the pass
// reads the pixel in turn twice (once for the test, once for the error) and
// then writes its decision, while a share writes a neighbour right after
// reading it once.
#pragma once

#include "GreyRule.h"
#include "SourceRows.h"

#include "platform/graphics/foundation/Colors.h"

#include <cstdint>
#include <vector>

// What a watcher is told. Share: a share inside the picture is about to turn
// `before` (the packed colour read) into `after` (the share rule's value, not
// yet through ColorToRGB). RowStarts: row y is about to be decided; row holds
// its packed colours, every share from the row above received. Decides: the
// pixel's decision read `color`.
struct PixelColorWatcherBase {
    void Share(int /*x*/, int /*y*/, TColor /*before*/, TColor /*after*/) { }
    void RowStarts(int /*y*/, const TColor* /*row*/, int /*width*/) { }
    void Decides(int /*x*/, int /*y*/, TColor /*color*/) { }
};

// Watcher: a type with the members of PixelColorWatcherBase.
template <class Watcher>
class PlainPixelColors {
public:
    // Rows firstRow .. firstRow + height - 1 of source, seen as rows 0 ..
    // height - 1. Row 0 starts as firstRowColors when that is given (the
    // packed colours the pass left there), else as greys.
    PlainPixelColors(const SourceRows& source, int firstRow, int height, Watcher& watcher,
                     const TColor* firstRowColors = nullptr)
        : source_(source)
        , firstRow_(firstRow)
        , width_(source.Width())
        , height_(height)
        , watcher_(watcher)
        , rows_{std::vector<TColor>(static_cast<std::size_t>(width_)),
                std::vector<TColor>(static_cast<std::size_t>(width_))}
    {
        if (height_ <= 0 || width_ <= 0) return;
        if (firstRowColors)
            rows_[0].assign(firstRowColors, firstRowColors + width_);
        else
            FillWithGreys(0);
        if (height_ > 1) FillWithGreys(1);
    }

    // The error of the pixel decided last (QuantErrorOf below): the
    // commands' QuantError is never touched.
    int lastError = 0;

    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    PlainPixelColors* Canvas() noexcept { return this; }

    class Ref {
    public:
        Ref(PlainPixelColors& owner, int x, int y) noexcept
            : owner_(owner)
            , x_(x)
            , y_(y)
        {
        }
        operator TColor() const noexcept { return owner_.Read(x_, y_); }
        Ref& operator=(TColor value)
        {
            owner_.Write(x_, y_, value);
            return *this;
        }

    private:
        PlainPixelColors& owner_;
        int x_, y_;
    };
    struct Column {
        PlainPixelColors* owner;
        int x;
        Ref operator[](int y) const noexcept { return Ref(*owner, x, y); }
    };
    struct Property {
        PlainPixelColors* owner;
        Column operator[](int x) const noexcept { return Column{owner, x}; }
    };
    const Property Pixels{this};

private:
    bool Inside(int x, int y) const noexcept
    {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
            static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }
    // Only rows y and y + 1 of the row in turn are ever reached.
    TColor& At(int x, int y) noexcept { return rows_[static_cast<std::size_t>(y & 1)][static_cast<std::size_t>(x)]; }

    TColor Read(int x, int y) noexcept
    {
        readsOfOnePixel_ = (x == lastReadX_ && y == lastReadY_) ? readsOfOnePixel_ + 1 : 1;
        lastReadX_ = x;
        lastReadY_ = y;
        return Inside(x, y) ? At(x, y) : static_cast<TColor>(CLR_INVALID);
    }

    void Write(int x, int y, TColor value)
    {
        const bool decision = readsOfOnePixel_ >= 2 && x == lastReadX_ && y == lastReadY_;
        readsOfOnePixel_ = 0;
        if (!Inside(x, y)) return;
        if (decision) {
            watcher_.Decides(x, y, At(x, y));
            // At a row's first decision the row below comes into reach.
            if (x == 0) {
                watcher_.RowStarts(y, rows_[static_cast<std::size_t>(y & 1)].data(), width_);
                if (y > 0 && y + 1 < height_) FillWithGreys(y + 1);
            }
        } else {
            watcher_.Share(x, y, At(x, y), value);
        }
        At(x, y) = ColorToRGB(value) & 0xFFFFFF;
    }

    void FillWithGreys(int y)
    {
        const std::uint8_t* const row = source_.Row(firstRow_ + y, 0);
        TColor* const colors = rows_[static_cast<std::size_t>(y & 1)].data();
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* const pixel = row + 3 * static_cast<std::size_t>(x);
            colors[x] = static_cast<TColor>(GreyValueFromTable(pixel[2], pixel[1], pixel[0])) * 0x010101;
        }
    }

    const SourceRows& source_;
    int firstRow_, width_, height_;
    Watcher& watcher_;
    std::vector<TColor> rows_[2];
    int lastReadX_ = -1, lastReadY_ = -1, readsOfOnePixel_ = 0;
};

template <class Watcher>
inline int& QuantErrorOf(PlainPixelColors<Watcher>& pixels) noexcept
{
    return pixels.lastError;
}
