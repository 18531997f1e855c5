#include "areas/sitesweep.h"

#include <string>

#include "areas/regions.h"
#include "model/sites.h"
#include "platform/strutil.h"
#include "services/parallel.h"
#include "services/texts.h"

RowBlocks::RowBlocks(int first, int end, int width)
    : top(first), bottom(end), rows(WorkerThreads() == 1 ? 16 : std::clamp(16384 / std::max(width, 1), 1, 16)) {}

namespace {
// Waits until `value` holds at least `wanted`; the one that raises it notifies.
void AwaitAtLeast(const std::atomic<int32_t>& value, int32_t wanted) {
    for (int32_t now = value.load(std::memory_order_acquire); now < wanted; now = value.load(std::memory_order_acquire))
        value.wait(now, std::memory_order_acquire);
}

// Sets `value` and wakes those that wait on it (AwaitAtLeast).
void RaiseAndNotify(std::atomic<int32_t>& value, int32_t to) {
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
        size_t shownNow = shown_ < 0 ? 0 : static_cast<size_t>(shown_);
        while (shownNow + 1 < sites_.size() && sites_[shownNow + 1].first <= position) ++shownNow;
        if (!sites_.empty() && static_cast<int>(shownNow) != shown_) {
            shown_ = static_cast<int>(shownNow);
            run_.SetCaption(StrPrintf(tr(caption_), sites_[shownNow].id));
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
}  // namespace

// A swept site: its place among the sweep's items and what its blocks wait for.
struct SiteSweep::Swept {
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

SiteSweep::SiteSweep(Run& run, int32_t type, const char* caption, const Rect& grid, const RegionGrid& cells,
                     const std::vector<const TSite*>& sites)
    : run_(run),
      title_(RegionResultCaption(type)),
      caption_(caption),
      grid_(grid),
      cells_(cells),
      onMap_(OnMapArea(grid)),
      sites_(sites),
      blocks_(grid.top, grid.bottom, grid.Width()) {}

SiteSweep::~SiteSweep() = default;

int SiteSweep::Slots() { return WorkerThreads() == 1 ? 1 : 3; }

int32_t SiteSweep::Plan(const TNetwork& network) {
    levels_ = std::vector<LevelSquare>(sites_.size());
    for (size_t s = 0; s < sites_.size(); ++s) OpenLevelSquare(network, *sites_[s], onMap_, levels_[s]);
    for (const LevelSquare& level : levels_)
        if (level.swept) bufferBytes_ = std::max(bufferBytes_, level.size);
    covering_.assign(static_cast<size_t>(std::max(blocks_.Count(), 0)), 0);
    for (size_t s = 0; s < sites_.size(); ++s) {
        const LevelSquare& level = levels_[s];
        if (!level.swept) continue;
        auto swept = std::make_unique<Swept>();
        swept->site = s;
        swept->firstBlock = (level.part.top - grid_.top) / blocks_.rows;
        swept->endBlock = (level.part.bottom - 1 - grid_.top) / blocks_.rows + 1;
        if (swept_.empty()) {
            // The first swept site's items start every block, also those it does not cover.
            swept->firstBlock = 0;
            swept->endBlock = blocks_.Count();
        }
        for (int b = swept->firstBlock; b < swept->endBlock; ++b)
            swept->rank.push_back(covering_[static_cast<size_t>(b)]++);
        swept->left.store(swept->endBlock - swept->firstBlock, std::memory_order_relaxed);
        swept_.push_back(std::move(swept));
    }
    // The files of sites to come are read while the others sweep: the first site's items
    // begin with the reads of the next kLoadAhead sites' files, each later site's with the
    // read of the file of the site kLoadAhead after it.
    int32_t items = 0;
    for (size_t order = 0; order < swept_.size(); ++order) {
        Swept& swept = *swept_[order];
        const size_t first = order == 0 ? 1 : order + kLoadAhead;
        const size_t end = std::min(swept_.size(), order + kLoadAhead + 1);
        swept.firstLoad = first;
        swept.loads = first < end ? static_cast<int32_t>(end - first) : 0;
        swept.firstItem = items;
        items += swept.loads + (swept.endBlock - swept.firstBlock);
    }
    return items;
}

bool SiteSweep::StartAndFinishOnly(SweptAnalysis& analysis) {
    run_.Open(title_, 0, std::max(blocks_.Count(), 1));
    if (ParallelFor(run_, blocks_.Count(), CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
            analysis.StartRows(blocks_.Top(block), blocks_.Bottom(block));
            analysis.FinishRows(blocks_.Top(block), blocks_.Bottom(block));
        }) == RunAnswer::Stop)
        return false;
    run_.Close();
    return true;
}

bool SiteSweep::Sweep(const TNetwork& network, SweptAnalysis& analysis) {
    const int32_t items = Plan(network);
    // No site is swept: the blocks are only started and finished.
    if (swept_.empty()) return StartAndFinishOnly(analysis);
    SiteCaptions captions(run_, caption_);
    for (const auto& swept : swept_) captions.Add(swept->firstItem, sites_[swept->site]->GetId());
    run_.Open(title_, 0, std::max(items, 1));
    for (const auto& swept : swept_) analysis.PrepareSite(swept->site, *sites_[swept->site]);
    blockDone_.reset(new std::atomic<int32_t>[covering_.size()]);
    for (size_t b = 0; b < covering_.size(); ++b) blockDone_[b].store(0, std::memory_order_relaxed);
    slots_ = Slots();
    slotOwner_.reset(new std::atomic<int32_t>[slots_]);
    for (int k = 0; k < slots_; ++k) {
        slotOwner_[k].store(k, std::memory_order_relaxed);
        if (static_cast<size_t>(k) < swept_.size()) analysis.TakeSlot(k, swept_[static_cast<size_t>(k)]->site);
    }
    Load(*swept_[0]);
    swept_[0]->loaded.store(1, std::memory_order_relaxed);
    const bool done = ParallelFor(captions, items, CancelQuestion::Stop, 0,
                                  [&](int32_t index, Run&) { Item(index, analysis); }) != RunAnswer::Stop;
    for (const std::string& text : captions.TakeWarnings()) run_.Warn(text);
    if (failure_) std::rethrow_exception(failure_);
    if (!done) return false;
    run_.Close();
    return true;
}

void SiteSweep::Fail() {
    std::lock_guard<std::mutex> lock(failureMutex_);
    if (!failure_) failure_ = std::current_exception();
    failed_.store(true, std::memory_order_relaxed);
}

void SiteSweep::Item(int32_t index, SweptAnalysis& analysis) {
    const auto found = std::upper_bound(swept_.begin(), swept_.end(), index,
                                        [](int32_t i, const auto& swept) { return i < swept->firstItem; });
    const size_t order = static_cast<size_t>(found - swept_.begin()) - 1;
    Swept& swept = *swept_[order];
    const int32_t offset = index - swept.firstItem;
    if (offset >= swept.loads) return SweepBlock(order, swept.firstBlock + offset - swept.loads, analysis);
    Swept& next = *swept_[swept.firstLoad + static_cast<size_t>(offset)];
    try {
        if (!failed_.load(std::memory_order_relaxed)) Load(next);
    } catch (...) {
        Fail();
    }
    RaiseAndNotify(next.loaded, 1);
}

void SiteSweep::SweepBlock(size_t order, int block, SweptAnalysis& analysis) {
    Swept& swept = *swept_[order];
    const int slots = slots_;
    const int slot = static_cast<int>(order % static_cast<size_t>(slots));
    AwaitAtLeast(swept.loaded, 1);
    AwaitAtLeast(slotOwner_[slot], static_cast<int32_t>(order));
    const int32_t rank = swept.rank[static_cast<size_t>(block - swept.firstBlock)];
    AwaitAtLeast(blockDone_[block], rank);
    LevelSquare& level = levels_[swept.site];
    if (!failed_.load(std::memory_order_relaxed)) {
        try {
            if (order == 0) analysis.StartRows(blocks_.Top(block), blocks_.Bottom(block));
            analysis.SweepRows(slot, SiteRows(level, *swept.bearings, std::max(blocks_.Top(block), level.part.top),
                                              std::min(blocks_.Bottom(block), level.part.bottom), cells_, grid_));
            if (rank + 1 == covering_[static_cast<size_t>(block)])
                analysis.FinishRows(blocks_.Top(block), blocks_.Bottom(block));
        } catch (...) {
            Fail();
        }
    }
    RaiseAndNotify(blockDone_[block], rank + 1);
    if (swept.left.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // The site's last block: its file and its slot are no longer needed.
    Release(level);
    if (order + static_cast<size_t>(slots) >= swept_.size()) return;
    try {
        analysis.TakeSlot(slot, swept_[order + static_cast<size_t>(slots)]->site);
    } catch (...) {
        Fail();
    }
    RaiseAndNotify(slotOwner_[slot], static_cast<int32_t>(order) + slots);
}

// A site's copy of its file and its bearings; a file that no longer gives its bytes fails the
// computation.
void SiteSweep::Load(Swept& swept) {
    LevelSquare& level = levels_[swept.site];
    if (!LoadLevelSquare(level, Buffer())) DamagedLevelFile(level.path);
    swept.bearings =
        std::make_unique<SharedBearings>(sites_[swept.site]->GetData().mapPosition, level.part.left, level.part.right);
}

std::unique_ptr<uint8_t[]> SiteSweep::Buffer() {
    {
        std::lock_guard<std::mutex> lock(buffersMutex_);
        if (!buffers_.empty()) {
            std::unique_ptr<uint8_t[]> buffer = std::move(buffers_.back());
            buffers_.pop_back();
            return buffer;
        }
    }
    return std::make_unique_for_overwrite<uint8_t[]>(bufferBytes_);
}

void SiteSweep::Release(LevelSquare& level) {
    if (!level.bytes) return;
    std::lock_guard<std::mutex> lock(buffersMutex_);
    buffers_.push_back(std::move(level.bytes));
}
