/*
 * Builds sites in memory, lets the model compose their printable report, and compares the
 * resulting text lines, one by one or by search. A test first needs an equipment directory with an
 * antenna database, since the report names antenna models and gives their gain. Height and
 * coordinates come from the open map area, which is global, as are the land type table, the
 * current network and the text catalogue. The tests set these globals directly, so a value left
 * behind would reach later tests. The last test checks how a site hands its report to a host
 * window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "equipment/antenna.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "services/report.h"
#include "services/texts.h"
#include "tests/support/equiputil.h"
#include "tests/support/testutil.h"

namespace {
// A map area of 4 x 3 points whose point (1, 1) is 150 m high on land type 1.
class SmallArea {
public:
    // The files must exist before OpenMapArea reads them. The 24 zero bytes are 4 x 3 cells of two
    // bytes, stored column by column: column 1, row 1 is cell 1 x 3 + 1 = 4, so its bytes are 8
    // and 9.
    SmallArea() {
        WriteFile(dir.File("format"), "12\n4\n3\n");
        WriteFile(dir.File("projection"), "Krassovsky\n\nll\n");
        // The ranges are in seconds: 40 over 4 columns and 30 over 3 rows make 10 per point. Point
        // (1, 1) therefore lies at E 0-0-10 and, counted down from the north edge, at N 0-0-20, as
        // the report test expects.
        WriteFile(dir.File("index"), "A 0 40 0 30\n");
        WriteFile(dir.File("menu"), "0 Open\n1 Town\n");
        std::string cells(24, '\0');
        // The height sits in the low bits and the land type from bit 12 up: 150 + 4096 = 0x1096,
        // stored low byte first as 0x96, 0x10.
        const uint16_t cell = 150 | (1 << 12);
        cells[8] = static_cast<char>(cell & 0xFF);  // column 1, row 1 from the north
        cells[9] = static_cast<char>(cell >> 8);
        WriteFile(dir.File("A"), cells);
        OpenMapArea(dir.Path());
        gLandTypes[1].extraHeight = 10;
    }
    // The destructor body runs before the member dir is destroyed, so the area is closed while its
    // files still exist.
    ~SmallArea() { CloseMapArea(); }
    TempDir dir;
};
}  // namespace

TEST(SiteReport, RelaySite) {
    EquipmentDir equipment;
    ASSERT_TRUE(CreateAntennaDatabase());
    SmallArea area;
    NetworkData plan(kRelay);
    plan.lowerFreq = 18.0;
    plan.bandwidth = 0.0275;
    plan.duplex = 1.01;
    TNetwork net(plan);
    SiteData sd;
    sd.id = 4;
    sd.name = "Hill";
    sd.mapPosition = {1, 1};
    TSite* hill = net.AddSite(sd);
    StationData s;
    s.id = 9;
    s.name = "North";
    s.antenna.azimuth = 45;
    s.antenna.downtilt = -2;
    s.antenna.polarization = 2;  // any non-zero value is horizontal
    s.antenna.frequencyDiversity = 7;
    s.antenna.spaceDiversity = 12.5;
    // A negative channel is the R half of the plan: 18.0 + 1.01 + (3 - 0.5) x 0.0275 = 19.07875
    // GHz, which the report prints as R 3 (19078.750 MHz).
    s.transceiver.channel = -3;
    s.txFeeder.hardwareLoss = 1.25;
    hill->AddStation(s);

    // A current network with another plan must not change the frequencies.
    NetworkData other(kRelay);
    other.lowerFreq = 7.0;
    other.bandwidth = 0.007;
    TNetwork current(other);
    gCurrentNetwork = &current;
    // The report is built while the global points at the other plan, so the expected frequency
    // proves that the site's own network is used. The global is cleared at once because it points
    // at a local object.
    std::unique_ptr<ZelReport> report = BuildSiteReport(*hill);
    gCurrentNetwork = nullptr;
    EXPECT_EQ(report->Title(), "Site/station parameters");
    EXPECT_EQ(report->LineWidth(), 40);
    const std::vector<std::string> expected = {
        "Site: Hill (#4)",
        "E 0-0-10.00 ",  // "%-12s"
        "N 0-0-20.00 ",
        "Height:  150(+10) [m]",
        "Number of stations: 1",
        "",
        "Station North (#9)",
        "Antenna: Default",
        "  Gain       :   0.00 [dBi]",
        "  Height     :  30.00 [m]",
        "  Azimuth    :     45 [degr.]",
        "  Downtilt   :     -2 [degr.]",
        "  Polarization: Horizontal",
        "Transceiver: Default",
        "  Power              :   28.00 [dBm]",
        "  Threshold          : -100.00 [dBm]",
        "  Channel      : R 3 (19078.750 MHz)",
        "Tx Hardware Loss                 : 1.25 [dB]",
        "Rx Hardware Loss                 : 0.00 [dB]",
        "Space diversity:12.500 [m]",
        "Frequency diversity 7.000 [MHz]",
    };
    EXPECT_EQ(ReportTexts(*report), expected);
    // Weight 700 marks the headings, here the site line and the station line; index 7, the antenna
    // line, has the normal 400.
    EXPECT_EQ(report->Lines()[0].weight, 700);
    EXPECT_EQ(report->Lines()[6].weight, 700);
    EXPECT_EQ(report->Lines()[7].weight, 400);
    // A negative extra height keeps its own sign.
    gLandTypes[1].extraHeight = -5;
    EXPECT_EQ(ReportTexts(*BuildSiteReport(*hill))[3], "Height:  150(-5) [m]");
}

TEST(SiteReport, CellsOfTheOtherKinds) {
    EquipmentDir equipment;
    ASSERT_TRUE(CreateAntennaDatabase());
    const struct {
        int kind;
        const char* channelLine;
        bool realThreshold;
    } cases[] = {
        {kTrunk, "  Frequency group: 2", false},
        {kCellular, "  Frequency group: 2", true},
        {kCDMA, "  Channels per bandwidth: 5", true},
    };
    for (const auto& c : cases) {
        TNetwork net{NetworkData(c.kind)};
        SiteData sd;
        sd.name = "BS";
        TSite* site = net.AddSite(sd);
        StationData s;
        s.transceiver.channel = 2;
        s.transceiver.channelsPerBandwidth = 5;
        s.antenna.spaceDiversity = 3;  // relay sites only
        site->AddStation(s);
        // The same record goes in twice, ids and names included, so the headings Cell 1 and Cell 2
        // can come from nothing but the position in the site.
        site->AddStation(s);
        auto report = BuildSiteReport(*site);
        std::vector<std::string> lines = ReportTexts(*report);
        EXPECT_EQ(lines[3], "Height:    0 [m]");  // no map area: height 0, land type 0
        EXPECT_EQ(lines[4], "Number of cells: 2");
        EXPECT_EQ(lines[6], "Cell 1");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Cell 2"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.channelLine), lines.end()) << c.kind;
        const bool hasReal =
            std::find(lines.begin(), lines.end(), "  Real Threshold     : -100.00 [dBm]") != lines.end();
        EXPECT_EQ(hasReal, c.realThreshold) << c.kind;
        // The lower-case word matches both the space and the frequency diversity line of the relay
        // report, so neither may appear for these kinds although a space diversity is set.
        for (const std::string& l : lines) EXPECT_EQ(l.find("diversity"), std::string::npos);
    }
    // A site without stations reports its head and the count 0.
    TNetwork net{NetworkData(kCellular)};
    SiteData sd;
    sd.name = "Empty";
    auto report = BuildSiteReport(*net.AddSite(sd));
    // Five lines are the site, two coordinates, the height and the count; the blank line that
    // precedes a station is not written when there is none.
    EXPECT_EQ(report->Count(), 5);
    EXPECT_EQ(ReportTexts(*report)[4], "Number of cells: 0");
}

// In the Russian build the report keeps its columns: the transceiver's three values stand under one
// another (the real threshold's label has a translation that fits its column), and the channel's
// frequency carries the Russian unit.
TEST(SiteReport, RussianColumnsAndUnits) {
    EquipmentDir equipment;
    ASSERT_TRUE(CreateAntennaDatabase());
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    struct Case {
        int kind;
        std::vector<std::string> column;  // the labels whose values stand in one column
    };
    const Case cases[] = {{kCellular, {"Мощность", "Чувствительность", "Реальн. чувствит."}},
                          {kRelay, {"Мощность", "Чувствительность"}}};
    for (const Case& c : cases) {
        NetworkData plan(c.kind);
        plan.lowerFreq = 7.425;
        plan.bandwidth = 0.028;
        TNetwork net(plan);
        SiteData sd;
        sd.name = "BS";
        TSite* site = net.AddSite(sd);
        StationData s;
        s.transceiver.channel = 1;
        site->AddStation(s);
        const std::vector<std::string> lines = ReportTexts(*BuildSiteReport(*site));
        std::vector<size_t> colons;
        for (const std::string& label : c.column) {
            const auto line = std::find_if(lines.begin(), lines.end(),
                                           [&](const std::string& l) { return l.rfind("  " + label, 0) == 0; });
            ASSERT_NE(line, lines.end()) << label;
            // Columns are counted in characters, not bytes: a Cyrillic letter takes two bytes in
            // UTF-8, so byte offsets would differ between labels that line up on paper.
            colons.push_back(Utf8Length(line->substr(0, line->find(':'))));
        }
        EXPECT_EQ(std::count(colons.begin(), colons.end(), colons.front()), static_cast<long>(colons.size())) << c.kind;
        if (c.kind == kRelay) {
            // Channel 1 lies half a bandwidth above the lower edge: 7.425 + 0.014 = 7.439 GHz.
            const bool megahertz = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("7439.000 МГц)") != std::string::npos;
            });
            EXPECT_TRUE(megahertz);
        }
    }
    // The catalogue is global; without this the later tests would get Russian texts.
    ClearCatalog();
}

namespace {
// Takes over the report passed to it, so the test can read it after ShowReport has returned. The
// initial false and 0 differ from the expected true and 1.5, which shows that the values came from
// the call.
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
}  // namespace

TEST(SiteReport, ShownThroughTheHost) {
    EquipmentDir equipment;
    ASSERT_TRUE(CreateAntennaDatabase());
    TSite site(SiteData(), kCellular);
    site.AddStation(StationData());
    RecordingHost host;
    site.ShowReport(host);
    ASSERT_NE(host.report, nullptr);
    EXPECT_TRUE(host.header);
    EXPECT_EQ(host.spacing, 1.5f);
    EXPECT_EQ(host.report->Lines()[6].text, "Cell 1");
}
