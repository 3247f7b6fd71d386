/*
 * Holds a picture as a shared pointer to a pixel block that several bitmaps may share, and copies
 * the block only when one of them needs its own. Assign shares it and clears ownsPixels_ on both
 * sides; MakePixelsOwn, or TakeBlankPixels when the old contents will be overwritten, sets it
 * again. Replacing or claiming a block also marks the bitmap modified and refreshes its canvas, if
 * it has one. Loading, sizing and converting finish the new block before SetImage installs it, so
 * a failure while building it leaves the previous picture in place.
 */
#include "Bitmap.h"

#include "platform/graphics/bmp/BmpReader.h"
#include "Canvas.h"
#include "OneBitPicture.h"
#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/Messages.h"
#include "platform/graphics/bmp/PixelCodec.h"

#include <limits>
#include <string>
#include <new>

namespace {

// The 15-bit and 16-bit formats both take 16 bits and differ only in their masks. pfCustom names
// no depth, so it ends in the exception.
int BitsPerPixelOf(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit: return 16;
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pfDevice:
    case TPixelFormat::pf32bit: return 32;
    case TPixelFormat::pfCustom: break;
    }
    throw EInvalidGraphic(SInvalidBitmap);
}

std::vector<TRGBQuad> GreyTable(int bitsPerPixel)
{
    const int entries = 1 << bitsPerPixel;
    std::vector<TRGBQuad> table(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        // Spreads the entries evenly from black to white: with 4 bits the step is 17, so entry 5
        // is 85; with 1 bit the two entries are 0 and 255.
        const auto v = static_cast<std::uint8_t>(i * 255 / (entries - 1));
        table[static_cast<std::size_t>(i)] = TRGBQuad{v, v, v, 0};
    }
    return table;
}

// What a pixel of image whose bits are all zero reads as.
TColor ZeroPixelColor(const BitmapImage& image)
{
    // A one-pixel picture of the same format goes through ReadPixelColor, so that the colour table
    // and masks apply just as they do to a stored pixel.
    BitmapImage zero;
    zero.width = 1;
    zero.height = 1;
    zero.bitsPerPixel = image.bitsPerPixel;
    zero.colorTable = image.colorTable;
    zero.masks = image.masks;
    zero.stride = BitmapImage::StrideFor(1, image.bitsPerPixel);
    zero.bits.resize(zero.stride);
    return ReadPixelColor(zero, 0, 0);
}

void PutColor(std::uint8_t* pixel, TColor color)
{
    // A TColor has red in its lowest byte, while a 24-bit row stores blue first: pure red,
    // 0x0000FF, becomes the bytes 0, 0, 255.
    pixel[0] = static_cast<std::uint8_t>(color >> 16);
    pixel[1] = static_cast<std::uint8_t>(color >> 8);
    pixel[2] = static_cast<std::uint8_t>(color);
}

// These outlive every call because ColorTable and Masks return references to them when there is no
// image.
const std::vector<TRGBQuad> NoColorTable;
const TBitMasks NoMasks;

} // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes)
{
    SetImage(ReadBmp(bytes));
}

void TBitmap::LoadFromSource(const ByteSource& file)
{
    SetImage(ReadBmp(file));
}

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    // The copy shares the pixel block, so cloning allocates no pixels.
    copy->Assign(*this);
    return copy;
}

void TBitmap::Assign(const TBitmap& source)
{
    // Assigning to itself would give up the ownership of pixels that nobody else shares.
    if (&source == this) return;
    image_ = source.image_;
    ownsPixels_ = false;
    // The source loses its ownership too, although it is const: a write in place through either
    // bitmap would now show in both.
    source.ownsPixels_ = false;
    modified_ = true;
    RefreshCanvas();
    source.RefreshCanvas();
}

void TBitmap::SetImage(std::shared_ptr<BitmapImage> image)
{
    image_ = std::move(image);
    // The block handed in must not be held by anyone else, for it is marked as owned without a
    // look at its use count.
    ownsPixels_ = true;
    modified_ = true;
    RefreshCanvas();
}

