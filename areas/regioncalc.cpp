#include "areas/regioncalc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "areas/cellbearing.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/bytes.h"
#include "platform/error.h"
#include "platform/largeblock.h"
#include "platform/regularfile.h"
#include "platform/strutil.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/fileproblem.h"
#include "services/parallel.h"
#include "services/paths.h"
#include "services/texts.h"

SubscriberTerms CurrentSubscriberTerms(bool antennaGain) {
    SubscriberTerms s;
    if (antennaGain) s.gain_dBi = FindAntenna(gSubscriber.antenna.model).gain;
    s.rxLoss_dB = gSubscriber.rxFeeder.hardwareLoss;
    s.txLoss_dB = gSubscriber.txFeeder.hardwareLoss;
    s.threshold_dBm = gSubscriber.transceiver.threshold;
    s.power_dBm = gSubscriber.transceiver.power;
    s.voiceActivity = gSubscriber.voiceActivity;
    s.polarization = gSubscriber.antenna.polarization;
    return s;
}

bool FindRegionSites(const TNetwork& network, const std::vector<int32_t>& ids, std::vector<const TSite*>& sites) {
    sites.clear();
    for (int32_t id : ids) {
        const TSite* site = id >= 1 && id <= 32767 ? network.FindSite(id) : nullptr;
        if (!site) return false;
        sites.push_back(site);
    }
    return true;
}

double InterfererPower(double power, int32_t channels, const NetworkData& n, double voiceActivity) {
    if (n.kind != kCDMA) return power;
    return power + 10 * std::log10(channels * 1.0) - 10 * std::log10(n.bandwidth * 1000000 / n.bitRate) -
           10 * std::log10(voiceActivity);
}

uint16_t NextHandoffCode(uint16_t code, int32_t siteId, bool sameSite) {
    if (sameSite) return static_cast<uint16_t>(code | 4);
    const uint32_t count = std::min<uint32_t>((code & 3u) + 1, 3);
    return static_cast<uint16_t>(static_cast<uint32_t>(siteId) * 256u + (code & 4u) + count);
}

namespace {
constexpr uint8_t kNeverComputed = 254;  // a level file's "to compute" mark: no loss stored

// No value at a cell of a level file: nothing stored, or a cell its run never reached.
inline bool NoLoss(uint8_t b) { return b == 0 || b == kNeverComputed; }

TNetwork& Network() {
    if (!gCurrentNetwork) throw ZelError(tr("Invalid site ID"), "regioncalc", __LINE__);
    return *gCurrentNetwork;
}

std::vector<const TSite*> SitesOf(const TNetwork& network, const RegionData& data) {
    std::vector<const TSite*> sites;
    if (!FindRegionSites(network, data.siteIds, sites)) throw ZelError(tr("Invalid site ID"), "regioncalc", __LINE__);
    return sites;
}

// The grids have the shape of the region's whole rectangle; only its cells on the area are computed.
Rect GridOf(const RegionData& data) {
    if (RegionAreaPart(data).IsEmpty()) throw ZelError(tr("Region is outside the map area"), "regioncalc", __LINE__);
    if (RegionGridTooLarge(data)) throw ZelError(tr("Region is larger than the map area"), "regioncalc", __LINE__);
    return RegionGridRect(data);
}

size_t CellCount(const Rect& grid) { return static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height()); }

// One site's level file, with the square it covers. The sweep reads the file's bytes from a copy
// in memory of the computation's own, not from a mapping of the file: on virtual machines the
// first touch of every page of a fresh mapping costs a fault of several microseconds, and those
// faults hardly overlap across threads, while reading the same bytes into fresh memory (on large
// blocks) costs a fraction of that. The copy holds the bytes at their offsets in the file, but
// only those a decoding of the rows the region needs can reach: the header, the row table and
// the records from the first of those rows to the farthest end the last of them can have. The
// rest of the copy is never touched.
struct LevelSquare {
    std::string path;
    std::vector<uint8_t> head;  // the header and the row table
    int side = 0;
    Rect square;
    Rect part;                // the cells of the grid on the area the square covers
    size_t size = 0;          // of the file
    bool swept = false;       // some cells of the grid are read from it
    size_t from = 0, to = 0;  // the records of the rows read (from == to: none)
    LargeArray<uint8_t> bytes;
};

[[noreturn]] void DamagedLevelFile(const std::string& path) {
    throw ZelError(std::string(tr("Damaged coverage file")) + " " + path, "regioncalc", __LINE__);
}

