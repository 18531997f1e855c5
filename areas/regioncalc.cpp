#include "areas/regioncalc.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "areas/cellbearing.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "areas/sitesweep.h"
#include "areas/sitetables.h"
#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "propagation/pathloss.h"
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

// In CDMA the logarithms of C/(N+I) take these terms: one not positive would write infinities into
// the grid.
void NeedSoundCDMATerms(const NetworkData& net, double voiceActivity) {
    if (net.kind == kCDMA && !(net.bandwidth > 0 && net.bitRate > 0 && voiceActivity > 0))
        throw ZelError(StrPrintf("%s\n%s", tr("Bad network planning"), tr("Review station parameters")), "regioncalc",
                       __LINE__);
}

[[noreturn]] void InvalidServingSite() {
    throw ZelError(StrPrintf("%s\n%s", tr("Invalid site ID"), tr("Need to recalculate service area")), "regioncalc",
                   __LINE__);
}

// The maximum level at each cell and the site that gives it. Each slot holds one table: the level
// of every bearing and loss through the sector of its site that serves the bearing, filled for a
// bearing when a cell first needs it (a site sees a small region under a few bearings only).
class MaxLevelSweep final : public SweptAnalysis {
public:
    MaxLevelSweep(RegionGrids& grids, const Rect& grid, const SubscriberTerms& sub, size_t siteCount)
        : grids_(grids), sub_(sub), sites_(siteCount), slots_(static_cast<size_t>(SiteSweep::Slots())) {
        grids.level.Assign(grid.Width(), grid.Height(), kNoGridValue);
        grids.best.Assign(grid.Width(), grid.Height(), 0);
    }

    void PrepareSite(size_t index, const TSite& site) override {
        sites_[index] = LookUpSiteSectors(site, sub_.polarization, SitePatterns::Composite);
    }
    void TakeSlot(int slot, size_t site) override { slots_[static_cast<size_t>(slot)].Take(sites_[site], 1); }
    void SweepRows(int slotIndex, const SiteRows& rows) override {
        SiteSlot<int16_t>* const slot = &slots_[static_cast<size_t>(slotIndex)];
        const SiteSectors* const site = slot->site;
        int16_t* const table = slot->tables[0].get();
        const int16_t id = static_cast<int16_t>(site->id);
        int16_t* const level = grids_.level.Data();
        int16_t* const best = grids_.best.Data();
        const SubscriberTerms& sub = sub_;
        rows.ForEachCell([slot, site, table, id, level, best, &sub](size_t i, uint8_t loss, int bearing) {
            slot->filled.Ensure(bearing, [&](int b) {
                const int serving = SectorAtBearing(b, site->StationCount(), site->FirstAzimuth());
                const SiteSectors::Sector& terms = site->sectors[static_cast<size_t>(serving)];
                const double patternLoss = HorizontalPatternLossAtBearing(b, site->FirstAzimuth(), site->composite);
                FillLevels(&table[TableIndex(b, 0)], terms.power, terms.gain, sub.gain_dBi, patternLoss, terms.txLoss,
                           sub.rxLoss_dB);
            });
            const int16_t cellLevel = table[TableIndex(bearing, loss)];
            if (cellLevel > level[i]) {
                level[i] = cellLevel;
                best[i] = id;
            }
        });
    }

private:
    RegionGrids& grids_;
    const SubscriberTerms& sub_;
    std::vector<SiteSectors> sites_;  // by the site's index in the region
    std::vector<SiteSlot<int16_t>> slots_;
};

// C/(N+I) of the serving sector at each cell. A block's rows, before any site's interference
// reaches them, take the noise, the external interference and the serving sector's own channels
// (StartRows); every co-channel sector of the region's sites other than the serving one adds its
// power, site by site, sector by sector at each cell (SweepRows); the rows then end with the value.
// Each slot holds a table per sector of its site: the interferer's level by bearing and loss.
class CNISweep final : public SweptAnalysis {
public:
    CNISweep(const TNetwork& network, RegionGrids& grids, const Rect& grid, const SubscriberTerms& sub,
             size_t siteCount);

    void PrepareSite(size_t index, const TSite& site) override;
    void TakeSlot(int slot, size_t site) override;
    void StartRows(int top, int bottom) override;
    void SweepRows(int slotIndex, const SiteRows& rows) override;
    void FinishRows(int top, int bottom) override;

private:
    void FindServers(const TNetwork& network);

