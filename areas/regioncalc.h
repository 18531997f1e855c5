#pragma once
// The forward-link analyses of a region: from the level files of the region's sites (the path
// loss each site's coverage run stored per cell) and the sectors' powers, antennas and feeders,
// over the region's grid rectangle (regions.h):
// - the maximum received level and the site giving it (".rg1", ".rg3"),
// - C/(N+I) of the serving sector (".rg2"),
// - the handoff code (".rg4"),
// each written and registered as the region's result files (regionfiles.h).
//
// The level of sector k of site s at cell c, as a signed 16-bit value:
//   L = trunc(P_k + G_k + G_s - B - A_k - T_k - R_s)
// with B the stored loss (0 and 254: no value), A_k the horizontal pattern loss toward the cell
// from the site's position, G_s and R_s the subscriber's antenna gain and receive feeder loss.
//
// C/(N+I) adds, per cell, the noise 10^((Thr_s - CNI)/10), the external interference, the serving
// sector's own channels in CDMA and then every co-channel sector of the region's sites other than
// the serving one, as a sum of powers; the stored value is truncated once, at the end.
//
// Every bearing is the whole-degree geodesic bearing from the site (MapBearing's answer), one per
// site and cell (CellBearings). Each computation steps its Run once per site and row, with
// "Are you sure to cancel action?" as Cancel's question; a cancelled or failed computation writes
// nothing.
#include <cstdint>
#include <vector>

#include "areas/regionfiles.h"
#include "model/records.h"
#include "services/run.h"

class TNetwork;
class TSite;
struct NetworkData;

// The subscriber terms every region computation reads (gSubscriber; its antenna's gain from the
// database unless not asked for, as while drawing, where a look-up must not talk to the user).
struct SubscriberTerms {
    double gain_dBi = 0;
    double rxLoss_dB = 0;
    double txLoss_dB = 0;
    double threshold_dBm = 0;
    double power_dBm = 0;
    double voiceActivity = 1;
    int32_t polarization = 0;
};
SubscriberTerms CurrentSubscriberTerms(bool antennaGain = true);

// The sites of a region's ids in the network, in order. An id outside 1..32767 (the grids hold
// site ids in 16 bits) or one that names no site of the network gives false.
bool FindRegionSites(const TNetwork& network, const std::vector<int32_t>& ids, std::vector<const TSite*>& sites);

// Each computation works on a copy of the region's record, in the current network, the run's
// caption naming the site at work; false when it was cancelled, ZelError with the text to show
// when it failed (nothing written then).
bool ComputeRegionMaxLevel(Run& run, const RegionData& data);
bool ComputeRegionCNI(Run& run, const RegionData& data);
bool ComputeRegionHandoff(Run& run, const RegionData& data);

// What a region's analysis type needs. With recompute ("Recalculate"): each kind of grid the
// region has is computed again (levels, then C/(N+I), then handoff). Without: the header is
// written, then type 1 computes handoff, types 2 and 5 the levels when they are missing and then
// C/(N+I), types 3, 4 and 6 (and an unset type) the levels; type 0 nothing. False as soon as a
// computation fails (ZelError) or is cancelled (false).
bool RunRegionAnalysis(Run& run, const RegionData& data, bool recompute);

// ---- the grids in memory, for the computations above, the tests and the benchmarks: each of the
// shape of the region's grid rectangle, column 0 and row 0 at its top left.
struct RegionGrids {
    RegionGrid level;    // ".rg1"
    RegionGrid best;     // ".rg3"
    RegionGrid cni;      // ".rg2"
    RegionGrid handoff;  // ".rg4"
};
// The computations without files for their results: levels and best sites into grids.level and
// grids.best; C/(N+I) from them into grids.cni; the handoff codes into grids.handoff. Throw
// ZelError with the warning's text; false when cancelled.
bool ComputeLevelGrids(Run& run, const RegionData& data, RegionGrids& grids);
bool ComputeCNIGrid(Run& run, const RegionData& data, RegionGrids& grids);
bool ComputeHandoffGrid(Run& run, const RegionData& data, RegionGrids& grids);

// The run's window closes with every exit of a computation.
struct CloseOnExit {
    Run& run;
    ~CloseOnExit() { run.Close(); }
};

// The power of a sector as an interferer: in CDMA its channels, processing gain and the
// subscriber's voice activity, P + 10 log10(n) - 10 log10(W / R) - 10 log10(VA); elsewhere P.
double InterfererPower(double power_dBm, int32_t channels, const NetworkData& network, double voiceActivity);

// The handoff code after one more site above the threshold at a cell: `sameSite` when the site is
// the one that last exceeded there (bit 2 then), else the site becomes the last (id x 256 in 16
// bits) and the site count grows up to 3.
uint16_t NextHandoffCode(uint16_t code, int32_t siteId, bool sameSite);