// Reads count bytes at offset; false when the file cannot give them all.
bool ReadAt(int fd, uint8_t* to, size_t count, size_t offset) {
    while (count > 0) {
        const ssize_t got = ::pread(fd, to, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got;
        offset += static_cast<size_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads the header and the row table of a site's level file and finds the records the rows of
// the part of the grid it covers (on the area) can reach. Throws ZelError "File was not found..."
// or "Damaged coverage file" with the path.
void OpenLevelSquare(const TNetwork& network, const TSite& site, const Rect& onMap, LevelSquare& level) {
    level.path = CoverageFileName(network.GetData().number, site.GetId());
    FileRead read;
    const Descriptor file{OpenRegularFile(ResolveExistingPath(level.path), &read)};
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || st.st_size <= 0)
        throw ZelError(
            FileProblemText(level.path, read, StrPrintf("%s %s", tr("File was not found..."), level.path.c_str())),
            "regioncalc", __LINE__);
    level.size = static_cast<size_t>(st.st_size);
    level.head.resize(std::min(level.size, kCoverageHeaderSize));
    CoverageHeader header;
    if (!ReadAt(file.fd, level.head.data(), level.head.size(), 0) ||
        !IsLevelFileShape(level.head.data(), level.size, &header))
        DamagedLevelFile(level.path);
    level.side = header.side;
    const size_t table = kCoverageHeaderSize + 4 * static_cast<size_t>(header.side);
    level.head.resize(table);
    if (!ReadAt(file.fd, level.head.data() + kCoverageHeaderSize, table - kCoverageHeaderSize, kCoverageHeaderSize))
        DamagedLevelFile(level.path);
    const Point p = site.GetData().mapPosition;
    const int n = (header.side - 1) / 2;
    const long long left = static_cast<long long>(p.x) - n, top = static_cast<long long>(p.y) - n;
    // A square far off the area cannot touch the grid: it is kept empty rather than overflowing.
    if (left < -(1LL << 30) || top < -(1LL << 30) || left > (1LL << 30) || top > (1LL << 30))
        level.square = {};
    else
        level.square = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left) + header.side,
                        static_cast<int>(top) + header.side};
    const Rect part = level.part = level.square.Intersect(onMap);
    if (part.IsEmpty() || site.GetStationCount() == 0) return;
    level.swept = true;
    // A record holds its run count, at most (side + 1) / 2 run entries and at most a row of bytes.
    const size_t longest = 4 + 4 * (static_cast<size_t>(header.side + 1) / 2) + static_cast<size_t>(header.side);
    size_t from = level.size, to = 0;
    for (int y = part.top; y < part.bottom; ++y) {
        const int32_t offset =
            LoadLEInt32(&level.head[kCoverageHeaderSize + 4 * static_cast<size_t>(y - level.square.top)]);
        // Offsets a decoding refuses (no record, inside the table, past the end) are never followed.
        if (offset < 0 || static_cast<size_t>(offset) < table || static_cast<size_t>(offset) >= level.size) continue;
        from = std::min(from, static_cast<size_t>(offset));
        to = std::max(to, std::min(level.size, static_cast<size_t>(offset) + longest));
    }
    if (from < to) {
        level.from = from;
        level.to = to;
    }
}

// The copy of a level file's bytes the sweep reads (OpenLevelSquare), into `buffer` (of at least
// the file's size), which the level then holds; false when the file no longer gives them.
bool LoadLevelSquare(LevelSquare& level, LargeArray<uint8_t> buffer) {
    if (!level.swept) return true;
    level.bytes = std::move(buffer);
    std::copy(level.head.begin(), level.head.end(), level.bytes.get());
    if (level.from == level.to) return true;
    const Descriptor file{OpenRegularFile(ResolveExistingPath(level.path))};
    return file.fd >= 0 && ReadAt(file.fd, level.bytes.get() + level.from, level.to - level.from, level.from);
}

// The rows [top, bottom) of a sweep go to the worker threads in blocks: each block walks its own
// rows and writes only their cells. On several threads a block holds about 16384 cells (1 to 16
// rows): the workers sweep all sites' blocks in one go, so only the last site's blocks need to end
// nearly together, and fewer, larger blocks cost less in handing them over (a worker's next
// block, the waits on the block before it and their counters) than blocks of a few rows. One
// thread takes 16 rows at a time.
struct RowBlocks {
    RowBlocks(int first, int end, int width)
        : top(first), bottom(end), rows(WorkerThreads() == 1 ? 16 : std::clamp(16384 / std::max(width, 1), 1, 16)) {}
    int Count() const { return bottom > top ? (bottom - top + rows - 1) / rows : 0; }
    int Top(int block) const { return top + block * rows; }
    int Bottom(int block) const { return std::min(bottom, Top(block) + rows); }
    int top, bottom, rows;
};

// work(block) for the blocks 0..count-1, spread over the worker threads while the calling thread
// steps the run from position first (Cancel asks "Are you sure to cancel action?"). False when
// the run was stopped.
bool ForEachBlock(Run& run, int count, int32_t first, const std::function<void(int)>& work) {
    return ParallelFor(run, count, CancelQuestion::Stop, first, [&](int32_t block, Run&) { work(block); }) !=
           RunAnswer::Stop;
}

// Waits until `value` holds at least `wanted`; the one that raises it notifies.
void AwaitAtLeast(const std::atomic<int32_t>& value, int32_t wanted) {
    for (int32_t now = value.load(std::memory_order_acquire); now < wanted; now = value.load(std::memory_order_acquire))
        value.wait(now, std::memory_order_acquire);
}

void Raise(std::atomic<int32_t>& value, int32_t to) {
    value.store(to, std::memory_order_release);
    value.notify_all();
}

// The run as the sweep's items step it: the caption names the site whose items the position has
// reached. Only the calling thread steps it.
class SiteCaptions : public Run {
public:
    SiteCaptions(Run& run, const char* caption) : run_(run), caption_(caption) {}
    // The site's items begin at position `first`; sites are added in their order.
    void Add(int32_t first, int32_t siteId) { sites_.push_back({first, siteId}); }
    void Open(const char*, int32_t, int32_t) override {}
    RunAnswer Step(int32_t position, CancelQuestion question) override {
        size_t s = shown_ < 0 ? 0 : static_cast<size_t>(shown_);
        while (s + 1 < sites_.size() && sites_[s + 1].first <= position) ++s;
        if (!sites_.empty() && static_cast<int>(s) != shown_) {
            shown_ = static_cast<int>(s);
            run_.SetCaption(StrPrintf(tr(caption_), sites_[s].id));
        }
        return run_.Step(position, question);
    }
    void Close() override {}

private:
    struct Site {
        int32_t first;
        int32_t id;
    };
    Run& run_;
    const char* caption_;
    std::vector<Site> sites_;
    int shown_ = -1;
};

