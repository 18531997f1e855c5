// The forward-link region analyses: levels and best sites, C/(N+I) and handoff codes worked by
// hand on a few cells, the mended rules (interference summed as powers, bearings from the site,
// the same site told by its whole id, losses 0 and 254 without a value), the failures that write
// nothing, and the fast computation against a plain evaluation of the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "areas/regioncalc.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "bench/regionunit.h"
#include "map/coords.h"
#include "propagation/covheader.h"
#include "tests/support/areatest.h"
#include "tests/support/demotest.h"
#include "tests/support/regionref.h"
#include "tests/support/runtest.h"

namespace {
// A grid's cells, to compare with the values worked by hand.
std::vector<int16_t> Cells(const RegionGrid& grid) { return {grid.Values().begin(), grid.Values().end()}; }

// Omni 15 dBi and a sector antenna of 15 dBi (1 within 30 degrees, 0.3 to 90, 0.05 beyond).
class RegionCalc : public ::testing::Test {
protected:
    explicit RegionCalc(int kind = kCellular) : p(kind) {
        AddAntenna(TestAntenna("OMNI", 15, false));
        AddAntenna(TestAntenna("SECT", 15, true));
        NetworkData& n = p.Network().GetData();
        n.cni = 7;
        n.externalInterference = -999;
        n.frequencyGroups = 1;
        gSubscriber.transceiver.threshold = -100.3;
    }

    // A site of one omni station of 43 dBm in group 1 at a map point.
    TSite* OmniSite(int32_t id, Point at, int channels = 1) {
        TSite* s = p.project.AddSite(id, at, {0}, 30, "OMNI");
        StationData& st = s->GetStation(0)->GetData();
        st.transceiver.power = 43;
        st.transceiver.channel = 1;
        st.transceiver.channelsPerBandwidth = channels;
        return s;
    }

    // The level file of a site whose loss depends only on the map column.
    void LevelByColumn(int32_t id, Point at, const std::function<uint8_t(int x)>& loss) {
        p.WriteLevel(id, at, 60, [=](int c, int) { return loss(at.x - 60 + c); });
    }

    std::vector<int16_t> Grid(const RegionData& d, const char* extension) {
        const Rect g = RegionGridRect(d);
        RegionGrid out;
        EXPECT_NO_THROW(ReadRegionGrid(g.Width(), g.Height(), d.name + extension, out)) << extension;
        return out.Values();
    }

    RegionData Region(const Rect& rect, std::vector<int32_t> ids, int32_t type = kAnalysisMaxSignal) {
        RegionData d(rect, type);
        d.name = "R";
        d.siteIds = std::move(ids);
        return d;
    }

    RegionProject p;
    QuietRun none;
};

class CdmaRegionCalc : public RegionCalc {
protected:
    CdmaRegionCalc() : RegionCalc(kCDMA) {
        NetworkData& n = p.Network().GetData();
        n.bandwidth = 0.00125;
        n.bitRate = 9.6;
        gSubscriber.voiceActivity = 0.4;
    }
};
}  // namespace

// Two omni sites, three cells in a row with losses 100, 110, 120 from site 1 and 120, 110, 100
// from site 2.
TEST_F(RegionCalc, ThreeCellsInARow) {
    OmniSite(1, {100, 100});
    OmniSite(2, {110, 100});
    LevelByColumn(1, {100, 100},
                  [](int x) { return static_cast<uint8_t>(x >= 150 && x <= 152 ? 100 + 10 * (x - 150) : 200); });
    LevelByColumn(2, {110, 100},
                  [](int x) { return static_cast<uint8_t>(x >= 150 && x <= 152 ? 120 - 10 * (x - 150) : 200); });
    RegionData d = Region({150, 100, 153, 101}, {1, 2});
    ASSERT_TRUE(ComputeRegionMaxLevel(none, d));
    EXPECT_EQ(Grid(d, ".rg1"), (std::vector<int16_t>{-42, -52, -42}));
    EXPECT_EQ(Grid(d, ".rg3"), (std::vector<int16_t>{1, 1, 2}));  // a tie keeps the first site
    ASSERT_TRUE(ComputeRegionCNI(none, d));
    // 19.99986, -0.0000128 and 19.99986: the other site's -62, -52 and -62 dBm over the noise.
    EXPECT_EQ(Grid(d, ".rg2"), (std::vector<int16_t>{19, 0, 19}));
    gSubscriber.transceiver.threshold = -60;
    ASSERT_TRUE(ComputeRegionHandoff(none, d));
    EXPECT_EQ(Grid(d, ".rg4"), (std::vector<int16_t>{257, 514, 513}));
    EXPECT_EQ(p.LoggedRegionFiles(), (std::vector<std::string>{"R.rg1", "R.rg3", "R.rg2", "R.rg4"}));
    EXPECT_TRUE(p.Texts().empty());
}

