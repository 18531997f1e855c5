// The full random allocation of a station load run: the traffic of every cell is shared equally
// by every sector whose level file reaches it with a level at the subscriber's threshold. A first
// pass counts the sites that reach each cell; a second shares the traffic out.
#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "areas/cellbearing.h"
#include "areas/celltraffic.h"
#include "areas/loadsums.h"
#include "areas/regioncalc.h"
#include "areas/stationload.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/grid.h"
#include "platform/mappedfile.h"
#include "platform/strutil.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "services/fileproblem.h"
#include "services/parallel.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
// The rows of a level file decoded by a worker, kept from block to block.
std::vector<uint8_t>& ThreadRowBuffer() {
    thread_local std::vector<uint8_t> row;
    return row;
}

// One site's level file over the run's region, with the terms of its levels: each cell belongs to
// one station of the site, so one sweep finds every station's cells in the row-major order that a
// sweep per station would.
struct SiteLevels {
    const MappedFile& file;
    int32_t side;
    Rect square;  // of the file, on the map
    Rect common;  // the square's part of the region
    int stations;
    BearingTables tables;
    std::array<double, kMaxLoadSectors> base{};  // Pw + G + G_sub of each station
    std::array<double, kMaxLoadSectors> txLoss{};
    const SharedBearings& bearings;  // over common's columns
    const SubscriberTerms& subscriber;

    // reach(x, y, station) for each cell of the map rows [top, bottom) of common whose level
    // reaches the threshold; row is the worker's buffer of a decoded row.
    template <class Reach>
    void ForEachReaching(int top, int bottom, std::vector<uint8_t>& row, Reach&& reach) const {
        row.resize(static_cast<size_t>(side));
        SharedBearings::Walker walker(bearings);
        for (int y = top; y < bottom; ++y) {
            DecodeCoverageRow(file.Data(), file.Size(), y - square.top, side, row.data());
            walker.SetRow(y);
            for (int x = common.left; x < common.right; ++x) {
                const int loss = row[static_cast<size_t>(x - square.left)];
                if (loss == 0) continue;
                const size_t entry = BearingTables::Index(walker.At(x));
                const int sector = tables.sector[entry];
                if (sector < 0 || sector >= stations) continue;
                const double sum = base[static_cast<size_t>(sector)] - loss - tables.patternLoss[entry] -
                                   txLoss[static_cast<size_t>(sector)] - subscriber.rxLoss_dB;
                const double level = std::clamp(std::trunc(sum), -32768.0, 32767.0);
                if (level >= subscriber.threshold_dBm) reach(x, y, sector);
            }
        }
    }
};
}  // namespace

// One random allocation of a run, its passes in the order Allocate takes them.
class TSectorLoad::RandomAllocation {
public:
    RandomAllocation(TSectorLoad& load, const CellTraffic& traffic, const Grid<double>* cells);

    // False (with the warning) when a site of the run does not exist.
    bool FindSites();
    // Both passes over every site; false when the run was stopped or failed (with the warning).
    bool Allocate();

private:
    bool SweepSite(int pass, int k, int32_t& position);
    void CountReaching(const SiteLevels& levels, Grid<uint8_t>& found, bool keep);
    template <class Shares>
    void ShareBlocks(double* loads, const Rect& common, const Shares& shares);
    // A cell's share of its traffic for each site that reaches it (x, y on the map).
    double ShareAt(int x, int y) const {
        const int c = x - sectorLoad_.origin_.x, r = y - sectorLoad_.origin_.y;
        return (cells_ ? cells_->At(c, r) : traffic_.At(r, c)) / covering_.At(c, r);
    }

    TSectorLoad& sectorLoad_;
    const CellTraffic& traffic_;
    const Grid<double>* cells_;  // the land types' traffic; null with the laws
    // The sites whose level reaches each cell: at most kMaxLoadSites.
    Grid<uint8_t> covering_;
    SubscriberTerms subscriber_;
    std::vector<const TSite*> sites_;
    int32_t steps_ = 0;
    // What the counting pass finds for each site on its part of the region (1 + the serving station
    // where the level reaches the threshold, else 0), kept for the sharing pass while memory allows:
    // the sharing pass then needs neither the level file nor a bearing.
    std::vector<Grid<uint8_t>> found_;
    std::vector<Rect> part_;
    size_t kept_ = 0;
    static constexpr size_t kMaxKept = size_t{256} << 20;
};