// The frame every computation shares: per site of the region, in its order, the site's level
// file, and every cell of the grid its square covers with a loss, given to cell(index in the
// grid, loss, bearing from the site) of cellsOf(slot of the site); the index is that of the cell
// in grids of the shape `cells`.
//
// The sites' rows go to the worker threads in one sweep, site after site, in blocks of rows
// aligned on the grid, so that no worker waits at the end of each site for the others: a block
// of a site starts when the previous site's block of the same rows is done, so every cell still
// sees the sites in the region's order, and cell may be called for different rows at once (never
// for the same cell). The blocks are handed out in increasing order, so the block a block waits
// for is already under way.
//
// prepare(site index, site) makes a site's own terms on the calling thread, for every swept site
// first, in the region's order: its equipment look-ups and their warnings stay there. The tables a
// site fills while it is swept live in Slots() slots that the sites take in turn: reset(slot, site
// index) hands a slot to a site once the site before it in that slot is done. cellsOf is asked
// once per block of rows, so that what a site's cells read is at hand in the loop over them.
// False when the run was cancelled.
class SiteSweep {
public:
    SiteSweep(Run& run, int32_t type, const char* caption, const Rect& grid, const RegionGrid& cells,
              const std::vector<const TSite*>& sites)
        : run_(run),
          title_(RegionResultCaption(type)),
          caption_(caption),
          grid_(grid),
          cells_(cells),
          onMap_(OnMapArea(grid)),
          sites_(sites) {}

    // Three sites' tables at once keep the workers busy over the ends of short sites; one thread
    // sweeps the sites one after another.
    static int Slots() { return WorkerThreads() == 1 ? 1 : 3; }
    // How many sites ahead of the sweep their files are read: the read of a file on one worker
    // while the others sweep may fall behind when the machine is busy, and a block then waits.
    static constexpr size_t kLoadAhead = 2;

    // No work on a block's rows after its last site.
    struct NoRows {
        void operator()(int, int) const {}
    };

    // start(top, bottom) and finish(top, bottom) prepare and end the grid's rows [top, bottom) of
    // every block: start before the first site sweeps them (the grids' first values), finish after
    // the last; both in the item of that site's block, while its cells are at hand.
    template <class Prepare, class Reset, class CellsOf, class Start, class Finish>
    bool Sweep(const TNetwork& network, Prepare&& prepare, Reset&& reset, CellsOf&& cellsOf, Start&& start,
               Finish&& finish) {
        levels_ = std::vector<LevelSquare>(sites_.size());
        std::vector<LevelSquare>& levels = levels_;
        for (size_t s = 0; s < sites_.size(); ++s) OpenLevelSquare(network, *sites_[s], onMap_, levels[s]);
        for (const LevelSquare& level : levels)
            if (level.swept) bufferBytes_ = std::max(bufferBytes_, level.size);
        // The swept sites, with their items: first those that read the files of sites to come
        // (below), then the site's blocks of rows.
        const RowBlocks blocks(grid_.top, grid_.bottom, grid_.Width());
        struct Swept {
            size_t site;
            int32_t firstItem;
            int32_t loads = 0;  // items that read the files of the sites from firstLoad on
            size_t firstLoad = 0;
            int firstBlock, endBlock;
            std::vector<int32_t> rank;                 // per block: how many swept sites before this one cover it
            std::unique_ptr<SharedBearings> bearings;  // made with the copy of the file
            std::atomic<int32_t> loaded{0};
            std::atomic<int32_t> left{0};  // blocks not yet done
        };
        std::vector<std::unique_ptr<Swept>> swept;
        std::vector<int32_t> covering(static_cast<size_t>(std::max(blocks.Count(), 0)), 0);
        int32_t items = 0;
        SiteCaptions captions(run_, caption_);
        for (size_t s = 0; s < sites_.size(); ++s) {
            const LevelSquare& level = levels[s];
            if (!level.swept) continue;
            auto w = std::make_unique<Swept>();
            w->site = s;
            w->firstBlock = (level.part.top - grid_.top) / blocks.rows;
            w->endBlock = (level.part.bottom - 1 - grid_.top) / blocks.rows + 1;
            if (swept.empty()) {
                // The first swept site's items start every block, also those it does not cover.
                w->firstBlock = 0;
                w->endBlock = blocks.Count();
            }
            for (int b = w->firstBlock; b < w->endBlock; ++b) w->rank.push_back(covering[static_cast<size_t>(b)]++);
            w->left.store(w->endBlock - w->firstBlock, std::memory_order_relaxed);
            swept.push_back(std::move(w));
        }
        // The files of sites to come are read while the others sweep: the first site's items
        // begin with the reads of the next kLoadAhead sites' files, each later site's with the
        // read of the file of the site kLoadAhead after it.
        for (size_t o = 0; o < swept.size(); ++o) {
            Swept& w = *swept[o];
            const size_t first = o == 0 ? 1 : o + kLoadAhead;
            const size_t end = std::min(swept.size(), o + kLoadAhead + 1);
            w.firstLoad = first;
            w.loads = first < end ? static_cast<int32_t>(end - first) : 0;
            w.firstItem = items;
            captions.Add(items, sites_[w.site]->GetId());
            items += w.loads + (w.endBlock - w.firstBlock);
        }
        if (swept.empty()) {
            // No site is swept: the blocks are only started and finished.
            run_.Open(title_, 0, std::max(blocks.Count(), 1));
            if (!ForEachBlock(run_, blocks.Count(), 0, [&](int block) {
                    start(blocks.Top(block), blocks.Bottom(block));
                    finish(blocks.Top(block), blocks.Bottom(block));
                }))
                return false;
            run_.Close();
            return true;
        }
        run_.Open(title_, 0, std::max(items, 1));
        for (const auto& w : swept) prepare(w->site, *sites_[w->site]);
        // Per block of rows: how many swept sites are done with it.
        const std::unique_ptr<std::atomic<int32_t>[]> blockDone(new std::atomic<int32_t>[covering.size()]);
        for (size_t b = 0; b < covering.size(); ++b) blockDone[b].store(0, std::memory_order_relaxed);
        // Per slot: the index in `swept` of the site that may use it.
        const int slots = Slots();
        const std::unique_ptr<std::atomic<int32_t>[]> slotOwner(new std::atomic<int32_t>[slots]);
        for (int k = 0; k < slots; ++k) {
            slotOwner[k].store(k, std::memory_order_relaxed);
            if (static_cast<size_t>(k) < swept.size()) reset(k, swept[static_cast<size_t>(k)]->site);
        }
        Load(*swept[0]);
        swept[0]->loaded.store(1, std::memory_order_relaxed);
        // The first failure of an item, thrown once all are done; the items after it do nothing,
        // but still mark their blocks done, so that no item waits for ever.
        std::atomic<bool> failed{false};
        std::exception_ptr failure;
        std::mutex failureMutex;
        auto fail = [&] {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        };
        const auto item = [&](int32_t index) {
            const auto found = std::upper_bound(swept.begin(), swept.end(), index,
                                                [](int32_t i, const auto& w) { return i < w->firstItem; });
            const size_t o = static_cast<size_t>(found - swept.begin()) - 1;
            Swept& w = *swept[o];
            const int32_t offset = index - w.firstItem;
            if (offset < w.loads) {
                Swept& next = *swept[w.firstLoad + static_cast<size_t>(offset)];
                try {
                    if (!failed.load(std::memory_order_relaxed)) Load(next);
                } catch (...) {
                    fail();
                }
                Raise(next.loaded, 1);
                return;
            }
            const int block = w.firstBlock + offset - w.loads;
            const int slot = static_cast<int>(o % static_cast<size_t>(slots));
            AwaitAtLeast(w.loaded, 1);
            AwaitAtLeast(slotOwner[slot], static_cast<int32_t>(o));
            const int32_t rank = w.rank[static_cast<size_t>(block - w.firstBlock)];
            AwaitAtLeast(blockDone[block], rank);
            LevelSquare& level = levels[w.site];
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    if (o == 0) start(blocks.Top(block), blocks.Bottom(block));
                    SweepRows(level, *w.bearings, std::max(blocks.Top(block), level.part.top),
                              std::min(blocks.Bottom(block), level.part.bottom), cellsOf(slot));
                    if (rank + 1 == covering[static_cast<size_t>(block)])
                        finish(blocks.Top(block), blocks.Bottom(block));
                } catch (...) {
                    fail();
                }
            }
            Raise(blockDone[block], rank + 1);
            if (w.left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                // The site's last block: its file and its slot are no longer needed.
                Release(level);
                if (o + static_cast<size_t>(slots) < swept.size()) {
                    try {
                        reset(slot, swept[o + static_cast<size_t>(slots)]->site);
                    } catch (...) {
                        fail();
                    }
                    Raise(slotOwner[slot], static_cast<int32_t>(o) + slots);
                }
            }
        };
        const bool done = ParallelFor(captions, items, CancelQuestion::Stop, 0,
                                      [&](int32_t index, Run&) { item(index); }) != RunAnswer::Stop;
        for (const std::string& text : captions.TakeWarnings()) run_.Warn(text);
        if (failure) std::rethrow_exception(failure);
        if (!done) return false;
        run_.Close();
        return true;
    }