// The interferers are summed as powers and the sum truncated once: 4 interferers far below the
// noise leave 47 (47.29999994), where truncating after each took one dB off each time (43);
// 10 interferers 10 dB under a noise of -50.3 dBm give -12 (-12.8629), where -9 stayed.
TEST_F(RegionCalc, InterferenceIsSummedAsPowers) {
    const struct {
        int interferers;
        uint8_t interfererLoss;  // Q = 58 - B
        double threshold;
        int16_t firstPass, result;
    } cases[] = {{4, 250, -100.3, 47, 47}, {10, 118, -43.3, -9, -12}};
    for (const auto& c : cases) {
        RegionProject& q = p;
        for (int i = q.Network().GetSiteCount(); i > 0; --i) q.Network().RemoveSite(q.Network().GetSite(i - 1));
        gSubscriber.transceiver.threshold = c.threshold;
        std::vector<int32_t> ids;
        for (int i = 0; i <= c.interferers; ++i) {
            const int32_t id = i + 1;
            OmniSite(id, {100 + i, 120});
            LevelByColumn(id, {100 + i, 120}, [&](int) { return i == 0 ? uint8_t{118} : c.interfererLoss; });
            ids.push_back(id);
        }
        RegionData d = Region({150, 120, 151, 121}, ids);
        RegionGrids g;
        ASSERT_TRUE(ComputeLevelGrids(none, d, g));
        ASSERT_EQ(Cells(g.level), std::vector<int16_t>{-60});
        ASSERT_EQ(Cells(g.best), std::vector<int16_t>{1});
        // Without the interferers: the first pass alone.
        RegionData alone = Region({150, 120, 151, 121}, {1});
        ASSERT_TRUE(ComputeCNIGrid(none, alone, g));
        EXPECT_EQ(Cells(g.cni), std::vector<int16_t>{c.firstPass});
        ASSERT_TRUE(ComputeCNIGrid(none, d, g));
        EXPECT_EQ(Cells(g.cni), std::vector<int16_t>{c.result});
    }
}

TEST_F(CdmaRegionCalc, OwnChannelsInTheFirstPass) {
    const struct {
        int channels;
        uint8_t loss;  // C = 58 - loss
        int16_t cni;
    } cases[] = {{1, 128, 37}, {20, 128, 31}, {20, 148, 17}};
    for (const auto& c : cases) {
        for (int i = p.Network().GetSiteCount(); i > 0; --i) p.Network().RemoveSite(p.Network().GetSite(i - 1));
        OmniSite(1, {100, 100}, c.channels);
        LevelByColumn(1, {100, 100}, [&](int) { return c.loss; });
        RegionData d = Region({150, 100, 151, 101}, {1});
        RegionGrids g;
        ASSERT_TRUE(ComputeLevelGrids(none, d, g));
        ASSERT_TRUE(ComputeCNIGrid(none, d, g));
        EXPECT_EQ(Cells(g.cni), std::vector<int16_t>{c.cni}) << c.channels << " " << int{c.loss};
        // The site moved so far that its level square misses the region: no site's rows are
        // swept, and the level grids computed before still give the first pass's value.
        p.Network().GetSite(0)->GetData().mapPosition = {250, 250};
        g.cni = {};
        ASSERT_TRUE(ComputeCNIGrid(none, d, g));
        EXPECT_EQ(Cells(g.cni), std::vector<int16_t>{c.cni}) << "moved " << c.channels << " " << int{c.loss};
    }
    // A sector's power as an interferer, with 20 channels and with 1.
    EXPECT_NEAR(InterfererPower(43, 20, p.Network().GetData(), 0.4), 38.843312, 1e-6);
    EXPECT_NEAR(InterfererPower(43, 1, p.Network().GetData(), 0.4), 25.833012, 1e-6);
    NetworkData other = p.Network().GetData();
    other.kind = kCellular;
    EXPECT_EQ(InterfererPower(43, 20, other, 0.4), 43);
}

