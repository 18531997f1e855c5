#include "propagation/covdraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "equipment/sdbfile.h"
#include "map/coords.h"
#include "map/layerfiles.h"
#include "map/palette.h"
#include "map/raster.h"
#include "propagation/covcache.h"
#include "propagation/levfile.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/display.h"
#include "tests/support/proptest.h"

TEST(CoverageBands, Thresholds) {
    const std::array<int32_t, 6> levels{-100, -80, -60, -40, -20, 0};
    struct Case {
        int level, band;
    } cases[] = {{-150, 1}, {-100, 1}, {-99, 2}, {-80, 2}, {-79, 3}, {-40, 4}, {0, 6}, {1, 7}, {32767, 7}, {-32768, 1}};
    for (const Case& c : cases) EXPECT_EQ(SignalBand(c.level, levels), c.band) << c.level;
    // power 43 + gain 15 + subscriber gain 2 - loss 120 - horizontal 3 - hardware (2 + 1) = -66.
    EXPECT_EQ(ReceivedLevel(43, 15, 2, 120, 3, 2 + 1), -66);
    EXPECT_EQ(SignalBand(ReceivedLevel(43, 15, 2, 120, 3, 3), levels), 3);
    EXPECT_EQ(ReceivedLevel(43, 0, 0, 10.5, 0, 0), 32);  // truncated
    EXPECT_EQ(ReceivedLevel(1e9, 0, 0, 0, 0, 0), 32767);
    EXPECT_EQ(ReceivedLevel(std::nan(""), 0, 0, 0, 0, 0), -32768);
}

// A band row is the band of every loss evaluated one by one, whatever the terms: fractions
// that truncate either way, levels beyond 16 bits, a NaN, thresholds out of order.
TEST(CoverageBands, RowEqualsEveryLossBanded) {
    const std::array<int32_t, 6> sorted{-100, -80, -60, -40, -20, 0};
    const std::array<int32_t, 6> unsorted{-40, -100, 0, -60, -61, -20};
    const std::array<int32_t, 6> equal{-70, -70, -70, -70, -70, -70};
    struct Case {
        BandTerms terms;
        double horizontalLoss;
        const std::array<int32_t, 6>* thresholds;
    } cases[] = {
        {{43, 15, 2, 3}, 3, &sorted},
        {{40.7, 14.3, 0.1, 2.25}, 12.9, &sorted},
        {{-10.5, 0, 0, 0}, 0.5, &sorted},
        {{43, 15, 2, 3}, 3, &unsorted},
        {{28, 0, 0, 0}, 0, &equal},
        {{1e6, 0, 0, 0}, 0, &sorted},
        {{-1e6, 0, 0, 0}, 0, &sorted},
        {{std::nan(""), 0, 0, 0}, 0, &sorted},
        {{43, 15, 2, 3}, std::numeric_limits<double>::infinity(), &sorted},
    };
    std::mt19937 random(7);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int i = 0; i < 200; ++i) {
        std::uniform_real_distribution<double> power(-30, 60), gain(-5, 25), loss(0, 40);
        all.push_back({{power(random), gain(random), gain(random) / 5, loss(random) / 4}, loss(random), &sorted});
    }
    for (const Case& c : all) {
        uint8_t row[256];
        std::fill(std::begin(row), std::end(row), uint8_t{99});
        FillBandRow(row, c.terms, c.horizontalLoss, *c.thresholds);
        EXPECT_EQ(row[0], 0);
        for (int loss = 1; loss < 256; ++loss)
            ASSERT_EQ(row[loss],
                      SignalBand(static_cast<int16_t>(ReceivedLevel(c.terms.power, c.terms.gain, c.terms.subscriberGain,
                                                                    loss, c.horizontalLoss, c.terms.hardwareLoss)),
                                 *c.thresholds))
                << "power " << c.terms.power << " loss " << loss;
    }
}