private:
    // A site's copy of its file and its bearings; a file that no longer gives its bytes fails the
    // computation.
    template <class Swept>
    void Load(Swept& w) {
        LevelSquare& level = levels_[w.site];
        if (!LoadLevelSquare(level, Buffer())) DamagedLevelFile(level.path);
        w.bearings =
            std::make_unique<SharedBearings>(sites_[w.site]->GetData().mapPosition, level.part.left, level.part.right);
    }

    // The cells with a loss of rows [top, bottom) of a site's part.
    template <class Cell>
    void SweepRows(const LevelSquare& level, const SharedBearings& bearings, int top, int bottom, Cell cell) const {
        // The columns of the part within the square: only the stored runs' cells there are
        // visited (a row outside its runs holds no loss).
        const int first = level.part.left - level.square.left, last = level.part.right - level.square.left;
        SharedBearings::Walker walker(bearings);
        std::vector<CoverageRun> runs;
        for (int y = top; y < bottom; ++y) {
            if (!CoverageRowRuns(level.bytes.get(), level.size, y - level.square.top, level.side, runs))
                continue;  // a damaged row reads as a row without values
            walker.SetRow(y);
            const size_t rowIndex = cells_.Index(0, y - grid_.top);
            for (const CoverageRun& r : runs) {
                const int from = std::max(r.start, first), to = std::min(r.start + r.length, last);
                for (int c = from; c < to; ++c) {
                    const uint8_t b = r.bytes[c - r.start];
                    if (NoLoss(b)) continue;
                    const int x = c + level.square.left;
                    cell(rowIndex + static_cast<size_t>(x - grid_.left), b, walker.At(x));
                }
            }
        }
    }

    Run& run_;
    const char* title_;
    const char* caption_;
    Rect grid_;
    const RegionGrid& cells_;
    Rect onMap_;  // the cells of the grid that lie on the map area
    const std::vector<const TSite*>& sites_;
    std::vector<LevelSquare> levels_;
    // The copies of the level files, each as large as the largest file, kept for the next site
    // when a site is done: a fresh block per site cost its mapping, the zeroing of every huge page
    // it touched and, at its unmapping while the other workers ran, a flush of their address
    // translations; a few blocks reused over the sweep cost that once each.
    std::mutex buffersMutex_;
    std::vector<LargeArray<uint8_t>> buffers_;
    size_t bufferBytes_ = 0;

    LargeArray<uint8_t> Buffer() {
        {
            std::lock_guard<std::mutex> lock(buffersMutex_);
            if (!buffers_.empty()) {
                LargeArray<uint8_t> buffer = std::move(buffers_.back());
                buffers_.pop_back();
                return buffer;
            }
        }
        return MakeLargeArrayForOverwrite<uint8_t>(bufferBytes_);
    }
    void Release(LevelSquare& level) {
        if (!level.bytes) return;
        std::lock_guard<std::mutex> lock(buffersMutex_);
        buffers_.push_back(std::move(level.bytes));
    }
};

// The run's window closes with every exit of a computation.
struct CloseOnExit {
    Run& run;
    ~CloseOnExit() { run.Close(); }
};

inline size_t TableIndex(int bearing, int loss) {
    return static_cast<size_t>(bearing + 180) * 256 + static_cast<size_t>(loss);
}