TEST(RegionHandoffCode, SitesInTurn) {
    const struct {
        std::vector<int32_t> sites;
        uint16_t code;
    } cases[] = {
        {{1}, 257},           {{1, 2}, 514},        {{1, 2, 3}, 771},    {{1, 2, 3, 4}, 1027},
        {{5, 5}, 1285},       {{1, 5, 5}, 1286},    {{127, 127}, 32517}, {{128, 128}, 0x8005},
        {{200, 200}, 0xC805}, {{300, 300}, 0x2C05}, {{300, 44}, 0x2C02},  // another site whose id has the same low byte
                                                                          // is another site
    };
    for (const auto& c : cases) {
        uint16_t code = 0;
        int32_t last = 0;
        for (int32_t id : c.sites) {
            code = NextHandoffCode(code, id, last == id);
            last = id;
        }
        EXPECT_EQ(code, c.code) << c.sites.back();
    }
}

// A three-sector site; the cell at bearing 60 is served by sector 1 and seen by sectors 0 and 1
// through 0.3 of their pattern (10.4576 dB).
TEST_F(RegionCalc, ThresholdIsStrict) {
    EXPECT_EQ(SectorAtBearing(59, 3, 0), 0);
    EXPECT_EQ(SectorAtBearing(60, 3, 0), 1);
    TSite* site = p.project.AddSite(5, {100, 150}, {0, 120, 240}, 30, "SECT");
    for (const auto& st : site->Stations()) st->GetData().transceiver.power = 43;
    Point cell{};
    for (int r = 10; r < 30 && cell.x == 0; ++r)
        for (int dx = 1; dx <= 55; ++dx) {
            const Point c{100 + dx, 150 - r};
            if (MapBearing({100, 150}, c) == 60) {
                cell = c;
                break;
            }
        }
    ASSERT_NE(cell.x, 0);
    gSubscriber.transceiver.threshold = -100;
    const struct {
        uint8_t loss;
        int16_t level;
        int16_t code;
    } cases[] = {{140, -92, 5 * 256 + 5}, {147, -99, 5 * 256 + 5}, {148, -100, 0}};
    for (const auto& c : cases) {
        p.WriteLevel(5, {100, 150}, 60, [&](int, int) { return c.loss; });
        RegionData d = Region({cell.x, cell.y, cell.x + 1, cell.y + 1}, {5});
        RegionGrids g;
        ASSERT_TRUE(ComputeLevelGrids(none, d, g));
        EXPECT_EQ(Cells(g.level), std::vector<int16_t>{c.level});
        ASSERT_TRUE(ComputeHandoffGrid(none, d, g));
        EXPECT_EQ(Cells(g.handoff), std::vector<int16_t>{c.code}) << int{c.loss};
    }
}

