#pragma once
// Fresh memory for the large arrays of one calculation (grids of a million cells and more).
//
// Every 4 KB page a process touches for the first time costs a fault, and on virtual machines
// such a fault takes tens of microseconds and does not get cheaper with more threads: a run that
// first writes tens of megabytes spends a large part of its time, most of it not shared among
// the threads, mapping pages. A large block is therefore mapped on a 2 MB boundary, in whole
// 2 MB pieces, and the kernel is asked to back it with huge pages before anything touches it, so
// that a piece costs one fault. Where the kernel cannot (huge pages off, none free, another
// system), the block is ordinary memory and works the same. Small blocks come from operator new.
// Each block is returned to the system when freed: nothing is kept from one calculation to the
// next.
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

// Blocks of at least this size are mapped apart; smaller ones come from operator new.
inline constexpr size_t kLargeBlockBytes = size_t{1} << 20;
// The huge page size the large blocks are aligned and rounded to.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// A block of `bytes` (uninitialised); throws std::bad_alloc when there is no memory for it.
void* AllocateBlock(size_t bytes);
// Frees a block from AllocateBlock with the same size.
void FreeBlock(void* block, size_t bytes) noexcept;

// An allocator that takes its storage from AllocateBlock: for the containers of large grids
// (Grid<T, LargeBlockAllocator<T>>).
template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (count > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateBlock(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept { FreeBlock(block, count * sizeof(T)); }
    // Cells made without a value are left unset (Grid::AssignUnset): the thread that computes them
    // touches them first. Cells made from a value take it.
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

// An array of `count` values left uninitialised, for scratch that every cell writes before it
// reads (so that the first touch happens where the cell is computed, not in a fill beforehand).
template <class T>
struct LargeArrayDeleter {
    size_t count = 0;
    void operator()(T* block) const noexcept { LargeBlockAllocator<T>().deallocate(block, count); }
};
template <class T>
using LargeArray = std::unique_ptr<T[], LargeArrayDeleter<T>>;

template <class T>
LargeArray<T> MakeLargeArrayForOverwrite(size_t count) {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    return LargeArray<T>(LargeBlockAllocator<T>().allocate(count), LargeArrayDeleter<T>{count});
}

// Text read whole from a large file (a project of tens of thousands of sites): on a large block,
// its zero fill and first touch cost a few faults instead of one per 4 KB.
using LargeString = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;
