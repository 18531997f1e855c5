// Station load: the two channel formulas against exact sums and published tables, the spread of
// the subscribers, both allocations on small regions, and the report.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "areas/regioncalc.h"
#include "areas/regions.h"
#include "areas/stationload.h"
#include "equipment/sdbfile.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "services/texts.h"
#include "tests/support/demotest.h"
#include "tests/support/proptest.h"
#include "tests/support/runtest.h"

namespace {
// Runs compute in a child process and gives back its numbers, or fails when it takes longer than
// the limit: a loop that never ends must not hang the suite.
std::vector<int> RunWithTimeLimit(const std::function<std::vector<int>()>& compute, int seconds) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::vector<int> values = compute();
        const size_t bytes = values.size() * sizeof(int);
        if (write(fds[1], values.data(), bytes) != static_cast<ssize_t>(bytes)) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::vector<int> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            kill(child, SIGKILL);
            ADD_FAILURE() << "the channel counts took longer than " << seconds << " s";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        int value[64];
        const ssize_t n = read(fds[0], value, sizeof value);
        if (n <= 0) break;
        out.insert(out.end(), value, value + n / static_cast<ssize_t>(sizeof(int)));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}

// The Engset call congestion from its definition: C(N-1, n) b^n over the sum for k <= n, in
// long double with the binomial terms built from logarithms.
long double ExactEngsetCongestion(int N, long double e, int n) {
    const long double b = e / (1 - e);
    auto term = [&](int k) {
        return std::exp(std::lgamma(static_cast<long double>(N)) - std::lgamma(static_cast<long double>(k + 1)) -
                        std::lgamma(static_cast<long double>(N - k)) + k * std::log(b));
    };
    long double sum = 0;
    for (int k = 0; k <= n; ++k) sum += term(k);
    return term(n) / sum;
}
}  // namespace

// N subscribers of e Erl each with the requested P (e and P given as the sheet's floats), including
// the loads at which a loop over powers and factorials would overflow, hang or stop early.
TEST(StationLoad, ChannelCounts) {
    const struct {
        int N;
        float e, P;
        int erlangB, engset;
    } cases[] = {
        {0, 0.05f, 0.98f, 1, 1},
        {1, 0.05f, 0.98f, 2, 1},
        {4, 0.25f, 0.85f, 3, 2},  // E(2) = 1/7
        {4, 0.25f, 0.86f, 3, 3},  // E(3) = 1/64
        {20, 0.05f, 0.98f, 4, 4},
        {200, 0.05f, 0.98f, 17, 17},
        {200, 0.05f, 0.5f, 6, 10},  // Engset never below trunc(A)
        {446, 0.01f, 0.99f, 10, 10},
        {447, 0.01f, 0.99f, 11, 10},
        {2000, 0.5f, 0.98f, 1009, 1014},
        {14000, 0.05f, 0.98f, 712, 712},
        {20000, 0.05f, 0.98f, 1009, 1009},
        {20000, 0.05f, 0.999f, 1072, 1071},
        {100000, 0.05f, 0.98f, 4939, 5000},
        {230000, 0.05f, 0.98f, 11313, 11500},
        {400000, 0.05f, 0.98f, 19645, 20000},
        {2000000, 0.01f, 0.98f, 19645, 19999},
    };
    const std::vector<int> got = RunWithTimeLimit(
        [&] {
            std::vector<int> v;
            for (const auto& c : cases) {
                v.push_back(ErlangBChannels(c.N, c.e, c.P));
                v.push_back(EngsetChannels(c.N, c.e, c.P));
            }
            return v;
        },
        30);
    ASSERT_EQ(got.size(), 2 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got[2 * i], cases[i].erlangB) << "Erlang B, N " << cases[i].N << " e " << cases[i].e;
        EXPECT_EQ(got[2 * i + 1], cases[i].engset) << "Engset, N " << cases[i].N << " e " << cases[i].e;
    }
}

