// The link analyses on the coverage work unit (a synthetic area of 2200 x 2200 points of about
// 50 m): one interferer budget, the interference sum into a receiver, the computation of an outage
// command, the coexistence report and its pair screens, and the redraw of a profile window.
//
// The stations use the last of 100 antennas of their own antenna.sdb, the worst case of a look-up
// by name. A budget inside a loop must not open a database: the runs that measure loops fail when
// the count of opened databases moves (the command's look-up scope reads each model once).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/workunit.h"
#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "equipment/sdbfile.h"
#include "equipment/transceiver.h"
#include "links/ems.h"
#include "links/interference.h"
#include "links/outage.h"
#include "links/profile.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "propagation/path.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "services/run.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kCentre = workunit::kPoints / 2;
const char* const kAntennaModel = "ANT-099";

// An equipment directory of its own: 100 antennas with full patterns, the default radios.
class BenchEquipment : public workunit::TempDir {
public:
    BenchEquipment() : TempDir("zellinks") {
        const std::string keep = gEquipmentDir;
        gEquipmentDir = Path();
        CreateAntennaDatabase();
        CreateTrxDatabase();
        for (int i = 0; i < 100; ++i) {
            Antenna_Data a;
            a.name = StrPrintf("ANT-%03d", i);
            a.gain = 38.5f;
            a.horizontalCo.clear();
            a.verticalCo.clear();
            for (int angle = -180; angle <= 180; ++angle) {
                const float v =
                    static_cast<float>(std::max(0.001, std::cos(angle * kPi / 360) * std::cos(angle * kPi / 360)));
                a.horizontalCo.push_back({static_cast<int16_t>(angle), v});
                a.verticalCo.push_back({static_cast<int16_t>(angle), v});
            }
            a.horizontalCross = a.horizontalCo;
            a.verticalCross = a.verticalCo;
            AddAntenna(a);
        }
        gEquipmentDir = keep;
    }
};

const std::string& EquipmentDir() {
    static BenchEquipment equipment;
    return equipment.Path();
}

// The work unit's area with a relay network on a 7 GHz plan; the centre site is the receiver's.
class Scene {
public:
    Scene() {
        centre = workunit::OpenProject(kRelay);
        gEquipmentDir = EquipmentDir();
        NetworkData& d = gCurrentNetwork->GetData();
        d.lowerFreq = 7.1;
        d.upperFreq = 7.38;
        d.bandwidth = 0.028;
        d.duplex = 0.154;
        d.channelCount = 10;
        d.cni = 20;
    }
    ~Scene() { workunit::CloseProject(); }

    TSite* Site(int id, Point at) {
        SiteData s;
        s.id = id;
        s.name = StrPrintf("S%d", id);
        s.mapPosition = at;
        return gCurrentNetwork->AddSite(s);
    }
    TStation* Station(TSite* site, int id, int channel) {
        StationData st;
        st.id = id;
        st.name = StrPrintf("T%d", id);
        st.antenna.model = kAntennaModel;
        st.antenna.height = 40;
        st.transceiver.channel = channel;
        return site->AddStation(st);
    }
    // A site at a bearing and distance (map points) from the centre.
    Point Around(double bearing_deg, int radius) const {
        const double a = bearing_deg * kPi / 180;
        return {kCentre + static_cast<int>(radius * std::sin(a)), kCentre - static_cast<int>(radius * std::cos(a))};
    }

    ScriptedPrompts prompts;
    TSite* centre = nullptr;
};

// The receiver B1 in the middle, its partner A1 20 km north, 300 sites on a ring of about 30 km
// (600 samples), every third of them on the partner's channel: 100 interferers.
struct InterferenceScene : Scene {
    InterferenceScene() {
        b1 = Station(centre, 1, -1);
        a1 = Station(Site(2, Around(0, 400)), 2, 1);
        link = gCurrentNetwork->AddLine(a1->GetId(), b1->GetId(), LineData());
        for (int i = 0; i < 300; ++i) Station(Site(10 + i, Around(i * 1.2 + 0.5, 600)), 10 + i, i % 3 == 0 ? 1 : 2);
    }
    TPath LinkPath() const {
        return TPath(a1->GetData(), b1->GetData(), a1->GetSite()->GetData().mapPosition, centre->GetData().mapPosition,
                     0, 0);
    }
    TStation *a1, *b1;
    TLine* link;
};

