/*
 * Gives each pixel its weighted average over the 25 x 25 pixels round it. A row is first summed
 * across, from packed bits through a table of byte shares or from unpacked levels tap by tap;
 * those rows are then summed down, one or two result rows at a time, and the totals divided by the
 * weight of the taps inside the picture. The table is built once and then only read, so bands of
 * rows can run on several threads, which ForEachBand starts and joins.
 */
#include "LocalTone.h"

#include "platform/graphics/foundation/VectorBuilds.h"

#include <cstring>
#include <exception>
#include <thread>

namespace local_tone_detail {

namespace {

    constexpr int r = LocalToneRadius;

    // The taps' sums fit these lanes: a byte's share of one pixel's sum across
    // is at most eight taps, a whole pixel's at most TapSum() < 2^16.
    static_assert(TapSum() < (1 << 16));
    using EightSums = std::uint16_t __attribute__((vector_size(16)));
    using EightLanes = std::int32_t __attribute__((vector_size(32)));

    // The bytes a byte of eight pixels' sums across reaches: two either side.
    constexpr int ReachBytes = 2;
    // Pixel 0 of a byte needs 12 pixels to its left and pixel 7 as many to its right: one byte
    // either side would give 8, two give 16.
    static_assert(8 * ReachBytes >= r, "the bytes either side cover the taps of every pixel of the byte");
    constexpr int TableBytes = 2 * ReachBytes + 1;

    // ByteShares()[d][v][k]: what byte value v, d - ReachBytes bytes from a byte
    // of eight pixels, adds to the sum across of that byte's pixel k.
    using ShareTable = std::array<std::array<EightSums, 256>, TableBytes>;

    ShareTable MakeShareTable()
    {
        ShareTable table{};
        for (int d = 0; d < TableBytes; ++d)
            for (int v = 0; v < 256; ++v)
                for (int k = 0; k < 8; ++k) {
                    int sum = 0;
                    for (int bit = 0; bit < 8; ++bit) {
                        // Bit 0 is the leftmost pixel, the byte's highest bit. With d = 1, bit = 7
                        // and k = 0 the offset is -8 + 7 - 0 = -1, the left neighbour, which adds
                        // 3970.
                        const int offset = 8 * (d - ReachBytes) + bit - k; // from pixel k to the bit's pixel
                        if ((v >> (7 - bit)) & 1 && offset >= -r && offset <= r)
                            sum += LocalToneTaps[static_cast<std::size_t>(offset < 0 ? -offset : offset)];
                    }
                    table[static_cast<std::size_t>(d)][static_cast<std::size_t>(v)][k] =
                        static_cast<std::uint16_t>(sum);
                }
        return table;
    }

    const ShareTable& ByteShares()
    {
        // A static local is initialised once even when several bands get here together.
        alignas(64) static const ShareTable table = MakeShareTable();
        return table;
    }

    // The sums across of the eight pixels of byte b of a row (bytes: the row
    // with ReachBytes zero bytes before it and after it).
    inline EightSums ByteSums(const ShareTable& table, const std::uint8_t* bytes, std::size_t b)
    {
        // With the zero bytes in front, bytes[b + d] is the row's byte b + d - ReachBytes, so d =
        // 2 is the byte itself. The five shares add up to at most 40998, so no 16-bit lane wraps.
        EightSums sums = table[0][bytes[b]];
        for (int d = 1; d < TableBytes; ++d)
            sums += table[static_cast<std::size_t>(d)][bytes[b + static_cast<std::size_t>(d)]];
        return sums;
    }

    ALSO_BUILT_FOR_AVX2 void BitsAcross(const std::uint8_t* bytes, std::size_t rowBytes, std::int32_t* out)
    {
        const ShareTable& table = ByteShares();
        for (std::size_t b = 0; b < rowBytes; ++b) {
            const EightLanes sums = __builtin_convertvector(ByteSums(table, bytes, b), EightLanes);
            // Each byte writes eight values, padding pixels included, and the copy asks no 32-byte
            // alignment of out.
            std::memcpy(out + 8 * b, &sums, sizeof sums);
        }
    }

    ALSO_BUILT_FOR_AVX2 void BitsAcrossDifference(const std::uint8_t* minuend, const std::uint8_t* subtrahend,
                                                  std::size_t rowBytes, std::int32_t* out)
    {
        const ShareTable& table = ByteShares();
        for (std::size_t b = 0; b < rowBytes; ++b) {
            // Both sums are widened to signed 32 bits before the subtraction: a difference runs
            // from -40998 to 40998, which 16 bits cannot hold.
            const EightLanes sums = __builtin_convertvector(ByteSums(table, minuend, b), EightLanes) -
                __builtin_convertvector(ByteSums(table, subtrahend, b), EightLanes);
            std::memcpy(out + 8 * b, &sums, sizeof sums);
        }
    }

