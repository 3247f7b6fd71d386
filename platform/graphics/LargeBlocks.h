// Memory for pixels and other per-picture arrays. A large block is mapped
// straight from the system and marked for huge pages: a 4096 x 4096 bitmap
// would otherwise take a page fault every 4 KiB, some twelve thousand of them,
// each time a bitmap gets pixel storage of its own, and a long-lived array
// walked over and over would keep missing the address-translation cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// A zeroed block mapped from the system in huge pages where it can; nullptr
// when the system has no memory. Meant for blocks that live long or are large.
void* MapZeroedBlock(std::size_t bytes) noexcept;
// Gives back a block of MapZeroedBlock with the same size.
void UnmapBlock(void* block, std::size_t bytes) noexcept;

// Zeroed memory from the ordinary heap when it is small enough for the heap
// to keep for reuse, from MapZeroedBlock otherwise.
void* AllocateZeroedBlock(std::size_t bytes) noexcept;
// Gives back a block of AllocateZeroedBlock with the same size.
void ReleaseBlock(void* block, std::size_t bytes) noexcept;

// Allocator of containers whose elements live in AllocateZeroedBlock's blocks.
template <class T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* block = AllocateZeroedBlock(count * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept { ReleaseBlock(block, count * sizeof(T)); }

    template <class U>
    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator<U>&) noexcept
    {
        return true;
    }
};

// The pixel storage of a bitmap.
using PixelStorage = std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>>;