TSectorLoad::RandomAllocation::RandomAllocation(TSectorLoad& load, const CellTraffic& traffic,
                                                const Grid<double>* cells)
    : sectorLoad_(load), traffic_(traffic), cells_(cells) {
    static_assert(kMaxLoadSites <= 255);
    covering_.Assign(load.width_, load.height_, 0);
}

bool TSectorLoad::RandomAllocation::FindSites() {
    subscriber_ = CurrentSubscriberTerms();
    // Every site of the run must exist before anything is read.
    const int count = sectorLoad_.stationCount_;
    sites_.assign(static_cast<size_t>(count), nullptr);
    for (int k = 0; k < count; ++k) {
        const int32_t id = sectorLoad_.region_.siteIds[static_cast<size_t>(k)];
        sites_[static_cast<size_t>(k)] = sectorLoad_.network_.FindSite(id);
        if (!sites_[static_cast<size_t>(k)]) {
            sectorLoad_.run_.Warn(StrPrintf("%s #%d", tr("Invalid site ID"), id));
            return false;
        }
        steps_ += sites_[static_cast<size_t>(k)]->GetStationCount();
    }
    found_.resize(static_cast<size_t>(count));
    part_.resize(static_cast<size_t>(count));
    return true;
}

// The sharing pass adds each block's shares of a site (from shares(top, bottom, values)) to the
// site's loads in the order of the cells, as one loop would.
template <class Shares>
void TSectorLoad::RandomAllocation::ShareBlocks(double* loads, const Rect& common, const Shares& shares) {
    // Added on cache lines of their own (the loads lie beside what the workers read for every
    // cell), then kept.
    struct alignas(64) SiteLoads {
        std::array<double, kMaxLoadSectors> loads;
    } sums;
    std::copy_n(loads, kMaxLoadSectors, sums.loads.begin());
    AddBlocksInOrder(common.top, common.bottom, common.Width(), shares, [&sums](const CellValues& block) {
        AddInOrder(block.values.get(), block.targets.get(), block.count, sums.loads.data());
    });
    std::copy_n(sums.loads.begin(), kMaxLoadSectors, loads);
}

// The counting pass of a site: its rows are swept in blocks on the worker threads (Cancel is seen
// between sites). It writes only the cells of its rows.
void TSectorLoad::RandomAllocation::CountReaching(const SiteLevels& levels, Grid<uint8_t>& found, bool keep) {
    constexpr int kRowsPerBlock = 16;
    const Rect& common = levels.common;
    const Point origin = sectorLoad_.origin_;
    const int blocks = (common.Height() + kRowsPerBlock - 1) / kRowsPerBlock;
    QuietRun quiet;
    ParallelFor(quiet, blocks, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
        const int top = common.top + block * kRowsPerBlock;
        const int bottom = std::min(common.bottom, top + kRowsPerBlock);
        levels.ForEachReaching(top, bottom, ThreadRowBuffer(), [&](int x, int y, int sector) {
            ++covering_.At(x - origin.x, y - origin.y);
            if (keep) found.At(x - common.left, y - common.top) = static_cast<uint8_t>(sector + 1);
        });
    });
}

