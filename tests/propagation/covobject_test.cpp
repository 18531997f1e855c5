// The coverage entry as a map object: id text, geometry, the hit test from its file's header and
// the "Coverage Info" report, on a small project whose site stands on a Town cell 120 m high.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "map/coords.h"
#include "platform/strutil.h"
#include "propagation/covobject.h"
#include "services/report.h"
#include "tests/support/projtest.h"
#include "tests/support/testutil.h"

namespace {
// Sets one cell of the test area's single block (100 x 100, columns stored bottom-up).
void SetCell(const std::string& mapDir, int x, int y, uint16_t cell) {
    std::string bytes = ReadFile(mapDir + "/A");
    const size_t at = 2 * (static_cast<size_t>(x) * 100 + static_cast<size_t>(99 - y));
    bytes[at] = static_cast<char>(cell & 0xFF);
    bytes[at + 1] = static_cast<char>(cell >> 8);
    WriteFile(mapDir + "/A", bytes);
}

void WriteHeader(const std::string& path, int32_t owner, Point centre, double maxDistance) {
    CoverageHeader h;
    h.side = 21;
    h.id = owner;
    h.centre = MapPointToGeo(centre);
    h.baseHeight = 30;
    h.subscriberHeight = 1.5;
    h.maxDistance = maxDistance;
    auto bytes = EncodeCoverageHeader(h);
    WriteFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()) + std::string(84, '\xFF'));
}

class RecordingHost : public ReportHost {
public:
    void ShowReport(std::unique_ptr<ZelReport> r, bool h, float s) override {
        report = std::move(r);
        header = h;
        spacing = s;
    }
    std::unique_ptr<ZelReport> report;
    bool header = false;
    float spacing = 0;
};

// A project with a cellular network (number 2) whose site 7 "Town" at (40, 60) has two sectors,
// and a relay network (number 1) whose station 3 "East" stands at site "Hill" (40, 60).
struct CoverageProject {
    CoverageProject() {
        SetCell(env.MapDir(), 40, 60, static_cast<uint16_t>((3 << 12) | 120));  // Town, 120 m
        StartNewProject();
        gLandTypes[3].extraHeight = 15;
        NetworkData relay(kRelay);
        relay.number = 1;
        relay.name = "R";
        gNetworks.push_back(std::make_unique<TNetwork>(relay));
        TSite* hill = TestSite(*gNetworks.back(), 1, "Hill", {40, 60});
        StationData east = TestStation(3, "East");
        east.transceiver.power = 33;
        hill->AddStation(east);
        NetworkData cell(kCellular);
        cell.number = 2;
        cell.name = "C";
        gNetworks.push_back(std::make_unique<TNetwork>(cell));
        cellular = gNetworks.back().get();
        TSite* town = TestSite(*cellular, 7, "Town", {40, 60});
        for (int k = 1; k <= 2; ++k) {
            StationData s = TestStation(k, "S");
            s.transceiver.power = 40 + k;
            s.antenna.azimuth = 60;
            town->AddStation(s);
        }
        gCurrentNetwork = cellular;
        gAreaView->zoom = 0;
        gAreaView->view = {};
    }
    ProjectEnv env;
    TNetwork* cellular = nullptr;
};

// The report of a coverage whose file reads.
std::unique_ptr<ZelReport> Report(const TCoverage& coverage, const TNetwork& network) {
    std::string problem;
    auto report = BuildCoverageReport(coverage, network, problem);
    EXPECT_TRUE(problem.empty()) << problem;
    return report;
}
}  // namespace