// The levels of every loss 0..255 at one bearing, a + b + c - loss - d - e - f summed in that
// order (the level of the header), into out[0..255]. A plain loop the compiler can widen: the tables of a
// sector are a fixed cost of every site, whatever the region's size.
void FillLevels(int16_t* out, double a, double b, double c, double d, double e, double f) {
    const double abc = a + b + c;
    if (std::isnan(abc - d - e - f)) {  // then every sum is one (RegionGridValue's no value)
        std::fill(out, out + 256, kNoGridValue);
        return;
    }
    // RegionGridValue without its branches: held within -32767..32767 first, then truncated by
    // the conversion (the same whole number either way).
    for (int loss = 0; loss < 256; ++loss)
        out[loss] = static_cast<int16_t>(static_cast<int32_t>(std::clamp(abc - loss - d - e - f, -32767.0, 32767.0)));
}

// A site's table by bearing (-180..180) and loss (0..255), left unset: only the rows of the
// bearings its cells meet are filled (BearingsFilled) and read, so the rest of its pages are never
// touched, and a run with a table per sector of several sites at once pays for the rows it uses.
template <class T>
std::unique_ptr<T[]> NewBearingTable() {
    return std::unique_ptr<T[]>(new T[361 * 256]);
}

// Which bearings' rows of a site's tables are filled. The rows are filled when a cell first needs
// them, by whichever worker meets the bearing first, once: a worker that meets a bearing another
// is filling waits for that row alone (a few microseconds) and then only reads it; workers that
// need other bearings go on, so no worker waits on a lock shared by all bearings.
class BearingsFilled {
public:
    void Clear() {
        for (auto& f : state_) f.store(kEmpty, std::memory_order_relaxed);
    }
    // Calls fill(bearing) unless the bearing's rows are filled already; afterwards they are.
    template <class Fill>
    void Ensure(int bearing, Fill&& fill) {
        std::atomic<uint8_t>& f = state_[static_cast<size_t>(bearing + 180)];
        if (f.load(std::memory_order_acquire) == kFilled) return;
        uint8_t expected = kEmpty;
        if (f.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
            try {
                fill(bearing);
            } catch (...) {
                f.store(kEmpty, std::memory_order_release);
                f.notify_all();
                throw;
            }
            f.store(kFilled, std::memory_order_release);
            f.notify_all();
            return;
        }
        for (uint8_t now = expected; now != kFilled; now = f.load(std::memory_order_acquire)) {
            if (now == kEmpty) return Ensure(bearing, fill);  // its filler failed
            f.wait(now, std::memory_order_acquire);
        }
    }

private:
    static constexpr uint8_t kEmpty = 0, kFilling = 1, kFilled = 2;
    std::array<std::atomic<uint8_t>, 361> state_{};
};

// What the tables of a site take from each station: looked up once per station, not per bearing.
struct SectorTerms {
    double power = 0;
    double gain = 0;
    double txLoss = 0;
};
std::vector<SectorTerms> SectorTermsOf(const TSite& site) {
    std::vector<SectorTerms> terms(static_cast<size_t>(site.GetStationCount()));
    for (int k = 0; k < site.GetStationCount(); ++k)
        terms[static_cast<size_t>(k)] = {GetStationPower(site, k), site.GetStationAntennaGain(k),
                                         GetStationTxHardwareLoss(site, k)};
    return terms;
}

// 10^(q/10) for every 16-bit q, as the interference sum takes it.
const std::vector<double>& PowerOfTen() {
    static const std::vector<double> table = [] {
        std::vector<double> t(65536);
        for (int q = -32768; q <= 32767; ++q) t[static_cast<size_t>(q + 32768)] = std::pow(10.0, q / 10.0);
        return t;
    }();
    return table;
}

void NeedPositive(bool ok) {
    if (!ok)
        throw ZelError(StrPrintf("%s\n%s", tr("Bad network planning"), tr("Review station parameters")), "regioncalc",
                       __LINE__);
}

[[noreturn]] void InvalidServingSite() {
    throw ZelError(StrPrintf("%s\n%s", tr("Invalid site ID"), tr("Need to recalculate service area")), "regioncalc",
                   __LINE__);
}
}  // namespace

bool ComputeLevelGrids(Run& run, const RegionData& data, RegionGrids& grids) {
    // Each antenna and transceiver read from its database once for the whole computation.
    EquipmentLookupScope equipment;
    const TNetwork& network = Network();
    const std::vector<const TSite*> sites = SitesOf(network, data);
    const Rect grid = GridOf(data);
    const SubscriberTerms sub = CurrentSubscriberTerms();
    // Set on the workers, block by block, before the first site: the first touch of the grids'
    // pages is then spread over them.
    grids.level.AssignUnset(grid.Width(), grid.Height());
    grids.best.AssignUnset(grid.Width(), grid.Height());
    int16_t* const level = grids.level.Data();
    int16_t* const best = grids.best.Data();

    CloseOnExit closing{run};
    SiteSweep sweep(run, data.type, N_("Site#%d Rx_max"), grid, grids.level, sites);
    // Per site: what its tables take from its stations, looked up ahead on this thread.
    struct SiteTerms {
        PatternArray composite;
        std::vector<SectorTerms> terms;
        int n = 0, azimuth = 0;
        int16_t id = 0;
    };
    std::vector<SiteTerms> sited(sites.size());
    // Per slot: the level of every bearing and loss through the sector of its site that serves
    // the bearing, filled for a bearing when a cell first needs it (a site sees a small region
    // under a few bearings only).
    struct Slot {
        std::unique_ptr<int16_t[]> levels = NewBearingTable<int16_t>();
        BearingsFilled filled;
        const SiteTerms* site = nullptr;
    };
    std::vector<Slot> slots(static_cast<size_t>(SiteSweep::Slots()));
    return sweep.Sweep(
        network,
        [&](size_t s, const TSite& site) {
            SiteTerms& t = sited[s];
            site.GetCompositePattern(t.composite, sub.polarization);
            t.n = site.GetStationCount();
            t.azimuth = site.GetStation(0)->GetData().antenna.azimuth;
            t.terms = SectorTermsOf(site);
            t.id = static_cast<int16_t>(site.GetId());
        },
        [&](int k, size_t s) {
            Slot& slot = slots[static_cast<size_t>(k)];
            slot.site = &sited[s];
            slot.filled.Clear();
        },
        [&](int k) {
            Slot* const slot = &slots[static_cast<size_t>(k)];
            const SiteTerms* const site = slot->site;
            int16_t* const table = slot->levels.get();
            const int16_t id = site->id;
            return [slot, site, table, id, level, best, &sub](size_t i, uint8_t loss, int bearing) {
                slot->filled.Ensure(bearing, [&](int b) {
                    const SectorTerms& t = site->terms[static_cast<size_t>(SectorAtBearing(b, site->n, site->azimuth))];
                    const double patternLoss = HorizontalPatternLossAtBearing(b, site->azimuth, site->composite);
                    FillLevels(&table[TableIndex(b, 0)], t.power, t.gain, sub.gain_dBi, patternLoss, t.txLoss,
                               sub.rxLoss_dB);
                });
                const int16_t l = table[TableIndex(bearing, loss)];
                if (l > level[i]) {
                    level[i] = l;
                    best[i] = id;
                }
            };
        },
        [&](int top, int bottom) {
            const size_t first = grids.level.Index(0, top - grid.top), last = grids.level.Index(0, bottom - grid.top);
            std::fill(level + first, level + last, kNoGridValue);
            std::fill(best + first, best + last, int16_t{0});
        },
        SiteSweep::NoRows{});
}