// Site k in a pass: its stations count in the position as if the site were swept once for each.
// False when the run failed (with the warning).
bool TSectorLoad::RandomAllocation::SweepSite(int pass, int k, int32_t& position) {
    const TSite& site = *sites_[static_cast<size_t>(k)];
    const int stations = site.GetStationCount();
    double* loads = &sectorLoad_.load_[Index(k, 0)];
    Grid<uint8_t>& found = found_[static_cast<size_t>(k)];
    if (pass == 2 && !found.Empty()) {
        position += stations;
        const Rect& common = part_[static_cast<size_t>(k)];
        ShareBlocks(loads, common, [&](int top, int bottom, CellValues& shares) {
            for (int y = top; y < bottom; ++y) {
                const uint8_t* station = found.Row(y - common.top);
                for (int x = common.left; x < common.right; ++x, ++station)
                    if (*station != 0) shares.Add(*station - 1, ShareAt(x, y));
            }
        });
        return true;
    }
    const std::string path = GetFilePath(DirKind::Project, sectorLoad_.network_.CoverageFileName(site.GetId(), "lev"));
    MappedFile file;
    CoverageHeader header;
    FileRead read;
    if (!MapFileReadOnly(file, path, &read) || !IsLevelFileShape(file.Data(), file.Size(), &header)) {
        sectorLoad_.run_.Close();
        sectorLoad_.run_.Warn(
            FileProblemText(path, read, StrPrintf("%s %s", tr("File was not found..."), path.c_str())));
        return false;
    }
    position += stations;
    if (stations == 0) return true;
    if (stations > kMaxLoadSectors) {
        sectorLoad_.run_.Close();
        sectorLoad_.run_.Warn(tr("Invalid sector number"));
        return false;
    }
    const int32_t side = header.side, half = (side - 1) / 2;
    const Point antenna = site.GetData().mapPosition;
    const Rect square{antenna.x - half, antenna.y - half, antenna.x - half + side, antenna.y - half + side};
    const Point origin = sectorLoad_.origin_;
    const Rect common =
        square.Intersect({origin.x, origin.y, origin.x + sectorLoad_.width_, origin.y + sectorLoad_.height_});
    if (common.IsEmpty()) return true;
    const SharedBearings bearings(antenna, common.left, common.right);
    SiteLevels levels{file, side, square, common, stations, {}, {}, {}, bearings, subscriber_};
    PatternArray composite{};
    site.GetCompositePattern(composite, gSubscriber.antenna.polarization);
    levels.tables.Make(stations, site.GetStation(0)->GetData().antenna.azimuth, &composite);
    for (int station = 0; station < stations; ++station) {
        levels.base[static_cast<size_t>(station)] =
            GetStationPower(site, station) + site.GetStationAntennaGain(station) + subscriber_.gain_dBi;
        levels.txLoss[static_cast<size_t>(station)] = GetStationTxHardwareLoss(site, station);
    }
    const size_t area = static_cast<size_t>(common.Width()) * static_cast<size_t>(common.Height());
    bool keep = false;
    if (pass == 1 && kept_ + area <= kMaxKept) {
        try {
            found.Assign(common.Width(), common.Height(), 0);
            kept_ += area;
            part_[static_cast<size_t>(k)] = common;
            keep = true;
        } catch (const std::bad_alloc&) {
            found = {};
        }
    }
    if (pass == 1) {
        CountReaching(levels, found, keep);
        return true;
    }
    ShareBlocks(loads, common, [&](int top, int bottom, CellValues& shares) {
        levels.ForEachReaching(top, bottom, ThreadRowBuffer(),
                               [&](int x, int y, int sector) { shares.Add(sector, ShareAt(x, y)); });
    });
    return true;
}

bool TSectorLoad::RandomAllocation::Allocate() {
    Run& run = sectorLoad_.run_;
    run.Open(N_("Calculation"), 0, 2 * steps_);
    int32_t position = 0;
    for (int pass = 1; pass <= 2; ++pass) {
        for (int k = 0; k < sectorLoad_.stationCount_; ++k) {
            run.SetCaption(StrPrintf(tr("Step %d  %s #%d"), pass, "", sites_[static_cast<size_t>(k)]->GetId()));
            if (run.Step(position) == RunAnswer::Stop) {
                run.Close();
                return false;
            }
            if (!SweepSite(pass, k, position)) return false;
        }
    }
    run.Close();
    return true;
}

bool TSectorLoad::LoadByRandom(bool laws, int model) {
    // As for the maximal signal: with the laws a cell's traffic is computed again where it is
    // shared out, with the land types it is kept.
    Grid<double> cells;
    CellTraffic traffic(params_, origin_, width_, height_, laws);
    if (!(laws ? traffic.Prepare() : DistributeSubscribers(cells, false))) return false;
    RandomAllocation allocation(*this, traffic, laws ? nullptr : &cells);
    ClearLoads();
    if (!allocation.FindSites() || !allocation.Allocate()) return false;
    return CountChannels(model);
}