void FailOnFileOpens(benchmark::State& state, int64_t before) {
    if (SdbOpenCount() != before) state.SkipWithError("a budget inside the loop opened an equipment database");
}

// ---- one interferer budget of 1000 samples (50 km)
void OneBudget(benchmark::State& state, bool scoped) {
    Scene scene;
    TStation* rx = scene.Station(scene.centre, 1, -1);
    TStation* tx = scene.Station(scene.Site(2, scene.Around(60, 1000)), 2, 1);
    std::unique_ptr<EquipmentLookupScope> command;
    if (scoped) command = std::make_unique<EquipmentLookupScope>();
    FindAntenna(kAntennaModel);
    const int64_t opens = SdbOpenCount();
    int32_t samples = 0;
    for (auto _ : state) {
        TPath path(tx->GetData(), rx->GetData(), tx->GetSite()->GetData().mapPosition,
                   rx->GetSite()->GetData().mapPosition, 0, 0);
        path.MakeProfile();
        benchmark::DoNotOptimize(path.CalcBudget());
        samples = path.pointCount;
    }
    if (scoped) FailOnFileOpens(state, opens);
    state.counters["samples"] = samples;
}
void BM_InterfererBudget(benchmark::State& state) { OneBudget(state, true); }
void BM_InterfererBudgetFromFiles(benchmark::State& state) { OneBudget(state, false); }
BENCHMARK(BM_InterfererBudget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfererBudgetFromFiles)->Unit(benchmark::kMicrosecond);

// ---- the interference sum into B1, inside the command's look-up scope
void BM_StationInterference(benchmark::State& state) {
    InterferenceScene scene;
    TPath path = scene.LinkPath();
    path.MakeProfile();
    EquipmentLookupScope command;
    QuietRun run;
    StationInterference(path, run);
    const int64_t opens = SdbOpenCount();
    for (auto _ : state) benchmark::DoNotOptimize(StationInterference(path, run));
    FailOnFileOpens(state, opens);
}
BENCHMARK(BM_StationInterference)->Unit(benchmark::kMillisecond);

// ---- an outage command's computation: two budgets, two sums, the model (its own look-ups)
void BM_OutageComputation(benchmark::State& state) {
    InterferenceScene scene;
    int64_t opens = 0;
    for (auto _ : state) {
        const int64_t before = SdbOpenCount();
        QuietRun run;
        const std::unique_ptr<TOutage> model =
            MakeOutageModel(OutageModelKind::CCIR, GatherOutageData(*scene.link, run), run);
        benchmark::DoNotOptimize(model->ab.outage_s);
        opens = SdbOpenCount() - before;
    }
    // One read of the antenna model and one of the transceiver model, whatever the number of paths.
    if (opens > 2) state.SkipWithError("an outage command read a database more than once per model");
    state.counters["file_reads"] = static_cast<double>(opens);
}
BENCHMARK(BM_OutageComputation)->Unit(benchmark::kMillisecond);

// ---- coexistence: 100 receivers x 100 transmitters about 50 km apart, all bands overlapping
struct EmsScene : Scene {
    EmsScene() {
        for (int i = 0; i < 100; ++i) {
            Station(Site(10 + i, {500 + (i % 10) * 4, 600 + (i / 10) * 40}), 10 + i, 1);
            Station(Site(200 + i, {1500 + (i % 10) * 4, 600 + (i / 10) * 40}), 200 + i, 1);
        }
        pool = BuildEmsPool();
        for (const TRx_info& info : pool) (info.sitePosition.x < 1000 ? receivers : transmitters).push_back(info.index);
    }
    std::vector<TRx_info> pool;
    std::vector<int> receivers, transmitters;
};

void BM_EmsReport(benchmark::State& state) {
    EmsScene scene;
    EquipmentLookupScope command;
    FindAntenna(kAntennaModel);
    QuietRun run;
    const int64_t opens = SdbOpenCount();
    for (auto _ : state) {
        const std::unique_ptr<ZelReport> report = BuildEmsReport(scene.pool, scene.receivers, scene.transmitters, run);
        benchmark::DoNotOptimize(report->Count());
    }
    FailOnFileOpens(state, opens);
    state.counters["pairs"] = static_cast<double>(scene.receivers.size() * scene.transmitters.size());
}
BENCHMARK(BM_EmsReport)->Unit(benchmark::kMillisecond)->Iterations(2);

