#include "LargeBlocks.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Below this a block comes from the ordinary heap. Larger ones are mapped
// from the system and unmapped when released: the heap would keep freed
// blocks of up to 32 MiB for reuse, and with them up to twice that much
// memory for the rest of the session after one large picture.
constexpr std::size_t MappedFrom = std::size_t{1} << 20;

} // namespace

void* MapZeroedBlock(std::size_t bytes) noexcept
{
#if defined(__linux__)
    void* block = mmap(nullptr, bytes == 0 ? 1 : bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
#else
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
#endif
}

void UnmapBlock(void* block, std::size_t bytes) noexcept
{
    if (!block) return;
#if defined(__linux__)
    munmap(block, bytes == 0 ? 1 : bytes);
#else
    (void)bytes;
    std::free(block);
#endif
}

void* AllocateZeroedBlock(std::size_t bytes) noexcept
{
    return bytes >= MappedFrom ? MapZeroedBlock(bytes) : std::calloc(bytes == 0 ? 1 : bytes, 1);
}

void ReleaseBlock(void* block, std::size_t bytes) noexcept
{
    if (bytes >= MappedFrom)
        UnmapBlock(block, bytes);
    else
        std::free(block);
}

void PreferLargePages(void* block, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only the whole large pages inside the block: a large page that reached
    // past its end would cost memory that nothing writes.
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + LargePageBytes - 1) & ~(LargePageBytes - 1);
    const std::uintptr_t end = (start + bytes) & ~(LargePageBytes - 1);
    if (block && first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

void PreferLargePagesForWhole(void* block, std::size_t bytes) noexcept
{
    PreferLargePages(block, LargePageRounded(bytes));
}

std::size_t LargePageRounded(std::size_t bytes) noexcept
{
    if (bytes < LargePageBytes || bytes > static_cast<std::size_t>(-1) - LargePageBytes) return bytes;
    return (bytes + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
}
