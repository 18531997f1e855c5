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
#include <algorithm>
#include <cstddef>
#include <cstring>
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

// Memory for an array that grows where it stands (GrowingArray). A vector that doubles moves
// everything it holds at every step and so touches, fresh, two to three times the memory it ends
// with; a drawing of a large network fills tens of megabytes that way, and on virtual machines a
// fresh page costs tens of microseconds. A growing block of a large block's size or more instead
// reserves far more address space than it will use (no memory yet), advised for huge pages, and
// makes it usable as it grows, so what it holds never moves again and each byte is touched once.
// Only past its reservation (256 MB unless asked otherwise) does it move, once, into a larger one.
// Below a large block's size it comes from operator new, doubling.
class GrowingBlock {
public:
    static constexpr size_t kDefaultReserve = size_t{256} << 20;
    GrowingBlock() = default;
    explicit GrowingBlock(size_t reserveBytes) : wanted_(reserveBytes) {}
    ~GrowingBlock();
    GrowingBlock(GrowingBlock&& other) noexcept;
    GrowingBlock& operator=(GrowingBlock&& other) noexcept;
    GrowingBlock(const GrowingBlock&) = delete;
    GrowingBlock& operator=(const GrowingBlock&) = delete;

    char* Data() const { return base_; }
    // Bytes usable now.
    size_t Usable() const { return usable_; }
    // Makes at least `bytes` usable; the first `used` bytes keep their values (and, within the
    // reservation, their place). Throws std::bad_alloc when the system gives no memory for it.
    void Grow(size_t bytes, size_t used);

private:
    void Release() noexcept;
    char* base_ = nullptr;
    size_t usable_ = 0, reserved_ = 0;  // reserved_ 0: from operator new
    size_t wanted_ = kDefaultReserve;
};

// A growing array of values copied as bytes, on a GrowingBlock: it never moves what it holds.
// Clearing keeps the memory for the next filling.
template <class T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    GrowingArray() = default;
    explicit GrowingArray(size_t reserveBytes) : block_(reserveBytes) {}

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Values it can hold without growing.
    size_t capacity() const { return block_.Usable() / sizeof(T); }
    T* data() { return reinterpret_cast<T*>(block_.Data()); }
    const T* data() const { return reinterpret_cast<const T*>(block_.Data()); }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& back() { return data()[size_ - 1]; }

    void clear() { size_ = 0; }
    // A value made as `T value;` makes it.
    T& emplace_back() {
        Room(1);
        T* at = ::new (static_cast<void*>(data() + size_)) T;
        ++size_;
        return *at;
    }
    void push_back(const T& value) {
        Room(1);
        data()[size_++] = value;
    }
    void append(const T* values, size_t count) {
        Room(count);
        if (count) std::memcpy(static_cast<void*>(data() + size_), values, count * sizeof(T));
        size_ += count;
    }
    void assign(size_t count, const T& value) {
        size_ = 0;
        Room(count);
        std::fill(data(), data() + count, value);
        size_ = count;
    }

private:
    void Room(size_t more) {
        if (more <= capacity() - size_) return;
        if (more > std::numeric_limits<size_t>::max() / sizeof(T) - size_) throw std::bad_alloc();
        block_.Grow((size_ + more) * sizeof(T), size_ * sizeof(T));
    }
    GrowingBlock block_;
    size_t size_ = 0;
};
