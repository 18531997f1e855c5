// The maximal-signal allocation of a station load run: the traffic of every cell goes to the
// sector of its best server (the region's ".rg3" grid) that serves the cell's bearing, or to the
// unserved load where the best level (".rg1") stays below the subscriber's threshold.
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "areas/cellbearing.h"
#include "areas/celltraffic.h"
#include "areas/loadsums.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "areas/stationload.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/bytes.h"
#include "platform/mappedfile.h"
#include "platform/strutil.h"
#include "services/fileproblem.h"
#include "services/parallel.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
// A region grid file read where it lies (little-endian int16 values over the region's grid
// rectangle, row by row): the run reads the window of it that holds its own cells, the region's
// cells on the map area. Mapped, not copied: the run's workers read its rows directly.
class GridFile {
public:
    // False when the file is missing or not exactly the grid of the rectangle whole; `opened` tells
    // how the open ended.
    bool Open(const std::string& path, const Rect& whole, Point origin) {
        if (!file_.Open(path, &opened) || file_.Size() != RegionGridBytes(whole.Width(), whole.Height())) return false;
        columns_ = whole.Width();
        left_ = origin.x - whole.left;
        top_ = origin.y - whole.top;
        return true;
    }
    // The values of the run's row, from its first column on.
    const uint8_t* Row(int32_t row) const {
        return file_.Data() +
               2 * (static_cast<size_t>(top_ + row) * static_cast<size_t>(columns_) + static_cast<size_t>(left_));
    }
    static int16_t In(const uint8_t* row, int32_t column) { return LoadLEInt16(row + 2 * static_cast<size_t>(column)); }

    FileRead opened;

private:
    MappedFile file_;
    int32_t columns_ = 0, left_ = 0, top_ = 0;
};

// A site of the best-server grid: its position among the run's sites (the first station-count
// ids of the region, first wins; -1 when it is not there) and its bearings from the antenna by
// column of the run.
struct ServingSite {
    const TSite* site = nullptr;
    int stations = 0;
    int runIndex = -1;
    BearingTables tables;
    std::unique_ptr<SharedBearings> bearings;
};

// Each cell's traffic goes to a sector's load or to the unserved load; a cell that stops the
// run is met by the adding only after every cell before it has been added.
constexpr int kUnserved = kMaxLoadSites * kMaxLoadSectors;
enum Stop : int { kGoesOn, kUnknownSite, kBadSector, kSiteNotInRun };
struct RowValues : CellValues {
    using CellValues::CellValues;
    Stop stop = kGoesOn;  // at the cell after the last value
    int32_t id = 0;       // of that cell's site
};
// What the adding writes, on cache lines of its own: a line that the workers read for every
// cell would be taken from them at every row added.
struct alignas(64) LoadSums {
    std::array<double, kMaxLoadSites * kMaxLoadSectors + 1> loads{};
    Stop stop = kGoesOn;
    int32_t stopId = 0;
};
}  // namespace

// One maximal-signal allocation of a run, its parts in the order Allocate takes them.
class TSectorLoad::MaxSignalAllocation {
public:
    MaxSignalAllocation(TSectorLoad& load, const CellTraffic& traffic, const Grid<double>* cells)
        : sectorLoad_(load), traffic_(traffic), cells_(cells) {}

    // False (with the warning) when the region's grids are missing or not of its rectangle.
    bool ReadGrids();
    // The sites of the best-server grid with their bearings.
    void FindServingSites();
    // Every cell's traffic into the sums; false when the run was stopped or met a cell it cannot
    // allocate (with the warning).
    bool Allocate();

private:
    void AllocateRow(int32_t r, RowValues& values) const;

    TSectorLoad& sectorLoad_;
    const CellTraffic& traffic_;
    const Grid<double>* cells_;  // the land types' traffic; null with the laws
    GridFile best_, level_;
    std::vector<ServingSite> serving_;
    // The place in serving_ of each site id met; read only for the ids met, so never filled.
    std::unique_ptr<uint16_t[]> servingOfId_ = std::make_unique_for_overwrite<uint16_t[]>(65536);
    LoadSums sums_;
};