    // Row y's bytes between ReachBytes zero bytes either side, the bits after
    // the last pixel cleared.
    void CopyRowBytes(const OneBitPicture& picture, int y, std::vector<std::uint8_t>& bytes)
    {
        const std::size_t pixelBytes = picture.PixelBytes();
        std::memcpy(bytes.data() + ReachBytes, picture.Row(y), pixelBytes);
        const int tail = picture.Width() % 8;
        // With 3 pixels in the last byte, 0xFF00 >> 3 = 0x1FE0, whose low byte 0xE0 keeps the
        // three leftmost. Padding bits left set would count as white pixels beyond the right edge.
        if (tail) bytes[ReachBytes + pixelBytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> tail);
    }

    // Sum must hold the largest level x 40998 x 40998. For levels of -1 to 1 that is 1680836004,
    // which fits a signed 32-bit integer; level 2 would already overflow it.
    template <class Sum>
    inline void SumDownOf(const std::int32_t* const* rows, std::size_t width, Sum* __restrict sums)
    {
        const std::int32_t* p[Span];
        std::copy_n(rows, Span, p);
        for (std::size_t x = 0; x < width; ++x) {
            Sum sum = static_cast<Sum>(LocalToneTaps[0]) * static_cast<Sum>(p[r][x]);
            for (int i = 1; i <= r; ++i)
                sum += static_cast<Sum>(LocalToneTaps[static_cast<std::size_t>(i)]) *
                    (static_cast<Sum>(p[r - i][x]) + static_cast<Sum>(p[r + i][x]));
            sums[x] = sum;
        }
    }

    // The upper result is centred on rows[12] and the lower on rows[13], whose taps reach down to
    // rows[25].
    template <class Sum>
    inline void SumDownTwoOf(const std::int32_t* const* rows, std::size_t width, Sum* __restrict upper,
                             Sum* __restrict lower)
    {
        const std::int32_t* p[Span + 1];
        std::copy_n(rows, Span + 1, p);
        for (std::size_t x = 0; x < width; ++x) {
            Sum a = static_cast<Sum>(LocalToneTaps[0]) * static_cast<Sum>(p[r][x]);
            Sum b = static_cast<Sum>(LocalToneTaps[0]) * static_cast<Sum>(p[r + 1][x]);
            for (int i = 1; i <= r; ++i) {
                const auto tap = static_cast<Sum>(LocalToneTaps[static_cast<std::size_t>(i)]);
                a += tap * (static_cast<Sum>(p[r - i][x]) + static_cast<Sum>(p[r + i][x]));
                b += tap * (static_cast<Sum>(p[r + 1 - i][x]) + static_cast<Sum>(p[r + 1 + i][x]));
            }
            upper[x] = a;
            lower[x] = b;
        }
    }