namespace {
// A flat area with a view of 100 x 100 pixels; level files written directly.
class DrawTest : public ::testing::Test {
protected:
    DrawTest() : area({300, 300, 2.8, 1.6}, [](int, int) { return TestCell(100); }) {
        gGeneralOptions = GeneralOptions();
        gMapPalette->Build();
        gAreaView->zoom = 0;
        gAreaView->view = {100, 100, 200, 200};
        ForgetCoverageDrawingCache();
        ForgetLayerWarnings();
    }
    ~DrawTest() override {
        gAreaView->view = {};
        SetCoverageDrawingCacheBudget(0);
        ForgetLayerWarnings();
    }
    // A level file of side 2n + 1 around a map point; loss(c, r) gives the cells (255: none).
    void WriteLevel(int32_t owner, Point centre, int n, const std::function<uint8_t(int, int)>& loss) {
        const int side = 2 * n + 1;
        std::vector<uint8_t> grid(static_cast<size_t>(side * side));
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) grid[static_cast<size_t>(r * side + c)] = loss(c, r);
        CoverageHeader h;
        h.side = side;
        h.id = owner;
        h.centre = MapPointToGeo(centre);
        WriteFile(CoverageFileName(2, owner), EncodeLevelFile(h, grid.data()));
    }
    std::vector<uint8_t> Draw(int width = 100, int height = 100) {
        MapDib layer(width, height);
        DrawCoverages(layer, {0, 0, width, height});
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(layer.At(x, y));
        return pixels;
    }
    int Band(int b) const { return gPaletteSignalBase + b - 1; }
    TestProject project;
    TestArea area;
    KeptWarnings drawing;  // as the map view's paint keeps them
};
}  // namespace

TEST_F(DrawTest, OneLevelCoverageInBands) {
    project.AddSite(1, {150, 150});  // station 10, 28 dBm, Default antenna (0 dBi, omni)
    project.Network().AddCoverage(10, 3);
    WriteLevel(10, {150, 150}, 20, [](int c, int) { return c < 20 ? uint8_t{120} : uint8_t{60}; });
    const std::vector<uint8_t> p = Draw();
    // 28 - 120 = -92: band 2; 28 - 60 = -32: band 5. The square spans map points 130..170.
    EXPECT_EQ(p[(150 - 100) * 100 + (140 - 100)], Band(2));
    EXPECT_EQ(p[(150 - 100) * 100 + (160 - 100)], Band(5));
    EXPECT_EQ(p[(125 - 100) * 100 + (150 - 100)], 0);  // outside the square
    // Hidden coverages draw nothing.
    project.Network().SetCoverageKind(10, 0);
    const std::vector<uint8_t> none = Draw();
    EXPECT_EQ(std::count(none.begin(), none.end(), 0), 100 * 100);
}

TEST_F(DrawTest, ZoomMapsPixelsToCells) {
    project.AddSite(1, {150, 150});
    project.Network().AddCoverage(10, 3);
    WriteLevel(10, {150, 150}, 40, [](int c, int) { return c % 2 ? uint8_t{150} : uint8_t{60}; });
    const int west = 150 - 40;  // map column of grid column 0 (even: band 5)
    // z = 1: every cell is 2 x 2 pixels.
    gAreaView->zoom = 1;
    gAreaView->view = {west, 130, west + 50, 180};
    std::vector<uint8_t> p = Draw();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(p[10 * 100 + x], Band((x / 2) % 2 ? 1 : 5)) << x;
    // z = -1: every second cell, here the even columns only.
    gAreaView->zoom = -1;
    gAreaView->view = {west, 110, west + 200, 310};
    p = Draw();
    for (int x = 0; x < 40; ++x) EXPECT_EQ(p[20 * 100 + x], Band(5)) << x;
}

