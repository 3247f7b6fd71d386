// TBitmap: a device-independent bitmap. Pixel storage is shared between
// bitmaps after Assign and copied on the first change (row access or canvas
// write), so a copy costs nothing until it is written.
#pragma once

#include "platform/graphics/bmp/BitmapImage.h"
#include "platform/graphics/foundation/Colors.h"
#include "Graphic.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TCanvas;

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap final : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    bool Empty() const override { return !image_ || image_->width == 0 || image_->height == 0; }
    int Width() const override { return image_ ? image_->width : 0; }
    int Height() const override { return image_ ? image_->height : 0; }
    void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
    void LoadFromSource(const ByteSource& file) override;
    std::unique_ptr<TGraphic> Clone() const override;

    // Takes the source's size, format, colour table and pixels, sharing the
    // pixel storage until either bitmap changes it.
    void Assign(const TBitmap& source);
    // Takes a decoded image as this bitmap's own.
    void SetImage(std::shared_ptr<BitmapImage> image);

    // Gives the bitmap a blank (black) image of this size in the given format.
    void SetSize(int width, int height, TPixelFormat format = TPixelFormat::pf24bit);
    TPixelFormat PixelFormat() const;
    int BitsPerPixel() const { return image_ ? image_->bitsPerPixel : 0; }
    // Rows of the loaded file that its pixel data was too short for.
    int MissingRows() const { return image_ ? image_->missingRows : 0; }
    // Records the rows that a reader found no pixel data for (a file cut
    // short); their pixels stay 0.
    void SetMissingRows(int rows)
    {
        if (image_) MutableImage().missingRows = rows;
    }
    const std::vector<TRGBQuad>& ColorTable() const;
    const TBitMasks& Masks() const;
    // Gives the bitmap pixel storage of its own without copying the pixels
    // it shares: its rows hold zeros until they are written, and cost no
    // memory until then. Returns the image it shared, for a caller that
    // writes every row from it; nullptr when the bitmap owns its pixels, or
    // when no other bitmap holds the ones it shared any more (it takes them
    // then, as they are).
    std::shared_ptr<const BitmapImage> TakeBlankPixels();
    // Converts the pixels to 24 bits per pixel (palette looked up, bit fields
    // scaled to 0..255, a fourth byte dropped). A 24-bit bitmap is untouched.
    void ConvertTo24Bit();
    // Row y as ConvertTo24Bit makes it, 3 x Width() bytes, for a reader that
    // needs no 24-bit copy of the whole picture: a 24-bit bitmap's own row,
    // or the row made in scratch (3 x Width() bytes), which it then gives.
    // unwrittenColor is UnwrittenColor(), worked out once for all rows.
    const std::uint8_t* RowAs24Bit(int y, std::uint8_t* scratch, TColor unwrittenColor) const;
    // What every pixel of a row the file never had reads as (its bits all 0).
    TColor UnwrittenColor() const;

    // Row y (0 = top) for writing; gives the bitmap its own pixel storage
    // first. Raises EInvalidOperation "Scan line index out of range" outside.
    std::uint8_t* ScanLine(int y)
    {
        if (y < 0 || !image_ || y >= image_->height) ThrowScanLineOutOfRange();
        return MutableRow(y);
    }
    // Row y for reading only; never copies the storage.
    const std::uint8_t* ConstScanLine(int y) const;
    // Row y of a bitmap stored at 24 bits per pixel, 3 x Width() bytes of
    // blue, green, red, for code that reads or writes its pixels as such:
    // as ScanLine and ConstScanLine, and an Exception when the bitmap is
    // stored at another depth (a loaded picture of any depth is read through
    // RowAs24Bit instead).
    std::uint8_t* Row24Bit(int y)
    {
        Require24Bit();
        return ScanLine(y);
    }
    const std::uint8_t* ConstRow24Bit(int y) const
    {
        Require24Bit();
        return ConstScanLine(y);
    }
    std::size_t RowBytes() const { return image_ ? image_->stride : 0; }

    // The drawing surface, created at the first request, the same afterwards.
    TCanvas* Canvas()
    {
        if (!canvas_) CreateCanvas();
        return canvas_.get();
    }

    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // The pixels packed one bit a pixel (1 white), when they are all black or
    // white (0, 0, 0 or 255, 255, 255) and their writer said so through
    // SetBlackAndWhite; nullptr otherwise. Any later change of a pixel drops
    // it.
    const std::shared_ptr<const OneBitPicture>& BlackAndWhite() const;
    // Records that the pixels are exactly the black and white ones of packed
    // (the same size), for readers that would pack them again.
    void SetBlackAndWhite(std::shared_ptr<const OneBitPicture> packed);

private:
    // The canvas reads and writes the pixels in place.
    friend class TCanvas;

    // Unchecked row access; y must lie inside the bitmap.
    std::uint8_t* MutableRow(int y)
    {
        return MutableImage().bits.data() + static_cast<std::size_t>(y) * image_->stride;
    }
    // The image for writing, after the bitmap has its own pixel storage.
    BitmapImage& MutableImage()
    {
        if (!ownsPixels_) MakePixelsOwn();
        // Tested first, so that threads writing rows of one bitmap (which
        // has none) only read.
        if (image_->blackAndWhite) image_->blackAndWhite.reset();
        // The caller may write any row. Only stored when there is a range, so
        // that threads writing rows of one bitmap (which has none) only read.
        if (image_->unwrittenTo != image_->unwrittenFrom) image_->unwrittenFrom = image_->unwrittenTo = 0;
        return *image_;
    }
    const BitmapImage* Image() const { return image_.get(); }
    // True while no other bitmap shares the pixel storage.
    bool OwnsPixels() const { return ownsPixels_; }

    // Drops the packed copy of the pixels, when there is one.
    void ForgetBlackAndWhite()
    {
        if (image_ && image_->blackAndWhite) image_->blackAndWhite.reset();
    }

    [[noreturn]] static void ThrowScanLineOutOfRange();
    void Require24Bit() const
    {
        if (image_ && image_->bitsPerPixel != 24) ThrowNot24Bit();
    }
    [[noreturn]] void ThrowNot24Bit() const;
    void MakePixelsOwn();
    void CreateCanvas();
    // Tells the canvas, if there is one, that the image or its ownership changed.
    void RefreshCanvas() const;

    std::shared_ptr<BitmapImage> image_;
    // True while no other bitmap shares image_; reset on both sides by Assign.
    mutable bool ownsPixels_ = true;
    bool modified_ = false;
    std::unique_ptr<TCanvas> canvas_;
};
