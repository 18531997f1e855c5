// The sector load of a site's level coverage against its definition written out cell by cell (the
// geodesic bearing, the serving sector, the composite pattern), the threshold's strict comparison,
// empty and never computed cells, the report's lines and the cases that give no report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "equipment/sdbfile.h"
#include "map/coords.h"
#include "propagation/covheader.h"
#include "propagation/covobject.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/report.h"
#include "tests/support/proptest.h"

namespace {
// Land type 2 ("Forest") everywhere except a strip of type 1 with no traffic.
uint16_t Land(int x, int) { return TestCell(100, x < 55 ? 1 : 2); }

struct LoadScene {
    LoadScene() : area({120, 120, 2.8, 1.6}, Land) {
        gLandTypes[2].traffic = 10;
        project.Network().GetData().kind = kCellular;
        AddAntenna(TestAntenna("SECT", 15, true));
        site = project.AddSite(5, {60, 60}, {0, 120, 240}, 30, "SECT");
        site->GetStation(1)->GetData().transceiver.power = 40;
        project.Network().AddCoverage(5, 3);
        gSubscriber.transceiver.threshold = -100;
    }
    // A level file of side 41 centred on the site: every cell `value`, except the ones given.
    void WriteGrid(uint8_t value, const std::vector<std::pair<Point, uint8_t>>& cells = {}) {
        grid.assign(41 * 41, value);
        for (const auto& [at, v] : cells) grid[static_cast<size_t>(at.y) * 41 + static_cast<size_t>(at.x)] = v;
        CoverageHeader h;
        h.side = 41;
        h.id = 5;
        h.centre = MapPointToGeo(site->GetData().mapPosition);
        h.baseHeight = 30;
        h.subscriberHeight = 1.5;
        h.maxDistance = 1;
        WriteLevelFile(CoverageFileName(project.Network().GetData().number, 5), h, grid.data());
    }
    // The definition, with the geodesic bearing of every cell.
    std::vector<double> Expected() const {
        std::vector<double> loads(3, 0.0);
        PatternArray composite{};
        site->GetCompositePattern(composite, gSubscriber.antenna.polarization);
        const Point corner{40, 40};
        for (int r = 0; r < 41; ++r)
            for (int c = 0; c < 41; ++c) {
                const int v = grid[static_cast<size_t>(r) * 41 + static_cast<size_t>(c)];
                if (v == 255 || v == 254) continue;
                const Point p{corner.x + c, corner.y + r};
                const int k = site->GetSectorAt(p);
                const double level = GetStationPower(*site, k) + site->GetStationAntennaGain(k) - v -
                                     HorizontalPatternLoss(site->GetData().mapPosition, p,
                                                           site->GetStation(0)->GetData().antenna.azimuth, composite);
                if (level > gSubscriber.transceiver.threshold)
                    loads[static_cast<size_t>(k)] += gLandTypes[static_cast<size_t>(GetLandTypeAt(p))].traffic;
            }
        return loads;
    }
    TCoverage& Coverage() { return *project.Network().Coverages().front(); }
    TestArea area;
    TestProject project{kCellular};
    TSite* site = nullptr;
    std::vector<uint8_t> grid;
};
}  // namespace

TEST(SectorLoad, EqualsTheDefinition) {
    LoadScene s;
    // Losses from 100 to 150 dB across the grid: some cells above the threshold, some below.
    s.grid.clear();
    s.WriteGrid(120);
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 41; ++c)
            s.grid[static_cast<size_t>(r) * 41 + static_cast<size_t>(c)] =
                static_cast<uint8_t>(100 + (r * 7 + c * 3) % 51);
    s.grid[0] = 254;  // never computed: skipped
    s.grid[1] = 255;  // not stored
    CoverageHeader h;
    h.side = 41;
    h.id = 5;
    h.centre = MapPointToGeo(s.site->GetData().mapPosition);
    h.maxDistance = 1;
    WriteLevelFile(CoverageFileName(s.project.Network().GetData().number, 5), h, s.grid.data());
    SectorLoad load;
    ASSERT_TRUE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));
    const std::vector<double> expected = s.Expected();
    ASSERT_EQ(load.loads.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(load.loads[static_cast<size_t>(k)], expected[static_cast<size_t>(k)]) << k;
    EXPECT_GT(expected[0] + expected[1] + expected[2], 0);
    EXPECT_EQ(load.siteName, "Site5");
    EXPECT_EQ(load.idText, "5");
}

// The cells change sector on every row: the stations' antennas are read from the database once.
TEST(SectorLoad, ReadsTheAntennaDatabaseOnce) {
    LoadScene s;
    s.WriteGrid(120);
    const int64_t before = SdbReadCount();
    SectorLoad load;
    ASSERT_TRUE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));
    EXPECT_EQ(SdbReadCount() - before, 1);
}