// The published Erlang B table: the traffic A* at which n channels block with p. Table values
// are rounded (B(30, 21.932) is already above 2 %), so the counts are pinned on both sides.
TEST(StationLoad, ErlangBTable) {
    const struct {
        int n;
        double p, exactA, below, above;
    } table[] = {
        {10, 0.01, 4.461177, 4.46, 4.47},
        {10, 0.02, 5.084005, 5.08, 5.09},
        {30, 0.02, 21.931565, 21.93, 21.94},
        {100, 0.01, 84.064159, 84.06, 84.07},
    };
    for (const auto& t : table) {
        // B(n, A*) lies within 1e-8 of p: n channels suffice for a blocking of p + 1e-8, not of p - 1e-8.
        EXPECT_EQ(ErlangBChannels(1, t.exactA, 1 - (t.p + 1e-8)), t.n) << t.n;
        EXPECT_EQ(ErlangBChannels(1, t.exactA, 1 - (t.p - 1e-8)), t.n + 1) << t.n;
        EXPECT_EQ(ErlangBChannels(1, t.below, 1 - t.p), t.n) << t.below;
        EXPECT_EQ(ErlangBChannels(1, t.above, 1 - t.p), t.n + 1) << t.above;
    }
}

// The Engset recursion gives the counts of the exact binomial sums.
TEST(StationLoad, EngsetAgainstExactSums) {
    for (int N : {1, 2, 5, 17, 40, 120})
        for (float e : {0.01f, 0.05f, 0.2f, 0.5f, 0.8f})
            for (float P : {0.5f, 0.9f, 0.98f, 0.999f}) {
                const int m = std::max(1, static_cast<int>(std::trunc(N * static_cast<double>(e))));
                int expected = N;
                for (int n = m; n < N; ++n)
                    if (1 - ExactEngsetCongestion(N, e, n) >= P) {
                        expected = n;
                        break;
                    }
                EXPECT_EQ(EngsetChannels(N, e, P), expected) << N << " " << e << " " << P;
            }
}

TEST(StationLoad, FrequencyChannelsAndSubscribers) {
    const std::pair<int, int> perEight[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {17, 3}};
    for (auto [traffic, frequency] : perEight) EXPECT_EQ(FrequencyChannels(traffic, 8), frequency) << traffic;
    // 1000 subscribers' load summed cell by cell lands just below 50 Erl.
    double load = 0;
    for (int i = 0; i < 6; ++i) load += 1000 * static_cast<double>(0.05f) / 6;
    EXPECT_LT(load / static_cast<double>(0.05f), 1000.0);
    EXPECT_EQ(SubscribersOfLoad(load, 0.05f), 1000);
    EXPECT_EQ(SubscribersOfLoad(12.5, 0.25), 50);
    EXPECT_EQ(SubscribersOfLoad(12.49, 0.25), 49);
}

