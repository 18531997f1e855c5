// What a region shows at a cell (mobile ERP, link balance, service group, bands and handoff
// classes) and the drawing of the region results: pixels to cells at every zoom, regions skipped
// for missing or resized grids without hiding the others, a best site the network lacks, and the
// fast drawing against a plain one that looks every pixel's site and bearing up.
#include <gtest/gtest.h>

#include "areas/cellvalues.h"
#include "areas/regioncalc.h"
#include "areas/regiondraw.h"
#include "areas/regionfiles.h"
#include "bench/regionunit.h"
#include "map/coords.h"
#include "map/layerfiles.h"
#include "map/palette.h"
#include "map/raster.h"
#include "services/display.h"
#include "tests/support/areatest.h"

TEST(RegionCellValues, Bands) {
    const GeneralOptions o;
    const struct {
        double value;
        int band;
    } signal[] = {{-150, 0}, {-100, 0}, {-99, 1}, {-80, 1}, {-79, 2}, {0, 5}, {1, 6}},
      ci[] = {{-32767, 0}, {-10, 0}, {-9, 1}, {199, 5}, {200, 6}};
    for (const auto& c : signal) EXPECT_EQ(LevelBand(c.value, o.signalLevels), c.band) << c.value;
    for (const auto& c : ci) EXPECT_EQ(LevelBand(c.value, o.ciLevels), c.band) << c.value;
    // The ERP band: the first level at or above the ERP.
    const struct {
        double erp;
        int band;
    } erp[] = {{14, 1}, {10, 0}, {9.5, 0}, {10.5, 1}, {60, 5}, {60.01, 6}};
    for (const auto& c : erp) EXPECT_EQ(LevelBand(c.erp, o.erpLevels), c.band) << c.erp;
    const struct {
        int16_t code;
        int cls;
    } handoff[] = {{257, 0}, {514, 1}, {771, 2}, {1285, 3}, {1286, 4}, {4, 4}, {7, 4}, {0, -1}, {256, -1}};
    for (const auto& c : handoff) EXPECT_EQ(HandoffClass(c.code), c.cls) << c.code;
}

TEST(RegionCellValues, ErpBalanceAndService) {
    SubscriberTerms sub;
    sub.threshold_dBm = -100;
    sub.power_dBm = 23;
    EXPECT_DOUBLE_EQ(RequiredMobileErp(-110, 43, -80, 3, 2, sub), 14.0);
    sub.txLoss_dB = 1.5;
    sub.rxLoss_dB = 0.5;
    EXPECT_DOUBLE_EQ(RequiredMobileErp(-110, 43, -80, 3, 2, sub), 15.0);
    sub.txLoss_dB = sub.rxLoss_dB = 0;
    // The map's ERP uses the sector's real threshold.
    StationData sector;
    sector.transceiver.power = 43;
    sector.rxFeeder.hardwareLoss = 3;
    sector.txFeeder.hardwareLoss = 2;
    sector.transceiver.threshold = -100;
    sector.transceiver.realThreshold = -110;
    EXPECT_DOUBLE_EQ(RequiredMobileErp(-80, sector, sub), 14.0);
    sector.transceiver.realThreshold = sector.transceiver.threshold;
    EXPECT_DOUBLE_EQ(RequiredMobileErp(-80, sector, sub), 24.0);

    const struct {
        double level, erp;
        int code;
    } balance[] = {{-80, 14, 3}, {-100, 14, 2}, {-80, 23, 1}, {-101, 30, 0}};
    for (const auto& c : balance) EXPECT_EQ(LinkBalanceCode(c.level, c.erp, sub), c.code) << c.level << " " << c.erp;

    const struct {
        int x;
        int32_t group;
        int colour;
    } service[] = {{7, 3, -1}, {8, 3, 2}, {8, 0, -1}, {8, 22, -1}, {8, 21, 20}, {8, 1, 0}};
    for (const auto& c : service) {
        sector.transceiver.channel = c.group;
        EXPECT_EQ(ServiceColour(ServiceGroup(c.x, 7, sector)), c.colour) << c.x << " " << c.group;
    }
}

namespace {
class RegionDrawing : public ::testing::Test {
protected:
    RegionDrawing() {
        gGeneralOptions = GeneralOptions();
        gMapPalette->Build();
        gAreaView->zoom = 0;
        gAreaView->view = {100, 100, 200, 200};
        ForgetLayerWarnings();
    }
    ~RegionDrawing() override {
        gAreaView->view = {};
        gAreaView->zoom = 0;
        ForgetLayerWarnings();
    }

