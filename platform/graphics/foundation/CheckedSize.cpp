/*
 * Multiplies and adds block sizes in unsigned 64-bit steps, each checked for overflow; RequireSize
 * runs CheckedSize and turns its empty result into an exception.
 */
#include "CheckedSize.h"

#include "Exceptions.h"
#include "Messages.h"

#include <limits>

std::optional<std::size_t> CheckedSize(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t add) noexcept
{
    constexpr std::uint64_t Largest = std::numeric_limits<std::size_t>::max() / 2;
    // This must come before the unsigned casts: -1 times 0 would otherwise pass as size 0.
    if (a < 0 || b < 0 || c < 0 || add < 0) return std::nullopt;
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b), &product) ||
        __builtin_mul_overflow(product, static_cast<std::uint64_t>(c), &product) ||
        __builtin_add_overflow(product, static_cast<std::uint64_t>(add), &product) || product > Largest)
        return std::nullopt;
    return static_cast<std::size_t>(product);
}

std::size_t RowStride(std::int64_t width, int bitsPerPixel) noexcept
{
    if (width < 0 || bitsPerPixel <= 0) return 0;
    const std::int64_t bits = width * bitsPerPixel;
    if (bits / bitsPerPixel != width || bits > std::numeric_limits<std::int64_t>::max() - 31) return 0;
    // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 gives
    // 4 words, 16 bytes.
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

std::size_t RequireSize(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t add)
{
    const auto size = CheckedSize(a, b, c, add);
    if (!size) throw EOutOfMemory(SOutOfMemory);
    return *size;
}
