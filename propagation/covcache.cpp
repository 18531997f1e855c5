#include "propagation/covcache.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <unistd.h>

#include <geodesic.h>

#include "map/maparea.h"
#include "map/projection.h"
#include "propagation/covdraw.h"
#include "propagation/levfile.h"
#include "services/paths.h"

AreaKey CurrentAreaKey() {
    const geod_geodesic& g = CurrentGeodesic();
    return {gAreaOriginLon, gAreaOriginLat, gMapCellX, gMapCellY, g.a, g.f};
}

namespace {
// What the machine's memory allows the kept bearings: a sixteenth of it, at least 64 MB and at
// most 2 GB. A screen full of large coverages (17 squares of 2001 cells take about 130 MB) stays
// kept on any machine that can show them.
size_t DefaultBearingBudget() {
    constexpr size_t kMin = size_t{64} << 20, kMax = size_t{2} << 30;
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kMin;
    const uint64_t sixteenth = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 16;
    return static_cast<size_t>(std::clamp<uint64_t>(sixteenth, kMin, kMax));
}

CoverageDrawingStats gStats;
}  // namespace

BearingCache::BearingCache() : budget_(DefaultBearingBudget()) {}

BearingGrid* BearingCache::Get(Point antenna, const Rect& square) {
    const Rect cells{std::max(square.left, 0), std::max(square.top, 0), std::min(square.right, gAreaWidth),
                     std::min(square.bottom, gAreaHeight)};
    if (cells.left >= cells.right || cells.top >= cells.bottom) return nullptr;
    const size_t count = static_cast<size_t>(cells.right - cells.left) * static_cast<size_t>(cells.bottom - cells.top);
    const size_t rows = static_cast<size_t>(cells.bottom - cells.top);
    const size_t bytes = count * sizeof(uint16_t) + rows * sizeof(std::pair<int, int>);
    const AreaKey area = CurrentAreaKey();
    for (auto it = grids_.begin(); it != grids_.end(); ++it)
        if (it->antenna == antenna && it->cells == cells && it->area == area) {
            grids_.splice(grids_.begin(), grids_, it);
            grids_.front().lastDrawing = drawing_;
            return &grids_.front();
        }
    if (bytes > budget_ / 2) return nullptr;
    // Push out the least recently used grids that this drawing has not used, as far as needed.
    auto it = grids_.end();
    while (total_ + bytes > budget_ && it != grids_.begin()) {
        --it;
        if (it->lastDrawing == drawing_) continue;
        total_ -= it->Bytes();
        it = grids_.erase(it);
    }
    if (total_ + bytes > budget_) return nullptr;
    ZeroedCells values{decltype(ZeroedCells::cells)(static_cast<uint16_t*>(std::calloc(count, sizeof(uint16_t)))),
                       count};
    if (!values.Data()) return nullptr;  // drawn with its bearings computed on the way
    std::vector<std::pair<int, int>> known;
    try {
        known.assign(rows, {0, 0});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    grids_.push_front({antenna, cells, area, std::move(values), std::move(known), drawing_});
    total_ += bytes;
    return &grids_.front();
}

void BearingCache::Clear() {
    grids_.clear();
    total_ = 0;
}

void BearingCache::SetBudget(size_t bytes) {
    budget_ = bytes ? bytes : DefaultBearingBudget();
    Clear();
}

const MappedFile* KeptFiles::Map(const std::string& path, FileRead& why) {
    auto it = files_.find(path);
    if (it != files_.end()) {
        if (it->second.file.Path() == ResolveExistingPath(path) && it->second.file.StillCurrent()) {
            it->second.drawing = drawing_;
            return &it->second.file;
        }
        files_.erase(it);
    }
    MappedFile file;
    if (!MapFileReadOnly(file, path, &why)) return nullptr;
    Kept& kept = files_[path];
    kept.file = std::move(file);
    kept.drawing = drawing_;
    return &kept.file;
}

void KeptFiles::EndDrawing() {
    std::erase_if(files_, [this](const auto& e) { return e.second.drawing != drawing_; });
}

// Never destroyed: a project closed at exit, from the destructor of a static made before the
// first drawing, still clears them (destroyed in their turn, they would be gone by then).
BearingCache& KeptBearings() {
    static BearingCache& cache = *new BearingCache;
    return cache;
}

KeptFiles& KeptResultFiles() {
    static KeptFiles& files = *new KeptFiles;
    return files;
}

void CountWalkedBearings(uint64_t count) { gStats.bearingsComputed += count; }

void ForgetCoverageDrawingCache() {
    KeptBearings().Clear();
    KeptResultFiles().Clear();
}

void SetCoverageDrawingCacheBudget(size_t bytes) { KeptBearings().SetBudget(bytes); }

CoverageDrawingStats CoverageDrawingStatistics() {
    CoverageDrawingStats s = gStats;
    s.keptBytes = KeptBearings().Bytes();
    return s;
}
