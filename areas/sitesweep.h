#pragma once
// The frame every region analysis shares: per site of the region, in its order, the site's level
// file, and every cell of the grid its square covers with a loss, handed to the analysis with the
// bearing from the site.
//
// The sites' rows go to the worker threads in one sweep, site after site, in blocks of rows
// aligned on the grid, so that no worker waits at the end of each site for the others: a block
// of a site starts when the previous site's block of the same rows is done, so every cell still
// sees the sites in the region's order, and the analysis may be handed different rows at once
// (never the same cell). The blocks are handed out in increasing order, so the block a block waits
// for is already under way.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "areas/cellbearing.h"
#include "areas/levelsquare.h"
#include "areas/regionfiles.h"
#include "platform/geometry.h"
#include "propagation/levfile.h"
#include "services/run.h"

class TNetwork;
class TSite;

// The rows [top, bottom) of a sweep go to the worker threads in blocks: each block walks its own
// rows and writes only their cells. On several threads a block holds about 16384 cells (1 to 16
// rows): the workers sweep all sites' blocks in one go, so only the last site's blocks need to end
// nearly together, and fewer, larger blocks cost less in handing them over (a worker's next
// block, the waits on the block before it and their counters) than blocks of a few rows. One
// thread takes 16 rows at a time.
struct RowBlocks {
    RowBlocks(int first, int end, int width);
    int Count() const { return bottom > top ? (bottom - top + rows - 1) / rows : 0; }
    int Top(int block) const { return top + block * rows; }
    int Bottom(int block) const { return std::min(bottom, Top(block) + rows); }
    int top, bottom, rows;
};

// The rows [top, bottom) of one site's part of the grid, as the sweep hands them to its analysis.
class SiteRows {
public:
    SiteRows(const LevelSquare& level, const SharedBearings& bearings, int top, int bottom, const RegionGrid& cells,
             const Rect& grid)
        : level_(level), bearings_(bearings), top_(top), bottom_(bottom), cells_(cells), grid_(grid) {}

    // cell(index of the cell in grids of the shape of the sweep's, loss, bearing from the site)
    // for every cell of the rows with a loss. Inline, so that the analysis's cell is inlined into
    // the loop and what it reads is at hand there.
    template <class Cell>
    void ForEachCell(Cell cell) const {
        // The columns of the part within the square: only the stored runs' cells there are
        // visited (a row outside its runs holds no loss).
        const int first = level_.part.left - level_.square.left, last = level_.part.right - level_.square.left;
        SharedBearings::Walker walker(bearings_);
        std::vector<CoverageRun> runs;
        for (int y = top_; y < bottom_; ++y) {
            if (!CoverageRowRuns(level_.bytes.get(), level_.size, y - level_.square.top, level_.side, runs))
                continue;  // a damaged row reads as a row without values
            walker.SetRow(y);
            const size_t rowIndex = cells_.Index(0, y - grid_.top);
            for (const CoverageRun& run : runs) {
                const int from = std::max(run.start, first), to = std::min(run.start + run.length, last);
                for (int c = from; c < to; ++c) {
                    const uint8_t loss = run.bytes[c - run.start];
                    if (NoLoss(loss)) continue;
                    const int x = c + level_.square.left;
                    cell(rowIndex + static_cast<size_t>(x - grid_.left), loss, walker.At(x));
                }
            }
        }
    }

private:
    const LevelSquare& level_;
    const SharedBearings& bearings_;
    int top_, bottom_;
    const RegionGrid& cells_;
    const Rect& grid_;
};

// What an analysis does in a sweep. The tables a site fills while it is swept live in
// SiteSweep::Slots() slots that the sites take in turn.
class SweptAnalysis {
public:
    virtual ~SweptAnalysis() = default;
    // A site's own terms, on the calling thread, for every swept site (its index in the region)
    // first, in the region's order: its equipment look-ups and their warnings stay there.
    virtual void PrepareSite(size_t site, const TSite& terms) = 0;
    // Hands a slot to a site, once the site before it in that slot is done.
    virtual void TakeSlot(int slot, size_t site) = 0;
    // The grid's rows [top, bottom) of a block before the first site sweeps them, and after the
    // last (nothing unless the analysis starts or ends its rows): both in the item of that site's
    // block, while its cells are at hand.
    virtual void StartRows(int /*top*/, int /*bottom*/) {}
    virtual void FinishRows(int /*top*/, int /*bottom*/) {}
    // The cells of a site's rows, with the tables of its slot (rows.ForEachCell).
    virtual void SweepRows(int slot, const SiteRows& rows) = 0;
};

// One sweep of the region's sites over a grid; false when the run was cancelled. Steps the run
// once per item (a block of a site's rows, a read of a site's file), with "Are you sure to cancel
// action?" as Cancel's question and the caption naming the site whose items the run has reached.
class SiteSweep {
public:
    SiteSweep(Run& run, int32_t type, const char* caption, const Rect& grid, const RegionGrid& cells,
              const std::vector<const TSite*>& sites);
    ~SiteSweep();

    // Three sites' tables at once keep the workers busy over the ends of short sites; one thread
    // sweeps the sites one after another.
    static int Slots();
    // How many sites ahead of the sweep their files are read: the read of a file on one worker
    // while the others sweep may fall behind when the machine is busy, and a block then waits.
    static constexpr size_t kLoadAhead = 2;

    bool Sweep(const TNetwork& network, SweptAnalysis& analysis);

private:
    struct Swept;
    // Opens the sites' files and plans the sweep's items; their count.
    int32_t Plan(const TNetwork& network);
    bool StartAndFinishOnly(SweptAnalysis& analysis);
    void Item(int32_t index, SweptAnalysis& analysis);
    void SweepBlock(size_t order, int block, SweptAnalysis& analysis);
    void Fail();
    void Load(Swept& swept);
    std::unique_ptr<uint8_t[]> Buffer();
    void Release(LevelSquare& level);

    Run& run_;
    const char* title_;
    const char* caption_;
    Rect grid_;
    const RegionGrid& cells_;
    Rect onMap_;  // the cells of the grid that lie on the map area
    const std::vector<const TSite*>& sites_;
    RowBlocks blocks_;
    std::vector<LevelSquare> levels_;
    // The swept sites in their order, with their items: first those that read the files of sites
    // to come, then the site's blocks of rows.
    std::vector<std::unique_ptr<Swept>> swept_;
    std::vector<int32_t> covering_;  // per block: how many swept sites cover it
    // Per block of rows: how many swept sites are done with it.
    std::unique_ptr<std::atomic<int32_t>[]> blockDone_;
    // Per slot: the index in swept_ of the site that may use it.
    int slots_ = 1;
    std::unique_ptr<std::atomic<int32_t>[]> slotOwner_;
    // The first failure of an item, thrown once all are done; the items after it do nothing,
    // but still mark their blocks done, so that no item waits for ever.
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;
    std::mutex failureMutex_;
    // The copies of the level files, each as large as the largest file, kept for the next site
    // when a site is done: a fresh block per site cost its mapping, the zeroing of every page it
    // touched and, at its unmapping while the other workers ran, a flush of their address
    // translations; a few blocks reused over the sweep cost that once each.
    std::mutex buffersMutex_;
    std::vector<std::unique_ptr<uint8_t[]>> buffers_;
    size_t bufferBytes_ = 0;
};