// The interferers' bearings are taken from their site, wherever the station's own (unused) map
// position says.
TEST_F(RegionCalc, BearingsFromTheSite) {
    for (int32_t id : {1, 2}) {
        TSite* s = p.project.AddSite(id, {100 + 40 * id, 100}, {0, 180}, 30, "SECT");
        p.WriteLevel(id, {100 + 40 * id, 100}, 60,
                     [](int c, int r) { return static_cast<uint8_t>(90 + (c + r) % 30); });
        for (const auto& st : s->Stations()) st->GetData().transceiver.channel = 1;
    }
    RegionData d = Region({120, 80, 180, 120}, {1, 2});
    RegionGrids atSites, atOrigin;
    for (RegionGrids* g : {&atSites, &atOrigin}) {
        for (const auto& s : p.Network().Sites())
            for (const auto& st : s->Stations())
                st->GetData().mapPosition = g == &atSites ? s->GetData().mapPosition : Point{0, 0};
        ASSERT_TRUE(ComputeLevelGrids(none, d, *g));
        ASSERT_TRUE(ComputeCNIGrid(none, d, *g));
    }
    EXPECT_EQ(atSites.cni.Values(), atOrigin.cni.Values());
}

// Each failure warns and writes nothing: the old grids stay readable.
TEST_F(CdmaRegionCalc, FailuresWriteNothing) {
    OmniSite(1, {100, 100});
    OmniSite(2, {120, 100});
    for (int32_t id : {1, 2}) LevelByColumn(id, {80 + 20 * id, 100}, [](int) { return uint8_t{120}; });
    RegionData d = Region({140, 100, 143, 101}, {1, 2});
    ASSERT_TRUE(ComputeRegionMaxLevel(none, d));
    ASSERT_TRUE(ComputeRegionCNI(none, d));
    ASSERT_TRUE(ComputeRegionHandoff(none, d));
    const std::vector<int16_t> level = Grid(d, ".rg1"), cni = Grid(d, ".rg2"), handoff = Grid(d, ".rg4");
    const std::string lev2 = CoverageFileName(p.Network().GetData().number, 2);
    const std::string bytes2 = ReadFile(lev2);

    // A run whose Cancel was pressed at the second site; the question answered Yes.
    PromptedRun cancel;
    cancel.pressed = [&](int32_t) {
        return !cancel.captions.empty() && cancel.captions.back().find("#2") != std::string::npos;
    };
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string warning;
        bool onlyCNI;  // the others take no logarithm of it
    } cases[] = {
        {"cancelled", [] {}, "Are you sure to cancel action?", false},
        {"voice activity 0", [] { gSubscriber.voiceActivity = 0; }, "Bad network planning\nReview station parameters",
         true},
        {"level file missing",
         [&] {
             gSubscriber.voiceActivity = 0.4;
             std::filesystem::remove(lev2);
         },
         "File was not found... " + lev2, false},
        {"level file damaged", [&] { WriteFile(lev2, bytes2.substr(0, 50)); }, "Damaged coverage file " + lev2, false},
        {"site id out of range",
         [&] {
             d.siteIds = {1, 40000};
         },
         "Invalid site ID", false},
        {"site deleted",
         [&] {
             d.siteIds = {1, 2};
             p.Network().RemoveSite(p.Network().FindSite(2));
         },
         "Invalid site ID", false},
    };
    for (const auto& c : cases) {
        c.arrange();
        for (int kind = 0; kind < 3; ++kind) {
            if (c.onlyCNI && kind != 1) continue;
            p.project.prompts.shown.clear();
            const bool cancelled = std::string(c.what) == "cancelled";
            ::Run& run = cancelled ? static_cast<::Run&>(cancel) : none;
            const bool ok = RunShowing(run, [&](::Run& r) {
                return kind == 0   ? ComputeRegionMaxLevel(r, d)
                       : kind == 1 ? ComputeRegionCNI(r, d)
                                   : ComputeRegionHandoff(r, d);
            });
            EXPECT_FALSE(ok) << c.what << " " << kind;
            ASSERT_FALSE(p.Texts().empty()) << c.what << " " << kind;
            EXPECT_EQ(p.Texts()[0], c.warning) << c.what << " " << kind;
        }
        RegionData kept = Region({140, 100, 143, 101}, {1, 2});
        EXPECT_EQ(Grid(kept, ".rg1"), level) << c.what;
        EXPECT_EQ(Grid(kept, ".rg2"), cni) << c.what;
        EXPECT_EQ(Grid(kept, ".rg4"), handoff) << c.what;
    }
}