void TBitmap::SetSize(int width, int height, TPixelFormat format)
{
    auto image = std::make_shared<BitmapImage>();
    image->bitsPerPixel = static_cast<std::uint16_t>(BitsPerPixelOf(format));
    if (image->bitsPerPixel <= 8) image->colorTable = GreyTable(image->bitsPerPixel);
    // The 15-bit format has the same depth and keeps the default masks, so the 5-6-5 layout has to
    // be spelled out for PixelFormat to tell them apart.
    if (format == TPixelFormat::pf16bit) image->masks = TBitMasks{0xF800, 0x07E0, 0x001F, 0};
    // An empty or negative size still gives an image with its depth and table, but without pixels.
    if (width > 0 && height > 0) {
        image->width = width;
        image->height = height;
        image->stride = BitmapImage::StrideFor(width, image->bitsPerPixel);
        const auto size = CheckedSize(static_cast<std::int64_t>(image->stride), height);
        // Checked before allocating: a row size that could not be worked out, a product that
        // overflows, and a block beyond the budget. Fits only asks; unlike RequireMemory it enters
        // nothing in a batch's shared ledger.
        if (image->stride == 0 || !size || !MemoryNeed().Add(*size).Fits()) throw EOutOfResources(SOutOfResources);
        // A fresh block is zero already: its pages cost nothing until a row
        // is written (a picture whose file ends early never writes most).
        image->bits.resize(*size);
    }
    SetImage(std::move(image));
}

TPixelFormat TBitmap::PixelFormat() const
{
    if (!image_) return TPixelFormat::pfDevice;
    switch (image_->bitsPerPixel) {
    case 1: return TPixelFormat::pf1bit;
    case 4: return TPixelFormat::pf4bit;
    case 8: return TPixelFormat::pf8bit;
    case 16: {
        const TBitMasks m = EffectiveMasks(*image_);
        // m.alpha is compared with itself, so an alpha mask does not affect the match.
        if (m == TBitMasks{0x7C00, 0x03E0, 0x001F, m.alpha}) return TPixelFormat::pf15bit;
        if (m == TBitMasks{0xF800, 0x07E0, 0x001F, m.alpha}) return TPixelFormat::pf16bit;
        return TPixelFormat::pfCustom;
    }
    case 24: return TPixelFormat::pf24bit;
    case 32:
        return EffectiveMasks(*image_) == TBitMasks{0xFF0000, 0x00FF00, 0x0000FF, image_->masks.alpha}
            ? TPixelFormat::pf32bit
            : TPixelFormat::pfCustom;
    default: return TPixelFormat::pfCustom;
    }
}

const std::vector<TRGBQuad>& TBitmap::ColorTable() const
{
    return image_ ? image_->colorTable : NoColorTable;
}

const TBitMasks& TBitmap::Masks() const
{
    return image_ ? image_->masks : NoMasks;
}

void TBitmap::ConvertTo24Bit()
{
    if (!image_ || image_->bitsPerPixel == 24) return;
    auto converted = std::make_shared<BitmapImage>();
    converted->width = image_->width;
    converted->height = image_->height;
    converted->bitsPerPixel = 24;
    converted->stride = BitmapImage::StrideFor(image_->width, 24);
    // Comes before the allocation, and in a batch worker also enters the need in the shared
    // ledger.
    RequireMemory(MemoryNeed().AddBitmap(image_->width, image_->height, 24));
    try {
        converted->bits.resize(RequireSize(static_cast<std::int64_t>(converted->stride), image_->height));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(SOutOfMemory);
    }
    // Worked out once for all rows, since each call may build a small image.
    const TColor unwritten = UnwrittenColor();
    // The depth is not 24 here, so RowAs24Bit writes every row into the buffer it is given and its
    // result can be ignored.
    for (int y = 0; y < image_->height; ++y)
        RowAs24Bit(y, converted->bits.data() + static_cast<std::size_t>(y) * converted->stride, unwritten);
    SetImage(std::move(converted));
}

TColor TBitmap::UnwrittenColor() const
{
    // Only worked out when there are such rows: it builds an image of its own.
    return image_ && image_->unwrittenTo > image_->unwrittenFrom ? ZeroPixelColor(*image_) : 0;
}

// Needs an image and 3 bytes of scratch per pixel. Callers must read from the returned pointer,
// not from scratch, which stays untouched when a stored 24-bit row is returned directly.
const std::uint8_t* TBitmap::RowAs24Bit(int y, std::uint8_t* scratch, TColor unwrittenColor) const
{
    const int width = Width();
    // Tested before the depth, so that unwritten rows of a 24-bit picture are filled in too.
    if (image_->RowUnwritten(y)) {
        // Rows the file never had are not read: each pixel is the zero pixel.
        for (int x = 0; x < width; ++x) PutColor(scratch + 3 * x, unwrittenColor);
        return scratch;
    }
    if (image_->bitsPerPixel == 24) return ConstScanLine(y);
    for (int x = 0; x < width; ++x) PutColor(scratch + 3 * x, ReadPixelColor(*image_, x, y));
    return scratch;
}

