#include "PictureReaders.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t ShortType = 3;

// The TIFF structure inside an EXIF block, in its own byte order. Every read
// is checked against the block's end; a failed read gives nullopt.
class TiffReader {
public:
    TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian)
        : tiff_(tiff)
        , bigEndian_(bigEndian)
    {
    }

    std::optional<std::uint32_t> Read(std::size_t at, std::size_t bytes) const
    {
        if (at > tiff_.size() || bytes > tiff_.size() - at) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint8_t byte = tiff_[at + (bigEndian_ ? i : bytes - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }

private:
    std::span<const std::uint8_t> tiff_;
    bool bigEndian_;
};

} // namespace

int ExifOrientation(std::span<const std::uint8_t> app1)
{
    static constexpr std::array<std::uint8_t, 6> ExifHeader{'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < ExifHeader.size() + 8 || std::memcmp(app1.data(), ExifHeader.data(), ExifHeader.size()) != 0)
        return 1;
    const auto tiff = app1.subspan(ExifHeader.size());
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (!(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    const TiffReader reader(tiff, bigEndian);
    if (reader.Read(2, 2) != 42u) return 1;
    const auto firstDirectory = reader.Read(4, 4);
    if (!firstDirectory) return 1;
    const auto entries = reader.Read(*firstDirectory, 2);
    if (!entries) return 1;
    for (std::uint32_t i = 0; i < *entries; ++i) {
        const std::size_t entry = *firstDirectory + 2 + 12 * std::size_t{i};
        const auto tag = reader.Read(entry, 2);
        if (!tag) return 1;
        if (*tag != OrientationTag) continue;
        const auto type = reader.Read(entry + 2, 2);
        const auto value = reader.Read(entry + 8, 2);
        if (type != ShortType || !value || *value < 1 || *value > 8) return 1;
        return static_cast<int>(*value);
    }
    return 1;
}

namespace {

struct Point {
    int x, y;
};

// Where the pixel shown at (x, y) sits in the stored picture of width w and
// height h, for each EXIF orientation.
Point SourceOf(int orientation, int x, int y, int w, int h)
{
    switch (orientation) {
    case 2: return {w - 1 - x, y};         // mirrored left to right
    case 3: return {w - 1 - x, h - 1 - y}; // turned half round
    case 4: return {x, h - 1 - y};         // mirrored top to bottom
    case 5: return {y, x};                 // mirrored along the main diagonal
    case 6: return {y, h - 1 - x};         // shown turned a quarter clockwise
    case 7: return {w - 1 - y, h - 1 - x}; // mirrored along the other diagonal
    case 8: return {w - 1 - y, x};         // shown turned a quarter anticlockwise
    default: return {x, y};
    }
}

} // namespace

void ApplyOrientation(TBitmap& bitmap24, int orientation)
{
    if (orientation < 2 || orientation > 8) return;
    const int w = bitmap24.Width();
    const int h = bitmap24.Height();
    const bool turned = orientation >= 5;
    TBitmap shown;
    shown.SetSize(turned ? h : w, turned ? w : h);
    for (int y = 0; y < shown.Height(); ++y) {
        std::uint8_t* row = shown.Row24Bit(y);
        for (int x = 0; x < shown.Width(); ++x) {
            const Point from = SourceOf(orientation, x, y, w, h);
            const std::uint8_t* pixel = bitmap24.ConstRow24Bit(from.y) + 3 * static_cast<std::size_t>(from.x);
            std::copy(pixel, pixel + 3, row + 3 * static_cast<std::size_t>(x));
        }
    }
    bitmap24.Assign(shown);
}
