// The region analyses on their work unit: a region of 1000 x 1000 cells in a CDMA network of 50
// sectors on 17 sites (16 of three sectors, one of two), each site's level file a square of
// 2001 x 2001 cells (50 km at 50 m) covering the whole region, over the synthetic area of the
// coverage benchmarks. The level files are written once; the runs find them in the OS cache.
//
// Each benchmark fails (an error instead of a time) when it misses its goal: a bearing or a site
// search per cell that crept back into a loop costs seconds, far beyond these.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/realthr.h"
#include "areas/regioncalc.h"
#include "areas/regiondraw.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "bench/regionunit.h"
#include "bench/threadspeed.h"
#include "bench/workunit.h"
#include "equipment/antenna.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/mappedfile.h"
#include "platform/prompts.h"
#include "propagation/bearing.h"
#include "propagation/covdraw.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/display.h"

namespace {
constexpr int32_t kNetworkNumber = 7;  // its level files apart from the coverage benchmarks'
const Rect kRegion{600, 600, 1600, 1600};

regionunit::Shape UnitShape() {
    regionunit::Shape s;
    s.region = kRegion;
    s.sites = 17;
    s.sectors = 3;
    s.half = 1000;
    s.groups = 1;
    return s;
}

// The project of the work unit, its level files written on first use; the region "Unit" with
// all 17 sites.
class RegionScene {
public:
    RegionScene() {
        workunit::OpenProject(kCDMA);
        TNetwork& net = *gCurrentNetwork;
        net.RemoveSite(net.GetSite(0));
        net.GetData().number = kNetworkNumber;
        regionunit::SetCdmaParameters(net.GetData(), gSubscriber);
        static bool written = false;
        regionunit::Build(net, UnitShape(), !written);
        written = true;
        RegionData d(kRegion, kAnalysisCI);
        d.name = "Unit";
        for (const auto& s : net.Sites()) d.siteIds.push_back(s->GetId());
        net.AddRegion(std::make_unique<TRectRegion>(0, d));
        region = AsRegion(net.GetRegion(0));
        SaveRegionHeader(d);
        gMapPalette->Build();
    }
    ~RegionScene() { workunit::CloseProject(); }
    RegionData& Data() { return region->GetData(); }
    // The region's grid files, computed when missing.
    bool HaveGrids() {
        QuietRun none;
        if (!RegionLevelFilesExist(Data()) && !ComputeRegionMaxLevel(none, Data())) return false;
        if (!RegionCNIFilesExist(Data()) && !ComputeRegionCNI(none, Data())) return false;
        return RegionHandoffFilesExist(Data()) || ComputeRegionHandoff(none, Data());
    }
    ScriptedPrompts prompts;
    TRectRegion* region = nullptr;
};

void FailAbove(benchmark::State& state, double seconds, double goal_s) {
    if (seconds > goal_s) state.SkipWithError("slower than its goal");
}

// The three grids in memory: maximum level with best site, C/(N+I), handoff. Arg: 0 all three
// ("Recalculate"), 1 level, 2 C/(N+I) (from the level grids), 3 handoff.
void BM_RegionAnalyses(benchmark::State& state) {
    RegionScene scene;
    QuietRun none;
    const int which = static_cast<int>(state.range(0));
    RegionGrids levels;
    if (which == 2 && !ComputeLevelGrids(none, scene.Data(), levels)) state.SkipWithError("levels");
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RegionGrids g = levels;
        bool ok = true;
        if (which == 0 || which == 1) ok = ok && ComputeLevelGrids(none, scene.Data(), g);
        if (which == 0 || which == 2) ok = ok && ComputeCNIGrid(none, scene.Data(), g);
        if (which == 0 || which == 3) ok = ok && ComputeHandoffGrid(none, scene.Data(), g);
        if (!ok) state.SkipWithError("cancelled");
        benchmark::DoNotOptimize(g.cni.Data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double goals[] = {1.5, 0.6, 0.8, 0.6};
    FailAbove(state, total / static_cast<double>(state.iterations()), goals[which]);
}
BENCHMARK(BM_RegionAnalyses)->DenseRange(0, 3)->ArgName("step")->Unit(benchmark::kMillisecond)->Iterations(3);

// The three computations in memory with their rows spread over N threads (ZEL_THREADS), on the
// whole region; the grids must equal those of one thread, computed before the timing. Counters:
// speedup, the wall time of one thread over this one's, measured in the same run; cpu_ratio, the
// processor time of all threads over one thread's (what the spreading costs, whatever else the
// machine runs: near 1 means the speedup is the free cores').
void BM_RegionAnalysesThreads(benchmark::State& state) {
    RegionScene scene;
    QuietRun none;
    const int threads = static_cast<int>(state.range(0));
    auto computeAll = [&](RegionGrids& g) {
        return ComputeLevelGrids(none, scene.Data(), g) && ComputeCNIGrid(none, scene.Data(), g) &&
               ComputeHandoffGrid(none, scene.Data(), g);
    };
    TimeAgainstOneThread<RegionGrids>(state, threads, computeAll, [](const RegionGrids& a, const RegionGrids& b) {
        return a.level.Values() == b.level.Values() && a.best.Values() == b.best.Values() &&
               a.cni.Values() == b.cni.Values() && a.handoff.Values() == b.handoff.Values();
    });
}
BENCHMARK(BM_RegionAnalysesThreads)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->Iterations(3);

// The three computations on a square region of side N cells in the middle of the work unit's, with
// the same 17 sites (whose level squares cover it whole): what a region costs beyond its cells
// (tables per sector, equipment look-ups, row decoding) shows as a cost per site-cell that grows
// as the region shrinks. Counter: ns per site and cell of each computation.
void BM_RegionAnalysesSize(benchmark::State& state) {
    RegionScene scene;
    QuietRun none;
    const int side = static_cast<int>(state.range(0));
    RegionData d = scene.Data();
    const Point middle{(kRegion.left + kRegion.right) / 2, (kRegion.top + kRegion.bottom) / 2};
    d.rect = {middle.x - side / 2, middle.y - side / 2, middle.x - side / 2 + side, middle.y - side / 2 + side};
    for (auto _ : state) {
        RegionGrids g;
        const bool ok = ComputeLevelGrids(none, d, g) && ComputeCNIGrid(none, d, g) && ComputeHandoffGrid(none, d, g);
        if (!ok) state.SkipWithError("cancelled");
        benchmark::DoNotOptimize(g.handoff.Data());
    }
    const double siteCells = static_cast<double>(side) * side * static_cast<double>(d.siteIds.size()) * 3;
    state.counters["ns_per_site_cell"] = benchmark::Counter(
        siteCells * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegionAnalysesSize)->Arg(250)->Arg(1000)->ArgName("side")->Unit(benchmark::kMillisecond);

// "Recalculate" as the program runs it: the three computations with their grid files written.
void BM_RegionRecalculate(benchmark::State& state) {
    RegionScene scene;
    if (!scene.HaveGrids()) state.SkipWithError("grids");
    QuietRun none;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunRegionAnalysis(none, scene.Data(), true)) state.SkipWithError("failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    FailAbove(state, total / static_cast<double>(state.iterations()), 1.5);
}
BENCHMARK(BM_RegionRecalculate)->Unit(benchmark::kMillisecond)->Iterations(3);

// The receiver threshold estimation of the 50 sectors on the region's grids.
void BM_ThresholdEstimation(benchmark::State& state) {
    RegionScene scene;
    if (!scene.HaveGrids()) state.SkipWithError("grids");
    QuietRun none;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TRealThreshold estimate(none, *scene.region);
        estimate.Solve();
        benchmark::DoNotOptimize(estimate.NewThresholds().data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    FailAbove(state, total / static_cast<double>(state.iterations()), 0.5);
}
BENCHMARK(BM_ThresholdEstimation)->Unit(benchmark::kMillisecond)->Iterations(3);

// One full-screen region result, 1920 x 1080 at zoom 0 over the region (a million cells shown),
// by analysis type.
void BM_DrawRegionResult(benchmark::State& state) {
    RegionScene scene;
    if (!scene.HaveGrids()) state.SkipWithError("grids");
    scene.Data().type = static_cast<int32_t>(state.range(0));
    gAreaView->zoom = 0;
    gAreaView->view = {kRegion.left - 460, kRegion.top - 40, kRegion.left + 1460, kRegion.top + 1040};
    MapDib layer(1920, 1080);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!DrawRegionResult(layer, scene.Data())) state.SkipWithError("not drawn");
        benchmark::DoNotOptimize(layer.Bits());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const int type = static_cast<int>(state.range(0));
    const bool perCellSector = type == kAnalysisErp || type == kAnalysisService || type == kAnalysisLinkBalance;
    FailAbove(state, total / static_cast<double>(state.iterations()), perCellSector ? 0.050 : 0.010);
    gAreaView->view = {};
}
BENCHMARK(BM_DrawRegionResult)->DenseRange(1, 6)->ArgName("type")->Unit(benchmark::kMillisecond);

// ---- The coverages of the work unit's 17 sites drawn as level coverages, 1920 x 1080 at zoom 0
// over the region (each square of 2001 cells covers most of the view), the same view redrawn.

const Rect kCoverageView{kRegion.left - 460, kRegion.top - 40, kRegion.left + 1460, kRegion.top + 1040};
constexpr int kViewWidth = 1920, kViewHeight = 1080;

// The region scene with its first `count` sites' coverages shown as levels.
class CoverageScene : public RegionScene {
public:
    explicit CoverageScene(int count) {
        TNetwork& net = *gCurrentNetwork;
        for (int i = 0; i < count && i < net.GetSiteCount(); ++i) net.AddCoverage(net.GetSite(i)->GetId(), 3);
        gAreaView->zoom = 0;
        gAreaView->view = kCoverageView;
    }
    ~CoverageScene() {
        gAreaView->view = {};
        ForgetCoverageDrawingCache();
    }
};

// The band of every pixel of one site's coverage by the plain formula, pixel by pixel: the
// bearing to the pixel's map point, its serving sector, the composite pattern's loss toward it,
// the level and its band (0 where the file holds no value). FastBearing::To is the geodesic
// bearing's whole degree (tests/propagation/covdraw_test.cpp).
std::vector<uint8_t> PlainCoverageBands(const TSite& site) {
    std::vector<uint8_t> bands(static_cast<size_t>(kViewWidth) * kViewHeight, 0);
    MappedFile file;
    CoverageHeader h;
    Point centre;
    if (!MapFileReadOnly(file, CoverageFileName(gCurrentNetwork->GetData().number, site.GetId())) ||
        !IsLevelFileShape(file.Data(), file.Size(), &h) || !CoverageCentre(h, centre))
        return bands;
    const int n = (h.side - 1) / 2;
    const Point corner{centre.x - n, centre.y - n};
    PatternArray pattern;
    site.GetCompositePattern(pattern, gSubscriber.antenna.polarization);
    const int azimuth = site.GetStation(0)->GetData().antenna.azimuth;
    const double subscriberGain = FindAntenna(gSubscriber.antenna.model).gain;
    const FastBearing bearing(site.GetData().mapPosition);
    // Each sector's power, gain and hardware loss (read here once, not from the database per pixel).
    struct Sector {
        double power, gain, hardwareLoss;
    };
    std::vector<Sector> sectors;
    for (int k = 0; k < site.GetStationCount(); ++k)
        sectors.push_back({GetStationPower(site, k), site.GetStationAntennaGain(k),
                           GetStationTxHardwareLoss(site, k) + gSubscriber.rxFeeder.hardwareLoss});
    std::vector<uint8_t> row(static_cast<size_t>(h.side));
    for (int y = 0; y < kViewHeight; ++y) {
        const int r = kCoverageView.top + y - corner.y;
        if (r < 0 || r >= h.side) continue;
        DecodeCoverageRow(file.Data(), file.Size(), r, h.side, row.data());
        for (int x = 0; x < kViewWidth; ++x) {
            const int c = kCoverageView.left + x - corner.x;
            if (c < 0 || c >= h.side || row[static_cast<size_t>(c)] == 0) continue;
            const Point m{kCoverageView.left + x, kCoverageView.top + y};
            const int b = bearing.To(m);
            const int k = SectorAtBearing(b, site.GetStationCount(), azimuth);
            const Sector& s = sectors[static_cast<size_t>(k)];
            const double level = ReceivedLevel(
                s.power, s.gain, subscriberGain, row[static_cast<size_t>(c)],
                PatternValueLoss(pattern[static_cast<size_t>(PatternIndexOf(b, azimuth))]), s.hardwareLoss);
            bands[static_cast<size_t>(y) * kViewWidth + static_cast<size_t>(x)] =
                static_cast<uint8_t>(SignalBand(static_cast<int16_t>(level), gGeneralOptions.signalLevels));
        }
    }
    return bands;
}

// The plain bands of the scene's sites, made once per run of the program.
const std::vector<std::vector<uint8_t>>& PlainBands() {
    static std::vector<std::vector<uint8_t>> all;
    if (all.empty())
        for (const auto& s : gCurrentNetwork->Sites()) all.push_back(PlainCoverageBands(*s));
    return all;
}

// The layer the first `count` coverages give by the plain formula: the best band of each pixel.
std::vector<uint8_t> PlainLayer(int count) {
    const auto& bands = PlainBands();
    std::vector<uint8_t> best(bands[0].size(), 0);
    for (int i = 0; i < count; ++i)
        for (size_t p = 0; p < best.size(); ++p) best[p] = std::max(best[p], bands[static_cast<size_t>(i)][p]);
    for (uint8_t& b : best) b = b ? static_cast<uint8_t>(gPaletteSignalBase - 1 + b) : 0;
    return best;
}

bool LayerEquals(const MapDib& layer, const std::vector<uint8_t>& expected) {
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < kViewWidth; ++x)
            if (layer.At(x, y) != expected[static_cast<size_t>(y) * kViewWidth + static_cast<size_t>(x)]) return false;
    return true;
}

// Args: the number of coverages shown, cold (1: the kept bearings forgotten before each drawing).
// Counter bearings_per_drawing: the bearings walked in the last drawing (0 when all are kept).
void BM_DrawManyCoverages(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    CoverageScene scene(count);
    const std::vector<uint8_t> expected = PlainLayer(count);
    MapDib layer(kViewWidth, kViewHeight);
    ForgetCoverageDrawingCache();
    DrawCoverages(layer, {0, 0, kViewWidth, kViewHeight});
    uint64_t walked = 0;
    for (auto _ : state) {
        if (cold) ForgetCoverageDrawingCache();
        const uint64_t before = CoverageDrawingStatistics().bearingsComputed;
        DrawCoverages(layer, {0, 0, kViewWidth, kViewHeight});
        walked = CoverageDrawingStatistics().bearingsComputed - before;
        benchmark::DoNotOptimize(layer.Bits());
    }
    state.counters["bearings_per_drawing"] = static_cast<double>(walked);
    state.counters["kept_MB"] = static_cast<double>(CoverageDrawingStatistics().keptBytes) / (1 << 20);
    if (!LayerEquals(layer, expected)) state.SkipWithError("the drawing differs from the plain formula");
}
BENCHMARK(BM_DrawManyCoverages)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({9, 0})
    ->Args({17, 0})
    ->Args({17, 1})
    ->ArgNames({"coverages", "cold"})
    ->Unit(benchmark::kMillisecond);

// The floor: one memory pass over the visible cells of every coverage, each cell's band already
// known, into the work buffer and then the layer (what any drawing of the coverages must at least
// touch).
void BM_DrawManyCoverages_Floor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CoverageScene scene(count);
    const auto& bands = PlainBands();
    // Each coverage's visible cells: the pixel rows and the column run its square covers.
    struct Visible {
        const uint8_t* bands;
        int top, bottom, left, right;
    };
    std::vector<Visible> visible;
    for (int i = 0; i < count; ++i) {
        const TSite& site = *gCurrentNetwork->GetSite(i);
        const Point p = site.GetData().mapPosition;
        const Rect square{p.x - 1001, p.y - 1001, p.x + 1002, p.y + 1002};  // a cell more: the plain bands are 0 beyond
        const Rect shown = square.Intersect(kCoverageView);
        visible.push_back({bands[static_cast<size_t>(i)].data(), shown.top - kCoverageView.top,
                           shown.bottom - kCoverageView.top, shown.left - kCoverageView.left,
                           shown.right - kCoverageView.left});
    }
    MapDib layer(kViewWidth, kViewHeight);
    std::vector<uint8_t> buffer(static_cast<size_t>(kViewWidth) * kViewHeight);
    for (auto _ : state) {
        std::memset(buffer.data(), 0, buffer.size());
        for (const Visible& v : visible)
            for (int y = v.top; y < v.bottom; ++y) {
                const uint8_t* in = v.bands + static_cast<size_t>(y) * kViewWidth;
                uint8_t* out = buffer.data() + static_cast<size_t>(y) * kViewWidth;
                for (int x = v.left; x < v.right; ++x) out[x] = std::max(out[x], in[x]);
            }
        for (int y = 0; y < kViewHeight; ++y) {
            const uint8_t* in = buffer.data() + static_cast<size_t>(y) * kViewWidth;
            uint8_t* out = layer.Row(y);
            for (int x = 0; x < kViewWidth; ++x)
                if (in[x]) out[x] = static_cast<uint8_t>(gPaletteSignalBase - 1 + in[x]);
        }
        benchmark::DoNotOptimize(layer.Bits());
    }
    if (!LayerEquals(layer, PlainLayer(count))) state.SkipWithError("the floor differs from the plain formula");
}
BENCHMARK(BM_DrawManyCoverages_Floor)->Arg(17)->ArgName("coverages")->Unit(benchmark::kMillisecond);
}  // namespace
