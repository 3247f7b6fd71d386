/*
 * Turns a halftone, a pair of halftones, a halftone with wrap marks or a colour bitmap into
 * QImages, computing the colours from the kept data as they are needed. Which kind it is follows
 * from the members the constructor filled, and the methods test them in the order wraps_, second_,
 * halftone_, then color_. Render paints one tile of the view: when the zoom reduces, it copies
 * from the averaged picture that Reduced keeps for the last zoom, otherwise it repeats pixels and
 * may add shapes. NaturalImage and ImageAt produce whole pictures, and ReducedImage applies the
 * same averaging to a given QImage.
 */
#include "DisplayImage.h"

#include "workbench/base/ViewGeometry.h"

#include "compare/DifferenceMap.h"
#include "compare/MarkShapes.h"
#include "compare/WrapPicture.h"
#include "platform/graphics/foundation/Cancellation.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/Messages.h"
#include "platform/graphics/picture/Bitmap.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Packed as 0xAARRGGBB with full alpha, so that they can be written straight into Format_RGB32
// rows.
constexpr QRgb Black = 0xFF000000, White = 0xFFFFFFFF;
constexpr QRgb OnlyPixelColor =
    0xFF000000u | (OnlyPixelColorWhite.red << 16) | (OnlyPixelColorWhite.green << 8) | OnlyPixelColorWhite.blue;
constexpr QRgb Faded = 0xFF000000u | (FadedBlack.red << 16) | (FadedBlack.green << 8) | FadedBlack.blue;
constexpr QRgb OnlyMatrix =
    0xFF000000u | (OnlyMatrixWhite.red << 16) | (OnlyMatrixWhite.green << 8) | OnlyMatrixWhite.blue;

// Pixels are packed eight to a byte, the leftmost in the highest bit: x = 10 is in byte 1, shifted
// right by 5. A set bit is white.
bool Bit(const std::uint8_t* row, int x)
{
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// The first source pixel of each of count target pixels, and one past the
// last, at zoom < 1: every target pixel covers at least one source pixel.
std::vector<int> Spans(int sourceLength, int count)
{
    // Entry i + 1 ends span i as well as starting the next, so neighbouring spans neither overlap
    // nor leave a gap; the extra entry closes the last one.
    std::vector<int> starts(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) starts[static_cast<std::size_t>(i)] = FirstOfReduced(i, sourceLength, count);
    return starts;
}

// The picture shrunk to width x height, each target pixel the mean of the
// source pixels it covers, so that a halftone's dots become its tone (a
// bilinear filter would keep part of the dot pattern as moire). addRow(y,
// sums, columnOf) adds source row y's Channels values (blue, green, red, or
// one grey) into sums at the target column columnOf[x].
template <int Channels, class AddRow>
QImage AreaAverage(int sourceWidth, int sourceHeight, int width, int height, AddRow addRow)
{
    // columnOf is columns turned round: if columns holds 0, 2, 5, source columns 0 and 1 go to
    // target 0 and columns 2 to 4 to target 1, with counts of 2 and 3. Each source row can then
    // add its pixels by lookup.
    const std::vector<int> columns = Spans(sourceWidth, width), rows = Spans(sourceHeight, height);
    std::vector<int> columnOf(static_cast<std::size_t>(sourceWidth));
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c) {
        for (int x = columns[static_cast<std::size_t>(c)]; x < columns[static_cast<std::size_t>(c) + 1]; ++x)
            columnOf[static_cast<std::size_t>(x)] = c;
        counts[static_cast<std::size_t>(c)] =
            static_cast<std::uint32_t>(columns[static_cast<std::size_t>(c) + 1] - columns[static_cast<std::size_t>(c)]);
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return image; // no room: the caller says so
    std::vector<std::uint32_t> sums(Channels * static_cast<std::size_t>(width));
    for (int r = 0; r < height; ++r) {
        StopIfCancelled();
        std::fill(sums.begin(), sums.end(), 0u);
        const int first = rows[static_cast<std::size_t>(r)], last = rows[static_cast<std::size_t>(r) + 1];
        for (int y = first; y < last; ++y) addRow(y, sums.data(), columnOf.data());
        auto* const row = reinterpret_cast<QRgb*>(image.scanLine(r));
        const auto rowCount = static_cast<std::uint32_t>(last - first);
        for (int c = 0; c < width; ++c) {
            const std::uint32_t n = counts[static_cast<std::size_t>(c)] * rowCount;
            const std::uint32_t* const sum = sums.data() + Channels * static_cast<std::size_t>(c);
            // Adding n / 2 rounds to the nearest value instead of down: two white pixels out of
            // four give (510 + 2) / 4 = 128, not 127. The division relies on no span being empty,
            // so that n is at least 1.
            const auto mean = [&](int channel) { return static_cast<int>((sum[channel] + n / 2) / n); };
            if constexpr (Channels == 1)
                row[c] = qRgb(mean(0), mean(0), mean(0));
            else
                row[c] = qRgb(mean(2), mean(1), mean(0));
        }
    }
    return image;
}

} // namespace

