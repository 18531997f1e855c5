#pragma once
// Station load and frequency channels over an analysis region: subscribers (or the traffic
// density of the land types) are spread over the region's cells, the traffic of every cell goes
// to the sectors that serve it (the best server of the region's maximum-signal grids, or shared
// equally by every sector whose level file reaches it), and each sector's channel count follows
// from its load by the Engset or the Erlang B formula.
//
// Channel counts use the stable recursions of the two blocking formulas: no factorial or power
// of the traffic is ever formed, so they neither overflow nor lose themselves in NaN at any load.
#include <array>
#include <cstdint>
#include <memory>

#include "model/records.h"
#include "platform/grid.h"
#include "services/report.h"
#include "services/run.h"

class CellTraffic;
class TNetwork;

enum TrafficModel : int32_t { kModelEngset = 0, kModelErlangB = 1 };
enum DistributionLaw : int32_t { kLawUniform = 0, kLawNormal = 1, kLawRayleigh = 2 };
enum DensitySource : int32_t { kDensityLaws = 0, kDensityTerrain = 1 };
enum LoadAllocation : int32_t { kAllocateMaxSignal = 0, kAllocateRandom = 1 };

// The parameters of one run; 32-bit fields, float where the sheet keeps a float (every
// calculation widens the float itself, never a re-read of its text).
struct ChannelCalcParams {
    int32_t subscribers = 0;
    float loadPerSubscriber_Erl = 0;
    int32_t bsNumber = 0;       // the first sites of the region taken into account
    int32_t bsIndex = 0;        // the site whose position the sheet shows
    float probability = 0.98f;  // that a call is connected
    int32_t densitySource = kDensityLaws;
    int32_t allocation = kAllocateMaxSignal;
    int32_t trafficModel = kModelEngset;
    int32_t lawX = kLawUniform;
    int32_t lawY = kLawUniform;
    Point origin;  // map point of the laws' origin
    float sigmaX_km = 0;
    float sigmaY_km = 0;
    int32_t rotation_deg = 0;  // of the laws' x axis
    float xPlus_km = 0;
    float xMinus_km = 0;
    float yPlus_km = 0;
    float yMinus_km = 0;
    friend bool operator==(const ChannelCalcParams&, const ChannelCalcParams&) = default;
};

// The values of the first run: 1000 subscribers of 0.05 Erl, P 0.98, uniform laws of 10 km
// spread, truncations of 1000 km, maximal signal, Engset.
ChannelCalcParams FirstRunChannelParams();

// The traffic models' names, the same in both builds: "Энгсетта", "Эрланга B".
const char* TrafficModelName(int32_t model);
// The laws' msgids: "Uniform", "Normal", "Rayleigh"; empty for another code.
const char* LawName(int32_t law);

// The smallest n >= 1 whose Erlang B blocking B(n, A) with A = N e is at most 1 - P
// (B(0) = 1, B(n) = A B(n-1) / (n + A B(n-1))). P must be below 1.
int ErlangBChannels(int N, double e, double P);
// The smallest n >= max(1, trunc(N e)) whose Engset call congestion E(n) for N sources of e Erl
// satisfies 1 - E(n) >= P (E(0) = 1, E(n) = (N-n) b E(n-1) / (n + (N-n) b E(n-1)), b = e/(1-e));
// N when none below N does; 1 for N = 0. e must lie in (0, 1).
int EngsetChannels(int N, double e, double P);
// The law weights of a cell a whole cells from the origin: exp(-a^2 / 2s^2) / (s sqrt(2 pi)), and
// exp(-a^2 / 2s^2) a / s^2 (0 for a < 1).
double NormalDensity(int a, double s);
double RayleighDensity(int a, double s);

// Frequency channels of n traffic channels at C channels per bandwidth: ceil(n / C).
int FrequencyChannels(int trafficChannels, int channelsPerBandwidth);
// The subscribers of a sector load: trunc(L / e), lifted across an integer it misses only by the
// rounding of the load's summation (1e-9 relative).
int64_t SubscribersOfLoad(double load_Erl, double e);

inline constexpr int kMaxLoadSites = 100;
inline constexpr int kMaxLoadSectors = 12;

// One run over a region of a network, over the cells of its rectangle that lie on the map area
// (RegionAreaPart; its result grids hold the whole rectangle). Compute() refuses unsound parameters, then spreads the
// traffic, allocates it and counts the channels, stepping the run with "Are you sure to cancel
// action?" as Cancel's question; every failure hands the run its warning (and then "Error:
// frequency channels calculation ") and leaves no report.
class TSectorLoad {
public:
    TSectorLoad(const RegionData& region, const ChannelCalcParams& params, const TNetwork& network, Run& run);

    bool Compute();
    // The report of a successful run ("Results of calculation of number of BS frequency channels").
    std::unique_ptr<ZelReport> MakeReport() const;

    // The parts of Compute.
    bool ParametersAreSound() const;
    bool DistributeSubscribers(Grid<double>& cells, bool laws);
    bool LoadByMaxSignal(bool laws, int model);
    bool LoadByRandom(bool laws, int model);
    bool CountChannels(int model);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int StationCount() const { return stationCount_; }
    double SectorLoad(int site, int sector) const { return load_[Index(site, sector)]; }
    int Channels(int site, int sector) const { return channels_[Index(site, sector)]; }
    double UnservedLoad() const { return unserved_; }
    double Availability() const;

private:
    // The two allocations' runs (loadmaxsignal.cpp, loadrandom.cpp).
    class MaxSignalAllocation;
    class RandomAllocation;
    static size_t Index(int site, int sector) { return static_cast<size_t>(site) * kMaxLoadSectors + sector; }
    void ClearLoads();

    RegionData region_;
    ChannelCalcParams params_;
    const TNetwork& network_;
    Run& run_;
    Point origin_;
    int width_ = 0;
    int height_ = 0;
    int stationCount_ = 0;
    std::array<double, kMaxLoadSites * kMaxLoadSectors> load_{};
    std::array<int, kMaxLoadSites * kMaxLoadSectors> channels_{};
    double unserved_ = 0;
    double offered_ = 0;  // the land types' traffic over the region (the laws spread subscribers x load)
    bool computed_ = false;
};
