#include "BmpReader.h"

#include "BmpRle.h"
#include "platform/graphics/foundation/ByteReader.h"
#include "platform/graphics/foundation/CheckedSize.h"
#include "platform/graphics/foundation/Exceptions.h"
#include "platform/graphics/foundation/MemoryBudget.h"
#include "platform/graphics/foundation/RowHalves.h"
#include "platform/graphics/foundation/Messages.h"
#include "PixelCodec.h"
#include "platform/graphics/foundation/TextRules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

void ThrowIfCancelled(const BmpReadOptions& options)
{
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) throw LoadCancelled();
}

// Sides of the picture kept when every step-th row and column is.
std::int32_t SampledSide(std::int32_t side, int step)
{
    return static_cast<std::int32_t>((static_cast<std::int64_t>(side) + step - 1) / step);
}

// How the rows of a new image will be written.
enum class Rows {
    Whole,  // every row, at once (a file that holds all its pixel data)
    AsFound // those the file or its codes reach
};

// The pixel storage, zeroed, after the budget says it fits. The pages are
// the system's zero pages until a row is written, so rows the file lacks
// cost nothing (in large pages: spans of 2 MiB that no row reaches).
PixelStorage AllocatePixels(std::size_t bytes, Rows rows)
{
    if (!MemoryNeed().Add(bytes).Fits()) ThrowBitmapOutOfMemory();
    try {
        PixelStorage pixels;
        pixels.reserve(LargePageRounded(bytes));
        pixels.resize(bytes);
        if (rows == Rows::Whole)
            PreferLargePagesForWhole(pixels.data(), bytes);
        else
            PreferLargePages(pixels.data(), bytes);
        return pixels;
    } catch (const std::bad_alloc&) {
        ThrowBitmapOutOfMemory();
    }
}

std::shared_ptr<BitmapImage> NewImage(std::int32_t width, std::int32_t height, int bitsPerPixel, Rows rows)
{
    auto image = std::make_shared<BitmapImage>();
    image->width = width;
    image->height = height;
    image->bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
    image->stride = BitmapImage::StrideFor(width, bitsPerPixel);
    image->bits = AllocatePixels(RequireSize(static_cast<std::int64_t>(image->stride), height), rows);
    return image;
}

// Bytes of a stored row that hold pixels (the rest is padding).
std::uint64_t PixelBytesOfRow(const BmpLayout& layout)
{
    return (static_cast<std::uint64_t>(layout.width) * layout.bitsPerPixel + 7) / 8;
}

// Reads stored row fileRow into row (stride bytes, zero where the file ends).
// Gives false when the file lacks any of the row's pixel bytes.
bool ReadStoredRow(const ByteSource& file, const BmpLayout& layout, std::size_t stride, std::int64_t fileRow,
                   std::uint8_t* row)
{
    const std::uint64_t at = layout.pixelDataOffset + static_cast<std::uint64_t>(fileRow) * stride;
    const std::size_t got = at < file.Size() ? file.ReadAt(at, row, stride) : 0;
    return got >= PixelBytesOfRow(layout);
}

std::int64_t FileRowOf(const BmpLayout& layout, std::int64_t row)
{
    return layout.topDown ? row : layout.height - 1 - row;
}

// Stored rows are read in runs of this many bytes at most (one row at
// least), one system call for each run: few calls for narrow rows, and a
// cancelled read stops soon.
constexpr std::size_t RowRunBytes = std::size_t{1} << 20;

// The stored rows [begin, end) that hold the picture's top topRows rows (all
// of them when topRows is 0 or more than there are).
struct StoredRange {
    std::int64_t begin, end;
};

StoredRange StoredRowsOfTop(const BmpLayout& layout, std::int32_t topRows)
{
    if (topRows <= 0 || topRows >= layout.height) return {0, layout.height};
    return layout.topDown ? StoredRange{0, topRows} : StoredRange{layout.height - topRows, layout.height};
}

// How many of the stored rows [begin, end) lack some of their pixel bytes in
// the file.
std::int64_t RowsCutShort(const ByteSource& file, const BmpLayout& layout, std::size_t stride, std::int64_t begin,
                          std::int64_t end)
{
    std::int64_t missing = 0;
    for (std::int64_t stored = begin; stored < end; ++stored) {
        const std::uint64_t rowEnd =
            layout.pixelDataOffset + static_cast<std::uint64_t>(stored) * stride + PixelBytesOfRow(layout);
        missing += file.Size() < rowEnd;
    }
    return missing;
}