// A best site that names no site (grids older than the network) stops C/(N+I).
TEST_F(RegionCalc, StaleBestSite) {
    OmniSite(1, {100, 100});
    LevelByColumn(1, {100, 100}, [](int) { return uint8_t{120}; });
    RegionData d = Region({140, 100, 142, 101}, {1});
    RegionGrid best(2, 1, 1);
    best.At(1, 0) = 7;
    ASSERT_NO_THROW(WriteRegionGrid(RegionGrid(2, 1, -60), "R.rg1"));
    ASSERT_NO_THROW(WriteRegionGrid(best, "R.rg3"));
    EXPECT_FALSE(RunShowing([&](::Run& r) { return ComputeRegionCNI(r, d); }));
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Invalid site ID\nNeed to recalculate service area"});
    EXPECT_FALSE(PathExists(p.File("R.rg2")));
}

TEST_F(RegionCalc, WhatEachTypeComputes) {
    OmniSite(1, {100, 100});
    LevelByColumn(1, {100, 100}, [](int) { return uint8_t{120}; });
    RegionData d = Region({140, 100, 142, 101}, {1}, kAnalysisService);
    ASSERT_TRUE(RunRegionAnalysis(none, d, false));
    for (const char* e : {".rg0", ".rg1", ".rg2", ".rg3"}) EXPECT_TRUE(PathExists(p.File(std::string("R") + e))) << e;
    EXPECT_FALSE(PathExists(p.File("R.rg4")));
    // Recalculate computes what the region has, and writes no header.
    std::filesystem::remove(p.File("R.rg2"));
    WriteFile(p.File("R.rg0"), "kept");
    LevelByColumn(1, {100, 100}, [](int) { return uint8_t{110}; });
    ASSERT_TRUE(RunRegionAnalysis(none, d, true));
    EXPECT_EQ(Grid(d, ".rg1"), (std::vector<int16_t>{-52, -52}));
    EXPECT_FALSE(PathExists(p.File("R.rg2")));
    EXPECT_FALSE(PathExists(p.File("R.rg4")));
    EXPECT_EQ(ReadFile(p.File("R.rg0")), "kept");
    d.type = kAnalysisHandoff;
    ASSERT_TRUE(RunRegionAnalysis(none, d, false));
    EXPECT_TRUE(PathExists(p.File("R.rg4")));
    // A region off the area computes nothing and says so.
    RegionData off = Region({400, 400, 410, 410}, {1}, kAnalysisMaxSignal);
    p.project.prompts.shown.clear();
    EXPECT_FALSE(RunShowing([&](::Run& r) { return RunRegionAnalysis(r, off, false); }));
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Region is outside the map area"});
    off.type = kAnalysisNone;
    EXPECT_TRUE(RunRegionAnalysis(none, off, false));
}