DisplayImage::DisplayImage(std::shared_ptr<const OneBitPicture> halftone)
    : halftone_(std::move(halftone))
    , width_(halftone_->Width())
    , height_(halftone_->Height())
{
}

DisplayImage::DisplayImage(const TBitmap& picture)
    : width_(picture.Width())
    , height_(picture.Height())
{
    // Shared as it is, or converted.
    color_.Assign(picture);
    // The reading methods index rows at three bytes a pixel in blue, green, red order, so other
    // depths are converted once here.
    color_.ConvertTo24Bit();
}

DisplayImage::DisplayImage(std::shared_ptr<const OneBitPicture> matrix, std::shared_ptr<const OneBitPicture> pixelColor)
    : halftone_(std::move(matrix))
    , second_(std::move(pixelColor))
    , width_(halftone_->Width())
    , height_(halftone_->Height())
{
}

// Where both halftones agree, the common black or white shows; where they differ, the colour tells
// which of the two is white.
QRgb DisplayImage::DifferenceAt(const std::uint8_t* matrixRow, const std::uint8_t* pixelColorRow, int x) const
{
    const bool matrixWhite = Bit(matrixRow, x), pixelColorWhite = Bit(pixelColorRow, x);
    if (matrixWhite == pixelColorWhite) return matrixWhite ? White : Black;
    return pixelColorWhite ? OnlyPixelColor : OnlyMatrix;
}

DisplayImage::DisplayImage(std::shared_ptr<const OneBitPicture> pixelColor,
                           std::shared_ptr<const WrapObservation> wraps)
    : halftone_(std::move(pixelColor))
    , wraps_(std::move(wraps))
    , width_(halftone_->Width())
    , height_(halftone_->Height())
{
}

// A mark hides the halftone bit beneath it. Unmarked white stays white and unmarked black becomes
// the faded tone.
QRgb DisplayImage::WrapAt(const std::uint8_t* bits, const WrapMarks* marks, int x) const
{
    if (const std::optional<Rgb> mark = WrapMarkColor(marks[x])) return qRgb(mark->red, mark->green, mark->blue);
    return Bit(bits, x) ? White : Faded;
}

QImage DisplayImage::ReducedWraps(int width, int height) const
{
    // The faded halftone averaged, then each view pixel that covers a mark
    // takes the colour of the marks under it.
    QImage image =
        AreaAverage<1>(width_, height_, width, height, [this](int y, std::uint32_t* sums, const int* columnOf) {
            const std::uint8_t* const bits = halftone_->Row(y);
            // A single channel is summed, so the red part of FadedBlack stands for its grey; one
            // white and one black pixel average halfway between 255 and that value.
            for (int x = 0; x < width_; ++x) sums[columnOf[x]] += Bit(bits, x) ? 255u : FadedBlack.red;
        });
    if (image.isNull()) return image;
    // The same spans that AreaAverage used, so a mark colours the very pixel its source pixel was
    // averaged into.
    const std::vector<int> columns = Spans(width_, width), rows = Spans(height_, height);
    for (int r = 0; r < height; ++r) {
        StopIfCancelled();
        auto* const row = reinterpret_cast<QRgb*>(image.scanLine(r));
        const int top = rows[static_cast<std::size_t>(r)], bottom = rows[static_cast<std::size_t>(r) + 1];
        for (int c = 0; c < width; ++c) {
            const int left = columns[static_cast<std::size_t>(c)], right = columns[static_cast<std::size_t>(c) + 1];
            const WrapMarks marks = WrapMarksUnder(*wraps_, left, top, right - left, bottom - top);
            if (const std::optional<Rgb> mark = WrapMarkColor(marks)) row[c] = qRgb(mark->red, mark->green, mark->blue);
        }
    }
    return image;
}