TEST(CoverageObject, IdTextAndGeometry) {
    TCoverage c(17, 3);
    EXPECT_EQ(c.GetIdText(), "17");
    int32_t id = 0;
    Point at{5, 5};
    Size size{5, 5};
    c.GetGeometry(id, at, size);
    EXPECT_EQ(id, 17);
    EXPECT_EQ(at, (Point{0, 0}));
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

TEST(CoverageObject, HitWithinTheMaximumDistanceOfItsFile) {
    CoverageProject p;
    p.cellular->AddCoverage(7, 3);
    TCoverage& level = *p.cellular->Coverages().front();
    const std::string path = GetFilePath(DirKind::Project, "n2s7.lev");
    EXPECT_FALSE(level.HitTest({45, 60}));  // no file
    const Point click{45, 60};
    const double d = MapDistance(click, {40, 60});
    WriteHeader(path, 7, {40, 60}, d);
    EXPECT_TRUE(level.HitTest(click));  // exactly at the maximum distance
    EXPECT_TRUE(level.HitTest({40, 60}));
    EXPECT_FALSE(level.HitTest({46, 60}));  // one cell beyond
    WriteHeader(path, 7, {40, 60}, std::nextafter(d, 0.0));
    EXPECT_FALSE(level.HitTest(click));
    // A line-of-sight coverage looks at its .los file, not at the level file.
    level.SetKind(1);
    EXPECT_FALSE(level.HitTest({40, 60}));
    WriteHeader(GetFilePath(DirKind::Project, "n2s7.los"), 7, {40, 60}, 10);
    EXPECT_TRUE(level.HitTest({45, 60}));
    // A damaged file misses, and says nothing: the hit test runs at every move of the mouse.
    WriteFile(GetFilePath(DirKind::Project, "n2s7.los"), std::string(20, 'x'));
    p.env.prompts.shown.clear();
    EXPECT_FALSE(level.HitTest({40, 60}));
    EXPECT_TRUE(p.env.prompts.shown.empty());
}

TEST(CoverageObject, ReportOfALevelCoverageOfASite) {
    CoverageProject p;
    WriteHeader(GetFilePath(DirKind::Project, "n2s7.lev"), 7, {40, 60}, 10);
    p.cellular->AddCoverage(7, 3);
    gSubscriber.antenna.model = "ANT-A";
    gSubscriber.rxFeeder.hardwareLoss = 2.5;
    gPreferences.subscriberOnRoof = 0;
    RecordingHost host;
    p.cellular->Coverages().front()->ShowReport(host);
    ASSERT_TRUE(host.report);
    EXPECT_TRUE(host.header);
    EXPECT_FLOAT_EQ(host.spacing, 1.5f);
    EXPECT_EQ(host.report->Title(), "Coverage Info");
    EXPECT_EQ(host.report->LineWidth(), 42);
    const std::vector<std::string> expected = {
        "Signal",
        "Station: Town (#7)",
        "Distance:  10.00 [km]",
        "Height:  120(+15) [m]",
        "Antenna    : ANT-A",
        "  Height     :  30.00 [m]",
        "  Azimuth    :     60 [degr.]",
        StrPrintf("  Gain       : %6.2lf [dBi]", FindAntenna("ANT-A").gain),
        "  Polarization: Vertical",
        "Power       1:  41.00 [dBm]",
        "Power       2:  42.00 [dBm]",
        "",
        "Subscriber:",
        "Antenna    : ANT-A",
        "  Height     :   1.50 [m] (from ground)",
        "  Polarization    : Vertical",
        StrPrintf("  Gain            : %6.2lf [dBi]", FindAntenna("ANT-A").gain),
        "Rx Hardware Loss:  2.50 [dB]",
    };
    EXPECT_EQ(ReportTexts(*host.report), expected);
    EXPECT_EQ(host.report->Lines()[0].weight, 700);
    EXPECT_EQ(host.report->Lines()[1].weight, 400);
}

TEST(CoverageObject, ReportOfALineOfSightCoverageOfAStation) {
    CoverageProject p;
    gCurrentNetwork = gNetworks.front().get();  // the relay network
    gLandTypes[3].extraHeight = 0;
    gPreferences.subscriberOnRoof = 1;
    WriteHeader(GetFilePath(DirKind::Project, "n1s3.los"), 3, {40, 60}, 10);
    gCurrentNetwork->AddCoverage(3, 1);
    const auto report = Report(*gCurrentNetwork->Coverages().front(), *gCurrentNetwork);
    ASSERT_TRUE(report);
    const std::vector<std::string> lines = ReportTexts(*report);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Line-Of-Sight");
    EXPECT_EQ(lines[1], "Station: East (#3)");
    EXPECT_EQ(lines[3], "Height:  120 [m]");  // no clutter on the land type
    EXPECT_EQ(lines[9], "  Height     :   1.50 [m] (from roof)");
    for (const std::string& l : lines)
        for (const char* absent : {"Azimuth", "Gain", "Polarization", "Power", "Rx Hardware Loss"})
            EXPECT_EQ(l.find(absent), std::string::npos) << l;
    // Not line of sight.
    gCurrentNetwork->Coverages().front()->SetKind(2);
    EXPECT_EQ(ReportTexts(*Report(*gCurrentNetwork->Coverages().front(), *gCurrentNetwork))[0], "Not Line-Of-Sight");
}

TEST(CoverageObject, NoReportWithoutItsOwnerOrItsFile) {
    CoverageProject p;
    WriteHeader(GetFilePath(DirKind::Project, "n2s7.lev"), 7, {40, 60}, 10);
    WriteHeader(GetFilePath(DirKind::Project, "n2s9.lev"), 9, {40, 60}, 10);
    p.cellular->AddCoverage(9, 3);  // no site 9
    RecordingHost host;
    p.cellular->Coverages().front()->ShowReport(host);
    EXPECT_FALSE(host.report);
    // A site without stations.
    TSite* empty = TestSite(*p.cellular, 11, "Empty", {10, 10});
    ASSERT_NE(empty, nullptr);
    WriteHeader(GetFilePath(DirKind::Project, "n2s11.lev"), 11, {10, 10}, 10);
    p.cellular->AddCoverage(11, 3);
    EXPECT_FALSE(Report(*p.cellular->Coverages().back(), *p.cellular));
    // The site's station removed in a relay network: the entry stays, the report does not come.
    TNetwork& relay = *gNetworks.front();
    relay.AddCoverage(3, 3);
    relay.GetSite(0)->RemoveStation(relay.GetSite(0)->GetStation(0));
    EXPECT_FALSE(Report(*relay.Coverages().front(), relay));
    // The file missing.
    p.cellular->AddCoverage(7, 3);
    std::remove(GetFilePath(DirKind::Project, "n2s7.lev").c_str());
    TCoverage* seven = nullptr;
    for (const auto& c : p.cellular->Coverages())
        if (c->GetOwnerId() == 7) seven = c.get();
    ASSERT_NE(seven, nullptr);
    std::string problem;
    EXPECT_FALSE(BuildCoverageReport(*seven, *p.cellular, problem));
    EXPECT_TRUE(problem.empty());
    // A file cut short: the problem for the command to show, and no box.
    const std::string path = GetFilePath(DirKind::Project, "n2s7.lev");
    WriteFile(path, "short");
    p.env.prompts.shown.clear();
    EXPECT_FALSE(BuildCoverageReport(*seven, *p.cellular, problem));
    EXPECT_EQ(problem, "Read Error " + path);
    EXPECT_TRUE(p.env.prompts.shown.empty());
}