    // A region with its header and grids written (values row by row).
    TRectRegion& Region(const std::string& name, const Rect& rect, int32_t type,
                        const std::vector<std::pair<const char*, std::vector<int16_t>>>& grids,
                        std::vector<int32_t> sites = {}) {
        TRectRegion& r = p.AddRegion(name, rect, std::move(sites), type);
        WriteFile(p.File(name + ".rg0"), FormatRegionHeader(r.GetData()));
        for (const auto& [extension, values] : grids) WriteFile(p.File(name + extension), EncodeRegionGrid(values));
        return r;
    }

    // The layer of width x height after a drawing; 0 where nothing was drawn.
    MapDib Draw(int width = 100, int height = 100) {
        MapDib layer(width, height);
        DrawRegionResults(layer);
        return layer;
    }

    // A level of each signal band: the cell of band b draws base + b.
    static int16_t LevelOfBand(int b) { return static_cast<int16_t>(-110 + 20 * b); }
    static int Signal(int b) { return gPaletteSignalBase + b; }

    RegionProject p;
    KeptWarnings drawing;  // as the map view's paint keeps them
};
}  // namespace

TEST_F(RegionDrawing, PixelsToCells) {
    // An 8 x 8 maximum-signal region at the view's corner; the band of a cell is its column mod 7.
    std::vector<int16_t> levels;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) levels.push_back(LevelOfBand((c + r) % 7));
    Region("A", {100, 100, 108, 108}, kAnalysisMaxSignal, {{".rg1", levels}, {".rg3", std::vector<int16_t>(64, 1)}});
    auto cellAt = [&](const MapDib& layer, int x, int y) { return layer.At(x, y) - gPaletteSignalBase; };

    gAreaView->zoom = 2;  // each cell fills 3 x 3 pixels
    MapDib z2 = Draw();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(cellAt(z2, x, y), (x / 3 + y / 3) % 7) << x << "," << y;
    EXPECT_EQ(z2.At(24, 0), 0);

    gAreaView->zoom = -3;  // every fourth cell of every fourth row
    MapDib z3 = Draw();
    EXPECT_EQ(cellAt(z3, 0, 0), 0);
    EXPECT_EQ(cellAt(z3, 1, 0), 4);
    EXPECT_EQ(cellAt(z3, 1, 1), 1);  // (4 + 4) mod 7
    EXPECT_EQ(z3.At(2, 0), 0);

    // Zoomed out with the region 3 cells left of the view: pixel 0 shows column 3, pixel 1
    // column 5, as the map under them.
    gAreaView->zoom = -1;
    gAreaView->view = {103, 100, 200, 200};
    MapDib z1 = Draw();
    EXPECT_EQ(cellAt(z1, 0, 0), 3);
    EXPECT_EQ(cellAt(z1, 1, 0), 5);
    EXPECT_EQ(cellAt(z1, 2, 0), 0);  // column 7
    EXPECT_EQ(z1.At(3, 0), 0);
}

TEST_F(RegionDrawing, RegionsWithoutGridsHideNothing) {
    // The first has no C/(N+I) grid (its run was cancelled); the second is drawn.
    Region("First", {100, 100, 102, 101}, kAnalysisCI, {});
    Region("Second", {110, 100, 112, 101}, kAnalysisCI, {{".rg2", {-32768, 30}}});
    MapDib layer = Draw();
    EXPECT_EQ(layer.At(0, 0), 0);
    EXPECT_EQ(layer.At(10, 0), 0);  // -32768: no value
    EXPECT_EQ(layer.At(11, 0), gPaletteCIBase + 3);
    // A grid of 12 bytes for a region that is now 4 x 2 (it was 3 x 2): nothing is drawn.
    Region("Resized", {120, 100, 124, 102}, kAnalysisMaxSignal,
           {{".rg1", std::vector<int16_t>(6, -50)}, {".rg3", std::vector<int16_t>(6, 1)}});
    MapDib again = Draw();
    for (int x = 20; x < 24; ++x) EXPECT_EQ(again.At(x, 0), 0);
    // Hidden regions and type 0 draw nothing.
    AsRegion(p.Network().GetRegion(1))->GetData().shown = 0;
    EXPECT_EQ(Draw().At(11, 0), 0);
}

TEST_F(RegionDrawing, HandoffAndService) {
    Region("H", {100, 100, 104, 101}, kAnalysisHandoff, {{".rg4", {257, 0, 1286, 4}}});
    MapDib layer = Draw();
    EXPECT_EQ(layer.At(0, 0), gPaletteHandoffBase + 0);
    EXPECT_EQ(layer.At(1, 0), 0);
    EXPECT_EQ(layer.At(2, 0), gPaletteHandoffBase + 4);
    EXPECT_EQ(layer.At(3, 0), gPaletteHandoffBase + 4);
}