bool TSectorLoad::MaxSignalAllocation::ReadGrids() {
    const RegionData& region = sectorLoad_.region_;
    const std::string rg3 = RegionFilePath(region.name, ".rg3"), rg1 = RegionFilePath(region.name, ".rg1");
    // The grids hold the region's whole rectangle; the run takes the cells on the map area. A grid
    // of another size (the region resized since, a damaged file) is no grid of this region.
    const Rect whole = RegionGridRect(region);
    if (!RegionGridTooLarge(region) && IsSafeFileName(region.name) && best_.Open(rg3, whole, sectorLoad_.origin_) &&
        level_.Open(rg1, whole, sectorLoad_.origin_))
        return true;
    // A grid that is there and does not open is named; otherwise neither is a grid of the region.
    std::string problem;
    for (const auto& [grid, path] : {std::pair{&best_, &rg3}, std::pair{&level_, &rg1}})
        if (problem.empty() && grid->opened != TextReadStatus::Ok && !grid->opened.Missing())
            problem = FileProblemText(*path, grid->opened);
    sectorLoad_.run_.Warn(problem.empty() ? std::string(tr("File was not found...")) + rg3 + " or " + rg1 : problem);
    return false;
}

void TSectorLoad::MaxSignalAllocation::FindServingSites() {
    const int width = sectorLoad_.width_, height = sectorLoad_.height_;
    // The site ids of the grid, found by the workers (the order they are met in does not matter).
    std::vector<uint8_t> seen(65536, 0);
    const int rowsPerBlock = RowsPerBlock(width, kCellsPerScanBlock);
    QuietRun quiet;
    ParallelFor(quiet, (height + rowsPerBlock - 1) / rowsPerBlock, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
        const int top = block * rowsPerBlock, bottom = std::min(height, top + rowsPerBlock);
        int16_t last = 0;
        for (int r = top; r < bottom; ++r) {
            const uint8_t* row = best_.Row(r);
            for (int c = 0; c < width; ++c) {
                const int16_t id = GridFile::In(row, c);
                if (id == last) continue;
                last = id;
                std::atomic_ref<uint8_t> flag(seen[static_cast<size_t>(id + 32768)]);
                if (flag.load(std::memory_order_relaxed) == 0) flag.store(1, std::memory_order_relaxed);
            }
        }
    });
    for (int32_t id = -32768; id <= 32767; ++id) {
        if (id == 0 || !seen[static_cast<size_t>(id + 32768)]) continue;
        servingOfId_[static_cast<size_t>(id + 32768)] = static_cast<uint16_t>(serving_.size());
        ServingSite& fresh = serving_.emplace_back();
        fresh.site = sectorLoad_.network_.FindSite(id);
        for (int i = 0; i < sectorLoad_.stationCount_ && fresh.runIndex < 0; ++i)
            if (sectorLoad_.region_.siteIds[static_cast<size_t>(i)] == id) fresh.runIndex = i;
    }
    // The bearings on the workers, a site each (a column's terms take a sine and a cosine).
    ParallelFor(quiet, static_cast<int32_t>(serving_.size()), CancelQuestion::Stop, 0, [&](int32_t index, Run&) {
        ServingSite& s = serving_[static_cast<size_t>(index)];
        if (!s.site) return;
        s.stations = s.site->GetStationCount();
        // A single station serves every bearing: its site needs no bearings.
        if (s.stations > 1) {
            s.tables.Make(s.stations, s.site->GetStation(0)->GetData().antenna.azimuth, nullptr);
            s.bearings = std::make_unique<SharedBearings>(s.site->GetData().mapPosition, sectorLoad_.origin_.x,
                                                          sectorLoad_.origin_.x + width);
        }
    });
}