bool ComputeCNIGrid(Run& run, const RegionData& data, RegionGrids& grids) {
    // Each antenna and transceiver read from its database once for the whole computation.
    EquipmentLookupScope equipment;
    const TNetwork& network = Network();
    const NetworkData& net = network.GetData();
    const std::vector<const TSite*> sites = SitesOf(network, data);
    const Rect grid = GridOf(data);
    const SubscriberTerms sub = CurrentSubscriberTerms();
    const bool cdma = net.kind == kCDMA;
    // Logarithms of what is not positive would write infinities into the grid.
    if (cdma) NeedPositive(net.bandwidth > 0 && net.bitRate > 0 && sub.voiceActivity > 0);
    const size_t cells = CellCount(grid);
    const auto shaped = [&](const RegionGrid& g) { return g.Columns() == grid.Width() && g.Rows() == grid.Height(); };
    if (!shaped(grids.level) || !shaped(grids.best))
        throw ZelError(tr("File was not found..."), "regioncalc", __LINE__);
    const int16_t* const level = grids.level.Data();
    const int16_t* const best = grids.best.Data();

    // The first pass: noise, external interference and the serving sector's own channels.
    const double d = net.bitRate * 0.000001 / net.bandwidth;
    const double ownFactor = d * d * sub.voiceActivity;
    const double external = std::pow(10.0, net.externalInterference / 10);
    // Written first by the serving pass, every cell by the block of its row.
    const auto sum = MakeLargeArrayForOverwrite<double>(cells);
    const auto servingSector = MakeLargeArrayForOverwrite<int16_t>(cells);
    grids.cni.AssignUnset(grid.Width(), grid.Height());  // every cell set by the first pass
    int16_t* const cni = grids.cni.Data();
    // The serving sites, in the order first met, with their bearings over the grid's columns.
    struct Serving {
        const TSite* site;
        int32_t azimuth;
        std::unique_ptr<SharedBearings> bearings;
    };
    std::vector<Serving> servers;
    std::vector<int16_t> slotOfId(65536, -1);  // by id + 32768
    // The frequency group of sector j of the serving site in slot s: groups[firstGroup[s] + j]
    // (a table of the serving sectors, not a group per cell).
    std::vector<size_t> firstGroup;
    std::vector<int32_t> groups;
    for (int16_t id : grids.best.Values()) {
        if (id == 0 || slotOfId[static_cast<size_t>(id + 32768)] >= 0) continue;
        const TSite* site = network.FindSite(id);
        if (!site || site->GetStationCount() == 0) InvalidServingSite();
        slotOfId[static_cast<size_t>(id + 32768)] = static_cast<int16_t>(servers.size());
        servers.push_back({site, site->GetStation(0)->GetData().antenna.azimuth,
                           std::make_unique<SharedBearings>(site->GetData().mapPosition, grid.left, grid.right)});
        firstGroup.push_back(groups.size());
        for (int j = 0; j < site->GetStationCount(); ++j)
            groups.push_back(site->GetStation(j)->GetData().transceiver.channel);
    }
    // Rows [top, bottom) of the grid, before any site's interference reaches them.
    const auto serve = [&](int top, int bottom) {
        std::vector<SharedBearings::Walker> walkers;
        walkers.reserve(servers.size());
        for (const Serving& s : servers) walkers.emplace_back(*s.bearings);
        std::vector<int> walkerRow(servers.size(), grid.top - 1);
        for (int y = top; y < bottom; ++y) {
            size_t i = grids.best.Index(0, y - grid.top);
            for (int x = grid.left; x < grid.right; ++x, ++i) {
                const int32_t id = best[i];
                if (id == 0) {
                    sum[i] = 0;
                    servingSector[i] = -1;
                    cni[i] = kNoGridValue;
                    continue;
                }
                const size_t slot = static_cast<size_t>(slotOfId[static_cast<size_t>(id + 32768)]);
                const Serving& serving = servers[slot];
                if (walkerRow[slot] != y) {
                    walkers[slot].SetRow(y);
                    walkerRow[slot] = y;
                }
                const int j = SectorAtBearing(walkers[slot].At(x), serving.site->GetStationCount(), serving.azimuth);
                const StationData& station = serving.site->GetStation(j)->GetData();
                servingSector[i] = static_cast<int16_t>(j);
                const double c = level[i];
                const double own = cdma ? (station.transceiver.channelsPerBandwidth - 1) * ownFactor : 0;
                const double noise = std::pow(10.0, (c - (net.cni + c - sub.threshold_dBm)) / 10);
                sum[i] = std::pow(10.0, c / 10) * own + noise + external;
                cni[i] = RegionGridValue(c - 10 * std::log10(sum[i]));
            }
        }
    };

    // The co-channel sectors of the region's sites, site by site, sector by sector at each cell.
    const std::vector<double>& tenTo = PowerOfTen();
    struct Interferer {
        int32_t group;
        int32_t azimuth;
        double power;
        double gain;
        double txLoss;
        PatternArray pattern;
    };
    // Per site: its sectors, looked up ahead on this thread.
    struct SiteTerms {
        int32_t id = 0;
        std::vector<Interferer> sectors;
    };
    std::vector<SiteTerms> sited(sites.size());
    // Per slot: per sector of its site, the interferer's level by bearing and loss, filled for a
    // bearing when a cell first needs it.
    struct Slot {
        std::vector<std::unique_ptr<int16_t[]>> q;
        BearingsFilled filled;
        const SiteTerms* site = nullptr;
    };
    std::vector<Slot> slots(static_cast<size_t>(SiteSweep::Slots()));
    CloseOnExit closing{run};
    SiteSweep sweep(run, data.type, N_("Site#%d C/(N+I)"), grid, grids.cni, sites);
    const bool done = sweep.Sweep(
        network,
        [&](size_t index, const TSite& site) {
            SiteTerms& t = sited[index];
            t.id = site.GetId();
            const std::vector<SectorTerms> terms = SectorTermsOf(site);
            t.sectors.resize(static_cast<size_t>(site.GetStationCount()));
            for (int k = 0; k < site.GetStationCount(); ++k) {
                const StationData& st = site.GetStation(k)->GetData();
                Interferer& s = t.sectors[static_cast<size_t>(k)];
                s.power = InterfererPower(terms[static_cast<size_t>(k)].power, st.transceiver.channelsPerBandwidth, net,
                                          sub.voiceActivity);
                s.gain = terms[static_cast<size_t>(k)].gain;
                s.txLoss = terms[static_cast<size_t>(k)].txLoss;
                site.GetStation(k)->GetHorizontalPattern(s.pattern, sub.polarization);
                s.group = st.transceiver.channel;
                s.azimuth = st.antenna.azimuth;
            }
        },
        [&](int k, size_t index) {
            Slot& slot = slots[static_cast<size_t>(k)];
            slot.site = &sited[index];
            while (slot.q.size() < slot.site->sectors.size()) slot.q.push_back(NewBearingTable<int16_t>());
            slot.filled.Clear();
        },
        [&](int k) {
            Slot* const slot = &slots[static_cast<size_t>(k)];
            const std::vector<Interferer>* const sectors = &slot->site->sectors;
            const int32_t id = slot->site->id;
            return [&, slot, sectors, id](size_t i, uint8_t loss, int bearing) {
                if (best[i] == 0) return;
                slot->filled.Ensure(bearing, [&](int b) {
                    for (size_t j = 0; j < sectors->size(); ++j) {
                        const Interferer& s = (*sectors)[j];
                        const double patternLoss = HorizontalPatternLossAtBearing(b, s.azimuth, s.pattern);
                        // The interferer's sum takes the feeders in the other order.
                        FillLevels(&slot->q[j][TableIndex(b, 0)], s.power, s.gain, sub.gain_dBi, patternLoss,
                                   sub.rxLoss_dB, s.txLoss);
                    }
                });
                const size_t t = TableIndex(bearing, loss);
                const bool servedHere = best[i] == id;
                const size_t server = static_cast<size_t>(slotOfId[static_cast<size_t>(best[i] + 32768)]);
                const int32_t group = groups[firstGroup[server] + static_cast<size_t>(servingSector[i])];
                for (size_t j = 0; j < sectors->size(); ++j) {
                    if (servedHere && static_cast<int>(j) == servingSector[i]) continue;
                    if ((*sectors)[j].group != group) continue;
                    sum[i] += tenTo[static_cast<size_t>(slot->q[j][t] + 32768)];
                }
            };
        },
        serve,
        // Rows [top, bottom) once every site's interference is in their sums.
        [&](int top, int bottom) {
            const size_t first = grids.cni.Index(0, top - grid.top), last = grids.cni.Index(0, bottom - grid.top);
            for (size_t i = first; i < last; ++i)
                if (best[i] != 0) cni[i] = RegionGridValue(level[i] - 10 * std::log10(sum[i]));
        });
    return done;
}