    const NetworkData& net_;
    RegionGrids& grids_;
    Rect grid_;
    const SubscriberTerms& sub_;
    bool cdma_;
    double ownFactor_;  // of the serving sector's own channels in CDMA
    double external_;   // the external interference as a power
    // Written first by the serving pass, every cell by the block of its row.
    std::unique_ptr<double[]> sum_;
    std::unique_ptr<int16_t[]> servingSector_;
    // The serving sites, in the order first met, with their bearings over the grid's columns.
    struct Serving {
        const TSite* site;
        int32_t azimuth;
        std::unique_ptr<SharedBearings> bearings;
    };
    std::vector<Serving> servers_;
    std::vector<int16_t> serverOfId_;  // by id + 32768; -1 for none
    // The frequency group of sector j of the serving site s: groups_[firstGroup_[s] + j] (a table
    // of the serving sectors, not a group per cell).
    std::vector<size_t> firstGroup_;
    std::vector<int32_t> groups_;
    std::vector<SiteSectors> sites_;                   // by the site's index in the region
    std::vector<std::vector<double>> interferePower_;  // by site, by sector
    std::vector<SiteSlot<int16_t>> slots_;
    std::vector<const std::vector<double>*> slotPower_;  // of the site that holds the slot
};

CNISweep::CNISweep(const TNetwork& network, RegionGrids& grids, const Rect& grid, const SubscriberTerms& sub,
                   size_t siteCount)
    : net_(network.GetData()),
      grids_(grids),
      grid_(grid),
      sub_(sub),
      cdma_(net_.kind == kCDMA),
      sites_(siteCount),
      interferePower_(siteCount),
      slots_(static_cast<size_t>(SiteSweep::Slots())),
      slotPower_(slots_.size(), nullptr) {
    const double rateOverBandwidth = net_.bitRate * 0.000001 / net_.bandwidth;
    ownFactor_ = rateOverBandwidth * rateOverBandwidth * sub.voiceActivity;
    external_ = std::pow(10.0, net_.externalInterference / 10);
    sum_ = std::make_unique_for_overwrite<double[]>(CellCount(grid));
    servingSector_ = std::make_unique_for_overwrite<int16_t[]>(CellCount(grid));
    grids.cni.Assign(grid.Width(), grid.Height(), 0);  // every cell set by the serving pass
    FindServers(network);
}

void CNISweep::FindServers(const TNetwork& network) {
    serverOfId_.assign(65536, -1);
    for (int16_t id : grids_.best.Values()) {
        if (id == 0 || serverOfId_[static_cast<size_t>(id + 32768)] >= 0) continue;
        const TSite* site = network.FindSite(id);
        if (!site || site->GetStationCount() == 0) InvalidServingSite();
        serverOfId_[static_cast<size_t>(id + 32768)] = static_cast<int16_t>(servers_.size());
        servers_.push_back({site, site->GetStation(0)->GetData().antenna.azimuth,
                            std::make_unique<SharedBearings>(site->GetData().mapPosition, grid_.left, grid_.right)});
        firstGroup_.push_back(groups_.size());
        for (int j = 0; j < site->GetStationCount(); ++j)
            groups_.push_back(site->GetStation(j)->GetData().transceiver.channel);
    }
}

void CNISweep::PrepareSite(size_t index, const TSite& site) {
    SiteSectors& sectors = sites_[index] = LookUpSiteSectors(site, sub_.polarization, SitePatterns::EachSector);
    for (const SiteSectors::Sector& sector : sectors.sectors)
        interferePower_[index].push_back(
            InterfererPower(sector.power, sector.channelsPerBandwidth, net_, sub_.voiceActivity));
}

void CNISweep::TakeSlot(int slot, size_t site) {
    slots_[static_cast<size_t>(slot)].Take(sites_[site], sites_[site].sectors.size());
    slotPower_[static_cast<size_t>(slot)] = &interferePower_[site];
}

void CNISweep::StartRows(int top, int bottom) {
    const int16_t* const level = grids_.level.Data();
    const int16_t* const best = grids_.best.Data();
    int16_t* const cni = grids_.cni.Data();
    std::vector<SharedBearings::Walker> walkers;
    walkers.reserve(servers_.size());
    for (const Serving& s : servers_) walkers.emplace_back(*s.bearings);
    for (int y = top; y < bottom; ++y) {
        size_t i = grids_.best.Index(0, y - grid_.top);
        for (int x = grid_.left; x < grid_.right; ++x, ++i) {
            const int32_t id = best[i];
            if (id == 0) {
                sum_[i] = 0;
                servingSector_[i] = -1;
                cni[i] = kNoGridValue;
                continue;
            }
            const size_t server = static_cast<size_t>(serverOfId_[static_cast<size_t>(id + 32768)]);
            const Serving& serving = servers_[server];
            walkers[server].SetRow(y);
            const int j = SectorAtBearing(walkers[server].At(x), serving.site->GetStationCount(), serving.azimuth);
            const StationData& station = serving.site->GetStation(j)->GetData();
            servingSector_[i] = static_cast<int16_t>(j);
            const double carrier = level[i];
            const double own = cdma_ ? (station.transceiver.channelsPerBandwidth - 1) * ownFactor_ : 0;
            const double noise = std::pow(10.0, (carrier - (net_.cni + carrier - sub_.threshold_dBm)) / 10);
            sum_[i] = std::pow(10.0, carrier / 10) * own + noise + external_;
            cni[i] = RegionGridValue(carrier - 10 * std::log10(sum_[i]));
        }
    }
}