TEST(StationLoad, LawWeights) {
    EXPECT_DOUBLE_EQ(NormalDensity(0, 1.0), 0.3989422804014327);
    EXPECT_DOUBLE_EQ(NormalDensity(2, 2.0), std::exp(-0.5) * 0.3989422804014327 / 2);
    EXPECT_DOUBLE_EQ(RayleighDensity(0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(RayleighDensity(2, 1.0), std::exp(-2.0) * 2);
    // a^2 is formed in double: a cell 50000 away from the origin is not an overflowed int.
    EXPECT_EQ(NormalDensity(50000, 10.0), 0.0);
}

namespace {
// Map-point sizes of a test, put back when it ends.
class CellSize {
public:
    explicit CellSize(double m) : x_(gMapPointX), y_(gMapPointY) { gMapPointX = gMapPointY = m; }
    ~CellSize() {
        gMapPointX = x_;
        gMapPointY = y_;
    }

private:
    double x_, y_;
};

RegionData Region(const char* name, Rect rect, std::vector<int32_t> sites) {
    RegionData r(rect, kAnalysisMaxSignal);
    r.name = name;
    r.siteIds = std::move(sites);
    return r;
}

std::vector<double> Spread(const RegionData& region, const ChannelCalcParams& p, bool laws = true) {
    TestProject project(kCellular);
    QuietRun progress;
    TSectorLoad load(region, p, project.Network(), progress);
    Grid<double> cells;
    if (!load.DistributeSubscribers(cells, laws)) return {};
    return cells.Values();
}
}  // namespace

// Cells of 100 m (1 km = 10 cells), sigma 0.1 km, a row of five cells with the origin in the
// middle; the shares of 1000 subscribers of 0.05 Erl.
TEST(StationLoad, DistributionLaws) {
    TestArea area({}, [](int, int) { return TestCell(100); });
    CellSize size(100);
    ChannelCalcParams base = FirstRunChannelParams();
    base.sigmaX_km = base.sigmaY_km = 0.1f;
    base.origin = {12, 20};
    const RegionData row = Region("r", {10, 20, 15, 21}, {});
    const struct {
        const char* what;
        std::function<void(ChannelCalcParams&)> change;
        RegionData region;
        std::vector<double> cells;
    } cases[] = {
        {"uniform", [](ChannelCalcParams&) {}, row, {10, 10, 10, 10, 10}},
        {"uniform, truncated",
         [](ChannelCalcParams& p) {
             p.xPlus_km = 0.15f;
             p.xMinus_km = 0.05f;
         },
         row,
         {0, 0, 25, 25, 0}},
        {"normal",
         [](ChannelCalcParams& p) { p.lawX = kLawNormal; },
         row,
         {2.72443, 12.21007, 20.13100, 12.21007, 2.72443}},
        {"Rayleigh", [](ChannelCalcParams& p) { p.lawX = kLawRayleigh; }, row, {0, 0, 0, 34.57192, 15.42808}},
        {"Rayleigh turned",
         [](ChannelCalcParams& p) {
             p.lawX = kLawRayleigh;
             p.rotation_deg = 180;
         },
         row,
         {15.42808, 34.57192, 0, 0, 0}},
        {"Rayleigh on y, north positive",
         [](ChannelCalcParams& p) {
             p.lawY = kLawRayleigh;
             p.origin = {10, 22};
         },
         Region("c", {10, 20, 11, 25}, {}),
         {15.42808, 34.57192, 0, 0, 0}},
        {"unknown law", [](ChannelCalcParams& p) { p.lawX = 3; }, row, {}},
        {"every weight 0",
         [](ChannelCalcParams& p) {
             p.xPlus_km = 0;
             p.xMinus_km = 0;
         },
         row,
         {}},
    };
    for (const auto& c : cases) {
        ChannelCalcParams p = base;
        c.change(p);
        const std::vector<double> cells = Spread(c.region, p);
        ASSERT_EQ(cells.size(), c.cells.size()) << c.what;
        for (size_t i = 0; i < cells.size(); ++i) EXPECT_NEAR(cells[i], c.cells[i], 5e-5) << c.what << " " << i;
    }
}

// Land types of 2 and 0 Erl/km2 on 50 m cells: 0.005 Erl on each cell of the first, whatever the
// subscribers.
TEST(StationLoad, TerrainTypes) {
    TestArea area({}, [](int x, int) { return TestCell(100, x < 2 ? 1 : 0); });
    CellSize size(50);
    gLandTypes[1].traffic = 2;
    gLandTypes[0].traffic = 0;
    const std::vector<double> cells = Spread(Region("t", {0, 0, 4, 2}, {}), FirstRunChannelParams(), false);
    const std::vector<double> expected = {0.005, 0.005, 0, 0, 0.005, 0.005, 0, 0};
    ASSERT_EQ(cells.size(), expected.size());
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_NEAR(cells[i], expected[i], 1e-12) << i;
}

namespace {
std::string Int16Bytes(const std::vector<int>& values) {
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Records what the run shows in its progress window; Cancel is pressed from the given step on.
class RecordedProgress : public PromptedRun {
public:
    RecordedProgress() {
        pressed = [this](int32_t) { return cancelAt >= 0 && static_cast<int>(positions.size()) > cancelAt; };
    }
    int cancelAt = -1;
};

// A 4 x 3 region at (100, 200) on 500 m cells with its grids, two single-station sites 7 "Alpha"
// and 9 "Beta", threshold -90, 1200 uniform subscribers of 0.05 Erl (5 Erl a cell), C = 8.
struct MaxSignalFixture {
    // One thread: the steps of the rows come in order.
    ScopedThreads threads{1};
    MaxSignalFixture() {
        project.Network().GetData().channelsPerBandwidth = 8;
        gSubscriber.transceiver.threshold = -90;
        for (auto [id, name] : {std::pair{7, "Alpha"}, std::pair{9, "Beta"}}) {
            TSite* s = project.AddSite(id, {90 + id, 190});
            s->GetData().name = name;
        }
        params.subscribers = 1200;
        params.origin = {101, 201};
        params.bsNumber = 2;
        WriteFile(project.File("tmprgn.rg3"), Int16Bytes({7, 7, 9, 9, 7, 7, 9, 9, 0, 7, 9, 9}));
        WriteFile(project.File("tmprgn.rg1"),
                  Int16Bytes({-60, -60, -60, -60, -60, -95, -60, -60, -60, -60, -60, -120}));
    }
    TSectorLoad Load() { return TSectorLoad(region, params, project.Network(), progress); }
    // Computes as the program's window does: the warnings the run kept shown afterwards.
    bool Compute(TSectorLoad& load) {
        return RunShowing(progress, [&](::Run&) { return load.Compute(); });
    }

    TestArea area{TestAreaShape{300, 300}, [](int, int) { return TestCell(100); }};
    CellSize size{500};
    TestProject project{kCellular};
    ScriptedPrompts prompts;
    RegionData region = Region("tmprgn", {100, 200, 104, 203}, {7, 9});
    ChannelCalcParams params = FirstRunChannelParams();
    RecordedProgress progress;
};
}  // namespace

TEST(StationLoad, MaxSignal) {
    for (int model : {kModelEngset, kModelErlangB}) {
        MaxSignalFixture f;
        f.params.trafficModel = model;
        TSectorLoad load = f.Load();
        ASSERT_TRUE(f.Compute(load));
        EXPECT_TRUE(f.prompts.shown.empty());
        EXPECT_NEAR(load.SectorLoad(0, 0), 20.0000003, 1e-6);
        EXPECT_NEAR(load.SectorLoad(1, 0), 25.0000004, 1e-6);
        EXPECT_NEAR(load.UnservedLoad(), 10.0000001, 1e-6);
        EXPECT_EQ(SubscribersOfLoad(load.SectorLoad(0, 0), 0.05f), 400);
        EXPECT_EQ(SubscribersOfLoad(load.SectorLoad(1, 0), 0.05f), 500);
        EXPECT_EQ(load.Channels(0, 0), 4);  // 28 traffic channels
        EXPECT_EQ(load.Channels(1, 0), 5);  // 34
        EXPECT_NEAR(load.Availability(), 45.0 / 55.0, 1e-7);
        EXPECT_EQ(f.progress.titles, std::vector<std::string>{"Sector Load [Erl]"});
        EXPECT_EQ(f.progress.positions, (std::vector<int32_t>{1, 2, 3}));  // the rows done
        EXPECT_EQ(f.progress.high, 3);
    }
}

// The cases in which the allocation cannot run, each with its warning, and no report.
TEST(StationLoad, MaxSignalRefusals) {
    const std::string rg = "File was not found...";
    const struct {
        const char* what;
        std::function<void(MaxSignalFixture&)> change;
        std::vector<std::string> warnings;
    } cases[] = {
        {".rg1 missing",
         [](MaxSignalFixture& f) { std::filesystem::remove(f.project.File("tmprgn.rg1")); },
         {"rg", "Error: frequency channels calculation "}},
        {".rg1 of 10 bytes",
         [](MaxSignalFixture& f) { WriteFile(f.project.File("tmprgn.rg1"), std::string(10, 0)); },
         {"rg", "Error: frequency channels calculation "}},
        {"an unknown site in .rg3",
         [](MaxSignalFixture& f) {
             WriteFile(f.project.File("tmprgn.rg3"), Int16Bytes({7, 7, 9, 9, 7, 8, 9, 9, 0, 7, 9, 9}));
         },
         {"Invalid site ID #8", "Error: frequency channels calculation "}},
        {"a site without stations",
         [](MaxSignalFixture& f) {
             TSite* s = f.project.Network().FindSite(9);
             s->RemoveStation(s->GetStation(0));
         },
         {"Invalid sector number", "Error: frequency channels calculation "}},
        {"a site beyond the BS number",
         [](MaxSignalFixture& f) { f.params.bsNumber = 1; },
         {"Invalid site ID #9", "Error: frequency channels calculation "}},
        {"C = 0",
         [](MaxSignalFixture& f) { f.project.Network().GetData().channelsPerBandwidth = 0; },
         {"Error: frequency channels calculation "}},
        {"load 0",
         [](MaxSignalFixture& f) { f.params.loadPerSubscriber_Erl = 0; },
         {"Error: frequency channels calculation "}},
        {"load NaN",
         [](MaxSignalFixture& f) { f.params.loadPerSubscriber_Erl = std::nanf(""); },
         {"Error: frequency channels calculation "}},
        {"Engset at 1 Erl",
         [](MaxSignalFixture& f) { f.params.loadPerSubscriber_Erl = 1; },
         {"Error: frequency channels calculation "}},
        {"P of 1", [](MaxSignalFixture& f) { f.params.probability = 1; }, {"Error: frequency channels calculation "}},
        {"normal law of no spread",
         [](MaxSignalFixture& f) {
             f.params.lawY = kLawNormal;
             f.params.sigmaY_km = 0;
         },
         {"Error: frequency channels calculation "}},
        {"more subscribers in a sector than an int holds",
         [](MaxSignalFixture& f) {
             f.params.densitySource = kDensityTerrain;
             gLandTypes[0].traffic = 1000;  // 250 Erl a cell
             f.params.loadPerSubscriber_Erl = 1e-7f;
         },
         {"Error: frequency channels calculation "}},
    };
    for (const auto& c : cases) {
        MaxSignalFixture f;
        c.change(f);
        TSectorLoad load = f.Load();
        EXPECT_FALSE(f.Compute(load)) << c.what;
        std::vector<std::string> expected = c.warnings;
        if (expected[0] == "rg")
            expected[0] = rg + f.project.File("tmprgn.rg3") + " or " + f.project.File("tmprgn.rg1");
        EXPECT_EQ(f.prompts.Texts(), expected) << c.what;
        EXPECT_EQ(load.MakeReport(), nullptr) << c.what;
    }
}

TEST(StationLoad, MaxSignalEdges) {
    {  // nobody is served: availability 1
        MaxSignalFixture f;
        WriteFile(f.project.File("tmprgn.rg3"), Int16Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        TSectorLoad load = f.Load();
        ASSERT_TRUE(f.Compute(load));
        EXPECT_EQ(load.SectorLoad(0, 0), 0.0);
        EXPECT_EQ(load.Channels(0, 0), 0);
        EXPECT_EQ(load.Availability(), 1.0);
    }
    {  // every level below the threshold: availability 0
        MaxSignalFixture f;
        WriteFile(f.project.File("tmprgn.rg1"),
                  Int16Bytes({-120, -120, -120, -120, -120, -120, -120, -120, -120, -120, -120, -120}));
        TSectorLoad load = f.Load();
        ASSERT_TRUE(f.Compute(load));
        EXPECT_EQ(load.Availability(), 0.0);
    }
    {  // a region reaching past the map area: its grids hold the whole rectangle (7 x 3 cells, no
       // value off the area); the run takes the 2 x 3 cells on the area
        MaxSignalFixture f;
        f.region = Region("edge", {298, 200, 305, 203}, {7});
        f.params.bsNumber = 1;
        std::vector<int> best, level;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 7; ++c) {
                best.push_back(c < 2 ? 7 : 0);
                level.push_back(c < 2 ? -60 : -32768);
            }
        WriteFile(f.project.File("edge.rg3"), Int16Bytes(best));
        WriteFile(f.project.File("edge.rg1"), Int16Bytes(level));
        TSectorLoad load = f.Load();
        EXPECT_EQ(load.Width(), 2);
        ASSERT_TRUE(f.Compute(load));
        EXPECT_NEAR(load.SectorLoad(0, 0), 1200 * static_cast<double>(0.05f), 1e-9);
        // Grids of the part on the area alone are not the region's.
        WriteFile(f.project.File("edge.rg3"), Int16Bytes({7, 7, 7, 7, 7, 7}));
        WriteFile(f.project.File("edge.rg1"), Int16Bytes({-60, -60, -60, -60, -60, -60}));
        TSectorLoad clipped = f.Load();
        EXPECT_FALSE(f.Compute(clipped));
        f.prompts.shown.clear();
        // One wholly off the area has no cell: refused.
        f.region = Region("off", {400, 400, 410, 410}, {7});
        TSectorLoad none = f.Load();
        EXPECT_FALSE(f.Compute(none));
    }
    {  // a 2 x 3 region of 1000 subscribers all on one site: 1000 subscribers, not 999
        MaxSignalFixture f;
        f.region = Region("small", {100, 200, 102, 203}, {7});
        f.params.subscribers = 1000;
        f.params.bsNumber = 1;
        WriteFile(f.project.File("small.rg3"), Int16Bytes({7, 7, 7, 7, 7, 7}));
        WriteFile(f.project.File("small.rg1"), Int16Bytes({-60, -60, -60, -60, -60, -60}));
        TSectorLoad load = f.Load();
        ASSERT_TRUE(f.Compute(load));
        EXPECT_EQ(SubscribersOfLoad(load.SectorLoad(0, 0), 0.05f), 1000);
        auto report = load.MakeReport();
        ASSERT_TRUE(report);
        bool found = false;
        for (const Report_Item& item : report->Lines())
            if (item.text.rfind(" 01:", 0) == 0) {
                found = true;
                EXPECT_EQ(item.text, " 01:           50.000              1000               8");
            }
        EXPECT_TRUE(found);
    }
    {  // Cancel: No goes on (and asks again at the next row), Yes ends with no report
        MaxSignalFixture f;
        f.progress.cancelAt = 1;
        f.prompts.Answer(kIdNo);
        f.prompts.Answer(kIdYes);
        TSectorLoad load = f.Load();
        EXPECT_FALSE(f.Compute(load));
        EXPECT_EQ(f.prompts.Texts(),
                  (std::vector<std::string>{"Are you sure to cancel action?", "Are you sure to cancel action?",
                                            "Error: frequency channels calculation "}));
        EXPECT_EQ(f.progress.positions, (std::vector<int32_t>{1, 2, 3}));  // the rows done
    }
}

TEST(StationLoad, Report) {
    MaxSignalFixture f;
    TSectorLoad load = f.Load();
    ASSERT_TRUE(f.Compute(load));
    auto report = load.MakeReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Title(), "Results of calculation of number of BS frequency channels");
    EXPECT_EQ(report->LineWidth(), 65);
    const GeoPoint origin = MapPointToGeo({101, 201});
    const std::vector<Report_Item> expected = {
        {""},
        {"Region \"tmprgn\"", 700},
        {""},
        {"Subscribers                                       : 1200"},
        {" Subscriber load                                  : 0.050"},
        {"BS number                                         : 2"},
        {"Probability of an establishment of connection     : 0.980"},
        {"Channels per bandwidth                            : 8"},
        {""},
        {"Формула для расчета числа каналов                 : Энгсетта"},
        {""},
        {"Maximal signal allocation strategy"},
        {""},
        {"Subscribers distribution law:", 400, true},
        {"    X: Uniform"},
        {"    Y: Uniform"},
        {""},
        {"Origin coordinates:", 400, true},
        {"    Latitude: " + FormatLatitude(origin)},
        {"    Longitude: " + FormatLongitude(origin)},
        {""},
        {"StdDev [km]:", 400, true},
        {"    for f(x): 10.0       for f(y): 10.0"},
        {""},
        {"Truncation parameters of laws f(x) и f(y) [km]:", 400, true},
        {"x+:  1.5  x-:  0.5  y+:  1.0  y-:  0.5,"},
        {""},
        {"axis X orientation angle [degr.]:   0 "},
        {""},
        {"BS ID  Sector Load [Erl]  Subscribers  Frequency channel number", 400, false, true},
        {""},
        {" : Alpha", 700},
        {" 01:           20.000               400               4"},
        {""},
        {" : Beta", 700},
        {" 01:           25.000               500               5"},
        {std::string(63, ' '), 400, false, true},
        {" Total:        45.000               900               9"},
        {""},
        {" Probability of territorial availability          : 0.818"},
        {"System efficiency                                 : 0.802"},
    };
    ASSERT_EQ(report->Lines().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(report->Lines()[i], expected[i]) << i;

    // Land types replace the block of the laws; a missing site leaves only its empty line.
    MaxSignalFixture g;
    g.params.densitySource = kDensityTerrain;
    gLandTypes[0].traffic = 1000;
    TSectorLoad terrain = g.Load();
    ASSERT_TRUE(g.Compute(terrain));
    g.project.Network().RemoveSite(g.project.Network().FindSite(9));
    auto other = terrain.MakeReport();
    ASSERT_TRUE(other);
    const std::vector<std::string> texts = ReportTexts(*other);
    const std::vector<std::string> middle = {"Subscribers distribution law:", "By terrain types", "",
                                             "BS ID  Sector Load [Erl]  Subscribers  Frequency channel number"};
    EXPECT_NE(std::search(texts.begin(), texts.end(), middle.begin(), middle.end()), texts.end());
    const std::vector<std::string> sites = {"", " : Alpha", " 01:         1000.000             20000             127",
                                            "", std::string(63, ' ')};
    EXPECT_NE(std::search(texts.begin(), texts.end(), sites.begin(), sites.end()), texts.end());
}

// Two single-station sites whose level squares overlap on the region: a cell both reach is shared
// half and half, one that one reaches goes whole to it, and one below the threshold to nobody.
TEST(StationLoad, Random) {
    TestArea area({}, [](int, int) { return TestCell(100); });
    TestProject project(kCellular);
    project.Network().GetData().channelsPerBandwidth = 1;
    gSubscriber.transceiver.threshold = -90;
    project.AddSite(4, {50, 50});
    project.AddSite(6, {54, 50});
    // Squares of side 5 around each site; the region is the row y = 50, x = 48 .. 57.
    auto writeLevels = [&](int id, Point centre, const std::function<uint8_t(int, int)>& loss) {
        CoverageHeader h;
        h.side = 5;
        h.id = id;
        h.centre = MapPointToGeo(centre);
        h.maxDistance = 1;
        std::vector<uint8_t> grid(25);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) grid[static_cast<size_t>(r * 5 + c)] = loss(c, r);
        WriteFile(project.File(project.Network().CoverageFileName(id, "lev")), EncodeLevelFile(h, grid.data()));
    };
    writeLevels(4, {50, 50}, [](int c, int) { return static_cast<uint8_t>(c == 0 ? 0 : 60); });    // x 49 .. 52
    writeLevels(6, {54, 50}, [](int c, int) { return static_cast<uint8_t>(c == 4 ? 250 : 60); });  // x 52 .. 55
    RegionData region = Region("row", {48, 50, 58, 51}, {4, 6});
    ChannelCalcParams p = FirstRunChannelParams();
    p.allocation = kAllocateRandom;
    p.bsNumber = 2;
    p.subscribers = 1000;  // 5 Erl a cell
    ScriptedPrompts prompts;
    RecordedProgress progress;
    TSectorLoad load(region, p, project.Network(), progress);
    const int64_t reads = SdbReadCount();
    ASSERT_TRUE(RunShowing(progress, [&](::Run&) { return load.Compute(); }));
    EXPECT_TRUE(prompts.shown.empty());
    // Both passes look up both sites' antennas and the subscriber's: the database is read once.
    EXPECT_EQ(SdbReadCount() - reads, 1);
    // Site 4 reaches 49, 50, 51, 52; site 6 reaches 52, 53, 54, 55 (56 lies below the threshold).
    EXPECT_NEAR(load.SectorLoad(0, 0), 3 * 5 + 2.5, 1e-6);
    EXPECT_NEAR(load.SectorLoad(1, 0), 3 * 5 + 2.5, 1e-6);
    EXPECT_NEAR(load.Availability(), 35.0 / 50, 1e-9);
    EXPECT_EQ(progress.titles, std::vector<std::string>{"Calculation"});
    EXPECT_EQ(progress.high, 4);
    EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(progress.captions,
              (std::vector<std::string>{"Step 1   #4", "Step 1   #6", "Step 2   #4", "Step 2   #6"}));

    // Cancel answered Yes at the second site: a failure without report.
    RecordedProgress cancelling;
    cancelling.cancelAt = 1;
    prompts.Answer(kIdYes);
    TSectorLoad cancelled(region, p, project.Network(), cancelling);
    EXPECT_FALSE(RunShowing(cancelling, [&](::Run&) { return cancelled.Compute(); }));
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"Are you sure to cancel action?", "Error: frequency channels calculation "}));
    EXPECT_EQ(cancelled.MakeReport(), nullptr);

    // A site without its level file, and a region naming a site the network lacks.
    prompts.shown.clear();
    std::filesystem::remove(project.File(project.Network().CoverageFileName(6, "lev")));
    TSectorLoad missing(region, p, project.Network(), progress);
    EXPECT_FALSE(RunShowing(progress, [&](::Run&) { return missing.Compute(); }));
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"File was not found... " + project.File("n2s6.lev"),
                                                         "Error: frequency channels calculation "}));
    prompts.shown.clear();
    region.siteIds = {4, 5};
    TSectorLoad unknown(region, p, project.Network(), progress);
    EXPECT_FALSE(RunShowing(progress, [&](::Run&) { return unknown.Compute(); }));
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"Invalid site ID #5", "Error: frequency channels calculation "}));
}