bool ComputeHandoffGrid(Run& run, const RegionData& data, RegionGrids& grids) {
    // Each antenna and transceiver read from its database once for the whole computation.
    EquipmentLookupScope equipment;
    const TNetwork& network = Network();
    const std::vector<const TSite*> sites = SitesOf(network, data);
    const Rect grid = GridOf(data);
    const SubscriberTerms sub = CurrentSubscriberTerms();
    const size_t cells = CellCount(grid);
    grids.handoff.AssignUnset(grid.Width(), grid.Height());  // cleared with `last`, below
    int16_t* const handoff = grids.handoff.Data();
    // The site that last exceeded the threshold at each cell: the code's high byte holds only the
    // low 8 bits of a site id. Cleared on the workers, block by block, before the first site.
    // Site ids lie within 1..32767 (FindRegionSites).
    const auto last = MakeLargeArrayForOverwrite<int16_t>(cells);
    // Per site: its sectors' terms, looked up ahead on this thread.
    struct Sector {
        int32_t azimuth = 0;
        SectorTerms terms;
        PatternArray pattern;
    };
    struct SiteTerms {
        int32_t id = 0;
        std::vector<Sector> sectors;
    };
    std::vector<SiteTerms> sited(sites.size());
    // Per slot: per sector of its site, whether the level of a bearing and a loss exceeds the
    // threshold, filled for a bearing when a cell first needs it.
    struct Slot {
        std::vector<std::unique_ptr<uint8_t[]>> exceeds;
        BearingsFilled filled;
        const SiteTerms* site = nullptr;
    };
    std::vector<Slot> slots(static_cast<size_t>(SiteSweep::Slots()));
    CloseOnExit closing{run};
    SiteSweep sweep(run, data.type, N_("Handoff Site#%d"), grid, grids.handoff, sites);
    const bool done = sweep.Sweep(
        network,
        [&](size_t index, const TSite& site) {
            SiteTerms& t = sited[index];
            t.id = site.GetId();
            const std::vector<SectorTerms> terms = SectorTermsOf(site);
            t.sectors.resize(static_cast<size_t>(site.GetStationCount()));
            for (int k = 0; k < site.GetStationCount(); ++k) {
                Sector& s = t.sectors[static_cast<size_t>(k)];
                site.GetStation(k)->GetHorizontalPattern(s.pattern, sub.polarization);
                s.azimuth = site.GetStation(k)->GetData().antenna.azimuth;
                s.terms = terms[static_cast<size_t>(k)];
            }
        },
        [&](int k, size_t index) {
            Slot& slot = slots[static_cast<size_t>(k)];
            slot.site = &sited[index];
            while (slot.exceeds.size() < slot.site->sectors.size()) slot.exceeds.push_back(NewBearingTable<uint8_t>());
            slot.filled.Clear();
        },
        [&](int k) {
            Slot* const slot = &slots[static_cast<size_t>(k)];
            const SiteTerms* const site = slot->site;
            const int32_t id = site->id;
            return [&, slot, site, id](size_t i, uint8_t loss, int bearing) {
                slot->filled.Ensure(bearing, [&](int b) {
                    int16_t levels[256];
                    for (size_t j = 0; j < site->sectors.size(); ++j) {
                        const Sector& s = site->sectors[j];
                        const SectorTerms& t = s.terms;
                        const double patternLoss = HorizontalPatternLossAtBearing(b, s.azimuth, s.pattern);
                        FillLevels(levels, t.power, t.gain, sub.gain_dBi, patternLoss, t.txLoss, sub.rxLoss_dB);
                        uint8_t* row = &slot->exceeds[j][TableIndex(b, 0)];
                        for (int l = 0; l < 256; ++l) row[l] = levels[l] > sub.threshold_dBm;
                    }
                });
                const size_t t = TableIndex(bearing, loss);
                for (size_t j = 0; j < site->sectors.size(); ++j)
                    if (slot->exceeds[j][t]) {
                        // The code's 16 bits kept in the grid's cell as they are.
                        const uint16_t code = static_cast<uint16_t>(handoff[i]);
                        handoff[i] = static_cast<int16_t>(NextHandoffCode(code, id, last[i] == id));
                        last[i] = static_cast<int16_t>(id);
                    }
            };
        },
        [&](int top, int bottom) {
            const size_t first = grids.handoff.Index(0, top - grid.top),
                         end = grids.handoff.Index(0, bottom - grid.top);
            std::fill(&last[first], &last[end], int16_t{0});
            std::fill(handoff + first, handoff + end, int16_t{0});
        },
        SiteSweep::NoRows{});
    return done;
}