void CNISweep::SweepRows(int slotIndex, const SiteRows& rows) {
    SiteSlot<int16_t>* const slot = &slots_[static_cast<size_t>(slotIndex)];
    const std::vector<SiteSectors::Sector>* const sectors = &slot->site->sectors;
    const std::vector<double>* const power = slotPower_[static_cast<size_t>(slotIndex)];
    const int32_t id = slot->site->id;
    const int16_t* const best = grids_.best.Data();
    const SubscriberTerms& sub = sub_;
    const std::vector<int16_t>& serverOfId = serverOfId_;
    const std::vector<size_t>& firstGroup = firstGroup_;
    const std::vector<int32_t>& groups = groups_;
    const std::unique_ptr<int16_t[]>& servingSector = servingSector_;
    const std::unique_ptr<double[]>& sum = sum_;
    const std::vector<double>& powerOfTen = PowerOfTen();
    rows.ForEachCell([&, slot, sectors, power, id](size_t i, uint8_t loss, int bearing) {
        if (best[i] == 0) return;
        slot->filled.Ensure(bearing, [&](int b) {
            for (size_t j = 0; j < sectors->size(); ++j) {
                const SiteSectors::Sector& s = (*sectors)[j];
                const double patternLoss = HorizontalPatternLossAtBearing(b, s.azimuth, s.pattern);
                // The interferer's sum takes the feeders in the other order.
                FillLevels(&slot->tables[j][TableIndex(b, 0)], (*power)[j], s.gain, sub.gain_dBi, patternLoss,
                           sub.rxLoss_dB, s.txLoss);
            }
        });
        const size_t entry = TableIndex(bearing, loss);
        const bool servedHere = best[i] == id;
        const size_t server = static_cast<size_t>(serverOfId[static_cast<size_t>(best[i] + 32768)]);
        const int32_t group = groups[firstGroup[server] + static_cast<size_t>(servingSector[i])];
        for (size_t j = 0; j < sectors->size(); ++j) {
            if (servedHere && static_cast<int>(j) == servingSector[i]) continue;
            if ((*sectors)[j].channel != group) continue;
            sum[i] += powerOfTen[static_cast<size_t>(slot->tables[j][entry] + 32768)];
        }
    });
}

// Rows [top, bottom) once every site's interference is in their sums.
void CNISweep::FinishRows(int top, int bottom) {
    const int16_t* const level = grids_.level.Data();
    const int16_t* const best = grids_.best.Data();
    int16_t* const cni = grids_.cni.Data();
    const size_t first = grids_.cni.Index(0, top - grid_.top), last = grids_.cni.Index(0, bottom - grid_.top);
    for (size_t i = first; i < last; ++i)
        if (best[i] != 0) cni[i] = RegionGridValue(level[i] - 10 * std::log10(sum_[i]));
}

// The handoff code at each cell: every sector of the region's sites whose level exceeds the
// subscriber's threshold there counts, site by site. Each slot holds a table per sector of its
// site: whether the level of a bearing and a loss exceeds the threshold.
class HandoffSweep final : public SweptAnalysis {
public:
    HandoffSweep(RegionGrids& grids, const Rect& grid, const SubscriberTerms& sub, size_t siteCount)
        : grids_(grids), sub_(sub), sites_(siteCount), slots_(static_cast<size_t>(SiteSweep::Slots())) {
        grids.handoff.Assign(grid.Width(), grid.Height(), 0);
        last_.assign(CellCount(grid), 0);
    }

