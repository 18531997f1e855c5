#include "platform/largeblock.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>

namespace {
size_t MappedSize(size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }

// `size` bytes (whole huge pages) mapped on a 2 MB boundary and advised for huge pages, or null.
void* MapOnHugePageBoundary(size_t size) {
    // One huge page more than needed, so that a 2 MB boundary lies within the first; the parts
    // before the boundary and after the block are given back at once.
    const size_t mapped = size + kHugePageBytes;
    void* area = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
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
    void* block = MapOnHugePageBoundary(MappedSize(bytes));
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