// A best site the network lacks: no box while painting, one warning, and the region stops
// at that cell.
TEST_F(RegionDrawing, BestSiteTheNetworkLacks) {
    p.project.AddSite(1, {50, 100});
    Region("E", {100, 100, 104, 101}, kAnalysisErp, {{".rg1", {-80, -80, -80, -80}}, {".rg3", {1, 1, 9, 1}}}, {1});
    MapDib layer = Draw();
    EXPECT_NE(layer.At(0, 0), 0);
    EXPECT_NE(layer.At(1, 0), 0);
    EXPECT_EQ(layer.At(2, 0), 0);
    EXPECT_EQ(layer.At(3, 0), 0);
    EXPECT_TRUE(p.Texts().empty());
    EXPECT_EQ(drawing.Take(), std::vector<std::string>{"Invalid site ID"});
    Draw();
    EXPECT_TRUE(drawing.Take().empty());  // once per region
}

// Mobile ERP, service and link balance equal a plain drawing that finds every pixel's site in the
// list and its sector by the geodesic bearing, zoomed in, at 1:1 and zoomed out.
TEST_F(RegionDrawing, SameAsThePlainDrawing) {
    regionunit::Shape shape;
    shape.region = {100, 100, 300, 300};
    shape.sites = 3;
    shape.half = 160;
    shape.groups = 3;
    regionunit::SetCdmaParameters(p.Network().GetData(), gSubscriber);
    regionunit::Build(p.Network(), shape);
    std::vector<int32_t> ids;
    for (const auto& s : p.Network().Sites()) ids.push_back(s->GetId());
    // Some sectors with another real threshold, so that the ERP bands differ between sectors.
    p.Network().GetSite(0)->GetStation(1)->GetData().transceiver.realThreshold = -95;
    QuietRun none;
    TRectRegion& r = p.AddRegion("U", shape.region, ids, kAnalysisErp);
    ASSERT_TRUE(RunRegionAnalysis(none, r.GetData(), false));
    r.GetData().type = kAnalysisService;
    ASSERT_TRUE(RunRegionAnalysis(none, r.GetData(), false));
    const SubscriberTerms sub = CurrentSubscriberTerms(false);
    const Rect grid = RegionGridRect(r.GetData());
    RegionGrid levelGrid, bestGrid, cniGrid;
    ASSERT_NO_THROW(ReadRegionGrid(grid.Width(), grid.Height(), "U.rg1", levelGrid));
    ASSERT_NO_THROW(ReadRegionGrid(grid.Width(), grid.Height(), "U.rg3", bestGrid));
    ASSERT_NO_THROW(ReadRegionGrid(grid.Width(), grid.Height(), "U.rg2", cniGrid));
    const std::vector<int16_t>&level = levelGrid.Values(), &best = bestGrid.Values(), &cni = cniGrid.Values();
    for (int type : {kAnalysisErp, kAnalysisService, kAnalysisLinkBalance})
        for (int zoom : {0, -2, 3}) {
            r.GetData().type = type;
            gAreaView->zoom = zoom;
            gAreaView->view = {90, 95, 400, 400};
            MapDib fast = Draw(240, 230);
            MapDib plain(240, 230);
            for (int y = 0; y < plain.Height(); ++y)
                for (int x = 0; x < plain.Width(); ++x) {
                    const Point m = ScreenToMapPoint({x, y}, zoom);
                    if (!grid.Contains(m)) continue;
                    const size_t i = static_cast<size_t>(m.y - grid.top) * static_cast<size_t>(grid.Width()) +
                                     static_cast<size_t>(m.x - grid.left);
                    if (best[i] == 0) continue;
                    const TSite* site = nullptr;
                    for (const auto& s : p.Network().Sites())
                        if (s->GetId() == best[i]) site = s.get();
                    const StationData& k = site->GetStation(site->GetSectorAt(m))->GetData();
                    const double erp = RequiredMobileErp(level[i], k, sub);
                    int colour = -1;
                    if (type == kAnalysisErp) colour = gPaletteErpBase + LevelBand(erp, gGeneralOptions.erpLevels);
                    if (type == kAnalysisLinkBalance)
                        colour = gPaletteBalanceBase + LinkBalanceCode(level[i], erp, sub);
                    if (type == kAnalysisService) {
                        const int entry = ServiceColour(ServiceGroup(cni[i], p.Network().GetData().cni, k));
                        if (entry >= 0) colour = gPaletteServiceBase + entry;
                    }
                    if (colour >= 0) plain.At(x, y) = static_cast<uint8_t>(colour);
                }
            int drawn = 0;
            for (int y = 0; y < plain.Height(); ++y)
                for (int x = 0; x < plain.Width(); ++x) {
                    ASSERT_EQ(fast.At(x, y), plain.At(x, y)) << type << " " << zoom << " " << x << "," << y;
                    drawn += plain.At(x, y) != 0;
                }
            EXPECT_GT(drawn, 1000) << type << " " << zoom;
        }
}