namespace {
void WriteAndRegister(const RegionData& data, const RegionGrid& grid, const char* extension) {
    const std::string name = data.name + extension;
    WriteRegionGrid(grid, name);
    RegisterRegionFile(data, name);
}
}  // namespace

bool ComputeRegionMaxLevel(Run& run, const RegionData& data) {
    RegionGrids grids;
    if (!ComputeLevelGrids(run, data, grids)) return false;
    WriteRegionGridPair(grids.level, data.name + ".rg1", grids.best, data.name + ".rg3");
    RegisterRegionFile(data, data.name + ".rg1");
    RegisterRegionFile(data, data.name + ".rg3");
    return true;
}

bool ComputeRegionCNI(Run& run, const RegionData& data) {
    const TNetwork& network = Network();
    SitesOf(network, data);
    const Rect grid = GridOf(data);
    if (network.GetData().kind == kCDMA) {
        const SubscriberTerms sub = CurrentSubscriberTerms();
        NeedPositive(network.GetData().bandwidth > 0 && network.GetData().bitRate > 0 && sub.voiceActivity > 0);
    }
    RegionGrids grids;
    ReadRegionGrid(grid.Width(), grid.Height(), data.name + ".rg1", grids.level);
    ReadRegionGrid(grid.Width(), grid.Height(), data.name + ".rg3", grids.best);
    if (!ComputeCNIGrid(run, data, grids)) return false;
    WriteAndRegister(data, grids.cni, ".rg2");
    return true;
}

bool ComputeRegionHandoff(Run& run, const RegionData& data) {
    RegionGrids grids;
    if (!ComputeHandoffGrid(run, data, grids)) return false;
    WriteAndRegister(data, grids.handoff, ".rg4");
    return true;
}

bool RunRegionAnalysis(Run& run, const RegionData& region, bool recompute) {
    const RegionData data = region;
    if (recompute) {
        if (RegionLevelFilesExist(data) && !ComputeRegionMaxLevel(run, data)) return false;
        if (RegionCNIFilesExist(data) && !ComputeRegionCNI(run, data)) return false;
        if (RegionHandoffFilesExist(data) && !ComputeRegionHandoff(run, data)) return false;
        return true;
    }
    SaveRegionHeader(data);
    switch (data.type) {
        case kAnalysisNone: return true;
        case kAnalysisHandoff: return ComputeRegionHandoff(run, data);
        case kAnalysisCI:
        case kAnalysisService:
            if (!RegionLevelFilesExist(data) && !ComputeRegionMaxLevel(run, data)) return false;
            return ComputeRegionCNI(run, data);
        default: return ComputeRegionMaxLevel(run, data);
    }
}