    void PrepareSite(size_t index, const TSite& site) override {
        sites_[index] = LookUpSiteSectors(site, sub_.polarization, SitePatterns::EachSector);
    }
    void TakeSlot(int slot, size_t site) override {
        slots_[static_cast<size_t>(slot)].Take(sites_[site], sites_[site].sectors.size());
    }
    void SweepRows(int slotIndex, const SiteRows& rows) override {
        SiteSlot<uint8_t>* const slot = &slots_[static_cast<size_t>(slotIndex)];
        const SiteSectors* const site = slot->site;
        const int32_t id = site->id;
        int16_t* const handoff = grids_.handoff.Data();
        int16_t* const last = last_.data();
        const SubscriberTerms& sub = sub_;
        rows.ForEachCell([&, slot, site, id](size_t i, uint8_t loss, int bearing) {
            slot->filled.Ensure(bearing, [&](int b) {
                int16_t levels[256];
                for (size_t j = 0; j < site->sectors.size(); ++j) {
                    const SiteSectors::Sector& s = site->sectors[j];
                    const double patternLoss = HorizontalPatternLossAtBearing(b, s.azimuth, s.pattern);
                    FillLevels(levels, s.power, s.gain, sub.gain_dBi, patternLoss, s.txLoss, sub.rxLoss_dB);
                    uint8_t* exceeds = &slot->tables[j][TableIndex(b, 0)];
                    for (int l = 0; l < 256; ++l) exceeds[l] = levels[l] > sub.threshold_dBm;
                }
            });
            const size_t entry = TableIndex(bearing, loss);
            for (size_t j = 0; j < site->sectors.size(); ++j)
                if (slot->tables[j][entry]) {
                    // The code's 16 bits kept in the grid's cell as they are.
                    const uint16_t code = static_cast<uint16_t>(handoff[i]);
                    handoff[i] = static_cast<int16_t>(NextHandoffCode(code, id, last[i] == id));
                    last[i] = static_cast<int16_t>(id);
                }
        });
    }

private:
    RegionGrids& grids_;
    const SubscriberTerms& sub_;
    // The site that last exceeded the threshold at each cell: the code's high byte holds only the
    // low 8 bits of a site id. Zeroed with the grid when the sweep is made.
    // Site ids lie within 1..32767 (FindRegionSites).
    std::vector<int16_t> last_;
    std::vector<SiteSectors> sites_;  // by the site's index in the region
    std::vector<SiteSlot<uint8_t>> slots_;
};
}  // namespace

bool ComputeLevelGrids(Run& run, const RegionData& data, RegionGrids& grids) {
    // Each antenna and transceiver read from its database once for the whole computation.
    EquipmentLookupScope equipment;
    const TNetwork& network = Network();
    const std::vector<const TSite*> sites = SitesOf(network, data);
    const Rect grid = GridOf(data);
    const SubscriberTerms sub = CurrentSubscriberTerms();
    MaxLevelSweep levels(grids, grid, sub, sites.size());
    CloseOnExit closing{run};
    SiteSweep sweep(run, data.type, N_("Site#%d Rx_max"), grid, grids.level, sites);
    return sweep.Sweep(network, levels);
}

bool ComputeCNIGrid(Run& run, const RegionData& data, RegionGrids& grids) {
    // Each antenna and transceiver read from its database once for the whole computation.
    EquipmentLookupScope equipment;
    const TNetwork& network = Network();
    const NetworkData& net = network.GetData();
    const std::vector<const TSite*> sites = SitesOf(network, data);
    const Rect grid = GridOf(data);
    const SubscriberTerms sub = CurrentSubscriberTerms();
    NeedSoundCDMATerms(net, sub.voiceActivity);
    const auto shaped = [&](const RegionGrid& g) { return g.Columns() == grid.Width() && g.Rows() == grid.Height(); };
    if (!shaped(grids.level) || !shaped(grids.best))
        throw ZelError(tr("File was not found..."), "regioncalc", __LINE__);
    CNISweep cni(network, grids, grid, sub, sites.size());
    CloseOnExit closing{run};
    SiteSweep sweep(run, data.type, N_("Site#%d C/(N+I)"), grid, grids.cni, sites);
    return sweep.Sweep(network, cni);
}

bool ComputeHandoffGrid(Run& run, const RegionData& data, RegionGrids& grids) {
    // Each antenna and transceiver read from its database once for the whole computation.
    EquipmentLookupScope equipment;
    const TNetwork& network = Network();
    const std::vector<const TSite*> sites = SitesOf(network, data);
    const Rect grid = GridOf(data);
    const SubscriberTerms sub = CurrentSubscriberTerms();
    HandoffSweep handoff(grids, grid, sub, sites.size());
    CloseOnExit closing{run};
    SiteSweep sweep(run, data.type, N_("Handoff Site#%d"), grid, grids.handoff, sites);
    return sweep.Sweep(network, handoff);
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
    // Only CDMA checks the subscriber's terms here: elsewhere its antenna is not looked up.
    if (network.GetData().kind == kCDMA) NeedSoundCDMATerms(network.GetData(), CurrentSubscriberTerms().voiceActivity);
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