// Trades shared pixels for a zeroed block of the same format and returns the old ones for reading,
// which spares the copy that MakePixelsOwn would make. A null result means that no exchange took
// place and the bitmap still has its former pixels, if any.
std::shared_ptr<const BitmapImage> TBitmap::TakeBlankPixels()
{
    if (ownsPixels_ || !image_) return nullptr;
    if (image_.use_count() == 1) {
        // Nobody else holds them any more: taken as they are.
        MakePixelsOwn();
        return nullptr;
    }
    // The unwritten range and the packed black-and-white picture are not carried over, as they
    // describe the old pixels.
    auto blank = std::make_shared<BitmapImage>();
    blank->width = image_->width;
    blank->height = image_->height;
    blank->bitsPerPixel = image_->bitsPerPixel;
    blank->colorTable = image_->colorTable;
    blank->masks = image_->masks;
    blank->stride = image_->stride;
    blank->missingRows = image_->missingRows;
    if (!MemoryNeed().Add(image_->bits.size()).Fits()) throw EOutOfResources(SOutOfResources);
    try {
        // Made without values: the fresh block's zeros, not yet written. The
        // caller writes every row at once, so large pages may hold them.
        blank->bits.reserve(LargePageRounded(image_->bits.size()));
        // Stays within the capacity just reserved, so the block is not moved.
        blank->bits.resize(image_->bits.size());
        PreferLargePagesForWhole(blank->bits.data(), blank->bits.size());
    } catch (const std::bad_alloc&) {
        throw EOutOfResources(SOutOfResources);
    }
    // Moved out only after the allocations have succeeded; the old block then lives on through the
    // returned pointer when SetImage replaces image_.
    std::shared_ptr<const BitmapImage> shared = std::move(image_);
    SetImage(std::move(blank));
    return shared;
}

const std::shared_ptr<const OneBitPicture>& TBitmap::BlackAndWhite() const
{
    static const std::shared_ptr<const OneBitPicture> none;
    return image_ ? image_->blackAndWhite : none;
}

void TBitmap::SetBlackAndWhite(std::shared_ptr<const OneBitPicture> packed)
{
    // Stored in the block itself, so every bitmap that shares the block sees it; without an image
    // it is dropped.
    if (image_) image_->blackAndWhite = std::move(packed);
}

// For reading only, so a shared block stays shared and ownsPixels_ is left alone.
const std::uint8_t* TBitmap::ConstScanLine(int y) const
{
    if (y < 0 || !image_ || y >= image_->height) ThrowScanLineOutOfRange();
    return image_->bits.data() + static_cast<std::size_t>(y) * image_->stride;
}

void TBitmap::ThrowScanLineOutOfRange()
{
    throw EInvalidOperation(SScanLine);
}

void TBitmap::ThrowNot24Bit() const
{
    throw Exception("A picture of " + std::to_string(BitsPerPixel()) +
                    " bits per pixel was read as one of 24 bits per pixel");
}

void TBitmap::MakePixelsOwn()
{
    // A sole holder keeps its block and only sets the flags. After a copy the other holders still
    // have ownsPixels_ false; the last one finds a count of 1 on its own turn and copies nothing.
    if (image_.use_count() > 1) {
        if (!MemoryNeed().Add(image_->bits.size()).Fits()) throw EOutOfResources(SOutOfResources);
        try {
            // image_ changes only once the copy is complete, so a failed allocation leaves the
            // shared pixels in place.
            image_ = std::make_shared<BitmapImage>(*image_);
        } catch (const std::bad_alloc&) {
            throw EOutOfResources(SOutOfResources);
        }
    }
    ownsPixels_ = true;
    modified_ = true;
    RefreshCanvas();
}

void TBitmap::CreateCanvas()
{
    canvas_ = std::make_unique<TCanvas>(*this);
}

// Const so that Assign can also refresh the canvas of its const source.
void TBitmap::RefreshCanvas() const
{
    if (canvas_) canvas_->Refresh();
}