// A square of the largest side that stores only the cells around the site counts them as the small
// square holding the same cells does; a row whose record the file cannot hold stores nothing.
TEST(SectorLoad, LargestSquareCountsItsStoredCells) {
    LoadScene s;
    s.grid.assign(41 * 41, 0);
    for (size_t i = 0; i < s.grid.size(); ++i) s.grid[i] = static_cast<uint8_t>(100 + (i * 13) % 51);
    const int n = (kMaxCoverageSide - 1) / 2;
    const GeoPoint centre = MapPointToGeo(s.site->GetData().mapPosition);
    std::vector<StoredRun> rows;
    for (int r = 0; r < 41; ++r)
        rows.push_back({n - 20 + r, n - 20, std::string(s.grid.begin() + r * 41, s.grid.begin() + (r + 1) * 41)});
    const std::string path = CoverageFileName(s.project.Network().GetData().number, 5);
    SectorLoad load;
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "first row damaged" : "sound");
        if (damaged) {
            rows.front().bytes.clear();  // its entry points past the end of the file
            std::fill(s.grid.begin(), s.grid.begin() + 41, uint8_t{255});
        }
        WriteFile(path, SparseLevelFile(centre, 5, rows));
        ASSERT_TRUE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));
        const std::vector<double> expected = s.Expected();
        ASSERT_EQ(load.loads.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(load.loads[static_cast<size_t>(k)], expected[static_cast<size_t>(k)]) << k;
        EXPECT_GT(expected[0] + expected[1] + expected[2], 0);
    }
}

// Every counted cell of density 10 Erl/km2 adds 10 x cell area; a cell whose level equals the
// threshold adds nothing; a density of 0 gives 0.
TEST(SectorLoad, ThresholdIsStrictAndLoadsAreCellAreas) {
    LoadScene s;
    const double gain = s.site->GetStationAntennaGain(0);
    // One cell due east, in sector 2 (azimuth 120) at full gain... all others far below threshold.
    s.WriteGrid(250);
    const Point east{20 + 8, 20};  // grid cell of the map point 8 east of the site
    const int k = s.site->GetSectorAt({68, 60});
    const double power = GetStationPower(*s.site, k);
    PatternArray composite{};
    s.site->GetCompositePattern(composite, gSubscriber.antenna.polarization);
    const double pattern = HorizontalPatternLoss({60, 60}, {68, 60}, 0, composite);
    // A loss that puts the level 1.5 dB above the threshold, then exactly on it.
    gSubscriber.transceiver.threshold = std::floor(power + gain - pattern) - 150 - 1.5;
    s.WriteGrid(250, {{east, 150}});
    SectorLoad load;
    ASSERT_TRUE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));
    EXPECT_DOUBLE_EQ(load.loads[static_cast<size_t>(k)], 10.0);
    const auto report = BuildSectorLoadReport(load);
    ASSERT_TRUE(report);
    const double area = gMapPointX * gMapPointY * 1e-6;
    EXPECT_EQ(report->Title(), "Sector Load");
    EXPECT_EQ(report->LineWidth(), 30);
    ASSERT_EQ(report->Lines().size(), 7u);
    EXPECT_EQ(report->Lines()[0].text, "Station: Site5 (#5)");
    EXPECT_EQ(report->Lines()[1].text, "Longtitude: " + FormatLongitude(MapPointToGeo({60, 60})));
    EXPECT_EQ(report->Lines()[2].text, "Latitude: " + FormatLatitude(MapPointToGeo({60, 60})));
    EXPECT_EQ(report->Lines()[3].text, "Sectors Number: 3");
    EXPECT_EQ(report->Lines()[4 + static_cast<size_t>(k)].text, StrPrintf("Sector %d Load: %f", k + 1, 10.0 * area));
    // On the threshold itself: nothing.
    gSubscriber.transceiver.threshold = power + gain - 150 - pattern;
    ASSERT_TRUE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));
    EXPECT_EQ(load.loads[static_cast<size_t>(k)], 0.0);
    // No traffic on the land: every sector 0.
    gSubscriber.transceiver.threshold = -300;
    gLandTypes[2].traffic = 0;
    ASSERT_TRUE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));
    for (double l : load.loads) EXPECT_EQ(l, 0.0);
}

TEST(SectorLoad, NothingToShow) {
    LoadScene s;
    s.WriteGrid(120);
    SectorLoad load;
    // The site removed: no report, no crash.
    s.project.Network().RemoveSite(s.site);
    s.project.Network().AddCoverage(5, 3);
    EXPECT_FALSE(ComputeSectorLoad(*s.project.Network().Coverages().back(), s.project.Network(), load));
    // A site without stations.
    SiteData empty;
    empty.id = 5;
    empty.mapPosition = {60, 60};
    s.project.Network().AddSite(empty);
    EXPECT_FALSE(ComputeSectorLoad(*s.project.Network().Coverages().back(), s.project.Network(), load));
    // A relay network's coverage belongs to a station.
    s.project.Network().GetData().kind = kRelay;
    EXPECT_FALSE(ComputeSectorLoad(*s.project.Network().Coverages().back(), s.project.Network(), load));
}

TEST(SectorLoad, DamagedOrForeignFiles) {
    LoadScene s;
    const std::string path = CoverageFileName(s.project.Network().GetData().number, 5);
    SectorLoad load;
    EXPECT_FALSE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));  // no file
    WriteFile(path, std::string(30, 'x'));
    EXPECT_FALSE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));  // shorter than a header
    // A centre off the map area: another area's result.
    s.WriteGrid(120);
    CoverageHeader h;
    h.side = 41;
    h.id = 5;
    h.centre = GeoPoint(0, 0);
    h.maxDistance = 1;
    WriteLevelFile(path, h, s.grid.data());
    EXPECT_FALSE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));
    // Rows that lie: they decode as empty, the rest counts.
    s.WriteGrid(120);
    std::string bytes = ReadFile(path);
    for (size_t i = 48 + 4 * 41; i < bytes.size(); i += 97) bytes[i] = '\x7F';
    WriteFile(path, bytes);
    EXPECT_TRUE(ComputeSectorLoad(s.Coverage(), s.project.Network(), load));
    EXPECT_TRUE(s.project.prompts.shown.empty());
}