// A pair rejected by the screens: the same station, one site position, bands apart (a third each).
void BM_EmsRejectedPair(benchmark::State& state) {
    std::vector<TRx_info> pool(3000);
    for (size_t i = 0; i < pool.size(); ++i) {
        pool[i].station = reinterpret_cast<const TStation*>(i / 3 + 1);
        pool[i].sitePosition = {static_cast<int>(i % 7), static_cast<int>(i / 7)};
        pool[i].lo = 7.1 + 0.028 * static_cast<double>(i % 3);
        pool[i].hi = pool[i].lo + 0.028;
    }
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t r = 0; r < pool.size() && pairs.size() < 10000; ++r)
        for (size_t t = 0; t < pool.size() && pairs.size() < 10000; t += 97)
            if (EmsPairSkipped(pool[r], pool[t])) pairs.emplace_back(r, t);
    for (auto _ : state) {
        int skipped = 0;
        for (const auto& [r, t] : pairs) skipped += EmsPairSkipped(pool[r], pool[t]);
        benchmark::DoNotOptimize(skipped);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs.size()));
}
BENCHMARK(BM_EmsRejectedPair)->Unit(benchmark::kMicrosecond);

// ---- the profile window's redraw at 1920 pixels: a canvas that rasterises into memory
class RasterCanvas : public Canvas {
public:
    explicit RasterCanvas(Size size) : size_(size), pixels_(static_cast<size_t>(size.width) * size.height) {}
    void SetPen(const Pen& pen) override { pen_ = pen.color; }
    void SetBrush(const Brush&) override {}
    void SetFont(const FontSpec&) override {}
    void SetTextColor(ColorRef) override {}
    void SetTextBackground(ColorRef, bool) override {}
    void Line(Point a, Point b) override {
        // Bresenham, end point left out.
        int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y), sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int err = dx + dy;
        while (a != b) {
            Put(a.x, a.y, pen_);
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, a.x += sx;
            if (e2 <= dx) err += dx, a.y += sy;
        }
    }
    void Polyline(const Point* p, size_t n) override {
        for (size_t i = 1; i < n; ++i) Line(p[i - 1], p[i]);
    }
    void Polygon(const Point* p, size_t n) override { Polyline(p, n); }
    void Rectangle(const Rect& r) override {
        const Point c[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
        Polyline(c, 5);
    }
    void Ellipse(const Rect&) override {}
    void FillRect(const Rect& r, ColorRef color) override {
        const Rect c = r.Intersect({0, 0, size_.width, size_.height});
        for (int y = c.top; y < c.bottom; ++y)
            std::fill_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * size_.width + c.left, c.Width(), color);
    }
    void Text(Point, std::string_view s) override { chars_ += s.size(); }
    Size TextExtent(std::string_view s) override { return {static_cast<int>(s.size()) * 7, 13}; }
    void IndexedImage(const Rect&, const uint8_t*, int, int, size_t, const ColorRef*) override {}
    void SetClip(const Rect&) override {}
    void ResetClip() override {}
    int DpiY() const override { return 96; }
    Size GetSize() const override { return size_; }

private:
    void Put(int x, int y, ColorRef c) {
        if (x >= 0 && y >= 0 && x < size_.width && y < size_.height)
            pixels_[static_cast<size_t>(y) * size_.width + x] = c;
    }
    Size size_;
    std::vector<ColorRef> pixels_;
    ColorRef pen_ = 0;
    size_t chars_ = 0;
};

void BM_ProfileRedraw1920(benchmark::State& state) {
    InterferenceScene scene;
    TStation* far = scene.Station(scene.Site(900, scene.Around(120, 1000)), 900, 1);
    TPath path(far->GetData(), scene.b1->GetData(), far->GetSite()->GetData().mapPosition,
               scene.centre->GetData().mapPosition, 0, 0);
    path.MakeProfile();
    ProfileView view;
    view.transmitter = view.fresnel = view.grid = view.reflection = true;
    view.signal_dBm = path.CalcBudget();
    view.distance_km = path.length / 1000;
    const Size client{1920, 420};
    const ProfileLayout layout = ComputeProfileLayout(client, {8, 16}, path.length, path.plotMaximum, path.pointCount);
    RasterCanvas canvas(client);
    for (auto _ : state) {
        canvas.FillRect({0, 0, client.width, client.height}, kProfileBackground);
        PaintProfile(canvas, path, layout, view, {8, 16});
    }
    state.counters["samples"] = path.pointCount;
}
BENCHMARK(BM_ProfileRedraw1920)->Unit(benchmark::kMillisecond);
}  // namespace
