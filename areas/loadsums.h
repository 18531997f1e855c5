#pragma once
// The sums of a station load run over the cells of its region, on the worker threads, and the
// grids its workers fill.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "services/parallel.h"
#include "services/run.h"

// The sums of a run (the laws' weights, every sector's load) must come out as one loop over the
// cells in row-major order adds them, whatever the number of threads, so that every load, channel
// count and availability keeps its bits. What they add is computed on the worker threads a block
// of cells at a time; the blocks are then added in their order. A dependent add costs about a
// nanosecond a cell, the values several times that, so the adding of some blocks overlaps the
// computing of the next ones.
//
// No worker waits for its turn (a turn handed from thread to thread stalls whenever the thread
// next in line is descheduled): a worker leaves its finished block ready and, when no other worker
// is adding, adds every ready block in order; the worker that is adding takes the others' ready
// blocks too and looks again after it stops, so no ready block is left behind. Blocks not added
// yet are kept; a block that never became ready (a stopped or failed run, whose sums are not used)
// stops the adding there.
template <class Block, class Add>
class InOrderAdder {
public:
    InOrderAdder(int32_t count, Add add)
        : add_(std::move(add)), blocks_(static_cast<size_t>(count)), ready_(static_cast<size_t>(count)) {}

    // Called by the worker of a block once, when its values are ready.
    void Ready(int32_t index, std::unique_ptr<Block> block) {
        blocks_[static_cast<size_t>(index)] = std::move(block);
        ready_[static_cast<size_t>(index)].store(true, std::memory_order_seq_cst);
        const int32_t count = static_cast<int32_t>(blocks_.size());
        for (;;) {
            if (adding_.exchange(true, std::memory_order_seq_cst)) return;  // the adder looks again
            while (next_ < count && ready_[static_cast<size_t>(next_)].load(std::memory_order_acquire)) {
                add_(*blocks_[static_cast<size_t>(next_)]);
                blocks_[static_cast<size_t>(next_)].reset();
                ++next_;
            }
            const int32_t at = next_;
            adding_.store(false, std::memory_order_seq_cst);
            if (at >= count || !ready_[static_cast<size_t>(at)].load(std::memory_order_seq_cst)) return;
        }
    }

private:
    Add add_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::atomic<bool>> ready_;
    std::atomic<bool> adding_{false};
    int32_t next_ = 0;  // the next block to add; touched only by the worker that is adding
};

// Whole rows of about `cells` cells a block. A block is worth handing to a worker when it takes a
// few tens of microseconds: the hand-out and hand-back of a block cost a few microseconds; a block
// whose values are added keeps them in the cache until then (256 kB for 32768 cells).
inline constexpr int kCellsPerValuesBlock = 32768;
inline constexpr int kCellsPerScanBlock = 65536;
inline int RowsPerBlock(int width, int cells) { return std::max(1, cells / std::max(1, width)); }

// The values of a block of cells, and for each the sum it goes to: room for a block's cells, each
// written before it is read.
struct CellValues {
    explicit CellValues(size_t capacity)
        : values(std::make_unique_for_overwrite<double[]>(capacity)),
          targets(std::make_unique_for_overwrite<int16_t[]>(capacity)) {}
    void Add(int target, double value) {
        targets[count] = static_cast<int16_t>(target);
        values[count++] = value;
    }
    std::unique_ptr<double[]> values;
    std::unique_ptr<int16_t[]> targets;
    size_t count = 0;
};

// Adds values[i] into sums[targets[i]] for i < count, in order. A run of cells bound for the same
// sum is added in a register: the same additions in the same order.
inline void AddInOrder(const double* values, const int16_t* targets, size_t count, double* sums) {
    for (size_t i = 0; i < count;) {
        const int16_t target = targets[i];
        double sum = sums[target];
        do sum += values[i++];
        while (i < count && targets[i] == target);
        sums[target] = sum;
    }
}

// The rows [top, end) of `width` cells in blocks on the worker threads: fill(top, bottom, values)
// gives each block's values, and add(values) takes the blocks in their order (InOrderAdder).
template <class Fill, class Add>
void AddBlocksInOrder(int top, int end, int width, const Fill& fill, Add add) {
    const int rows = RowsPerBlock(width, kCellsPerValuesBlock);
    const int32_t blocks = (end - top + rows - 1) / rows;
    InOrderAdder<CellValues, Add> adder(blocks, std::move(add));
    QuietRun quiet;
    ParallelFor(quiet, blocks, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
        const int first = top + block * rows, bottom = std::min(end, first + rows);
        // Room for a block's cells; a region smaller than a block needs no more than its own.
        std::unique_ptr<CellValues> values =
            std::make_unique<CellValues>(static_cast<size_t>(std::min(rows, end - top)) * static_cast<size_t>(width));
        fill(first, bottom, *values);
        adder.Ready(block, std::move(values));
    });
}

// The sum of value(row, column) over a width x height block of cells, added in row-major order.
template <class Value>
double SumInCellOrder(int width, int height, const Value& value) {
    double total = 0;
    AddBlocksInOrder(
        0, height, width,
        [&](int top, int bottom, CellValues& values) {
            double* v = values.values.get();
            for (int r = top; r < bottom; ++r)
                for (int c = 0; c < width; ++c) *v++ = value(r, c);
            values.count = static_cast<size_t>(v - values.values.get());
        },
        [&total](const CellValues& block) {
            double sum = total;
            for (size_t i = 0; i < block.count; ++i) sum += block.values[i];
            total = sum;
        });
    return total;
}

// The number of cells of a width x height block for which inside(row, column) holds.
template <class Inside>
int64_t CountCells(int width, int height, const Inside& inside) {
    const int rows = RowsPerBlock(width, kCellsPerScanBlock);
    const int32_t blocks = (height + rows - 1) / rows;
    std::vector<int64_t> counts(static_cast<size_t>(blocks), 0);
    QuietRun quiet;
    ParallelFor(quiet, blocks, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
        int64_t n = 0;
        for (int r = block * rows; r < std::min(height, (block + 1) * rows); ++r)
            for (int c = 0; c < width; ++c) n += inside(r, c) ? 1 : 0;
        counts[static_cast<size_t>(block)] = n;
    });
    int64_t total = 0;
    for (const int64_t n : counts) total += n;
    return total;
}
