// Large blocks: small ones from operator new, large ones on 2 MB boundaries in whole 2 MB pieces
// and advised for huge pages before they are touched, every byte usable, grids on them, and a
// clear std::bad_alloc for a size no system can give.
#include "platform/largeblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/grid.h"

namespace {
// The VmFlags of the mapping that holds an address (/proc/self/smaps), or "" when not found.
std::string VmFlagsAt(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

bool HugePagesOff() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.empty() || text.find("[never]") != std::string::npos;
}
}  // namespace

TEST(LargeBlock, SizesAlignmentAndEveryByteUsable) {
    const struct {
        size_t bytes;
        bool mappedApart;
    } cases[] = {
        {1, false},      {4096, false},          {kLargeBlockBytes - 1, false}, {kLargeBlockBytes, true},
        {2000000, true}, {kHugePageBytes, true}, {kHugePageBytes + 1, true},    {3 * kHugePageBytes + 12345, true}};
    for (const auto& c : cases) {
        uint8_t* block = static_cast<uint8_t*>(AllocateBlock(c.bytes));
        ASSERT_NE(block, nullptr) << c.bytes;
        if (c.mappedApart) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePageBytes, 0u) << c.bytes;
            // The advice is given before the first touch wherever the kernel offers huge pages.
            if (!HugePagesOff()) {
                EXPECT_NE(VmFlagsAt(block).find(" hg"), std::string::npos) << c.bytes;
            }
        }
        std::memset(block, 0xA5, c.bytes);
        EXPECT_EQ(block[0], 0xA5);
        EXPECT_EQ(block[c.bytes - 1], 0xA5);
        FreeBlock(block, c.bytes);
    }
    FreeBlock(nullptr, kHugePageBytes);  // nothing to free
}

TEST(LargeBlock, ImpossibleSizesThrowBadAlloc) {
    EXPECT_THROW(AllocateBlock(size_t{1} << 62), std::bad_alloc);
    EXPECT_THROW(AllocateBlock(~size_t{0}), std::bad_alloc);
    EXPECT_THROW(MakeLargeArrayForOverwrite<double>(~size_t{0} / 4), std::bad_alloc);
    EXPECT_THROW((Grid<double, LargeBlockAllocator<double>>(1 << 20, 1 << 20)), std::bad_alloc);
}

TEST(LargeBlock, GridsAndArraysOnLargeBlocks) {
    Grid<int16_t, LargeBlockAllocator<int16_t>> grid(1000, 1000, -32768);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grid.Data()) % kHugePageBytes, 0u);
    grid.At(999, 999) = 7;
    EXPECT_EQ(grid.Row(999)[999], 7);
    EXPECT_EQ(grid.At(0, 0), -32768);
    const auto copy = grid;
    EXPECT_EQ(copy.Values(), grid.Values());
    Grid<int16_t, LargeBlockAllocator<int16_t>> small(3, 2, 1);
    small.Swap(grid);
    EXPECT_EQ(grid.Size(), 6u);
    EXPECT_EQ(small.At(999, 999), 7);
    // Unset cells: the shape and every cell writable; on the standard allocator they are zero.
    small.AssignUnset(640, 480);
    ASSERT_EQ(small.Size(), 640u * 480u);
    std::fill(small.Values().begin(), small.Values().end(), int16_t{5});
    EXPECT_EQ(small.At(639, 479), 5);
    EXPECT_EQ(small.Row(1) - small.Row(0), 640);
    Grid<int16_t> standard(4, 4, 9);
    standard.AssignUnset(3, 5);
    EXPECT_EQ(standard.Values(), std::vector<int16_t>(15, 0));
    EXPECT_EQ(standard.Columns(), 3);

    LargeArray<double> sum = MakeLargeArrayForOverwrite<double>(1 << 20);
    for (size_t i = 0; i < (1 << 20); ++i) sum[i] = static_cast<double>(i);
    EXPECT_EQ(sum[(1 << 20) - 1], (1 << 20) - 1);
}