    template <class Sum>
    inline void DivideOf(const Sum* sums, const double* weightX, double rowWeight, std::size_t width,
                         double* __restrict tone)
    {
        // weightX[x] is at least 4096, the pixel's own tap. SmoothRows has already multiplied the
        // full level into rowWeight.
        for (std::size_t x = 0; x < width; ++x) tone[x] = static_cast<double>(sums[x]) / (weightX[x] * rowWeight);
    }

} // namespace

// In a line of 25 pixels, position 0 gets 4096 + 18451 = 22547, as its left taps fall outside, and
// position 12 the full 40998. A single pixel gets 4096.
std::vector<std::int64_t> InsideWeights(int length)
{
    std::vector<std::int64_t> weights(static_cast<std::size_t>(length));
    for (int p = 0; p < length; ++p) {
        std::int64_t sum = 0;
        for (int i = -r; i <= r; ++i)
            if (p + i >= 0 && p + i < length) sum += LocalToneTaps[static_cast<std::size_t>(i < 0 ? -i : i)];
        weights[static_cast<std::size_t>(p)] = sum;
    }
    return weights;
}

ALSO_BUILT_FOR_AVX2 void SmoothAcross(const std::int32_t* levels, int width, std::int32_t* out)
{
    const auto w = static_cast<std::size_t>(width);
    // Tap by tap over the whole row, so that the loop over x vectorises.
    for (std::size_t x = 0; x < w; ++x) out[x] = LocalToneTaps[0] * levels[x];
    // Neighbours at the same distance share a tap. Near the ends this reads up to 12 places before
    // and after the row, so the caller must provide them, set to zero.
    for (int i = 1; i <= r; ++i) {
        const std::int32_t tap = LocalToneTaps[static_cast<std::size_t>(i)];
        const std::int32_t* const left = levels - i;
        const std::int32_t* const right = levels + i;
        for (std::size_t x = 0; x < w; ++x) out[x] += tap * (left[x] + right[x]);
    }
}

PackedRowsAcross::PackedRowsAcross(const OneBitPicture& minuend, const OneBitPicture* subtrahend)
    : minuend_(minuend)
    , subtrahend_(subtrahend)
    , minuendBytes_(minuend.PixelBytes() + 2 * ReachBytes, 0)
    , subtrahendBytes_(subtrahend ? minuendBytes_.size() : 0, 0)
{
}

// Each call overwrites the object's row buffers, so threads must not share one object.
void PackedRowsAcross::operator()(int y, std::int32_t* out)
{
    CopyRowBytes(minuend_, y, minuendBytes_);
    if (!subtrahend_) return BitsAcross(minuendBytes_.data(), minuend_.PixelBytes(), out);
    // Smoothing is linear, so subtracting the sums across gives the difference of the two smoothed
    // pictures with a single pass down. The first picture's byte count serves for both, hence the
    // same size.
    CopyRowBytes(*subtrahend_, y, subtrahendBytes_);
    BitsAcrossDifference(minuendBytes_.data(), subtrahendBytes_.data(), minuend_.PixelBytes(), out);
}

ALSO_BUILT_FOR_AVX2 void SumDown(const std::int32_t* const* rows, std::size_t width, std::int32_t* sums)
{
    SumDownOf(rows, width, sums);
}

ALSO_BUILT_FOR_AVX2 void SumDown(const std::int32_t* const* rows, std::size_t width, double* sums)
{
    SumDownOf(rows, width, sums);
}

ALSO_BUILT_FOR_AVX2 void SumDownTwo(const std::int32_t* const* rows, std::size_t width, std::int32_t* upper,
                                    std::int32_t* lower)
{
    SumDownTwoOf(rows, width, upper, lower);
}

ALSO_BUILT_FOR_AVX2 void SumDownTwo(const std::int32_t* const* rows, std::size_t width, double* upper, double* lower)
{
    SumDownTwoOf(rows, width, upper, lower);
}

ALSO_BUILT_FOR_AVX2 void DivideByWeights(const std::int32_t* sums, const double* weightX, double rowWeight,
                                         std::size_t width, double* tone)
{
    DivideOf(sums, weightX, rowWeight, width, tone);
}

ALSO_BUILT_FOR_AVX2 void DivideByWeights(const double* sums, const double* weightX, double rowWeight, std::size_t width,
                                         double* tone)
{
    DivideOf(sums, weightX, rowWeight, width, tone);
}

void ForEachBand(int height, int bands, const std::function<void(int first, int last)>& band)
{
    bands = std::clamp(bands, 1, std::max(height, 1));
    // Band i ends where band i + 1 begins: height 10 in 3 bands gives the edges 0, 3, 6 and 10.
    // The product is taken in 64 bits so that it cannot overflow.
    const auto edge = [&](int i) { return static_cast<int>(static_cast<std::int64_t>(height) * i / bands); };
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(bands - 1));
    // The helpers answer to the flag this thread answers to.
    const Cancellation* const flag = CurrentCancellation();
    const auto run = [&](int i) {
        const CancelledBy watched(flag);
        // An exception leaving a thread's function would end the program, and so would one leaving
        // run(0) while threads are still unjoined; each is kept until after the joins.
        try {
            band(edge(i), edge(i + 1));
        } catch (...) {
            failures[static_cast<std::size_t>(i)] = std::current_exception();
        }
    };
    for (int i = 1; i < bands; ++i) {
        try {
            helpers.emplace_back(run, i);
        } catch (const std::system_error&) {
            run(i); // no thread to be had: the band runs here
        }
    }
    run(0);
    // The threads use this function's locals by reference, so they must end before failures is
    // read or the function returns.
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

} // namespace local_tone_detail

int LocalToneBands(int width, int height)
{
    if (static_cast<std::int64_t>(width) * height < std::int64_t{512} * 512) return 1;
    // hardware_concurrency may return 0 when the number is unknown; clamp needs an upper bound of
    // at least 1.
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Height 1000 allows 1000 / 128 = 7 bands, or 4 on four processors. A wide picture of under
    // 128 rows gives 0, raised to 1.
    return std::clamp(height / LocalToneBandRows, 1, processors);
}
