/*
 * Holds a picture for display, either as a shared one-bit halftone or as an RGB32 colour image,
 * and draws any part of it at any zoom. Render is the main path: below zoom 1 it copies from the
 * averaged picture that Reduced makes, otherwise it repeats source pixels straight from the
 * halftone's bits or the colour rows. Reduced keeps its last result and zoom even though it is
 * const, so repeated tiles at one zoom scale the picture once.
 */
#include "DisplayImage.h"

#include "platform/graphics/picture/Bitmap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QImage ColorImageOf(const TBitmap& picture)
{
    TBitmap rgb;
    rgb.Assign(picture);
    rgb.ConvertTo24Bit();
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_RGB32);
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t* const source = rgb.ConstScanLine(y);
        auto* const row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < rgb.Width(); ++x) {
            const std::uint8_t* const p = source + 3 * static_cast<std::size_t>(x);
            // The 24-bit rows store blue first, then green and red.
            row[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return image;
}

// The halftone's bits seen as an image without a copy.
QImage MonoView(const OneBitPicture& bits)
{
    // The image only points at the halftone's memory, so bits must outlive it. Callers convert it
    // to RGB32 at once, which gives the result pixels of its own.
    QImage image(bits.Row(0), bits.Width(), bits.Height(), static_cast<qsizetype>(bits.RowBytes()),
                 QImage::Format_Mono);
    // A set bit is white, as in Render and PixelAt.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return image;
}

constexpr QRgb Black = 0xFF000000, White = 0xFFFFFFFF;

} // namespace

// The sizes are read from the member because the argument has been moved from. The halftone must
// not be null.
DisplayImage::DisplayImage(std::shared_ptr<const OneBitPicture> halftone)
    : halftone_(std::move(halftone)), width_(halftone_->Width()), height_(halftone_->Height())
{
}

DisplayImage::DisplayImage(const TBitmap& picture)
    : color_(ColorImageOf(picture)), width_(picture.Width()), height_(picture.Height())
{
}

// x and y must lie inside the picture.
QRgb DisplayImage::PixelAt(int x, int y) const
{
    if (halftone_) return halftone_->White(x, y) ? White : Black;
    return reinterpret_cast<const QRgb*>(color_.constScanLine(y))[x];
}

QImage DisplayImage::NaturalImage() const
{
    if (halftone_) return MonoView(*halftone_).convertToFormat(QImage::Format_RGB32);
    return color_;
}

// The reference stays good until a call with another zoom replaces the cached picture.
const QImage& DisplayImage::Reduced(double zoom) const
{
    if (reducedZoom_ != zoom || reduced_.isNull()) {
        // At least one pixel a side: 400 pixels at zoom 0.001 would round to 0.
        const int width = std::max(1, static_cast<int>(std::lround(width_ * zoom)));
        const int height = std::max(1, static_cast<int>(std::lround(height_ * zoom)));
        // Smooth scaling down averages the area each new pixel covers.
        const QImage full = halftone_ ? MonoView(*halftone_).convertToFormat(QImage::Format_RGB32) : color_;
        reduced_ = full.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
        reducedZoom_ = zoom;
    }
    return reduced_;
}

// area is in device pixels of the scrolled content, in which the picture starts at (margin,
// margin). The tile has the size of area, and whatever the picture does not cover stays
// background.
QImage DisplayImage::Render(const QRect& area, double zoom, int margin, QRgb background) const
{
    QImage tile(area.size(), QImage::Format_RGB32);
    tile.fill(background);
    if (width_ == 0 || height_ == 0 || tile.isNull()) return tile;

    if (zoom < 1) {
        // Reduced: the area-averaged picture, one of its pixels per device pixel.
        const QImage& reduced = Reduced(zoom);
        QPainter painter(&tile);
        painter.drawImage(QPoint(margin - area.x(), margin - area.y()), reduced);
        return tile;
    }

    // Nearest neighbour: device column X shows picture column floor(X / zoom).
    const int pictureRight = static_cast<int>(std::lround(width_ * zoom));
    const int pictureBottom = static_cast<int>(std::lround(height_ * zoom));
    // The picture's part of the tile, with right and bottom exclusive; QRect's own right() and
    // bottom() are inclusive, hence the + 1.
    const int left = std::max(area.left(), margin), right = std::min(area.right() + 1, margin + pictureRight);
    const int top = std::max(area.top(), margin), bottom = std::min(area.bottom() + 1, margin + pictureBottom);
    if (left >= right || top >= bottom) return tile;
    // Source columns are the same for each row, so they are worked out once. At zoom 2.5, the
    // device column 7 past the margin shows picture column 2.
    std::vector<int> columns(static_cast<std::size_t>(right - left));
    for (int X = left; X < right; ++X)
        columns[static_cast<std::size_t>(X - left)] = std::min(static_cast<int>((X - margin) / zoom), width_ - 1);

    int previousSource = -1;
    const QRgb* previousRow = nullptr;
    for (int Y = top; Y < bottom; ++Y) {
        const int sourceY = std::min(static_cast<int>((Y - margin) / zoom), height_ - 1);
        auto* const row = reinterpret_cast<QRgb*>(tile.scanLine(Y - area.top())) + (left - area.left());
        // At zoom 4, three of every four rows are copied from the first, which previousRow points
        // to inside the tile.
        if (sourceY == previousSource) {
            // The rows of one square are alike.
            std::copy_n(previousRow, right - left, row);
            continue;
        }
        if (halftone_) {
            const std::uint8_t* const bits = halftone_->Row(sourceY);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const int x = columns[i];
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
                row[i] = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? White : Black;
            }
        } else {
            const auto* const source = reinterpret_cast<const QRgb*>(color_.constScanLine(sourceY));
            for (std::size_t i = 0; i < columns.size(); ++i) row[i] = source[columns[i]];
        }
        previousSource = sourceY;
        previousRow = row;
    }
    return tile;
}
