#include "platform/largeblock.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
size_t MappedSize(size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }

// `size` bytes (whole huge pages) mapped on a 2 MB boundary and advised for huge pages, or null.
void* MapOnHugePageBoundary(size_t size, int protection, int flags) {
    // One huge page more than needed, so that a 2 MB boundary lies within the first; the parts
    // before the boundary and after the block are given back at once.
    const size_t mapped = size + kHugePageBytes;
    void* area = ::mmap(nullptr, mapped, protection, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(area);
    const uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (aligned > start) ::munmap(area, aligned - start);
    const uintptr_t end = start + mapped, blockEnd = aligned + size;
    if (end > blockEnd) ::munmap(reinterpret_cast<void*>(blockEnd), end - blockEnd);
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: where the kernel has no huge pages to give, the block stays ordinary memory.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}
}  // namespace

void* AllocateBlock(size_t bytes) {
    if (bytes < kLargeBlockBytes) return ::operator new(bytes);
    if (bytes > std::numeric_limits<size_t>::max() - 2 * kHugePageBytes) throw std::bad_alloc();
    void* block = MapOnHugePageBoundary(MappedSize(bytes), PROT_READ | PROT_WRITE, 0);
    if (!block) throw std::bad_alloc();
    return block;
}

void FreeBlock(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (bytes < kLargeBlockBytes) {
        ::operator delete(block);
        return;
    }
    ::munmap(block, MappedSize(bytes));
}

// ---- growing blocks ----------------------------------------------------------------------------
namespace {
// Address space of `bytes` (whole huge pages) on a huge page boundary, not usable yet (the advice
// is kept by the parts made usable later), or null.
char* Reserve(size_t bytes) { return static_cast<char*>(MapOnHugePageBoundary(bytes, PROT_NONE, MAP_NORESERVE)); }
}  // namespace

GrowingBlock::~GrowingBlock() { Release(); }

void GrowingBlock::Release() noexcept {
    if (!base_) return;
    if (reserved_)
        ::munmap(base_, reserved_);
    else
        ::operator delete(base_);
}

GrowingBlock::GrowingBlock(GrowingBlock&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      usable_(std::exchange(other.usable_, 0)),
      reserved_(std::exchange(other.reserved_, 0)),
      wanted_(other.wanted_) {}

GrowingBlock& GrowingBlock::operator=(GrowingBlock&& other) noexcept {
    if (this != &other) {
        Release();
        base_ = std::exchange(other.base_, nullptr);
        usable_ = std::exchange(other.usable_, 0);
        reserved_ = std::exchange(other.reserved_, 0);
        wanted_ = other.wanted_;
    }
    return *this;
}

void GrowingBlock::Grow(size_t bytes, size_t used) {
    if (bytes <= usable_) return;
    if (bytes > std::numeric_limits<size_t>::max() / 4) throw std::bad_alloc();
    if (bytes < kLargeBlockBytes) {
        // Small: from operator new, doubling, where a small drawing's memory is mostly warm.
        const size_t size = std::min(kLargeBlockBytes, std::max({bytes, usable_ * 2, size_t{256}}));
        char* block = static_cast<char*>(::operator new(size));
        if (used) std::memcpy(block, base_, used);
        Release();
        base_ = block;
        usable_ = size;
        reserved_ = 0;
        return;
    }
    // Usable in whole huge pages, at least doubling: making memory usable touches none of it, and
    // fewer changes of the mapping keep other threads' faults from waiting on them.
    size_t want = MappedSize(std::max(bytes, usable_ * 2));
    if (MappedSize(bytes) <= reserved_) want = std::min(want, reserved_);
    if (want > reserved_) {
        // A first reservation, or one outgrown: a new one, as large as wanted where the address
        // space allows (a limit on it halves the wish down to what is needed).
        size_t size = MappedSize(std::max({wanted_, bytes, reserved_ * 2}));
        const size_t least = MappedSize(bytes);
        char* block = Reserve(size);
        while (!block && size > least) {
            size = std::max(least, MappedSize(size / 2));
            block = Reserve(size);
        }
        if (!block) throw std::bad_alloc();
        const size_t usable = std::min(want, size);
        if (::mprotect(block, usable, PROT_READ | PROT_WRITE) != 0) {
            ::munmap(block, size);
            throw std::bad_alloc();
        }
        if (used) std::memcpy(block, base_, used);
        Release();
        base_ = block;
        reserved_ = size;
        usable_ = usable;
        return;
    }
    if (::mprotect(base_ + usable_, want - usable_, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
    usable_ = want;
}
