// The station load on the coverage work unit: the maximal-signal allocation over a region of
// 2000 x 2000 cells served by 25 three-sector sites, the random allocation of sites whose level
// squares cover a region, both on 1 and 8 threads, and the channel counts of 1200 sectors at
// 10 000 Erl.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "areas/regions.h"
#include "areas/stationload.h"
#include "bench/threadspeed.h"
#include "bench/workunit.h"
#include "map/coords.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "services/paths.h"

namespace {
using workunit::WriteBytes;

// Sites on a grid over the region, three sectors each (0, 120, 240 degrees).
std::vector<TSite*> AddSites(TNetwork& net, const Rect& area, int perSide) {
    std::vector<TSite*> sites;
    for (int j = 0; j < perSide; ++j)
        for (int i = 0; i < perSide; ++i) {
            SiteData d;
            d.id = 10 + static_cast<int>(sites.size());
            d.name = "S" + std::to_string(d.id);
            d.mapPosition = {area.left + (2 * i + 1) * area.Width() / (2 * perSide),
                             area.top + (2 * j + 1) * area.Height() / (2 * perSide)};
            TSite* s = net.AddSite(d);
            for (int k = 0; k < 3; ++k) {
                StationData st;
                st.id = k + 1;
                st.antenna.azimuth = 120 * k;
                s->AddStation(st);
            }
            sites.push_back(s);
        }
    return sites;
}

std::string Grid16(const std::vector<int16_t>& values) {
    std::string bytes(values.size() * 2, '\0');
    for (size_t i = 0; i < values.size(); ++i) {
        bytes[2 * i] = static_cast<char>(values[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>((values[i] >> 8) & 0xFF);
    }
    return bytes;
}

// 25 three-sector sites on a grid over a region of 2000 x 2000 cells, each the best server of its
// square of the region (the maximal-signal allocation's grids), every level above the threshold.
struct MaxSignalScene {
    MaxSignalScene() {
        workunit::OpenProject(kCDMA);
        TNetwork& net = *gCurrentNetwork;
        net.RemoveSite(net.FindSite(1));
        const Rect area{100, 100, 2100, 2100};
        const std::vector<TSite*> sites = AddSites(net, area, 5);
        region = RegionData(area, kAnalysisMaxSignal);
        region.name = "benchrgn";
        for (TSite* s : sites) region.siteIds.push_back(s->GetId());
        // The best site of every cell is the nearest one.
        const int w = area.Width(), h = area.Height();
        std::vector<int16_t> best(static_cast<size_t>(w) * h), level(best.size(), -70);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int i = std::min(4, x * 5 / w), j = std::min(4, y * 5 / h);
                best[static_cast<size_t>(y) * w + x] =
                    static_cast<int16_t>(sites[static_cast<size_t>(j * 5 + i)]->GetId());
            }
        WriteBytes(GetFilePath(DirKind::Project, "benchrgn.rg3"), Grid16(best));
        WriteBytes(GetFilePath(DirKind::Project, "benchrgn.rg1"), Grid16(level));
        params.bsNumber = static_cast<int32_t>(sites.size());
        params.origin = {1100, 1100};
        cells = static_cast<double>(w) * h;
    }
    ~MaxSignalScene() {
        std::filesystem::remove(GetFilePath(DirKind::Project, "benchrgn.rg3"));
        std::filesystem::remove(GetFilePath(DirKind::Project, "benchrgn.rg1"));
        workunit::CloseProject();
    }
    ScriptedPrompts quiet;
    RegionData region;
    ChannelCalcParams params = FirstRunChannelParams();
    double cells = 0;
};

void BM_StationLoadMaxSignal(benchmark::State& state) {
    MaxSignalScene scene;
    QuietRun progress;
    for (auto _ : state) {
        TSectorLoad load(scene.region, scene.params, *gCurrentNetwork, progress);
        if (!load.LoadByMaxSignal(true, kModelEngset)) state.SkipWithError("max signal failed");
        benchmark::DoNotOptimize(load.SectorLoad(0, 0));
    }
    state.counters["ns_per_cell"] = benchmark::Counter(
        scene.cells * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StationLoadMaxSignal)->Unit(benchmark::kMillisecond)->Iterations(3);

// Nine sites whose level squares of 1001 x 1001 cells (50 km at 50 m) overlap over a region of
// 1500 x 1500 cells.
struct RandomScene {
    RandomScene() {
        workunit::OpenProject(kCDMA);
        TNetwork& net = *gCurrentNetwork;
        net.RemoveSite(net.FindSite(1));
        const Rect area{350, 350, 1850, 1850};
        sites = AddSites(net, area, 3);
        region = RegionData(area, kAnalysisMaxSignal);
        region.name = "benchrnd";
        const int side = 1001, half = side / 2;
        std::vector<uint8_t> grid(static_cast<size_t>(side) * side);
        for (TSite* s : sites) {
            region.siteIds.push_back(s->GetId());
            const Point c = s->GetData().mapPosition;
            for (int r = 0; r < side; ++r)
                for (int k = 0; k < side; ++k) {
                    const double d = std::hypot(r - half, k - half);
                    grid[static_cast<size_t>(r) * side + k] = d > half ? 0 : static_cast<uint8_t>(60 + d / 10);
                }
            CoverageHeader header;
            header.side = side;
            header.id = s->GetId();
            header.centre = MapPointToGeo(c);
            header.maxDistance = 25;
            WriteBytes(GetFilePath(DirKind::Project, net.CoverageFileName(s->GetId(), "lev")),
                       EncodeLevelFile(header, grid.data()));
            const Rect square{c.x - half, c.y - half, c.x - half + side, c.y - half + side};
            visits += static_cast<double>(square.Intersect(area).Width()) * square.Intersect(area).Height();
        }
        params.allocation = kAllocateRandom;
        params.bsNumber = static_cast<int32_t>(sites.size());
        params.origin = {1100, 1100};
    }
    ~RandomScene() {
        for (TSite* s : sites)
            std::filesystem::remove(
                GetFilePath(DirKind::Project, gCurrentNetwork->CoverageFileName(s->GetId(), "lev")));
        workunit::CloseProject();
    }
    ScriptedPrompts quiet;
    std::vector<TSite*> sites;
    RegionData region;
    ChannelCalcParams params = FirstRunChannelParams();
    double visits = 0;  // site-cells of one pass
};

void BM_StationLoadRandom(benchmark::State& state) {
    RandomScene scene;
    QuietRun progress;
    for (auto _ : state) {
        TSectorLoad load(scene.region, scene.params, *gCurrentNetwork, progress);
        if (!load.LoadByRandom(true, kModelEngset)) state.SkipWithError("random failed");
        benchmark::DoNotOptimize(load.SectorLoad(0, 0));
    }
    state.counters["ns_per_site_cell_pass"] = benchmark::Counter(
        2 * scene.visits * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StationLoadRandom)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a run gives, every bit of it: each sector's load and channels and the unserved load.
std::vector<double> Results(const TSectorLoad& load) {
    std::vector<double> values{load.UnservedLoad(), load.Availability()};
    for (int site = 0; site < load.StationCount(); ++site)
        for (int sector = 0; sector < kMaxLoadSectors; ++sector) {
            values.push_back(load.SectorLoad(site, sector));
            values.push_back(load.Channels(site, sector));
        }
    return values;
}

// Both allocations (allocation 0: maximal signal, 1: random) with uniform laws (law 0) or normal
// laws of 10 km (law 1; their weights' sum cannot be counted, it is added cell by cell) over N
// threads (ZEL_THREADS), on the scenes above; every load, channel count and availability must
// equal one thread's to the bit, computed before the timing. Counters as BM_RegionAnalysesThreads:
// speedup, the wall time of one thread over this one's in the same run; cpu_ratio, the processor
// time of all threads over one thread's.
void BM_StationLoadThreads(benchmark::State& state) {
    const int allocation = static_cast<int>(state.range(0));
    const bool normal = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    std::unique_ptr<MaxSignalScene> maxSignal;
    std::unique_ptr<RandomScene> random;
    RegionData region;
    ChannelCalcParams params;
    if (allocation == kAllocateRandom) {
        random = std::make_unique<RandomScene>();
        region = random->region;
        params = random->params;
    } else {
        maxSignal = std::make_unique<MaxSignalScene>();
        region = maxSignal->region;
        params = maxSignal->params;
    }
    if (normal) params.lawX = params.lawY = kLawNormal;
    QuietRun progress;
    auto compute = [&](std::vector<double>& values) {
        TSectorLoad load(region, params, *gCurrentNetwork, progress);
        const bool ok = load.Compute();
        values = Results(load);
        return ok;
    };
    TimeAgainstOneThread<std::vector<double>>(state, threads, compute, [](const auto& a, const auto& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    });
}
BENCHMARK(BM_StationLoadThreads)
    ->ArgsProduct({{kAllocateMaxSignal, kAllocateRandom}, {0, 1}, {1, 8}})
    ->ArgNames({"allocation", "law", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// 1200 sectors each offered 10 000 Erl (200 000 subscribers of 0.05 Erl).
void BM_ChannelCounts(benchmark::State& state) {
    const int model = static_cast<int>(state.range(0));
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < 1200; ++i)
            sum += model == kModelEngset ? EngsetChannels(200000 + i, 0.05f, 0.98f)
                                         : ErlangBChannels(200000 + i, 0.05f, 0.98f);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ChannelCounts)->Arg(kModelEngset)->Arg(kModelErlangB)->Unit(benchmark::kMillisecond);
}  // namespace
