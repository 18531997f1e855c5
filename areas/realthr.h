#pragma once
// The estimate of every sector's real receiver threshold over an analysis region: on the reverse
// link, the mobiles each sector serves raise the noise-plus-interference at the receivers of the
// other sectors of its frequency group, and so the level those receivers need.
//
// The traffic of each sector comes from the region's level and best-site grids (".rg1", ".rg3"):
// per cell the mobile ERP it needs (with the sector's nominal threshold) weighted by the traffic
// density of the cell's land type, summed as powers and divided among the network's channels.
// The sectors couple through the sites' level files: the loss from one sector's site to another
// site's position. The thresholds are then iterated to a fixed point (at most 10 passes) and
// written into the stations as their real thresholds, which the mobile-ERP and link-balance maps
// use until they are restored.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "areas/regioncalc.h"
#include "model/records.h"
#include "platform/geometry.h"

class CellBearings;
class TNetwork;
class TRectRegion;
class TSite;
class TStation;
class ZelReport;

// The channel factor of the sector loads: in CDMA trunc(channels x W / (groups x R)), elsewhere
// channels x channels per bandwidth div groups. Throws "Bad network planning\nReview station
// parameters" when it is not positive (no frequency group, no data rate).
int64_t ThresholdChannelFactor(const NetworkData& network);
// The CDMA loading of a sector: 10^(CNI/10) (n - 1) VA (R / W)^(terminal + 1).
double CdmaLoading(const NetworkData& network, int32_t channels, double voiceActivity);

// A sector's load after one more cell: the power sum of the load and the cell's mobile ERP times
// its traffic density (Erl/km2) and area (km2), dBm.
double AddTrafficLoad(double load_dBm, double erp_dBm, double density, double area_km2);

// The fixed point alone, on given loads and couplings (dB; coupling 0 = none), row = receiving
// sector: the pairwise check, then up to 10 passes. Throws ZelError with "Bad network planning",
// "Review station parameters" and, for a pair that cannot converge or a sector loaded to 1 or
// more, the sectors' labels.
struct ThresholdSystem {
    bool cdma = false;
    double cni = 0;                   // dB
    double external = 0;              // dBm
    std::vector<double> base;         // per sector, dBm
    std::vector<double> nominal;      // per sector, dBm
    std::vector<double> coupling;     // N x N, dB
    std::vector<double> loading;      // per sector, CDMA only
    std::vector<std::string> labels;  // per sector, "name(site)"
};
struct ThresholdPass {
    std::vector<double> thresholds;
    double change = 0;
};
// The thresholds of the last pass (written into `thresholds` as they are reached, so that a
// failure leaves the values of the passes made); the passes in order when asked.
void SolveThresholds(const ThresholdSystem& system, std::vector<double>& thresholds,
                     std::vector<ThresholdPass>* passes = nullptr);

class TRealThreshold {
public:
    // The region's sites and sectors, the nominal thresholds and the channel factor. Throws
    // ZelError: "Invalid site ID" for a site the network lacks, the channel factor's refusal.
    TRealThreshold(Run& run, const TRectRegion& region);
    ~TRealThreshold();
    TRealThreshold(const TRealThreshold&) = delete;
    TRealThreshold& operator=(const TRealThreshold&) = delete;

    // The sector of the region's site of that id that serves the cell (column, row of the grid);
    // throws "Invalid site ID\nNeed to recalculate service area" for a site the region lacks or
    // one without sectors.
    int SectorIndexAt(int32_t siteId, int column, int row);
    // False when the run was cancelled ("Are you sure to cancel action?" answered Yes).
    bool ComputeSectorLoads();
    void ComputeCoupling();
    // The loads, the couplings, the fixed point; then every sector's real threshold. Throws
    // ZelError; false when cancelled; nothing is written then.
    bool Solve();
    // "Real Threshold": per sector the estimate and the nominal threshold.
    std::unique_ptr<ZelReport> MakeReport() const;

    int SectorCount() const { return static_cast<int>(sectors_.size()); }
    int64_t ChannelFactor() const { return factor_; }
    const std::vector<double>& Coupling() const { return xloss_; }
    const std::vector<double>& NewThresholds() const { return newThr_; }

private:
    Run& run_;
    const TNetwork& network_;
    RegionData data_;
    Rect grid_;
    std::vector<const TSite*> sites_;
    std::vector<int> firstSector_;  // per site
    std::vector<TStation*> sectors_;
    std::vector<double> base_, oldThr_, newThr_, xloss_;
    int64_t factor_ = 1;
    SubscriberTerms subscriber_;
    std::vector<std::unique_ptr<CellBearings>> bearings_;
};

// The command on a region: the estimate and its report. Throws ZelError when the estimate cannot
// start; null when it was cancelled; after a failure during the estimate the failure's text goes
// to the run's warnings and the report shows the values reached.
std::unique_ptr<ZelReport> EstimateRxThreshold(Run& run, const TRectRegion& region);
// Every sector of the region's sites takes its nominal threshold again, site by site; false at
// the first site the network lacks (the command then says "Invalid site ID", else "Done").
bool RestoreRxThreshold(const TRectRegion& region);