// The station load of the demo's region "Downtown" on its own grids, both allocations, with the
// laws (weights counted, weights summed, turned, truncated), the land types and a run that stops
// at a site left out: the same loads, channels, unserved traffic, availability and warnings, to
// the last bit, on 1, 2 and 8 threads; Cancel on 8 threads answered Yes ends the run without a
// report.
TEST(StationLoad, DemoOnAnyNumberOfThreads) {
    DemoProjectCopy demo;
    ASSERT_TRUE(demo.loaded);
    TRectRegion* downtown = nullptr;
    for (const auto& n : gNetworks)
        if (TStuff* r = n->FindRegion("Downtown")) {
            gCurrentNetwork = n.get();
            downtown = AsRegion(r);
        }
    ASSERT_NE(downtown, nullptr);
    RegionData data = downtown->GetData();
    data.type = kAnalysisMaxSignal;
    {
        QuietRun run;
        ASSERT_TRUE(RunRegionAnalysis(run, data, false));
    }
    const auto savedLandTypes = gLandTypes;
    for (size_t i = 0; i < gLandTypes.size(); ++i) gLandTypes[i].traffic = 0.37f * static_cast<float>(i % 5) + 0.11f;
    ChannelCalcParams base = FirstRunChannelParams();
    base.bsNumber = static_cast<int32_t>(data.siteIds.size());
    base.origin = {700, 560};
    const struct {
        const char* what;
        std::function<void(ChannelCalcParams&)> change;
    } spreads[] = {
        {"uniform", [](ChannelCalcParams&) {}},
        {"normal, turned",
         [](ChannelCalcParams& p) {
             p.lawX = p.lawY = kLawNormal;
             p.sigmaX_km = 3;
             p.sigmaY_km = 5;
             p.rotation_deg = 33;
         }},
        {"Rayleigh and truncated normal",
         [](ChannelCalcParams& p) {
             p.lawX = kLawRayleigh;
             p.lawY = kLawNormal;
             p.sigmaX_km = 4;
             p.sigmaY_km = 2;
             p.yPlus_km = 2;
             p.yMinus_km = 4;
             p.rotation_deg = 200;
             p.trafficModel = kModelErlangB;
         }},
        {"land types", [](ChannelCalcParams& p) { p.densitySource = kDensityTerrain; }},
        {"a serving site left out", [](ChannelCalcParams& p) { p.bsNumber -= 1; }},
    };
    for (const auto& spread : spreads)
        for (int allocation : {kAllocateMaxSignal, kAllocateRandom}) {
            ChannelCalcParams p = base;
            spread.change(p);
            p.allocation = allocation;
            std::vector<double> first;
            std::vector<std::string> firstWarnings;
            for (int threads : {1, 2, 8}) {
                ScopedThreads scoped(threads);
                QuietRun run;
                TSectorLoad load(data, p, *gCurrentNetwork, run);
                std::vector<double> values{load.Compute() ? 1.0 : 0.0, load.UnservedLoad(), load.Availability()};
                for (int site = 0; site < load.StationCount(); ++site)
                    for (int sector = 0; sector < kMaxLoadSectors; ++sector) {
                        values.push_back(load.SectorLoad(site, sector));
                        values.push_back(load.Channels(site, sector));
                    }
                if (threads == 1) {
                    first = values;
                    firstWarnings = run.Warnings();
                    EXPECT_GT(*std::max_element(first.begin() + 3, first.end()), 0) << spread.what << " " << allocation;
                } else {
                    // Compared as bits: a load that differs in its last place must fail.
                    ASSERT_EQ(values.size(), first.size());
                    EXPECT_EQ(std::memcmp(values.data(), first.data(), first.size() * sizeof(double)), 0)
                        << spread.what << " " << allocation << " " << threads;
                    EXPECT_EQ(run.Warnings(), firstWarnings) << spread.what << " " << allocation << " " << threads;
                }
            }
            if (spread.what == std::string("a serving site left out") && allocation == kAllocateMaxSignal)
                EXPECT_EQ(first[0], 0.0) << "the maximal signal meets a cell of the site left out";
            else
                EXPECT_EQ(first[0], 1.0) << spread.what << " " << allocation;
        }
    gLandTypes = savedLandTypes;
    ChannelCalcParams p = base;
    ScopedThreads scoped(8);
    p.allocation = kAllocateMaxSignal;
    demo.prompts.shown.clear();
    demo.prompts.Answer(kIdYes);
    PromptedRun run;
    run.pressed = [&](int32_t position) { return position > 50; };
    TSectorLoad load(data, p, *gCurrentNetwork, run);
    EXPECT_FALSE(RunShowing(run, [&](::Run&) { return load.Compute(); }));
    EXPECT_EQ(demo.prompts.Texts(),
              (std::vector<std::string>{"Are you sure to cancel action?", "Error: frequency channels calculation "}));
    EXPECT_EQ(load.MakeReport(), nullptr);
}