TEST_F(DrawTest, BestBandWinsAndLevelCoversLineOfSight) {
    project.AddSite(1, {140, 150});
    project.AddSite(2, {160, 150});
    project.Network().AddCoverage(10, 3);
    project.Network().AddCoverage(20, 3);
    WriteLevel(10, {140, 150}, 15, [](int, int) { return uint8_t{150}; });  // band 1
    WriteLevel(20, {160, 150}, 15, [](int, int) { return uint8_t{60}; });   // band 5
    // A line-of-sight coverage of a third station, visible everywhere in its square.
    project.AddSite(3, {150, 120});
    project.Network().AddCoverage(30, 1);
    CoverageHeader h;
    h.side = 61;
    h.id = 30;
    h.centre = MapPointToGeo({150, 120});
    const std::vector<uint8_t> los(61 * 61, kLosVisible);
    WriteFile(LosFileName(2, 30), EncodeLosFile(h, los.data()));
    const std::vector<uint8_t> p = Draw();
    auto at = [&](int mx, int my) { return p[static_cast<size_t>((my - 100) * 100 + (mx - 100))]; };
    EXPECT_EQ(at(130, 150), Band(1));  // only the first
    EXPECT_EQ(at(152, 150), Band(5));  // both: the better
    EXPECT_EQ(at(170, 150), Band(5));
    EXPECT_EQ(at(150, 110), gPaletteLosBase);  // line of sight alone
    EXPECT_EQ(at(150, 140), Band(5));          // level over line of sight
    // Kind 2 shows the hidden cells only, with the second colour.
    project.Network().SetCoverageKind(30, 2);
    const std::vector<uint8_t> hidden = Draw();
    EXPECT_EQ(hidden[static_cast<size_t>((110 - 100) * 100 + 50)], 0);
}

TEST_F(DrawTest, GoneOwnersAndDamagedFilesDrawNothing) {
    TSite* site = project.AddSite(1, {150, 150});
    project.Network().AddCoverage(10, 3);
    WriteLevel(10, {150, 150}, 20, [](int, int) { return uint8_t{60}; });
    site->RemoveStation(site->GetStation(0));  // the coverage entry stays
    std::vector<uint8_t> p = Draw();
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), 100 * 100);
    // A truncated file of an existing station: nothing drawn, one warning.
    project.AddSite(2, {150, 150});
    project.Network().AddCoverage(20, 3);
    WriteFile(CoverageFileName(2, 20), std::string(60, '\x05'));
    p = Draw();
    p = Draw();
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), 100 * 100);
    const std::vector<std::string> warnings = drawing.Take();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Damaged coverage file " + CoverageFileName(2, 20));
    // A site without stations in a cellular network.
    project.Network().GetData().kind = kCellular;
    TSite* empty = project.AddSite(5, {150, 150}, {});
    project.Network().AddCoverage(empty->GetId(), 3);
    WriteLevel(empty->GetId(), {150, 150}, 20, [](int, int) { return uint8_t{60}; });
    p = Draw();
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), 100 * 100);
}

// A file of 131 KB may claim the largest square, 32767 cells a side: only its row table and one
// row of values around the centre. Drawing it costs memory for what lies on the map area, not for
// the square, and shows no box.
TEST_F(DrawTest, AHugeSquareCostsOnlyItsPartOnTheArea) {
    project.AddSite(1, {150, 150});
    project.Network().AddCoverage(10, 3);
    const int32_t side = kMaxCoverageSide, n = (side - 1) / 2;
    CoverageHeader h;
    h.side = side;
    h.id = 10;
    h.centre = MapPointToGeo({150, 150});
    const auto head = EncodeCoverageHeader(h);
    std::string file(head.begin(), head.end());
    auto put32 = [&](int32_t v) {
        for (int k = 0; k < 4; ++k) file.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
    };
    const int32_t record = kCoverageHeaderSize + 4 * side;
    for (int32_t r = 0; r < side; ++r) put32(r == n ? record : -1);
    put32(1);                          // one run
    put32(101 | ((n - 50) << 16));     // of 101 cells from column n - 50
    file += std::string(101, '\x3C');  // loss 60
    WriteFile(CoverageFileName(2, 10), file);

    const size_t before = HeapBytesInUse();
    std::vector<uint8_t> p = Draw();
    const size_t after = HeapBytesInUse();
    EXPECT_LE(after, before + (64u << 20));
    EXPECT_EQ(p[(150 - 100) * 100 + 50], Band(5));  // the stored row: 28 - 60 = -32
    EXPECT_EQ(p[(149 - 100) * 100 + 50], 0);
    EXPECT_EQ(Draw(), p);
    EXPECT_TRUE(project.prompts.shown.empty());
    EXPECT_TRUE(drawing.Take().empty());
}

