// Memory for pixels, file contents and other per-picture arrays. A large
// block is mapped straight from the system and given back to it whole when it
// is released, so that memory follows the pictures there are. Its pages are
// the system's shared zero page until they are first written: a bitmap whose
// file lacks its pixels, or a block of which a small picture uses the start,
// costs only what has been written. (Populating the pages at once would save
// page faults, but then every block costs its full size at once, written or
// not.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// A zeroed block mapped from the system, its pages made present as they are
// written; nullptr when the system has no memory. Meant for blocks that live
// long or are large.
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

    // An element made without a value keeps what its memory holds, which in
    // a fresh block is zero: a new bitmap's pixels then cost no second pass
    // of zeroing. (A container that shrinks and grows again without a value
    // gets its old bytes back; ours give values or fresh blocks.)
    template <class U>
    void construct(U* element) noexcept
    {
        ::new (static_cast<void*>(element)) U;
    }
    template <class U, class... Values>
    void construct(U* element, Values&&... values)
    {
        ::new (static_cast<void*>(element)) U(std::forward<Values>(values)...);
    }

    template <class U>
    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator<U>&) noexcept
    {
        return true;
    }
};

// The pixel storage of a bitmap, and the bytes of a file.
using PixelStorage = std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>>;
using ByteBlock = PixelStorage;

// A block that is about to be written whole, soon (a working bitmap, the
// halftone matrices): the system may give its first `bytes` large pages
// (2 MiB) instead of small ones, where the first write of each small page
// costs a fault, and a large one costs one fault for 512 pages. Only whole
// large pages inside the block are asked for, so nothing beyond it is ever
// made present. A mapped block (AllocateZeroedBlock's large ones) whose size
// is LargePageRounded starts where large pages fit (a block smaller than one
// large page keeps its size).
void PreferLargePages(void* block, std::size_t bytes) noexcept;
// The same for a block that is about to be written whole (every byte of its
// first `bytes`), taken LargePageRounded(bytes) large: its last large page
// too, although it reaches past `bytes` by less than a large page that
// nothing writes. One fault for that page instead of up to 511; the bytes
// past the end are the only memory it costs before it is written.
void PreferLargePagesForWhole(void* block, std::size_t bytes) noexcept;
inline constexpr std::size_t LargePageBytes = std::size_t{2} << 20;
std::size_t LargePageRounded(std::size_t bytes) noexcept;