// The cells of row r of the run: their traffic, serving sector and load, up to a cell that stops
// the run.
void TSectorLoad::MaxSignalAllocation::AllocateRow(int32_t r, RowValues& values) const {
    const double threshold = gSubscriber.transceiver.threshold;
    const int y = sectorLoad_.origin_.y + r;
    const uint8_t* bestRow = best_.Row(r);
    const uint8_t* levelRow = level_.Row(r);
    const double* cellsRow = cells_ ? cells_->Row(r) : nullptr;
    std::vector<SharedBearings::Walker> walkers(serving_.size());
    for (size_t i = 0; i < serving_.size(); ++i)
        if (serving_[i].bearings) walkers[i] = SharedBearings::Walker(*serving_[i].bearings);
    for (int c = 0; c < sectorLoad_.width_; ++c) {
        const int id = GridFile::In(bestRow, c);
        if (id == 0) continue;  // no server
        const size_t index = servingOfId_[static_cast<size_t>(id + 32768)];
        const ServingSite& s = serving_[index];
        int sector = -1;
        if (s.stations == 1) {
            sector = 0;
        } else if (s.stations > 1) {
            walkers[index].SetRow(y);
            sector = s.tables.sector[BearingTables::Index(walkers[index].At(sectorLoad_.origin_.x + c))];
        }
        values.stop = !s.site                                   ? kUnknownSite
                      : sector < 0 || sector >= kMaxLoadSectors ? kBadSector
                      : s.runIndex < 0                          ? kSiteNotInRun
                                                                : kGoesOn;
        if (values.stop != kGoesOn) {
            values.id = id;
            break;
        }
        const double traffic = cellsRow ? cellsRow[c] : traffic_.At(r, c);
        values.Add(GridFile::In(levelRow, c) >= threshold ? static_cast<int>(Index(s.runIndex, sector)) : kUnserved,
                   traffic);
    }
}

bool TSectorLoad::MaxSignalAllocation::Allocate() {
    LoadSums& sums = sums_;
    auto add = [&sums](const RowValues& row) {
        if (sums.stop != kGoesOn) return;
        AddInOrder(row.values.get(), row.targets.get(), row.count, sums.loads.data());
        sums.stop = row.stop;
        sums.stopId = row.id;
    };
    const int height = sectorLoad_.height_;
    InOrderAdder<RowValues, decltype(add)> adder(height, add);
    // Every row's cells on the workers.
    Run& run = sectorLoad_.run_;
    run.Open(N_("Sector Load [Erl]"), 0, height);
    const RunAnswer swept = ParallelFor(run, height, CancelQuestion::Stop, 0, [&](int32_t r, Run&) {
        std::unique_ptr<RowValues> values = std::make_unique<RowValues>(static_cast<size_t>(sectorLoad_.width_));
        AllocateRow(r, *values);
        adder.Ready(r, std::move(values));
    });
    run.Close();
    if (swept == RunAnswer::Stop) return false;
    std::copy_n(sums.loads.begin(), sectorLoad_.load_.size(), sectorLoad_.load_.begin());
    sectorLoad_.unserved_ = sums.loads[kUnserved];
    if (sums.stop == kBadSector) {
        run.Warn(tr("Invalid sector number"));
        return false;
    }
    if (sums.stop != kGoesOn) {
        run.Warn(StrPrintf("%s #%d", tr("Invalid site ID"), sums.stopId));
        return false;
    }
    return true;
}

bool TSectorLoad::LoadByMaxSignal(bool laws, int model) {
    // With the laws a cell's traffic is computed again where it is summed (cheaper than keeping
    // millions of them); the land types' look-up costs more, so their values are kept (and
    // offered_ is their total).
    Grid<double> cells;
    CellTraffic traffic(params_, origin_, width_, height_, laws);
    if (!(laws ? traffic.Prepare() : DistributeSubscribers(cells, false))) return false;
    ClearLoads();
    MaxSignalAllocation allocation(*this, traffic, laws ? nullptr : &cells);
    if (!allocation.ReadGrids()) return false;
    allocation.FindServingSites();
    if (!allocation.Allocate()) return false;
    return CountChannels(model);
}