// A file cut in half draws its sound rows; the rows beyond the file have no value, and the
// damage is said once however often the view is painted.
TEST_F(DrawTest, AFileCutShortDrawsItsSoundRowsAndSaysSo) {
    project.AddSite(1, {150, 150});
    project.Network().AddCoverage(10, 3);
    WriteLevel(10, {150, 150}, 20, [](int, int) { return uint8_t{60}; });
    const std::string path = CoverageFileName(2, 10);
    const std::string whole = ReadFile(path);
    WriteFile(path, whole.substr(0, whole.size() / 2));
    std::vector<uint8_t> p = Draw();
    p = Draw();
    EXPECT_EQ(p[(131 - 100) * 100 + 50], Band(5));
    EXPECT_EQ(p[(169 - 100) * 100 + 50], 0);
    EXPECT_TRUE(project.prompts.shown.empty());
    EXPECT_EQ(drawing.Take(), std::vector<std::string>{"Damaged coverage file " + path});
}

// Drawing shows no box: a missing antenna database is said once, the coverage drawn with the
// built-in antenna.
TEST_F(DrawTest, NoBoxesWhileDrawing) {
    project.AddSite(1, {150, 150});
    project.Network().AddCoverage(10, 3);
    WriteLevel(10, {150, 150}, 20, [](int, int) { return uint8_t{60}; });
    std::remove((project.equipmentDir.Path() + "/antenna.sdb").c_str());
    std::vector<uint8_t> p = Draw();
    p = Draw();
    EXPECT_TRUE(project.prompts.shown.empty());
    EXPECT_EQ(p[(150 - 100) * 100 + 50], Band(5));
    const std::vector<std::string> warnings = drawing.Take();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("File was not found...", 0), 0u);
}

// The coverages of a drawing look up the subscriber's and their stations' antennas from one
// reading of the database.
TEST_F(DrawTest, ADrawingReadsTheAntennaDatabaseOnce) {
    project.AddSite(1, {140, 150});
    project.AddSite(2, {160, 150});
    project.Network().AddCoverage(10, 3);
    project.Network().AddCoverage(20, 3);
    WriteLevel(10, {140, 150}, 15, [](int, int) { return uint8_t{150}; });  // band 1
    WriteLevel(20, {160, 150}, 15, [](int, int) { return uint8_t{60}; });   // band 5
    const int64_t before = SdbReadCount();
    const std::vector<uint8_t> p = Draw();
    EXPECT_EQ(SdbReadCount() - before, 1);
    EXPECT_EQ(p[(150 - 100) * 100 + (130 - 100)], Band(1));
    EXPECT_EQ(p[(150 - 100) * 100 + (170 - 100)], Band(5));
}

