// A picture made ready for the screen once, then drawn at any zoom one
// exposed rectangle at a time: a halftone stays at one bit per pixel, any
// other picture at 24 bits per pixel, sharing the bitmap it was made from
// (converted only when that has another depth), so that showing a picture
// copies none of it. At a whole number of device pixels
// per picture pixel each picture pixel becomes a sharp square; below natural
// size the picture is area-averaged (kept for the last such zoom), so a
// halftone shows its tone. Where a mark of the per-pixel difference or of
// the wrap picture is drawn large, its shape (compare/MarkShapes.h) stands
// on it.
#pragma once

#include "compare/Palette.h"
#include "halftone/Wraps.h"
#include "platform/graphics/picture/Bitmap.h"
#include "platform/graphics/picture/OneBitPicture.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

// A picture made when asked for (Save and Copy take them so), at the size
// that a SizeRule gives for its natural size: Save's keeps it, Copy's
// reduces a large one, and the picture is made at that size directly.
using SizeRule = std::function<QSize(QSize natural)>;
using PictureTake = std::function<QImage(const SizeRule&)>;
inline QSize NaturalSize(QSize natural)
{
    return natural;
}

class DisplayImage {
public:
    explicit DisplayImage(std::shared_ptr<const OneBitPicture> halftone);
    explicit DisplayImage(const TBitmap& picture);
    // The per-pixel difference of two halftones of one size, in the colours
    // of compare/DifferenceMap.h, drawn from their bits without a map.
    DisplayImage(std::shared_ptr<const OneBitPicture> matrix, std::shared_ptr<const OneBitPicture> pixelColor);
    // The wrap picture of compare/WrapPicture.h (the pixel-colour halftone
    // faded, its wraps marked), drawn from the halftone's bits and the marks
    // without a copy. Below natural size a pixel of the view keeps the mark
    // of any picture pixel under it, so that no wrap disappears.
    DisplayImage(std::shared_ptr<const OneBitPicture> pixelColor, std::shared_ptr<const WrapObservation> wraps);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsHalftone() const { return halftone_ != nullptr && !second_ && !wraps_; }
    const OneBitPicture* Halftone() const { return halftone_.get(); }

    // The rectangle area of the picture drawn at zoom (device pixels per
    // picture pixel) and placed at margin, in device pixels; what lies
    // outside the picture is filled with background.
    QImage Render(const QRect& area, double zoom, int margin, QRgb background) const;

    // Lets go of the picture kept for the last zoom below natural size.
    void ReleaseReduced() const
    {
        reduced_ = QImage();
        reducedZoom_ = 0;
    }

    // The picture at natural size as an image (for the clipboard and saving).
    // Raises EOutOfMemory "Out of memory" when it cannot be made, ECancelled
    // when the thread's flag is set part way (Cancellation.h).
    QImage NaturalImage() const;

    // The picture at size: at natural size NaturalImage, below it
    // area-averaged as the view shows it reduced, made directly at that size
    // (the natural image is never made). The memory budget is asked first;
    // raises EOutOfMemory and ECancelled as NaturalImage does.
    QImage ImageAt(QSize size) const;

    // The colour of picture pixel (x, y).
    QRgb PixelAt(int x, int y) const;

private:
    const QImage& Reduced(double zoom) const;
    // The picture area-averaged to width x height; null when it cannot be made.
    QImage ReducedTo(int width, int height) const;

    QRgb DifferenceAt(const std::uint8_t* matrixRow, const std::uint8_t* pixelColorRow, int x) const;
    // The shape of the mark at pixel (x, y), of a difference or wrap picture.
    MarkShape ShapeAt(int x, int y) const;
    // Where marks are drawn large, their shapes over them in tile (the
    // device pixels of area, the picture at zoom after margin).
    void DrawShapes(QImage& tile, const QRect& area, double zoom, int margin) const;
    QRgb WrapAt(const std::uint8_t* bits, const WrapMarks* marks, int x) const;
    QImage ReducedWraps(int width, int height) const;

    std::shared_ptr<const OneBitPicture> halftone_;
    std::shared_ptr<const OneBitPicture> second_;  // the pixel-colour halftone of a difference
    std::shared_ptr<const WrapObservation> wraps_; // the marks over halftone_, for the wrap picture
    TBitmap color_;                                // 24 bits per pixel, when not a halftone
    int width_ = 0, height_ = 0;
    mutable QImage reduced_;
    mutable double reducedZoom_ = 0;
};

// picture area-averaged to size (as DisplayImage reduces its own), made
// directly at that size; picture itself at its own size. The memory budget
// is asked first; raises EOutOfMemory and ECancelled as NaturalImage does.
QImage ReducedImage(const QImage& picture, QSize size);

// A new image of width x height in 32-bit RGB, the memory budget asked
// first; raises EOutOfMemory "Out of memory" when it cannot be made, so that
// nothing ever writes into a null image.
QImage NewImage(int width, int height);