// In a difference picture Up means that only the pixel-colour halftone is white there, Down only
// the matrix one; equal pixels give None, as do plain pictures.
MarkShape DisplayImage::ShapeAt(int x, int y) const
{
    if (wraps_) return WrapMarkShape(wraps_->MarksAt(x, y));
    if (!second_) return MarkShape::None;
    const bool matrixWhite = halftone_->White(x, y), pixelColorWhite = second_->White(x, y);
    if (matrixWhite == pixelColorWhite) return MarkShape::None;
    return pixelColorWhite ? MarkShape::Up : MarkShape::Down;
}

void DisplayImage::DrawShapes(QImage& tile, const QRect& area, double zoom, int margin) const
{
    // The picture pixels under the tile's corners, held inside the picture, since the margin can
    // put either end outside it.
    const int first = std::max(PictureOfDevicePixel(area.left(), zoom, margin), 0);
    const int last = std::min(PictureOfDevicePixel(area.right(), zoom, margin), width_ - 1);
    const int top = std::max(PictureOfDevicePixel(area.top(), zoom, margin), 0);
    const int bottom = std::min(PictureOfDevicePixel(area.bottom(), zoom, margin), height_ - 1);
    for (int y = top; y <= bottom; ++y) {
        const auto [squareTop, squareBottom] = DeviceSpanOfPixel(y, zoom, margin, height_);
        for (int x = first; x <= last; ++x) {
            const MarkShape shape = ShapeAt(x, y);
            if (shape == MarkShape::None) continue;
            const auto [squareLeft, squareRight] = DeviceSpanOfPixel(x, zoom, margin, width_);
            // At a fractional zoom a square's sides can differ by a device pixel, so the shape
            // takes the shorter one, 3 for a square of 3 by 4, and is anchored at the top left
            // corner.
            const int size = std::min(squareRight - squareLeft, squareBottom - squareTop);
            const QRgb mark = PixelAt(x, y);
            const Rgb ink = ShapeInk(Rgb{static_cast<std::uint8_t>(qRed(mark)), static_cast<std::uint8_t>(qGreen(mark)),
                                         static_cast<std::uint8_t>(qBlue(mark))});
            const QRgb inkColor = qRgb(ink.red, ink.green, ink.blue);
            // Only the part inside the tile is written, while ShapeCovers is asked with offsets
            // from the square's own corner, so a shape cut by a tile edge continues unbroken in
            // the next tile.
            for (int Y = std::max(squareTop, area.top()); Y < std::min(squareTop + size, area.bottom() + 1); ++Y) {
                auto* const row = reinterpret_cast<QRgb*>(tile.scanLine(Y - area.top()));
                for (int X = std::max(squareLeft, area.left()); X < std::min(squareLeft + size, area.right() + 1); ++X)
                    if (ShapeCovers(shape, size, X - squareLeft, Y - squareTop)) row[X - area.left()] = inkColor;
            }
        }
    }
}

// wraps_ and second_ are tested before halftone_ because those pictures fill halftone_ too;
// testing it first would show them as plain halftones.
QRgb DisplayImage::PixelAt(int x, int y) const
{
    if (wraps_)
        return WrapAt(halftone_->Row(y), &wraps_->marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)],
                      x);
    if (second_) return DifferenceAt(halftone_->Row(y), second_->Row(y), x);
    if (halftone_) return halftone_->White(x, y) ? White : Black;
    const std::uint8_t* const p = color_.ConstRow24Bit(y) + 3 * static_cast<std::size_t>(x);
    return qRgb(p[2], p[1], p[0]);
}