// Every pixel of a three-sector site's coverage as the text computes it: the serving sector's
// gain, power and hardware loss, the composite pattern toward the pixel's map point, banded.
TEST_F(DrawTest, SiteCoverageEqualsThePixelFormula) {
    AddAntenna(TestAntenna("SECT", 14, true));
    project.Network().GetData().kind = kCellular;
    TSite* site = project.AddSite(4, {150, 150}, {20, 140, 260}, 30, "SECT");
    site->GetStation(1)->GetData().transceiver.power = 40;
    site->GetStation(2)->GetData().txFeeder.hardwareLoss = 3.5;
    gSubscriber.rxFeeder.hardwareLoss = 1.25;
    project.Network().AddCoverage(4, 3);
    gGeneralOptions.signalLevels = {-110, -95, -85, -75, -65, -55};
    WriteLevel(4, {150, 150}, 45, [](int c, int r) { return static_cast<uint8_t>(60 + (c * 7 + r * 3) % 60); });
    for (const int zoom : {0, 1, -1}) {
        gAreaView->zoom = zoom;
        gAreaView->view = zoom == -1 ? Rect{90, 90, 290, 290} : Rect{110, 110, 210, 210};
        ForgetCoverageDrawingCache();
        const std::vector<uint8_t> p = Draw();
        PatternArray composite;
        site->GetCompositePattern(composite, gSubscriber.antenna.polarization);
        const double subscriberGain = FindAntenna(gSubscriber.antenna.model).gain;
        const Rect square{105, 105, 196, 196};
        const Rect window = MapRectToScreen(square, zoom);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                int expected = 0;
                if (x >= window.left && x < window.right && y >= window.top && y < window.bottom) {
                    const int s = zoom > 0 ? 1 : 1 - zoom;
                    const int col = zoom > 0 ? (x - window.left) / (zoom + 1) : (x - window.left) * s;
                    const int row = zoom > 0 ? (y - window.top) / (zoom + 1) : (y - window.top) * s;
                    if (col < 91 && row < 91) {
                        const int loss = 60 + (col * 7 + row * 3) % 60;
                        const Point m{gAreaView->view.left + (zoom > 0 ? x / (zoom + 1) : x * s),
                                      gAreaView->view.top + (zoom > 0 ? y / (zoom + 1) : y * s)};
                        const int k = site->GetSectorAt(m);
                        const double level = std::trunc(
                            GetStationPower(*site, k) + site->GetStationAntennaGain(k) + subscriberGain - loss -
                            HorizontalPatternLoss(site->GetData().mapPosition, m,
                                                  site->GetStation(0)->GetData().antenna.azimuth, composite) -
                            (GetStationTxHardwareLoss(*site, k) + 1.25));
                        expected = Band(SignalBand(static_cast<int16_t>(level), gGeneralOptions.signalLevels));
                    }
                }
                ASSERT_EQ(p[static_cast<size_t>(y * 100 + x)], expected)
                    << "zoom " << zoom << " pixel " << x << "," << y;
            }
    }
}