// Reads the stored rows [begin, end) into their places, a run of them at a
// time; gives how many lacked some of their pixel bytes. rows is room for a
// run's row addresses, so that the reading itself allocates nothing.
std::int32_t ReadStoredRows(const ByteSource& file, const BmpLayout& layout, const BmpReadOptions& options,
                            BitmapImage& image, StoredRange range, std::vector<std::uint8_t*>& rows)
{
    const std::size_t stride = image.stride;
    const std::uint64_t pixelBytes = PixelBytesOfRow(layout);
    const auto runRows = static_cast<std::int64_t>(rows.capacity());
    std::int32_t missing = 0;
    for (std::int64_t first = range.begin; first < range.end; first += runRows) {
        ThrowIfCancelled(options);
        const std::int64_t count = std::min(runRows, range.end - first);
        rows.clear();
        // FileRowOf is its own inverse: it also gives a stored row's place.
        for (std::int64_t stored = first; stored < first + count; ++stored)
            rows.push_back(image.bits.data() + static_cast<std::size_t>(FileRowOf(layout, stored)) * stride);
        const std::uint64_t at = layout.pixelDataOffset + static_cast<std::uint64_t>(first) * stride;
        const std::uint64_t got = at < file.Size() ? file.ReadPiecesAt(at, rows, stride) : 0;
        for (std::int64_t k = 0; k < count; ++k) {
            const std::uint64_t before = static_cast<std::uint64_t>(k) * stride;
            if (got < before + pixelBytes) ++missing;
        }
    }
    return missing;
}

// Reads the stored rows of range, on two threads when there are enough of
// them (ForRowHalves; the system copies a file's bytes and clears fresh pages
// for them at about the same speed on each processor, and the file must then
// allow reads from two threads at once, as files and bytes in memory do);
// gives how many lacked some of their pixel bytes.
std::int32_t ReadStoredRowsSplit(const ByteSource& file, const BmpLayout& layout, const BmpReadOptions& options,
                                 BitmapImage& image, StoredRange range)
{
    const auto runRows = static_cast<std::size_t>(std::max<std::size_t>(1, RowRunBytes / image.stride));
    const std::uint64_t bytes = static_cast<std::uint64_t>(range.end - range.begin) * image.stride;
    // Each thread's room for a run's row addresses, and its count; the
    // lower half's room is reserved only when there is a lower half.
    std::vector<std::uint8_t*> rows[2];
    std::int32_t missing[2] = {0, 0};
    rows[0].reserve(runRows);
    if (bytes >= TwoThreadsFromBytes) rows[1].reserve(runRows);
    ForRowHalves(range.begin, range.end, bytes, [&](RowHalf half, std::int64_t first, std::int64_t end) {
        const auto part = static_cast<std::size_t>(half);
        missing[part] = ReadStoredRows(file, layout, options, image, {first, end}, rows[part]);
    });
    return missing[0] + missing[1];
}

// Rows as stored, each a whole multiple of 4 bytes, read into their places
// (only those of the top rows, when the options ask for them alone); rows the
// file lacks, in whole or in part, stay 0.
void ReadRows(const ByteSource& file, const BmpLayout& layout, const BmpReadOptions& options, BitmapImage& image)
{
    const std::size_t stride = image.stride;
    const StoredRange read = StoredRowsOfTop(layout, options.topRows);
    image.missingRows += ReadStoredRowsSplit(file, layout, options, image, read);
    // The rows not read are counted as a whole read would count them.
    image.missingRows += static_cast<std::int32_t>(RowsCutShort(file, layout, stride, 0, read.begin) +
                                                   RowsCutShort(file, layout, stride, read.end, layout.height));
    if (read.end - read.begin < layout.height) {
        // Everything below the top rows is zeros that nothing has written.
        image.unwrittenFrom = options.topRows;
        image.unwrittenTo = layout.height;
        return;
    }
    // The stored rows that start at or past the file's end were never
    // written: the last ones stored, at the top of a bottom-up picture.
    const std::uint64_t dataBytes = file.Size() > layout.pixelDataOffset ? file.Size() - layout.pixelDataOffset : 0;
    const std::int64_t storedRows =
        std::min<std::uint64_t>(layout.height, (dataBytes + image.stride - 1) / image.stride);
    const auto absent = static_cast<std::int32_t>(layout.height - storedRows);
    image.unwrittenFrom = layout.topDown ? layout.height - absent : 0;
    image.unwrittenTo = layout.topDown ? layout.height : absent;
}