// A region reaching past the east and north edges of the 300 x 300 area: its grids have the
// shape its header gives (20 x 10 cells, 400 bytes each), the cells off the area hold no value
// (even where the site's level file stores a loss), and the cells on it hold what the region cut
// to the area computes. A rectangle of more cells than the area computes nothing.
TEST_F(RegionCalc, RegionPartlyOffTheArea) {
    OmniSite(1, {280, 10});
    OmniSite(2, {295, 20});
    LevelByColumn(1, {280, 10}, [](int x) { return static_cast<uint8_t>(100 + x % 7); });
    LevelByColumn(2, {295, 20}, [](int x) { return static_cast<uint8_t>(110 - x % 5); });
    gSubscriber.transceiver.threshold = -70;
    RegionData cut = Region({290, 0, 300, 5}, {1, 2});
    cut.name = "Cut";
    for (auto compute : {ComputeRegionMaxLevel, ComputeRegionCNI, ComputeRegionHandoff})
        ASSERT_TRUE(compute(none, cut));
    RegionData whole = Region({290, -5, 310, 5}, {1, 2});
    for (auto compute : {ComputeRegionMaxLevel, ComputeRegionCNI, ComputeRegionHandoff})
        ASSERT_TRUE(compute(none, whole));
    const struct {
        const char* extension;
        int16_t none;
    } grids[] = {{".rg1", kNoGridValue}, {".rg3", 0}, {".rg2", kNoGridValue}, {".rg4", 0}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.extension);
        EXPECT_EQ(std::filesystem::file_size(p.File(std::string("R") + g.extension)), 400u);
        const std::vector<int16_t> onArea = Grid(cut, g.extension), all = Grid(whole, g.extension);
        ASSERT_EQ(all.size(), 200u);
        int served = 0;
        for (int y = -5; y < 5; ++y)
            for (int x = 290; x < 310; ++x) {
                const int16_t v = all[static_cast<size_t>((y + 5) * 20 + x - 290)];
                if (x >= 300 || y < 0) {
                    EXPECT_EQ(v, g.none) << x << " " << y;
                } else {
                    EXPECT_EQ(v, onArea[static_cast<size_t>(y * 10 + x - 290)]) << x << " " << y;
                    served += v != g.none;
                }
            }
        EXPECT_EQ(served, 50);  // every cell on the area has a value
    }
    EXPECT_TRUE(p.Texts().empty());
    RegionData huge = Region({-10, -10, 291, 290}, {1, 2});
    EXPECT_FALSE(RunShowing([&](::Run& r) { return ComputeRegionMaxLevel(r, huge); }));
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Region is larger than the map area"});
}

// The grids equal the plain evaluation, cell for cell, on the benchmarks' inputs in small: three
// sites of three sector antennas, two frequency groups, losses with cells of 0 and 254.
TEST_F(CdmaRegionCalc, SameAsThePlainEvaluation) {
    const struct { int32_t firstId, step; } idSets[] = {{3, 40}, {120, 90}};  // ids below 128, and ids from 120 to 300
    for (const auto& ids : idSets) {
        for (int i = p.Network().GetSiteCount(); i > 0; --i) p.Network().RemoveSite(p.Network().GetSite(i - 1));
        regionunit::Shape shape;
        shape.region = {100, 100, 160, 160};
        shape.sites = 3;
        shape.sectors = 3;
        shape.half = 70;
        shape.firstId = ids.firstId;
        shape.idStep = ids.step;
        shape.groups = 2;
        shape.seed = static_cast<uint32_t>(ids.firstId);
        regionunit::SetCdmaParameters(p.Network().GetData(), gSubscriber);
        regionunit::Build(p.Network(), shape);
        RegionData d = Region(shape.region, {});
        for (const auto& s : p.Network().Sites()) d.siteIds.push_back(s->GetId());
        RegionGrids fast;
        ASSERT_TRUE(ComputeLevelGrids(none, d, fast));
        ASSERT_TRUE(ComputeCNIGrid(none, d, fast));
        ASSERT_TRUE(ComputeHandoffGrid(none, d, fast));
        const RegionGrids plain = regionref::Evaluate(d);
        EXPECT_EQ(fast.level.Values(), plain.level.Values());
        EXPECT_EQ(fast.best.Values(), plain.best.Values());
        EXPECT_EQ(fast.cni.Values(), plain.cni.Values());
        EXPECT_EQ(fast.handoff.Values(), plain.handoff.Values());
        // The grids are not trivial: served cells, interference and every handoff class.
        EXPECT_GT(std::count_if(fast.best.Values().begin(), fast.best.Values().end(), [](int16_t b) { return b != 0; }),
                  3000);
        EXPECT_GT(std::count_if(fast.handoff.Values().begin(), fast.handoff.Values().end(),
                                [](int16_t h) { return (h & 3) >= 2; }),
                  100);
    }
}