namespace {
// The pixels of a drawing of sites with three sectors by the plain formula (the geodesic bearing
// of every pixel's map point), for the view's zoom.
std::vector<uint8_t> PlainSiteDrawing(const std::vector<const TSite*>& sites, int side, int width, int height) {
    std::vector<uint8_t> p(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const int zoom = gAreaView->zoom;
    const int s = zoom > 0 ? 1 : 1 - zoom;
    const double subscriberGain = FindAntenna(gSubscriber.antenna.model).gain;
    for (const TSite* site : sites) {
        PatternArray composite;
        site->GetCompositePattern(composite, gSubscriber.antenna.polarization);
        const Point centre = site->GetData().mapPosition;
        const int n = (side - 1) / 2;
        const Rect square{centre.x - n, centre.y - n, centre.x - n + side, centre.y - n + side};
        const Rect window = MapRectToScreen(square, zoom);
        for (int y = std::max(0, window.top); y < std::min(height, window.bottom); ++y)
            for (int x = std::max(0, window.left); x < std::min(width, window.right); ++x) {
                const int col = zoom > 0 ? (x - window.left) / (zoom + 1) : (x - window.left) * s;
                const int row = zoom > 0 ? (y - window.top) / (zoom + 1) : (y - window.top) * s;
                if (col >= side || row >= side) continue;
                const int loss = 60 + (col * 7 + row * 3 + site->GetId()) % 60;
                const Point m{gAreaView->view.left + (zoom > 0 ? x / (zoom + 1) : x * s),
                              gAreaView->view.top + (zoom > 0 ? y / (zoom + 1) : y * s)};
                const int k = site->GetSectorAt(m);
                const double level = std::trunc(
                    GetStationPower(*site, k) + site->GetStationAntennaGain(k) + subscriberGain - loss -
                    HorizontalPatternLoss(centre, m, site->GetStation(0)->GetData().antenna.azimuth, composite) -
                    (GetStationTxHardwareLoss(*site, k) + gSubscriber.rxFeeder.hardwareLoss));
                uint8_t& out = p[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                const int band = SignalBand(static_cast<int16_t>(level), gGeneralOptions.signalLevels);
                out = std::max<uint8_t>(out, static_cast<uint8_t>(gPaletteSignalBase + band - 1));
            }
    }
    return p;
}
}  // namespace

// More coverages than the kept bearings hold: a repaint walks the bearings of those that did not
// fit, and keeps the others; it never pushes out what it has used itself (which would leave every
// coverage to be walked at every repaint). The pixels are the plain formula's every time.
TEST_F(DrawTest, CoveragesBeyondTheKeptBearingsCostOnlyTheirOwn) {
    AddAntenna(TestAntenna("SECT", 14, true));
    project.Network().GetData().kind = kCellular;
    std::vector<const TSite*> sites;
    const Point centres[] = {{140, 140}, {160, 150}, {150, 165}};
    for (int i = 0; i < 3; ++i) {
        TSite* site = project.AddSite(i + 1, centres[i], {10 + 40 * i, 130 + 40 * i, 250 + 40 * i}, 30, "SECT");
        project.Network().AddCoverage(site->GetId(), 3);
        WriteLevel(site->GetId(), centres[i], 30,
                   [id = site->GetId()](int c, int r) { return static_cast<uint8_t>(60 + (c * 7 + r * 3 + id) % 60); });
        sites.push_back(site);
    }
    gGeneralOptions.signalLevels = {-110, -95, -85, -75, -65, -55};
    // Room for two squares of 61 x 61 bearings, not for three.
    const size_t square = 61 * 61 * sizeof(int16_t);
    SetCoverageDrawingCacheBudget(5 * square / 2);
    const std::vector<uint8_t> plain = PlainSiteDrawing(sites, 61, 100, 100);
    EXPECT_EQ(Draw(), plain);
    const uint64_t first = CoverageDrawingStatistics().bearingsComputed;
    for (int repaint = 0; repaint < 3; ++repaint) {
        const uint64_t before = CoverageDrawingStatistics().bearingsComputed;
        EXPECT_EQ(Draw(), plain);
        const uint64_t walked = CoverageDrawingStatistics().bearingsComputed - before;
        EXPECT_GT(walked, 0u);         // the third coverage's
        EXPECT_LT(walked, first / 2);  // not all three
    }
    EXPECT_LE(CoverageDrawingStatistics().keptBytes, 5 * square / 2);
    // With room for all three nothing is walked after the first drawing.
    SetCoverageDrawingCacheBudget(8 * square);
    EXPECT_EQ(Draw(), plain);
    const uint64_t before = CoverageDrawingStatistics().bearingsComputed;
    EXPECT_EQ(Draw(), plain);
    EXPECT_EQ(CoverageDrawingStatistics().bearingsComputed, before);
}

// A view that reaches beyond the map area: the part of a square on the area has its bearings
// kept, the part beyond it walked at every drawing; both give the plain formula's pixels, at
// every zoom, drawn cold and again warm.
TEST_F(DrawTest, SquaresAcrossTheAreaEdgeEqualThePixelFormula) {
    AddAntenna(TestAntenna("SECT", 14, true));
    project.Network().GetData().kind = kCellular;
    TSite* site = project.AddSite(4, {285, 20}, {20, 140, 260}, 30, "SECT");
    project.Network().AddCoverage(4, 3);
    WriteLevel(4, {285, 20}, 30, [](int c, int r) { return static_cast<uint8_t>(60 + (c * 7 + r * 3 + 4) % 60); });
    gGeneralOptions.signalLevels = {-110, -95, -85, -75, -65, -55};
    for (const int zoom : {0, 1, -1}) {
        gAreaView->zoom = zoom;
        gAreaView->view = zoom == -1 ? Rect{200, -80, 400, 120} : Rect{240, -30, 340, 70};
        ForgetCoverageDrawingCache();
        const std::vector<uint8_t> plain = PlainSiteDrawing({site}, 61, 100, 100);
        EXPECT_EQ(Draw(), plain) << "cold, zoom " << zoom;
        EXPECT_EQ(Draw(), plain) << "warm, zoom " << zoom;
    }
}

// At zoom 0 a row's bearings are walked a run at a time and kept with the run they fill: views
// scrolled across a square (overlapping the runs kept before, reaching beyond them on either
// side, or apart from them) draw the plain formula's pixels, and a view drawn before draws them
// again without walking.
TEST_F(DrawTest, ScrolledViewsEqualThePixelFormula) {
    AddAntenna(TestAntenna("SECT", 14, true));
    project.Network().GetData().kind = kCellular;
    TSite* site = project.AddSite(5, {150, 150}, {30, 150, 270}, 30, "SECT");
    project.Network().AddCoverage(5, 3);
    WriteLevel(5, {150, 150}, 60, [](int c, int r) { return static_cast<uint8_t>(60 + (c * 7 + r * 3 + 5) % 60); });
    gGeneralOptions.signalLevels = {-110, -95, -85, -75, -65, -55};
    gAreaView->zoom = 0;
    const Rect views[] = {{100, 100, 200, 200}, {130, 90, 230, 190}, {60, 120, 160, 220},
                          {40, 40, 140, 140},   {190, 60, 290, 160}, {100, 100, 200, 200}};
    for (const Rect& view : views) {
        gAreaView->view = view;
        const std::vector<uint8_t> plain = PlainSiteDrawing({site}, 121, 100, 100);
        EXPECT_EQ(Draw(), plain) << "view at " << view.left << "," << view.top;
    }
    const uint64_t before = CoverageDrawingStatistics().bearingsComputed;
    for (const Rect& view : views) {
        gAreaView->view = view;
        EXPECT_EQ(Draw(), PlainSiteDrawing({site}, 121, 100, 100)) << "again at " << view.left << "," << view.top;
    }
    EXPECT_EQ(CoverageDrawingStatistics().bearingsComputed, before);
}

// A result file kept mapped from one drawing to the next is the file on disk at every drawing:
// written anew in place or through a new file renamed over it, it draws its new cells; deleted,
// nothing. A file that a drawing does not use is let go.
TEST_F(DrawTest, KeptFilesFollowTheirFiles) {
    project.AddSite(1, {150, 150});
    project.Network().AddCoverage(10, 3);
    const std::string path = CoverageFileName(2, 10);
    WriteLevel(10, {150, 150}, 20, [](int, int) { return uint8_t{60}; });
    const std::string first = ReadFile(path);
    const size_t pixel = (150 - 100) * 100 + 50;
    EXPECT_EQ(Draw()[pixel], Band(5));  // 28 - 60 = -32
    // The same size, in place.
    WriteLevel(10, {150, 150}, 20, [](int, int) { return uint8_t{120}; });
    EXPECT_EQ(Draw()[pixel], Band(2));  // 28 - 120 = -92
    // A new file renamed over it.
    WriteFile(path + ".new", first);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    EXPECT_EQ(Draw()[pixel], Band(5));
    // Deleted.
    std::remove(path.c_str());
    const std::vector<uint8_t> none = Draw();
    EXPECT_EQ(std::count(none.begin(), none.end(), 0), 100 * 100);
}

// The kept files and bearings outlive every static: a project closed at exit by a static made
// before the first drawing still clears them (before, they were destroyed first, and the clearing
// wrote into freed memory: the benchmarks ended in "malloc(): unsorted double linked list corrupted").
TEST(KeptCaches, ClearedAtExitByAnEarlierStatic) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose caches are not made yet
    EXPECT_EXIT(
        {
            static struct CloseAtExit {
                ~CloseAtExit() { ForgetCoverageDrawingCache(); }
            } closeAtExit;
            FileRead read;
            if (!KeptResultFiles().Map("/proc/self/exe", read)) std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
