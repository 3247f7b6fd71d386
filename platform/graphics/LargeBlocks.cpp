#include "LargeBlocks.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Below this a block comes from the ordinary heap, which keeps blocks of up
// to 32 MiB for reuse, so that the next picture of the size takes no page
// faults at all; larger blocks it would map afresh each time, in small pages.
constexpr std::size_t MappedFrom = std::size_t{32} << 20;

} // namespace

void* MapZeroedBlock(std::size_t bytes) noexcept
{
#if defined(__linux__)
    // Populated at once: one call zeroes every page, where touching them one
    // by one would take a page fault each.
    void* block = mmap(nullptr, bytes == 0 ? 1 : bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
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