// The demo's region "Downtown" (eight CDMA sites, 380 x 300 cells): its four result grids are the
// same, byte for byte, whether its rows are swept on 1, 2 or 8 threads; Cancel on 8 threads
// answered Yes leaves no grid and answered No lets the run finish with the same grids.
TEST(RegionCalcThreads, DemoGridsOnAnyNumberOfThreads) {
    DemoProjectCopy demo;
    ASSERT_TRUE(demo.loaded);
    ASSERT_TRUE(demo.prompts.shown.empty()) << demo.prompts.shown[0].text;
    TRectRegion* downtown = nullptr;
    for (const auto& n : gNetworks)
        if (TStuff* r = n->FindRegion("Downtown")) {
            gCurrentNetwork = n.get();
            downtown = AsRegion(r);
        }
    ASSERT_NE(downtown, nullptr);
    RegionData data = downtown->GetData();
    auto compute = [&](::Run& run) {
        data.type = kAnalysisService;
        if (!RunRegionAnalysis(run, data, false)) return false;
        data.type = kAnalysisHandoff;
        return RunRegionAnalysis(run, data, false);
    };
    auto grids = [&] {
        std::vector<std::string> bytes;
        for (const char* e : {".rg1", ".rg2", ".rg3", ".rg4"}) {
            const std::string path = demo.File("Downtown" + std::string(e));
            bytes.push_back(PathExists(path) ? ReadFile(path) : std::string());
            std::filesystem::remove(path);
        }
        return bytes;
    };
    std::vector<std::string> one;
    for (int threads : {1, 2, 8}) {
        ScopedThreads scoped(threads);
        QuietRun run;
        ASSERT_TRUE(compute(run)) << threads;
        const std::vector<std::string> files = grids();
        if (threads == 1) {
            one = files;
            for (const std::string& f : one) EXPECT_EQ(f.size(), 2u * 380 * 300);
        } else {
            EXPECT_EQ(files, one) << threads;
        }
    }
    ScopedThreads scoped(8);
    for (int answer : {kIdYes, kIdNo}) {
        demo.prompts.shown.clear();
        demo.prompts.Answer(answer);
        PromptedRun run;
        run.pressed = [&](int32_t position) { return position > 20 && run.questions.empty(); };
        EXPECT_EQ(RunShowing(run, compute), answer == kIdNo) << answer;
        EXPECT_EQ(demo.prompts.Texts(), std::vector<std::string>{"Are you sure to cancel action?"}) << answer;
        const std::vector<std::string> files = grids();
        if (answer == kIdYes)
            EXPECT_EQ(files, std::vector<std::string>(4)) << answer;
        else
            EXPECT_EQ(files, one) << answer;
    }
}

// A level file that no longer gives its records when its site's turn comes (cut short after the
// computation has read its header) fails the computation with the file's name on any number of
// threads: the blocks of rows of the sites after it do not wait for it for ever.
TEST_F(RegionCalc, LevelFileCutShortDuringTheSweep) {
    for (int32_t id : {1, 2, 3}) {
        OmniSite(id, {100 + 10 * id, 100});
        LevelByColumn(id, {100 + 10 * id, 100}, [](int) { return uint8_t{120}; });
    }
    const std::string lev3 = CoverageFileName(p.Network().GetData().number, 3);
    const std::string bytes3 = ReadFile(lev3);
    struct Cutting : QuietRun {
        std::string path;
        void Open(const char*, int32_t, int32_t) override {
            std::filesystem::resize_file(path, kCoverageHeaderSize + 4 * 121);
        }
    };
    const RegionData d = Region({100, 60, 140, 140}, {1, 2, 3});
    for (int threads : {1, 2, 8}) {
        ScopedThreads scoped(threads);
        WriteFile(lev3, bytes3);
        Cutting run;
        run.path = lev3;
        RegionGrids grids;
        try {
            ComputeLevelGrids(run, d, grids);
            ADD_FAILURE() << threads;
        } catch (const ZelError& e) {
            EXPECT_EQ(std::string(e.what()), "Damaged coverage file " + lev3) << threads;
        }
    }
}
