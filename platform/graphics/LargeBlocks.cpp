#include "LargeBlocks.h"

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