// Every step-th row and column, as 32-bit pixels (blue, green, red, 0).
void ReadSampledRows(const ByteSource& file, const BmpLayout& layout, const BmpReadOptions& options, BitmapImage& image)
{
    BitmapImage stored; // one stored row, read through the layer's pixel codec
    stored.width = layout.width;
    stored.height = 1;
    stored.bitsPerPixel = layout.bitsPerPixel;
    stored.colorTable = layout.colorTable;
    stored.masks = layout.masks;
    stored.stride = BitmapImage::StrideFor(layout.width, layout.bitsPerPixel);
    stored.bits.resize(stored.stride);
    for (std::int32_t y = 0; y < image.height; ++y) {
        ThrowIfCancelled(options);
        const std::int64_t row = static_cast<std::int64_t>(y) * options.step;
        std::fill(stored.bits.begin(), stored.bits.end(), 0);
        if (!ReadStoredRow(file, layout, stored.stride, FileRowOf(layout, row), stored.bits.data()))
            ++image.missingRows;
        std::uint8_t* pixel = image.bits.data() + static_cast<std::size_t>(y) * image.stride;
        for (std::int32_t x = 0; x < image.width; ++x, pixel += 4) {
            const TColor color = ReadPixelColor(stored, x * options.step, 0);
            pixel[0] = static_cast<std::uint8_t>(color >> 16);
            pixel[1] = static_cast<std::uint8_t>(color >> 8);
            pixel[2] = static_cast<std::uint8_t>(color);
        }
    }
}

} // namespace

void ThrowBitmapOutOfMemory()
{
    // "%s" first: the code's text then fills the "%d".
    const std::string withText = FormatMessage(SOSError, std::strerror(ENOMEM));
    throw EOSError(FormatMessage(withText, std::to_string(ENOMEM)));
}

BmpLayout ReadBmpHeaders(const ByteSource& file, std::int64_t maxPixels)
{
    std::uint8_t head[MaxBmpHeadBytes];
    const std::size_t got = file.ReadAt(0, head, sizeof head);
    ByteReader reader(std::span<const std::uint8_t>(head, got), file.Size());
    return ReadBmpLayout(reader, maxPixels);
}

std::shared_ptr<BitmapImage> ReadBmp(const ByteSource& file, const BmpReadOptions& options)
{
    if (file.Size() == 0) return nullptr;
    const BmpLayout layout = ReadBmpHeaders(file, options.maxPixels);
    const int step = std::max(options.step, 1);
    const bool sampled = step > 1;
    const std::int32_t width = SampledSide(layout.width, step);
    const std::int32_t height = SampledSide(layout.height, step);

    if (layout.RunLengthEncoded()) {
        auto image = NewImage(width, height, 32, Rows::AsFound);
        RleCodes codes(file, layout.pixelDataOffset);
        image->missingRows = DecodeRle(codes, layout, *image, step, options.cancel);
        return image;
    }
    // A sampled read writes every row it keeps; a plain one the rows the file
    // holds.
    const std::uint64_t storedBytes =
        static_cast<std::uint64_t>(layout.height) * BitmapImage::StrideFor(layout.width, layout.bitsPerPixel);
    const bool fileHoldsAll =
        file.Size() >= layout.pixelDataOffset && file.Size() - layout.pixelDataOffset >= storedBytes;
    const bool allRows = options.topRows <= 0 || options.topRows >= layout.height;
    auto image = NewImage(width, height, sampled ? 32 : layout.bitsPerPixel,
                          sampled || (fileHoldsAll && allRows) ? Rows::Whole : Rows::AsFound);
    if (sampled) {
        ReadSampledRows(file, layout, BmpReadOptions{options.maxPixels, step, options.cancel, 0}, *image);
    } else {
        image->colorTable = layout.colorTable;
        image->masks = layout.masks;
        ReadRows(file, layout, options, *image);
    }
    return image;
}

std::shared_ptr<BitmapImage> ReadBmp(std::span<const std::uint8_t> file, std::int64_t maxPixels)
{
    return ReadBmp(MemoryBytes(file), BmpReadOptions{maxPixels, 1, nullptr, 0});
}
