// The region analyses, the receiver threshold estimation and the station load on arbitrary
// result files: the level files of a region's sites (".lev") and its level and best-site grids
// (".rg1", ".rg3"). Input: the region's width and height (with the parameters in their high
// bits) and the choice of run in the first three bytes, then the bytes of the ".rg1" and ".rg3"
// grids (2 bytes a cell each, as far as the input reaches), then the level file of both sites.
// Whatever the files hold, every run ends with a result or a refusal, its numbers within their range, and nothing is
// read outside a file.
//
// Each input makes one run: the third byte mixed with a hash of the files, so that a mutation of
// the files also moves an input to another run. The forward analyses and the station load of the
// best servers set up tables of their own whatever the input (levels per bearing and loss,
// sectors per site id), which costs milliseconds under the sanitizers: they get four of the 256
// runs, so that the target keeps its pace.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "areas/realthr.h"
#include "areas/regioncalc.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "areas/stationload.h"
#include "equipment/lookupscope.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
// A CDMA network (number 1) with site 1 of two sectors and site 2 of one, all on channel 1, and
// land types that carry traffic.
TNetwork& Network() {
    static TNetwork* network = [] {
        NetworkData n(kCDMA);
        n.name = "F";
        n.number = 1;
        n.channelCount = 4;
        n.bandwidth = 0.00125;
        n.frequencyGroups = 1;
        n.bitRate = 9.6;
        n.channelsPerBandwidth = 8;
        gNetworks.push_back(std::make_unique<TNetwork>(n));
        TNetwork* net = gNetworks.back().get();
        const Point positions[] = {{12, 14}, {17, 16}};
        for (int id : {1, 2}) {
            SiteData s;
            s.id = id;
            s.mapPosition = positions[id - 1];
            TSite* site = net->AddSite(s);
            for (int k = 0; k < 3 - id; ++k) {
                StationData st;
                st.id = 10 * id + k;
                st.antenna.azimuth = 180 * k;
                st.transceiver.channel = 1;
                site->AddStation(st);
            }
        }
        for (int k = 0; k < gLandTypeCount; ++k) gLandTypes[static_cast<size_t>(k)].traffic = 2.0f * (k + 1);
        return net;
    }();
    return *network;
}

// The runs: from kLoadRandom the station load that shares every cell's traffic among the sectors
// that reach it, from kThresholds on the threshold estimation.
enum Analysis { kLevels = 0, kCni = 1, kHandoff = 2, kLoadMaxSignal = 3, kLoadRandom = 4, kThresholds = 128 };

void ForwardAnalysis(int run, const RegionData& region, int width, int height) {
    QuietRun progress;
    RegionGrids grids;
    try {
        switch (run) {
            case kLevels:
                if (ComputeLevelGrids(progress, region, grids)) {
                    const auto shaped = [&](const RegionGrid& g) { return g.Columns() == width && g.Rows() == height; };
                    if (!shaped(grids.level) || !shaped(grids.best)) __builtin_trap();
                    for (int16_t id : grids.best.Values())
                        if (id != 0 && id != 1 && (id != 2 || region.siteIds.size() < 2)) __builtin_trap();
                }
                break;
            case kCni:
                // Its best sites and levels as the grid files hold them.
                ReadRegionGrid(width, height, "F.rg1", grids.level);
                ReadRegionGrid(width, height, "F.rg3", grids.best);
                ComputeCNIGrid(progress, region, grids);
                break;
            default: ComputeHandoffGrid(progress, region, grids); break;
        }
    } catch (const ZelError&) {}
}

void StationLoad(bool random, uint8_t bits, const RegionData& region, TNetwork& network, int width, int height) {
    ChannelCalcParams params = FirstRunChannelParams();
    params.bsNumber = static_cast<int32_t>(region.siteIds.size());
    params.allocation = random ? kAllocateRandom : kAllocateMaxSignal;
    params.densitySource = bits & 1 ? kDensityTerrain : kDensityLaws;
    params.trafficModel = bits & 2 ? kModelErlangB : kModelEngset;
    params.origin = {region.rect.left + (bits >> 2) % width, region.rect.top + (bits >> 3) % height};
    QuietRun progress;
    TSectorLoad load(region, params, network, progress);
    if (!load.Compute()) return;
    for (int site = 0; site < load.StationCount(); ++site)
        for (int sector = 0; sector < kMaxLoadSectors; ++sector)
            if (!(load.SectorLoad(site, sector) >= 0) || load.Channels(site, sector) < 0) __builtin_trap();
    const double availability = load.Availability();
    if (!(availability >= 0 && availability <= 1 + 1e-6)) __builtin_trap();
    load.MakeReport();
}

void Thresholds(const RegionData& region) {
    QuietRun progress;
    const TRectRegion rect(0, region);
    try {
        TRealThreshold estimate(progress, rect);
        try {
            estimate.Solve();
        } catch (const ZelError&) {}
        if (estimate.NewThresholds().size() != static_cast<size_t>(estimate.SectorCount())) __builtin_trap();
        estimate.MakeReport();
    } catch (const ZelError&) {}
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    TNetwork& network = Network();
    gCurrentNetwork = &network;
    if (size < 3) return 0;
    const int width = 1 + data[0] % 8, height = 1 + data[1] % 8;
    const uint8_t bits = static_cast<uint8_t>(data[0] >> 3);
    const bool oneSite = data[1] & 0x80;
    std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const size_t gridBytes = 2 * static_cast<size_t>(width) * static_cast<size_t>(height);
    auto take = [&rest](size_t n) {
        const std::string_view part = rest.substr(0, std::min(n, rest.size()));
        rest.remove_prefix(part.size());
        return part;
    };
    const std::string_view rg1 = take(gridBytes), rg3 = take(gridBytes);
    uint32_t hash = 2166136261u;  // FNV-1a
    for (size_t i = 3; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    const int run = static_cast<uint8_t>(data[2] ^ hash);
    // The files the run reads.
    if (run == kCni || run >= kThresholds || run == kLoadMaxSignal) {
        WriteFuzzFile(project.ProjectFile("F.rg1"), rg1);
        WriteFuzzFile(project.ProjectFile("F.rg3"), rg3);
    }
    if (run != kLoadMaxSignal) {
        WriteFuzzFile(project.ProjectFile("n1s1.lev"), rest);
        WriteFuzzFile(project.ProjectFile("n1s2.lev"), rest);
    }
    // The equipment is not what is read here: each model is looked up once for the whole run of
    // the target (its databases never change).
    static EquipmentLookupScope lookups;
    RegionData region(Rect{10, 12, 10 + width, 12 + height}, kAnalysisMaxSignal);
    region.name = "F";
    region.siteIds = oneSite ? std::vector<int32_t>{1} : std::vector<int32_t>{1, 2};
    switch (run) {
        case kLevels:
        case kCni:
        case kHandoff: ForwardAnalysis(run, region, width, height); break;
        default:
            if (run < kThresholds)
                StationLoad(run != kLoadMaxSignal, bits, region, network, width, height);
            else
                Thresholds(region);
            break;
    }
    return 0;
}