QImage DisplayImage::NaturalImage() const
{
    QImage image = NewImage(width_, height_);
    for (int y = 0; y < height_; ++y) {
        StopIfCancelled();
        auto* const row = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (wraps_) {
            const WrapMarks* const marks =
                &wraps_->marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
            for (int x = 0; x < width_; ++x) row[x] = WrapAt(halftone_->Row(y), marks, x);
        } else if (second_) {
            for (int x = 0; x < width_; ++x) row[x] = DifferenceAt(halftone_->Row(y), second_->Row(y), x);
        } else if (halftone_) {
            const std::uint8_t* const bits = halftone_->Row(y);
            for (int x = 0; x < width_; ++x) row[x] = Bit(bits, x) ? White : Black;
        } else {
            const std::uint8_t* const source = color_.ConstRow24Bit(y);
            for (int x = 0; x < width_; ++x) row[x] = qRgb(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
        }
    }
    return image;
}

QImage DisplayImage::ImageAt(QSize size) const
{
    // Never enlarges and never goes below 1 x 1, each side on its own: for an 800 x 600 picture, a
    // request for 1000 x 300 becomes 800 x 300, and one for 0 x 0 becomes 1 x 1.
    size = size.boundedTo(QSize(width_, height_)).expandedTo(QSize(1, 1));
    if (size == QSize(width_, height_)) return NaturalImage();
    RequireMemory(MemoryNeed().AddPerPixel(size.width(), size.height(), 4));
    QImage image = ReducedTo(size.width(), size.height());
    if (image.isNull()) throw EOutOfMemory(SOutOfMemory);
    return image;
}

QImage DisplayImage::ReducedTo(int width, int height) const
{
    if (wraps_) return ReducedWraps(width, height);
    if (second_)
        return AreaAverage<3>(width_, height_, width, height, [this](int y, std::uint32_t* sums, const int* columnOf) {
            const std::uint8_t* const matrix = halftone_->Row(y);
            const std::uint8_t* const pixelColor = second_->Row(y);
            for (int x = 0; x < width_; ++x) {
                // The colour as displayed is averaged, not the two bits, so a block holding both
                // difference colours becomes their mixture. The sums run blue, green, red, as
                // AreaAverage reads them back.
                const QRgb color = DifferenceAt(matrix, pixelColor, x);
                std::uint32_t* const sum = sums + 3 * static_cast<std::size_t>(columnOf[x]);
                sum[0] += static_cast<std::uint32_t>(qBlue(color));
                sum[1] += static_cast<std::uint32_t>(qGreen(color));
                sum[2] += static_cast<std::uint32_t>(qRed(color));
            }
        });
    if (halftone_)
        return AreaAverage<1>(width_, height_, width, height, [this](int y, std::uint32_t* sums, const int* columnOf) {
            const std::uint8_t* const bits = halftone_->Row(y);
            // A white pixel counts 255 and a black one nothing, so the mean is directly the grey:
            // a block that is half white gives 128.
            for (int x = 0; x < width_; ++x) sums[columnOf[x]] += ((bits[x >> 3] >> (7 - (x & 7))) & 1) * 255u;
        });
    return AreaAverage<3>(width_, height_, width, height, [this](int y, std::uint32_t* sums, const int* columnOf) {
        const std::uint8_t* const source = color_.ConstRow24Bit(y);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t* const sum = sums + 3 * static_cast<std::size_t>(columnOf[x]);
            sum[0] += source[3 * x];
            sum[1] += source[3 * x + 1];
            sum[2] += source[3 * x + 2];
        }
    });
}

const QImage& DisplayImage::Reduced(double zoom) const
{
    // Tiles drawn at one zoom share the kept picture. If ReducedTo throws or returns a null image,
    // reduced_ stays null, so the next call tries again whatever reducedZoom_ says.
    if (reducedZoom_ != zoom || reduced_.isNull()) {
        const int width = ReducedLength(width_, zoom);
        const int height = ReducedLength(height_, zoom);
        reduced_ = QImage(); // the last one goes before the next is made
        reduced_ = ReducedTo(width, height);
        reducedZoom_ = zoom;
    }
    return reduced_;
}

QImage DisplayImage::Render(const QRect& area, double zoom, int margin, QRgb background) const
{
    QImage tile(area.size(), QImage::Format_RGB32);
    tile.fill(background);
    if (width_ == 0 || height_ == 0 || tile.isNull()) return tile;

    if (Reduces(zoom)) {
        // Reduced: the area-averaged picture, one of its pixels per device pixel.
        const QImage& reduced = Reduced(zoom);
        QPainter painter(&tile);
        // In tile coordinates the picture starts at margin minus the tile's origin: with margin 8
        // and area.x() 108 it is drawn at -100, and the painter clips what falls outside.
        painter.drawImage(QPoint(margin - area.x(), margin - area.y()), reduced);
        return tile;
    }

    // Nearest neighbour: each device pixel shows the picture pixel under its
    // centre (ViewGeometry.h), so at 1.5 device pixels a picture pixel the
    // squares alternate between 2 and 1 device pixels.
    const int pictureRight = PictureLengthInDevicePixels(width_, zoom);
    const int pictureBottom = PictureLengthInDevicePixels(height_, zoom);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 that makes right and
    // bottom exclusive ends here. An empty range means the tile shows background only.
    const int left = std::max(area.left(), margin), right = std::min(area.right() + 1, margin + pictureRight);
    const int top = std::max(area.top(), margin), bottom = std::min(area.bottom() + 1, margin + pictureBottom);
    if (left >= right || top >= bottom) return tile;
    // The source column of each device column is worked out once a tile and reused in each row;
    // the min keeps rounding at the far edge from reading past the last pixel.
    std::vector<int> columns(static_cast<std::size_t>(right - left));
    for (int X = left; X < right; ++X)
        columns[static_cast<std::size_t>(X - left)] = std::min(PictureOfDevicePixel(X, zoom, margin), width_ - 1);

    int previousSource = -1;
    const QRgb* previousRow = nullptr;
    for (int Y = top; Y < bottom; ++Y) {
        const int sourceY = std::min(PictureOfDevicePixel(Y, zoom, margin), height_ - 1);
        auto* const row = reinterpret_cast<QRgb*>(tile.scanLine(Y - area.top())) + (left - area.left());
        // At zoom 8, seven of a square's eight device rows are copied. previousRow points into
        // tile itself, which shares its pixels with no other QImage here, so the scanLine calls do
        // not move them.
        if (sourceY == previousSource) {
            // The rows of one square are alike.
            std::copy_n(previousRow, right - left, row);
            continue;
        }
        if (wraps_) {
            const std::uint8_t* const bits = halftone_->Row(sourceY);
            const WrapMarks* const marks =
                &wraps_->marks[static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(width_)];
            for (std::size_t i = 0; i < columns.size(); ++i) row[i] = WrapAt(bits, marks, columns[i]);
        } else if (second_) {
            const std::uint8_t* const matrix = halftone_->Row(sourceY);
            const std::uint8_t* const pixelColor = second_->Row(sourceY);
            for (std::size_t i = 0; i < columns.size(); ++i) row[i] = DifferenceAt(matrix, pixelColor, columns[i]);
        } else if (halftone_) {
            const std::uint8_t* const bits = halftone_->Row(sourceY);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const int x = columns[i];
                row[i] = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? White : Black;
            }
        } else {
            const std::uint8_t* const source = color_.ConstRow24Bit(sourceY);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const std::uint8_t* const p = source + 3 * static_cast<std::size_t>(columns[i]);
                row[i] = qRgb(p[2], p[1], p[0]);
            }
        }
        previousSource = sourceY;
        previousRow = row;
    }
    // Drawn over the finished squares, since the ink replaces part of their colour. Plain
    // halftones and colour pictures have no marks, and below ShapeMinimumSize the colours stand
    // alone.
    if ((wraps_ || second_) && zoom >= ShapeMinimumSize) DrawShapes(tile, area, zoom, margin);
    return tile;
}

QImage NewImage(int width, int height)
{
    // The budget is checked at 4 bytes a pixel before allocating. QImage reports a failed
    // allocation only by being null, so that is turned into an exception; the pixels returned are
    // not initialised, and the caller must write them all.
    RequireMemory(MemoryNeed().AddPerPixel(width, height, 4));
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) throw EOutOfMemory(SOutOfMemory);
    return image;
}

QImage ReducedImage(const QImage& picture, QSize size)
{
    // A null picture has size 0 x 0, which becomes 1 x 1 here, so it needs the isNull test below
    // to come back unchanged.
    size = size.boundedTo(picture.size()).expandedTo(QSize(1, 1));
    if (picture.isNull() || size == picture.size()) return picture;
    RequireMemory(MemoryNeed().AddPerPixel(size.width(), size.height(), 4));
    // Both formats hold one QRgb a pixel, as the row cast below needs. Alpha is not averaged, and
    // a reduced result is opaque.
    const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) throw EOutOfMemory(SOutOfMemory);
    QImage image = AreaAverage<3>(source.width(), source.height(), size.width(), size.height(),
                                  [&source](int y, std::uint32_t* sums, const int* columnOf) {
                                      const auto* const row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                                      for (int x = 0; x < source.width(); ++x) {
                                          std::uint32_t* const sum = sums + 3 * static_cast<std::size_t>(columnOf[x]);
                                          sum[0] += static_cast<std::uint32_t>(qBlue(row[x]));
                                          sum[1] += static_cast<std::uint32_t>(qGreen(row[x]));
                                          sum[2] += static_cast<std::uint32_t>(qRed(row[x]));
                                      }
                                  });
    if (image.isNull()) throw EOutOfMemory(SOutOfMemory);
    return image;
}
