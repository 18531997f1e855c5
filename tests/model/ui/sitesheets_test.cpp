// The site sheets under a real X server, driven through the modal runner as a user drives them:
// new sites, stations and cells, the pages shown and applied, the connections dialog, the CDMA
// calculator and the dispatcher.
#include "model/ui/sitesheets.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include <filesystem>
#include <limits>

#include "map/maparea.h"
#include "map/viewstate.h"
#include "platform/bytes.h"
#include "platform/prompts.h"
#include "services/paths.h"
#include "tests/model/netfixture.h"
#include "tests/model/sheetfixture.h"
#include "tests/model/ui/sheetuitest.h"
#include "tests/support/maptest.h"

namespace {
// A relay network R current with the demo area open and the sheet equipment installed.
struct RelayFixture {
    // The members below are ready before this body runs, so the project can take the network at
    // once. The frequencies are in GHz: the bandwidth 0.028 is the 28 MHz step between the
    // channels listed on the station pages, as from F5 at 7551 to F7 at 7607 MHz.
    RelayFixture() {
        net = NetworkProject::Add(kRelay, "R", 1);
        net->GetData().lowerFreq = 7.425;
        net->GetData().upperFreq = 7.725;
        net->GetData().bandwidth = 0.028;
        net->GetData().duplex = -0.161;
        gCurrentNetwork = net;
        ResetRedrawLevel();
    }
    // The redraw level is global. Without the reset, a level raised in one test would still be
    // pending in the next.
    ~RelayFixture() { ResetRedrawLevel(); }
    SheetEquipment equipment;
    ScriptedPrompts prompts;
    NetworkProject project;
    DemoAreaOpen area;
    // Owned by the project, not by the fixture. It dangles once the project's networks are
    // cleared.
    TNetwork* net = nullptr;
};

// Keeps the order in which the site holds its stations, which the tests compare along with the
// ids.
std::vector<int32_t> StationIds(const TSite* site) {
    std::vector<int32_t> ids;
    for (const auto& s : site->Stations()) ids.push_back(s->GetId());
    return ids;
}
}  // namespace

TEST(RelaySheet, ANewSiteIsMadeAndCancelTakesItAway) {
    RelayFixture f;
    // Site 7 and station 12 fix the next free numbers: the new site must be 8 and its station 13.
    AddTestSite(*f.net, 7, "Seven", {{12, "s12"}});
    SheetScripts scripts;
    std::vector<std::string> titles;
    std::string caption, name, id, longitude;
    // The texts are copied out because the sheet and its controls are gone once the call returns.
    scripts.onSheet = [&](TSiteSheet& sheet) {
        titles = PageTitles(sheet);
        caption = sheet.GetTitle().utf8_string();
        name = TextOf(sheet.SitePage()->name);
        id = TextOf(sheet.SitePage()->id);
        longitude = TextOf(sheet.SitePage()->longitude);
        return static_cast<int>(wxID_CANCEL);
    };
    EXPECT_EQ(EditRelaySite(nullptr, nullptr, {300, 400}), kIdCancel);
    EXPECT_EQ(scripts.sheetClasses, std::vector<std::string>{"TRelaySiteProperty"});
    EXPECT_EQ(caption, "Site/station parameters");
    EXPECT_EQ(titles, (std::vector<std::string>{"Site", "Station#13"}));
    EXPECT_EQ(name, "Site#8");
    EXPECT_EQ(id, "8");
    EXPECT_EQ(longitude, FormatLongitude(MapPointToGeo({300, 400})));
    // Cancelled: the site and its station are gone again.
    EXPECT_EQ(f.net->GetSiteCount(), 1);
    // The highest id is 12 again, so the cancelled station left no number in use. The OK below
    // gets 13 a second time.
    EXPECT_EQ(f.net->GetMaxStationId(), 12);
    EXPECT_EQ(PendingRedrawLevel(), kRedrawObjects);

    scripts.onSheet = [](TSiteSheet& sheet) { return PressOk(sheet); };
    EXPECT_EQ(EditRelaySite(nullptr, nullptr, {300, 400}), kIdOk);
    ASSERT_EQ(f.net->GetSiteCount(), 2);
    const TSite* site = f.net->GetSite(1);
    EXPECT_EQ(site->GetName(), "Site#8");
    // The label is given the site's name when the site is made, not just when the user renames it.
    EXPECT_EQ(site->GetData().label.text, "Site#8");
    EXPECT_EQ(site->GetData().mapPosition, (Point{300, 400}));
    EXPECT_EQ(StationIds(site), std::vector<int32_t>{13});
    EXPECT_EQ(site->GetStation(0)->GetName(), "Station#13");
    EXPECT_TRUE(f.prompts.shown.empty());

    // Without a network there is nothing to make a site in.
    gCurrentNetwork = nullptr;
    EXPECT_EQ(EditRelaySite(nullptr, nullptr, {1, 1}), kIdCancel);
    // Two sheets were opened in all, so the call without a network returned Cancel before making
    // one.
    EXPECT_EQ(scripts.sheets, 2);
}

TEST(RelaySheet, NewAndDeleteActAtOnceAndStayAfterCancel) {
    RelayFixture f;
    std::vector<StationSpec> nine;
    // Nine stations leave room for exactly one more: the first New reaches ten and the second is
    // refused.
    for (int32_t i = 1; i <= 9; ++i) nine.push_back({i, "s" + std::to_string(i)});
    TSite* site = AddTestSite(*f.net, 1, "Hill", nine);
    SheetScripts scripts;
    scripts.onSheet = [&](TSiteSheet& sheet) {
        TSiteRecordPage* page = sheet.SitePage();
        // A height typed on station 0's page is not what New copies.
        sheet.ShowPage(1);
        TypeInto(sheet.StationPage(0)->height, "55");
        sheet.ShowPage(0);
        Click(page->newStation);
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
        EXPECT_EQ(sheet.StationPageCount(), 10);
        EXPECT_EQ(PageTitles(sheet).back(), "Station#10");
        EXPECT_EQ(page->stations->GetCount(), 10u);
        EXPECT_EQ(page->stations->GetSelection(), 9);
        // New copies station 0 as it is stored, with height 30, not the 55 waiting on its page.
        EXPECT_EQ(site->GetStation(9)->GetData().antenna.height, 30.0);
        Click(page->newStation);
        EXPECT_EQ(f.prompts.Texts(), std::vector<std::string>{"Too many stations"});
        EXPECT_EQ(sheet.StationPageCount(), 10);
        // Delete the last entry: the new last one is chosen.
        Click(page->deleteStation);
        EXPECT_EQ(sheet.StationPageCount(), 9);
        EXPECT_EQ(page->stations->GetSelection(), 8);
        EXPECT_EQ(Rows(page->stations).back(), "s9");
        // Delete from the middle: the same position stays chosen; the pages follow the stations.
        ChooseRow(page->stations, 2);
        Click(page->deleteStation);
        // Row 2 was s3. After its deletion s4 moves up into row 2 and is the chosen one.
        EXPECT_EQ(page->stations->GetSelection(), 2);
        EXPECT_EQ(Rows(page->stations)[2], "s4");
        // The page at an index must belong to the station at that index. If they drifted apart, OK
        // would write a page's fields into the wrong station.
        EXPECT_EQ(sheet.StationPage(2)->Station(), site->GetStation(2));
        // The site page is page 0, so the title of station page 2 is at index 3.
        EXPECT_EQ(PageTitles(sheet)[3], "s4");
        return static_cast<int>(wxID_CANCEL);
    };
    EXPECT_EQ(EditRelaySite(nullptr, site, {0, 0}), kIdCancel);
    // Station 10 was added and deleted again and station 3 was deleted. Cancel brings back
    // neither, because both buttons act on the model directly.
    EXPECT_EQ(StationIds(site), (std::vector<int32_t>{1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(site->GetStation(0)->GetData().antenna.height, 30.0);  // Cancel: the page's 55 is dropped

    // The only station is never deleted; a site from a file without stations takes a default one.
    TSite* single = AddTestSite(*f.net, 2, "Single", {{20, "only"}});
    TSite* bare = AddTestSite(*f.net, 3, "Bare", {});
    f.prompts.shown.clear();
    // The deletion is refused with a warning, then New adds a second station, so the site ends
    // with two.
    scripts.onSheet = [&](TSiteSheet& sheet) {
        Click(sheet.SitePage()->deleteStation);
        Click(sheet.SitePage()->newStation);
        return PressOk(sheet);
    };
    EXPECT_EQ(EditRelaySite(nullptr, single, {0, 0}), kIdOk);
    EXPECT_EQ(f.prompts.Texts(), std::vector<std::string>{"Can not delete the only station"});
    EXPECT_EQ(single->GetStationCount(), 2);
    f.prompts.shown.clear();
    // With no station to copy, New has to build one from defaults, which the comparison with a
    // plain AntennaData confirms below.
    scripts.onSheet = [&](TSiteSheet& sheet) {
        EXPECT_EQ(sheet.StationPageCount(), 0);
        Click(sheet.SitePage()->newStation);
        EXPECT_EQ(sheet.StationPageCount(), 1);
        Click(sheet.SitePage()->connections);  // chooses the new station; its dialog opens
        return PressOk(sheet);
    };
    EXPECT_EQ(EditRelaySite(nullptr, bare, {0, 0}), kIdOk);
    ASSERT_EQ(bare->GetStationCount(), 1);
    EXPECT_EQ(bare->GetStation(0)->GetData().antenna, AntennaData());
    EXPECT_EQ(scripts.others, 1);
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(RelaySheet, DeletingALinkedStationTakesItsLinkAndCoverageEntry) {
    RelayFixture f;
    TempDir projectDir;
    // Declared before gProjectDir is changed so that the old paths can be put back afterwards. It
    // is also destroyed before projectDir, whose folder is in use until then.
    ScopedPathSettings paths;
    gProjectDir = projectDir.Path();
    TSite* hill = AddTestSite(*f.net, 1, "Hill", {{1, "h1"}, {2, "h2"}});
    TSite* dale = AddTestSite(*f.net, 2, "Dale", {{3, "d1"}});
    hill->GetStation(1)->GetData().transceiver.channel = 5;
    dale->GetStation(0)->GetData().transceiver.channel = -5;
    ASSERT_NE(ConnectStations(*f.net, hill->GetStation(1), dale->GetStation(0)), nullptr);
    // The coverage entry is kept under the station's id, here 2, and not under its position in the
    // site.
    f.net->AddCoverage(2, 1);
    const std::string los = GetFilePath(DirKind::Project, f.net->CoverageFileName(2, "los"));
    WriteFile(los, "grid");
    SheetScripts scripts;
    scripts.onSheet = [&](TSiteSheet& sheet) {
        ChooseRow(sheet.SitePage()->stations, 1);
        Click(sheet.SitePage()->deleteStation);
        return static_cast<int>(wxID_CANCEL);
    };
    EditRelaySite(nullptr, hill, {0, 0});
    EXPECT_EQ(f.net->GetLineCount(), 0);
    EXPECT_EQ(dale->GetStation(0)->GetLink(), nullptr);
    // The partner keeps a receive channel after the link is gone: 5 was h2's channel and is also
    // the opposite of d1's own -5.
    EXPECT_EQ(dale->GetStation(0)->GetData().transceiver.receiveChannel, 5);
    // -1 means that the station has no coverage entry. Its grid file stays on disk: deleting a
    // station drops the entry alone.
    EXPECT_EQ(f.net->GetCoverageKind(2), -1);
    EXPECT_TRUE(std::filesystem::exists(los));
    EXPECT_EQ(StationIds(hill), std::vector<int32_t>{1});
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(RelaySheet, OnlyShownPagesAreCheckedAndApplied) {
    RelayFixture f;
    TSite* site = AddTestSite(*f.net, 1, "Hill", {{1, "s1"}, {2, "s2"}});
    // 1500 is above the limit of 999, so this station would be refused if its page were checked.
    // The first OK passes because the page was never shown.
    site->GetStation(1)->GetData().antenna.height = 1500;
    site->GetStation(1)->GetData().transceiver.model = "T1";  // would warn if applied
    const StationData before = site->GetStation(1)->GetData();
    SheetScripts scripts;
    scripts.onSheet = [](TSiteSheet& sheet) { return PressOk(sheet); };
    EXPECT_EQ(EditRelaySite(nullptr, site, {0, 0}), kIdOk);
    EXPECT_EQ(site->GetStation(1)->GetData(), before);
    EXPECT_TRUE(f.prompts.shown.empty());

    int refusals = 0;
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.ShowPage(2);
        // ChangeSelection sends no page events, so the bad page is left without the check that a
        // normal page change makes. It is then up to OK to find it.
        sheet.GetBookCtrl()->ChangeSelection(0);
        EXPECT_EQ(PressOk(sheet), 0);
        ++refusals;
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 2);  // brought forward
        // A refused OK returns 0 and leaves the sheet open, so the script ends it with Cancel.
        return static_cast<int>(wxID_CANCEL);
    };
    EditRelaySite(nullptr, site, {0, 0});
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(f.prompts.Texts(), std::vector<std::string>{"Antenna height must be in the range 0 - 999"});
    EXPECT_EQ(f.prompts.shown[0].caption, "ZEL Validator");
    EXPECT_EQ(site->GetStation(1)->GetData(), before);

    // A page whose fields are refused cannot be left.
    f.prompts.shown.clear();
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.ShowPage(1);
        // 91 is one above the limit of 90. The attempt to leave the page raises the warning and
        // the sheet stays on page 1.
        TypeInto(sheet.StationPage(0)->downtilt, "91");
        sheet.ShowPage(0);
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 1);
        return static_cast<int>(wxID_CANCEL);
    };
    EditRelaySite(nullptr, site, {0, 0});
    EXPECT_EQ(f.prompts.Texts(), std::vector<std::string>{"Downtilt must be in the range -90 - 90"});
}

TEST(RelaySheet, PositionAndName) {
    RelayFixture f;
    // The corner lies one past the last column and row. Reading its formatted texts back could
    // land on another point, so an untouched position must not be converted again.
    TSite* site = AddTestSite(*f.net, 1, "Hill", {{1, "s1"}}, {gAreaWidth, gAreaHeight});
    SheetScripts scripts;
    // Untouched texts keep the point, also on the area's south-east corner.
    scripts.onSheet = [](TSiteSheet& sheet) { return PressOk(sheet); };
    EditRelaySite(nullptr, site, {0, 0});
    EXPECT_EQ(site->GetData().mapPosition, (Point{gAreaWidth, gAreaHeight}));
    struct Case {
        const char* longitude;
        const char* message;
    };
    // The first longitude is well formed but outside the demo area, the second is no longitude at
    // all. Both get the same message and leave the site where it was.
    const Case cases[] = {{"E 30-0-0", "Wrong format of Longitude"}, {"E 999-0-0", "Wrong format of Longitude"}};
    for (const Case& c : cases) {
        f.prompts.shown.clear();
        scripts.onSheet = [&](TSiteSheet& sheet) {
            TypeInto(sheet.SitePage()->longitude, c.longitude);
            EXPECT_EQ(PressOk(sheet), 0);  // the sheet stays open
            return static_cast<int>(wxID_CANCEL);
        };
        EditRelaySite(nullptr, site, {0, 0});
        EXPECT_EQ(f.prompts.Texts(), std::vector<std::string>{c.message}) << c.longitude;
        EXPECT_EQ(site->GetData().mapPosition, (Point{gAreaWidth, gAreaHeight}));
    }
    // A position typed inside the area moves the site; the label follows a renamed site.
    ResetRedrawLevel();
    scripts.onSheet = [&](TSiteSheet& sheet) {
        const GeoPoint g = MapPointToGeo({100, 200});
        TypeInto(sheet.SitePage()->longitude, FormatLongitude(g));
        TypeInto(sheet.SitePage()->latitude, FormatLatitude(g));
        TypeInto(sheet.SitePage()->name, "Dale");
        return PressOk(sheet);
    };
    EditRelaySite(nullptr, site, {0, 0});
    // The position goes from map point to text and back. The text is rounded, so a difference of
    // one point either way is allowed.
    EXPECT_LE(std::abs(site->GetData().mapPosition.x - 100), 1);
    EXPECT_LE(std::abs(site->GetData().mapPosition.y - 200), 1);
    EXPECT_EQ(site->GetName(), "Dale");
    EXPECT_EQ(site->GetData().label.text, "Dale");
    // Moving a site asks for the results to be redrawn, more than the objects level pending after
    // the reset.
    EXPECT_EQ(PendingRedrawLevel(), kRedrawResults);
    // A name with a comma would break the project line: refused.
    f.prompts.shown.clear();
    scripts.onSheet = [&](TSiteSheet& sheet) {
        TypeInto(sheet.SitePage()->name, "A,B");
        EXPECT_EQ(PressOk(sheet), 0);
        return static_cast<int>(wxID_CANCEL);
    };
    EditRelaySite(nullptr, site, {0, 0});
    EXPECT_EQ(f.prompts.Texts(), std::vector<std::string>{"Wrong format of Name"});
    // The label check box and the shown flag agree.
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.SitePage()->siteLabel->SetValue(false);
        // SetValue sends no event in wxWidgets, so the click is sent by hand to let the page take
        // the new state.
        wxCommandEvent click(wxEVT_CHECKBOX, sheet.SitePage()->siteLabel->GetId());
        click.SetEventObject(sheet.SitePage()->siteLabel);
        sheet.SitePage()->siteLabel->ProcessWindowEvent(click);
        // The page changes its working copy at once. The site itself gets the flag with OK, which
        // the last check confirms.
        EXPECT_EQ(sheet.SitePage()->Work().label.visible, 0);
        return PressOk(sheet);
    };
    EditRelaySite(nullptr, site, {0, 0});
    EXPECT_EQ(site->GetData().label.visible, 0);
}

TEST(StationPage, ChannelsTransceiverAndRedraw) {
    RelayFixture f;
    TSite* a = AddTestSite(*f.net, 1, "A", {{1, "a"}});
    TSite* b = AddTestSite(*f.net, 2, "B", {{2, "b"}});
    a->GetStation(0)->GetData().transceiver.channel = 5;
    b->GetStation(0)->GetData().transceiver.channel = -3;
    a->GetStation(0)->GetData().transceiver.threshold = -100;
    a->GetStation(0)->GetData().transceiver.realThreshold = -96.5;
    // Connecting tells each station its partner's channel: a receives on -3 and b on 5.
    ASSERT_NE(ConnectStations(*f.net, a->GetStation(0), b->GetStation(0)), nullptr);
    SheetScripts scripts;
    // The channel list is the network's plan with the stored channel chosen; choosing F7 on a
    // linked station keeps its partner's channel as its partner channel.
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.ShowPage(1);
        TStationPage* page = sheet.StationPage(0);
        EXPECT_EQ(page->channel->GetCount(), 20u);
        // The plan runs in steps of 28 MHz, so F5 at 7551 is followed two steps later by F7 at
        // 7551 + 56 = 7607.
        EXPECT_EQ(page->channel->GetStringSelection().utf8_string(), "F5: 7551.000 MHz");
        EXPECT_EQ(TextOf(page->id), "1");
        EXPECT_FALSE(page->id->IsEditable());
        ChooseEntry(page->channel, "F7: 7607.000 MHz");
        return PressOk(sheet);
    };
    EditRelaySite(nullptr, a, {0, 0});
    EXPECT_EQ(a->GetStation(0)->GetData().transceiver.channel, 7);
    EXPECT_EQ(a->GetStation(0)->GetData().transceiver.receiveChannel, -3);
    // Applying a's page must also update b, which was not opened. Otherwise b would go on
    // receiving on channel 5, which a no longer uses.
    EXPECT_EQ(b->GetStation(0)->GetData().transceiver.receiveChannel, 7);
    EXPECT_EQ(a->GetStation(0)->GetData().transceiver.realThreshold, -96.5);  // untouched threshold
    // OK on the partner's sheet without a change must leave both receive channels as the first
    // edit set them.
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.ShowPage(1);
        return PressOk(sheet);
    };
    EditRelaySite(nullptr, b, {0, 0});
    EXPECT_EQ(b->GetStation(0)->GetData().transceiver.receiveChannel, 7);
    EXPECT_EQ(a->GetStation(0)->GetData().transceiver.receiveChannel, -3);

    // The transceiver list sets power and threshold from the database; the checks then pass but
    // for the band.
    ResetRedrawLevel();
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.ShowPage(1);
        TStationPage* page = sheet.StationPage(0);
        // Choosing a model fills in its power and threshold at once, so the fields show 30 and
        // -105 before OK.
        ChooseEntry(page->transceiver, "T1");
        EXPECT_EQ(TextOf(page->power), "30.000");
        EXPECT_EQ(TextOf(page->threshold), "-105.000");
        TypeInto(page->height, "20");
        TypeInto(page->downtilt, "-2");
        EXPECT_EQ(PendingRedrawLevel(), kRedrawObjects);  // typing alone asks nothing yet
        ChooseEntry(page->antenna, "Yagi");
        // Nothing is asked while the sheet is open: a paint of the map behind it would spend the
        // request before the new antenna is in the model.
        EXPECT_FALSE(RedrawRequested());
        return PressOk(sheet);
    };
    EditRelaySite(nullptr, a, {0, 0});
    EXPECT_EQ(PendingRedrawLevel(), kRedrawResults);  // the new antenna's coverage, after OK
    // The two messages do not hold OK back: the new model, threshold and antenna are all stored,
    // as checked below.
    EXPECT_EQ(f.prompts.Texts(),
              (std::vector<std::string>{"Invalid Transceiver bandwidth", "Invalid Transceiver bandwidth"}));
    const StationData& d = a->GetStation(0)->GetData();
    EXPECT_EQ(d.transceiver.model, "T1");
    EXPECT_EQ(d.transceiver.threshold, -105);
    // The real threshold follows when the threshold is changed. The -96.5 survived the earlier OKs
    // because the threshold field was not touched.
    EXPECT_EQ(d.transceiver.realThreshold, -105);
    EXPECT_EQ(d.antenna.model, "Yagi");
    EXPECT_EQ(d.antenna.height, 20);
    EXPECT_EQ(d.antenna.downtilt, -2);

    // The azimuth typed asks for the coverage layers on OK; a threshold typed does not.
    f.prompts.shown.clear();
    // The two passes differ in the level expected after OK: field 104 has to raise it to results,
    // field 111 leaves it at objects. The level is reset for each, since a raised one would hide
    // the difference.
    for (auto [field, level] : {std::pair<int, int>{104, kRedrawResults}, {111, kRedrawObjects}}) {
        ResetRedrawLevel();
        // A structured binding cannot be captured directly before C++20, so field is copied under
        // the same name.
        scripts.onSheet = [&, field = field](TSiteSheet& sheet) {
            sheet.ShowPage(1);
            TypeInto(dynamic_cast<wxTextCtrl*>(sheet.StationPage(0)->FindWindow(field)), "-102");
            // -102 suits the threshold but not an azimuth, so for field 104 the azimuth is typed
            // over with 90.
            if (field == 104) TypeInto(sheet.StationPage(0)->azimuth, "90");
            EXPECT_EQ(PendingRedrawLevel(), kRedrawObjects);
            return PressOk(sheet);
        };
        EditRelaySite(nullptr, a, {0, 0});
        EXPECT_EQ(PendingRedrawLevel(), level) << field;
    }
    EXPECT_EQ(a->GetStation(0)->GetData().antenna.azimuth, 90);
    EXPECT_EQ(a->GetStation(0)->GetData().transceiver.realThreshold, -102);
}

// A damaged transceiver record: the pages list the records that read and name the damaged one
// once; OK checks only what the user changed, and a station whose own record is damaged is not
// checked against figures that are not its record's.
TEST(StationPage, ADamagedTransceiverRecordIsNamedOnceAndLeftOut) {
    RelayFixture f;
    std::vector<std::string> trx(4);
    WriteTrxRecord(TransceiverEntry(), trx[0]);
    WriteTrxRecord({"T1", 0.90, 0.95, 30, -105, 0}, trx[1]);  // its band misses the network's
    WriteTrxRecord({"Broken", 7.0, 8.0, 30, -120, 0}, trx[2]);
    // The eight bytes at offset 48 hold the maximum power, as the warning says. Not-a-number there
    // makes this one record unreadable while its name still reads.
    StoreLEDouble(reinterpret_cast<uint8_t*>(&trx[2][48]), std::numeric_limits<double>::quiet_NaN());
    WriteTrxRecord({"T2", 1.10, 1.20, 30, -105, 0}, trx[3]);
    f.equipment.dir.Write(kTransceiverDatabase, DatabaseBytes(kTransceiverDatabase, trx));
    TSite* a = AddTestSite(*f.net, 1, "A", {{1, "a"}, {2, "b"}});
    a->GetStation(0)->GetData().transceiver.model = "T1";
    a->GetStation(1)->GetData().transceiver.model = "Broken";
    a->GetStation(1)->GetData().transceiver.threshold = -115;  // below the Default's -110
    // Records are counted from 1 and the default one comes first, so index 2 is named record 3.
    const std::vector<std::string> named = {
        "Damaged records in trxdata.sdb, left out of the lists:\nrecord 3 (Broken): Max. power is not a number"};
    const std::string band = "Invalid Transceiver bandwidth";
    // The cases run in order on the same two stations without a reset between them, so what one OK
    // stores is there for the next. T1's power is 30, so 31 is over it, while -104 lies within its
    // threshold of -105.
    const struct Case {
        const char* what;
        std::function<void(TSiteSheet&)> act;
        std::vector<std::string> said;  // on OK
    } cases[] = {
        {"nothing changed", [](TSiteSheet&) {}, {}},
        {"a power over T1's",
         [](TSiteSheet& s) { TypeInto(s.StationPage(0)->power, "31"); },
         {"TRx power does not match database settings"}},
        {"a threshold within T1's", [](TSiteSheet& s) { TypeInto(s.StationPage(0)->threshold, "-104"); }, {}},
        {"the damaged record's power", [](TSiteSheet& s) { TypeInto(s.StationPage(1)->power, "99"); }, {}},
        {"a new model", [](TSiteSheet& s) { ChooseEntry(s.StationPage(1)->transceiver, "T2"); }, {band, band}},
    };
    SheetScripts scripts;
    for (const Case& c : cases) {
        f.prompts.shown.clear();
        scripts.onSheet = [&](TSiteSheet& sheet) {
            // The warning is already there when the script starts: it comes while the sheet is
            // being built, once for both pages. It is cleared so that the messages after the call
            // come from OK alone.
            EXPECT_EQ(f.prompts.Texts(), named) << c.what;
            f.prompts.shown.clear();
            // Pages that were never shown are neither checked nor applied. Both are shown so that
            // silence in a case means the values were checked and passed.
            sheet.ShowPage(1);
            sheet.ShowPage(2);
            for (int i = 0; i < 2; ++i) {
                const wxArrayString entries = sheet.StationPage(i)->transceiver->GetStrings();
                EXPECT_EQ(std::vector<wxString>(entries.begin(), entries.end()),
                          (std::vector<wxString>{"Default", "T1", "T2"}))
                    << c.what;
            }
            c.act(sheet);
            return PressOk(sheet);
        };
        EditRelaySite(nullptr, a, {0, 0});
        EXPECT_EQ(f.prompts.Texts(), c.said) << c.what;
    }
    EXPECT_EQ(a->GetStation(1)->GetData().transceiver.model, "T2");
    // T2's own power of 30 replaced whatever the page held, including the 99 typed in the case
    // before.
    EXPECT_EQ(a->GetStation(1)->GetData().transceiver.power, 30);
}

TEST(RelaySheet, ASiteOfAnotherNetworkWorksOnItsOwnNetwork) {
    RelayFixture f;
    // Station 50 is in the current network. If the sheet numbered by that network, New would give
    // 51 instead of 5.
    AddTestSite(*f.net, 1, "A1", {{50, "a50"}});
    TNetwork* other = NetworkProject::Add(kRelay, "B", 2);
    other->GetData().lowerFreq = 0.98;
    other->GetData().upperFreq = 1.02;
    other->GetData().bandwidth = 0.0002;
    other->GetData().duplex = -0.045;
    TSite* site = AddTestSite(*other, 1, "B1", {{3, "b3"}});
    AddTestSite(*other, 2, "B2", {{4, "b4"}});
    SheetScripts scripts;
    std::vector<std::string> candidates;
    scripts.onConnections = [&](TConnectionsDialog& d) {
        candidates = Rows(d.candidates);
        return static_cast<int>(wxID_OK);
    };
    scripts.onSheet = [&](TSiteSheet& sheet) {
        // The current network is still the fixture's, so the sheet has to work with the network it
        // was given.
        EXPECT_EQ(sheet.Network(), other);
        Click(sheet.SitePage()->newStation);
        sheet.ShowPage(1);
        // The band is 1020 - 980 = 40 MHz and the bandwidth 0.2 MHz, which makes 200 channels, and
        // the list has twice that. The fixture's own plan has 20 entries, so a list built from the
        // current network would be noticed.
        EXPECT_EQ(sheet.StationPage(0)->channel->GetCount(), 400u);
        // New leaves the added station chosen. The first row is chosen again so that the
        // connections dialog opens for b3.
        ChooseRow(sheet.SitePage()->stations, 0);
        sheet.ShowPage(0);
        Click(sheet.SitePage()->connections);
        return PressOk(sheet);
    };
    EXPECT_TRUE(EditSiteProperties(site, other, nullptr));
    EXPECT_EQ(StationIds(site), (std::vector<int32_t>{3, 5}));
    // Neither stations of b3's own site nor those of the current network are offered, which leaves
    // b4.
    EXPECT_EQ(candidates, std::vector<std::string>{"b4(B2)"});
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(ConnectionsDialog, ConnectAndDisconnect) {
    RelayFixture f;
    TSite* s1 = AddTestSite(*f.net, 1, "S1", {{1, "a1"}, {2, "a2"}});
    TSite* s2 = AddTestSite(*f.net, 2, "S2", {{3, "b1"}, {4, "b2"}});
    TSite* s3 = AddTestSite(*f.net, 3, "S3", {{5, "c1"}});
    // This link takes b1 and c1 out of the choice. With a2 on a1's own site, b2 is the one
    // candidate left.
    ASSERT_NE(ConnectStations(*f.net, StationNamed(s2, "b1"), StationNamed(s3, "c1")), nullptr);
    TStation* a1 = StationNamed(s1, "a1");
    // The dialog is built but not shown modally. Its buttons act on the network at once, so the
    // test can click them and look at the result directly.
    TConnectionsDialog d(nullptr, a1, f.net);
    EXPECT_EQ(d.GetId(), 225);
    EXPECT_EQ(d.GetTitle().utf8_string(), "Connections for a1(S1)");
    // There is no Cancel button, in keeping with changes that are made at once and not on closing.
    EXPECT_EQ(d.FindWindow(wxID_CANCEL), nullptr);
    EXPECT_NE(d.FindWindow(wxID_HELP), nullptr);
    struct State {
        std::vector<std::string> list;
        std::string current;
        bool connect, disconnect;
    };
    auto state = [&] {
        return State{Rows(d.candidates), TextOf(d.current), d.connect->IsEnabled(), d.disconnect->IsEnabled()};
    };
    // Checks the lists and buttons together after each step. Connect is enabled while the station
    // is free and disconnect while it is linked. The list must come back without a choice, so an
    // old selection cannot be used by the next click.
    auto expect = [&](const State& e, const char* when) {
        const State s = state();
        EXPECT_EQ(s.list, e.list) << when;
        EXPECT_EQ(s.current, e.current) << when;
        EXPECT_EQ(s.connect, e.connect) << when;
        EXPECT_EQ(s.disconnect, e.disconnect) << when;
        EXPECT_EQ(d.candidates->GetSelection(), wxNOT_FOUND) << when;
    };
    expect({{"b2(S2)"}, "", true, false}, "unlinked");
    // Connect without a choice: a warning and no link.
    Click(d.connect);
    // The button is enabled even with nothing chosen, so the handler itself has to check the
    // selection and warn.
    EXPECT_EQ(f.prompts.Texts(), std::vector<std::string>{"No item was selected"});
    EXPECT_EQ(f.net->GetLineCount(), 1);
    d.candidates->SetSelection(0);
    Click(d.connect);
    expect({{}, "b2(S2)", false, true}, "connected");
    ASSERT_EQ(f.net->GetLineCount(), 2);
    // Link 0 is b1-c1 from the setup, so the new link is at index 1. The station whose dialog is
    // open becomes its first end and gives the first half of the label.
    const TLine* line = f.net->GetLine(1);
    EXPECT_EQ(line->GetData().label.text, "a1-b2");
    EXPECT_EQ(line->GetStationA(), a1);
    Click(d.disconnect);
    expect({{"b2(S2)"}, "", true, false}, "disconnected");
    EXPECT_EQ(f.net->GetLineCount(), 1);
    EXPECT_EQ(f.prompts.shown.size(), 1u);

    // A site alone in its network offers nothing.
    TNetwork* lone = NetworkProject::Add(kRelay, "L", 2);
    // Two free stations of one site cannot be linked with each other, so the list is empty and
    // connect is off from the start.
    TSite* only = AddTestSite(*lone, 1, "Only", {{1, "o1"}, {2, "o2"}});
    TConnectionsDialog alone(nullptr, only->GetStation(0), lone);
    EXPECT_EQ(alone.candidates->GetCount(), 0u);
    EXPECT_FALSE(alone.connect->IsEnabled());
    EXPECT_FALSE(alone.disconnect->IsEnabled());
}

namespace {
// A cellular (or trunk, CDMA) network current with the demo area open.
struct CellFixture {
    // The groups and channels per bandwidth differ from the values the tests store in the cells,
    // so it shows whether a cell took the network's figure or kept its own.
    explicit CellFixture(int32_t kind = kCellular) {
        net = NetworkProject::Add(kind, "C", 1);
        net->GetData().frequencyGroups = 3;
        net->GetData().channelsPerBandwidth = 8;
        gCurrentNetwork = net;
        ResetRedrawLevel();
    }
    ~CellFixture() { ResetRedrawLevel(); }
    SheetEquipment equipment;
    ScriptedPrompts prompts;
    NetworkProject project;
    DemoAreaOpen area;
    TNetwork* net = nullptr;
};

// Lists the stored azimuths in cell order. The tests use it after the sheet has closed, so it
// shows what was applied and not what the pages displayed.
std::vector<int32_t> Azimuths(const TSite* site) {
    std::vector<int32_t> out;
    for (const auto& s : site->Stations()) out.push_back(s->GetData().antenna.azimuth);
    return out;
}

// Needs three ids. The azimuths are 30, 150 and 270, an even spread from cell 1, so a new spread
// from an unchanged cell 1 gives the same figures.
TSite* ThreeCells(TNetwork& net, std::vector<int32_t> ids = {1, 2, 3}) {
    TSite* site = AddTestSite(net, 1, "Hill", {{ids[0], "Cell#1"}, {ids[1], "Cell#2"}, {ids[2], "Cell#3"}});
    for (int i = 0; i < 3; ++i) site->GetStation(i)->GetData().antenna.azimuth = 30 + 120 * i;
    return site;
}
}  // namespace

TEST(CellSheet, NumberOfCells) {
    CellFixture f;
    TSite* site = ThreeCells(*f.net);
    SheetScripts scripts;
    // 3 -> 6: copies of cell 1, spread from its azimuth after OK, unshown pages too.
    f.prompts.Answer(kIdYes);
    scripts.onSheet = [&](TSiteSheet& s) {
        auto& sheet = dynamic_cast<TCellSiteProperty&>(s);
        TSiteRecordPage* page = sheet.SitePage();
        EXPECT_EQ(Rows(page->cells), (std::vector<std::string>{"1", "2", "3", "4", "6", "12"}));
        EXPECT_EQ(page->cells->GetSelection(), 2);
        // Row 4 of the list stands for 6 cells: rows and numbers of cells differ, since 5 is not
        // offered.
        ChooseRow(page->cells, 4);
        EXPECT_EQ(PageTitles(sheet), (std::vector<std::string>{"Site", "1", "2", "3", "4", "5", "6"}));
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
        // The start of the spread is remembered as cell number 1 and used on OK.
        EXPECT_EQ(sheet.RequestedStart(), 1);
        // Six cells are 360 / 6 = 60 degrees apart, so the last page shows 30 + 5 x 60 = 330
        // before OK.
        EXPECT_EQ(TextOf(sheet.StationPage(5)->azimuth), "330");
        EXPECT_EQ(PendingRedrawLevel(), kRedrawResults);
        return PressOk(sheet);
    };
    EXPECT_EQ(EditCellularSite(nullptr, site, {0, 0}), kIdOk);
    EXPECT_EQ(f.prompts.Texts(), std::vector<std::string>{"Are you sure to change number of cells?"});
    // Other flags may be set too, so just the buttons and the icon are compared.
    EXPECT_EQ(f.prompts.shown[0].flags & (kMbYesNo | kMbIconQuestion), unsigned{kMbYesNo | kMbIconQuestion});
    ASSERT_EQ(site->GetStationCount(), 6);
    EXPECT_EQ(Azimuths(site), (std::vector<int32_t>{30, 90, 150, 210, 270, 330}));
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(site->GetStation(i)->GetId(), i + 1);
        EXPECT_EQ(site->GetStation(i)->GetName(), "Cell#" + std::to_string(i + 1));
    }
    // 6 -> 2: the first two stay, at a and a + 180.
    f.prompts.Answer(kIdYes);
    scripts.onSheet = [&](TSiteSheet& sheet) {
        // Row 1 stands for 2 cells. The spread is 360 / 2 = 180, so the second cell moves from 90
        // to 210.
        ChooseRow(sheet.SitePage()->cells, 1);
        return PressOk(sheet);
    };
    EditCellularSite(nullptr, site, {0, 0});
    EXPECT_EQ(Azimuths(site), (std::vector<int32_t>{30, 210}));
    // The same number: nothing, not even a spread.
    site->GetStation(1)->GetData().antenna.azimuth = 200;
    f.prompts.Answer(kIdYes);
    scripts.onSheet = [&](TSiteSheet& s) {
        auto& sheet = dynamic_cast<TCellSiteProperty&>(s);
        ChooseRow(sheet.SitePage()->cells, 1);
        // -1 means that no spread is due, so OK leaves the uneven azimuths alone.
        EXPECT_EQ(sheet.RequestedStart(), -1);
        return PressOk(sheet);
    };
    EditCellularSite(nullptr, site, {0, 0});
    EXPECT_EQ(Azimuths(site), (std::vector<int32_t>{30, 200}));
    // No: cells, pages and the list's choice as they were.
    f.prompts.Answer(kIdNo);
    scripts.onSheet = [&](TSiteSheet& sheet) {
        // Row 5 asks for 12 cells. After No the list has to go back to row 1, or it would show a
        // number the site does not have.
        ChooseRow(sheet.SitePage()->cells, 5);
        EXPECT_EQ(sheet.SitePage()->cells->GetSelection(), 1);
        EXPECT_EQ(sheet.StationPageCount(), 2);
        return static_cast<int>(wxID_CANCEL);
    };
    EditCellularSite(nullptr, site, {0, 0});
    EXPECT_EQ(site->GetStationCount(), 2);
    // Cancel after a change of number keeps the new cells as copies of cell 1, with its azimuth:
    // the spread reaches the cells only with OK.
    f.prompts.Answer(kIdYes);
    scripts.onSheet = [&](TSiteSheet& sheet) {
        ChooseRow(sheet.SitePage()->cells, 2);
        return static_cast<int>(wxID_CANCEL);
    };
    EditCellularSite(nullptr, site, {0, 0});
    // The third cell is a copy of cell 1, azimuth 30 included. With OK the spread would have made
    // the three 30, 150 and 270.
    EXPECT_EQ(Azimuths(site), (std::vector<int32_t>{30, 200, 30}));
    // A site of 5 cells chooses no entry of the list.
    TSite* five = AddTestSite(*f.net, 2, "Five", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}});
    scripts.onSheet = [&](TSiteSheet& sheet) {
        EXPECT_EQ(sheet.SitePage()->cells->GetSelection(), wxNOT_FOUND);
        return static_cast<int>(wxID_CANCEL);
    };
    EditCellularSite(nullptr, five, {0, 0});
}

TEST(CellSheet, AzimuthsSpreadFromTheEditedCell) {
    CellFixture f;
    SheetScripts scripts;
    struct Case {
        std::vector<int32_t> ids;
        int page;  // the cell page edited (0..2)
        std::vector<int32_t> azimuths;
    };
    // The spread starts at the page's position whatever the cells' ids.
    const Case cases[] = {
        {{1, 2, 3}, 1, {340, 100, 220}}, {{5, 6, 7}, 0, {100, 220, 340}}, {{-4, 9, 9}, 2, {220, 340, 100}}};
    // With page 1 set to 100, cell 2 gets 100 + 120 = 220 and cell 0 gets 100 - 120 = -20, which
    // is stored as 340. The odd and repeated ids of the other cases must not shift the start.
    for (const Case& c : cases) {
        // Clearing the project destroys the network of the case before, so the fixture's pointer
        // and the current network are both set anew.
        NetworkProject::Clear();
        f.net = NetworkProject::Add(kCellular, "C", 1);
        gCurrentNetwork = f.net;
        TSite* site = ThreeCells(*f.net, c.ids);
        scripts.onSheet = [&](TSiteSheet& sheet) {
            // Cell pages come after the site page, so cell 0 is on page 1.
            sheet.ShowPage(c.page + 1);
            TypeInto(sheet.StationPage(c.page)->azimuth, "100");
            return PressOk(sheet);
        };
        EditCellularSite(nullptr, site, {0, 0});
        EXPECT_EQ(Azimuths(site), c.azimuths) << c.ids[0];
    }
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(CellSheet, ShownCellsTakeTheNetworksValuesUnshownKeepTheirs) {
    CellFixture f;
    TSite* site = ThreeCells(*f.net);
    for (int i = 0; i < 3; ++i) {
        TransceiverData& t = site->GetStation(i)->GetData().transceiver;
        t.channelsPerBandwidth = 5;
        t.realThreshold = -96.5;
        // In a cellular network the channel field holds the frequency group, which is what the
        // group box shows.
        t.channel = 2;
    }
    SheetScripts scripts;
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.ShowPage(1);
        EXPECT_EQ(sheet.StationPage(0)->GetId(), 221);
        EXPECT_EQ(sheet.StationPage(0)->name, nullptr);
        // The cellular page has no name or channel control and leaves these pointers null, so code
        // shared with the relay page has to test them.
        EXPECT_EQ(sheet.StationPage(0)->channel, nullptr);
        EXPECT_EQ(TextOf(sheet.StationPage(0)->group), "2");
        return PressOk(sheet);
    };
    EditCellularSite(nullptr, site, {0, 0});
    EXPECT_EQ(site->GetStation(0)->GetData().transceiver.channelsPerBandwidth, 8);
    // The second cell's page was not shown, so its 5 stays, while the first cell took the
    // network's 8.
    EXPECT_EQ(site->GetStation(1)->GetData().transceiver.channelsPerBandwidth, 5);
    EXPECT_EQ(site->GetStation(0)->GetData().transceiver.realThreshold, -96.5);
    EXPECT_EQ(site->GetStation(1)->GetData().transceiver.realThreshold, -96.5);
    // The frequency group: whole numbers from 1 to the network's number of groups.
    struct Case {
        const char* text;
        const char* message;
        int32_t stored;
    };
    // The upper limit of 3 is the number of groups set in the fixture. 2.5 lies within the range
    // but is no whole number and gets the range message. A refused text leaves the stored 2.
    const Case cases[] = {{"0", "Frequency group must be in the range 1 - 3", 2},
                          {"4", "Frequency group must be in the range 1 - 3", 2},
                          {"2.5", "Frequency group must be in the range 1 - 3", 2},
                          {"3", nullptr, 3}};
    for (const Case& c : cases) {
        f.prompts.shown.clear();
        scripts.onSheet = [&](TSiteSheet& sheet) {
            sheet.ShowPage(2);
            TypeInto(sheet.StationPage(1)->group, c.text);
            const int result = PressOk(sheet);
            // A refused OK returns 0, which is no way to end the dialog, so the script cancels
            // instead.
            return result == wxID_OK ? result : static_cast<int>(wxID_CANCEL);
        };
        EditCellularSite(nullptr, site, {0, 0});
        EXPECT_EQ(f.prompts.Texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.text;
        EXPECT_EQ(site->GetStation(1)->GetData().transceiver.channel, c.stored) << c.text;
    }
}

TEST(CellSheet, NewTrunkAndCellularSitesStartWithCellOne) {
    for (int32_t kind : {kTrunk, kCellular, kCDMA}) {
        // A new fixture for each kind: each network starts without sites, so the site made is at
        // index 0.
        CellFixture f(kind);
        SheetScripts scripts;
        std::vector<std::string> titles;
        scripts.onSheet = [&](TSiteSheet& sheet) {
            titles = PageTitles(sheet);
            // Sites with cells show neither an id nor a station list, and the pointers are null.
            // The relay sheet has both.
            EXPECT_EQ(sheet.SitePage()->id, nullptr);
            EXPECT_EQ(sheet.SitePage()->stations, nullptr);
            return PressOk(sheet);
        };
        const int result = kind == kTrunk      ? EditTrunkSite(nullptr, nullptr, {10, 10})
                           : kind == kCellular ? EditCellularSite(nullptr, nullptr, {10, 10})
                                               : EditCDMASite(nullptr, nullptr, {10, 10});
        EXPECT_EQ(result, kIdOk);
        EXPECT_EQ(scripts.sheetClasses,
                  std::vector<std::string>{kind == kCDMA ? "TCDMASiteProperty" : "TCellSiteProperty"});
        EXPECT_EQ(titles, (std::vector<std::string>{"Site", "1"}));
        ASSERT_EQ(f.net->GetSiteCount(), 1);
        EXPECT_EQ(f.net->GetSite(0)->GetStation(0)->GetName(), "Cell#1");
        // Cells are numbered from 1 within their site.
        EXPECT_EQ(f.net->GetSite(0)->GetStation(0)->GetId(), 1);
        EXPECT_TRUE(f.prompts.shown.empty());
    }
}

// A new CDMA site whose cell pages are never shown: every cell, the first and the ones the number of
// cells adds, counts the network's channels per bandwidth, not the plain record's 1.
TEST(CdmaSheet, NewCellsCountTheNetworksChannelsPerBandwidth) {
    CellFixture f(kCDMA);
    // Differs from the fixture's 8 and from a plain record's 1, so the value can have come from
    // nowhere but this network.
    f.net->GetData().channelsPerBandwidth = 64;
    SheetScripts scripts;
    f.prompts.Answer(kIdYes);
    scripts.onSheet = [&](TSiteSheet& sheet) {
        // Row 2 stands for 3 cells and raises the question answered above. The cell pages stay
        // unshown, so the value has to be set when the cells are made, not when a page is applied.
        ChooseRow(sheet.SitePage()->cells, 2);  // 3 cells
        return PressOk(sheet);
    };
    EXPECT_EQ(EditCDMASite(nullptr, nullptr, {10, 10}), kIdOk);
    ASSERT_EQ(f.net->GetSiteCount(), 1);
    const TSite* site = f.net->GetSite(0);
    ASSERT_EQ(site->GetStationCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(site->GetStation(i)->GetData().transceiver.channelsPerBandwidth, 64) << i;
}

TEST(CdmaSheet, ChannelsPerBandwidthAndTheCalculator) {
    CellFixture f(kCDMA);
    f.net->GetData().channelsPerBandwidth = 64;
    TSite* site = ThreeCells(*f.net);
    site->GetStation(2)->GetData().transceiver.channelsPerBandwidth = 5;
    SheetScripts scripts;
    struct Case {
        const char* text;
        bool accepted;
        int32_t stored;
    };
    // Texts without a leading number take the network's 64, and "12abc" counts as 12. Numbers
    // outside 1 to 1000 are refused, including one too large for 32 bits, which must not wrap
    // round into the range.
    const Case cases[] = {{"", true, 64},  {"abc", true, 64}, {"8", true, 8},     {"12abc", true, 12},
                          {"0", false, 0}, {"-3", false, 0},  {"1001", false, 0}, {"99999999999", false, 0}};
    for (const Case& c : cases) {
        f.prompts.shown.clear();
        // Set back to 1 before each case, so a refused text shows as an unchanged 1.
        site->GetStation(0)->GetData().transceiver.channelsPerBandwidth = 1;
        scripts.onSheet = [&](TSiteSheet& sheet) {
            sheet.ShowPage(1);
            TStationPage* page = sheet.StationPage(0);
            EXPECT_EQ(page->GetId(), 297);
            EXPECT_NE(page->FindWindow(2105), nullptr);
            // ChangeValue does not mark the edit as modified, yet the value is stored: this field
            // is read whenever its page was shown.
            page->channelsPerBw->ChangeValue(c.text);
            const int result = PressOk(sheet);
            return result == wxID_OK ? result : static_cast<int>(wxID_CANCEL);
        };
        EditCDMASite(nullptr, site, {0, 0});
        EXPECT_EQ(f.prompts.Texts(), c.accepted
                                         ? std::vector<std::string>{}
                                         : std::vector<std::string>{"Channels per BW must be in the range 1 - 1000"})
            << c.text;
        EXPECT_EQ(site->GetStation(0)->GetData().transceiver.channelsPerBandwidth, c.accepted ? c.stored : 1) << c.text;
    }
    // Two cells keep their own values; an unshown one keeps its stored value.
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.ShowPage(1);
        sheet.StationPage(0)->channelsPerBw->ChangeValue("8");
        sheet.ShowPage(2);
        sheet.StationPage(1)->channelsPerBw->ChangeValue("16");
        return PressOk(sheet);
    };
    EditCDMASite(nullptr, site, {0, 0});
    EXPECT_EQ(site->GetStation(0)->GetData().transceiver.channelsPerBandwidth, 8);
    EXPECT_EQ(site->GetStation(1)->GetData().transceiver.channelsPerBandwidth, 16);
    // The third cell's page was never shown, so its 5 is neither checked nor replaced by the
    // network's 64.
    EXPECT_EQ(site->GetStation(2)->GetData().transceiver.channelsPerBandwidth, 5);

    // The calculator: what is done in it leaves the page and the cell as they were.
    const StationData before = site->GetStation(0)->GetData();
    scripts.onCdma = [](TCDMAParameters& d) {
        TypeInto(d.Edit(3), "100");
        d.dbm->SetValue(true);
        return PressOk(d);
    };
    scripts.onSheet = [&](TSiteSheet& sheet) {
        sheet.ShowPage(1);
        TStationPage* page = sheet.StationPage(0);
        // The fields are read before and after the calculator. It is closed with OK here, so even
        // accepted figures must not flow back into the page.
        const StationFields shown = page->ReadFields();
        Click(page->cdmaParameters);
        const StationFields after = page->ReadFields();
        EXPECT_EQ(after.height, shown.height);
        EXPECT_EQ(after.channelsPerBw, shown.channelsPerBw);
        // A field marked as modified would count as typed by the user on the next OK.
        EXPECT_FALSE(page->height->IsModified());
        return static_cast<int>(wxID_CANCEL);
    };
    EditCDMASite(nullptr, site, {0, 0});
    EXPECT_EQ(scripts.others, 1);
    EXPECT_EQ(site->GetStation(0)->GetData(), before);
}

TEST(CdmaParametersDialog, BoxesFollowTheFields) {
    ScriptedPrompts prompts;
    // The dialog is used without being shown modally. The boxes hold results from the moment it is
    // built.
    TCDMAParameters d(nullptr);
    EXPECT_EQ(d.GetId(), 240);
    EXPECT_EQ(d.GetTitle().utf8_string(), "CDMA Parameters");
    for (int frame : {101, 102, 157, 158}) EXPECT_NE(d.FindWindow(frame), nullptr) << frame;
    // Filled from the first display on.
    EXPECT_TRUE(d.watt->GetValue());
    EXPECT_EQ(TextOf(d.Box(0)), " 3.388235");
    EXPECT_EQ(TextOf(d.Box(1)), " 2.917647");
    EXPECT_EQ(TextOf(d.Box(2)), " 1.050980");
    EXPECT_EQ(TextOf(d.Edit(9)), "-7.5");
    EXPECT_EQ(TextOf(d.Edit(18)), "7.0");
    EXPECT_FALSE(d.Box(0)->IsEnabled());
    // A unit chosen converts at once.
    auto choose = [](wxRadioButton* r) {
        r->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, r->GetId());
        e.SetEventObject(r);
        r->ProcessWindowEvent(e);
    };
    choose(d.milliwatt);
    // The same power in the smaller unit: 3.388235 x 1000, with fewer decimals.
    EXPECT_EQ(TextOf(d.Box(0)), "3388.235");
    choose(d.dbm);
    EXPECT_EQ(TextOf(d.Box(0)), " 3.279136");
    EXPECT_EQ(TextOf(d.Box(12)), "");
    // A typed relative value of 0 leaves the boxes; OK refuses it.
    d.Edit(0)->SetValue("0");
    EXPECT_EQ(TextOf(d.Box(0)), " 3.279136");
    EXPECT_EQ(PressOk(d), 0);
    // This field has no name to put in front, so the message starts with a space.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{" must be in the range 1 - 255"});
    d.Edit(0)->SetValue("1");
    d.Edit(1)->SetValue("-99");
    // A negative level is accepted here and shown, so the recalculation works again after the
    // refused 0.
    EXPECT_EQ(TextOf(d.Box(0)), "-75.655462");
    EXPECT_EQ(d.FindWindow(134), d.Edit(1));
    // Opened again: the defaults.
    TCDMAParameters again(nullptr);
    EXPECT_EQ(TextOf(again.Edit(0)), "255");
    EXPECT_EQ(TextOf(again.Box(0)), " 3.388235");
}

namespace {
// A window that counts how often it is asked to repaint.
class CountingView : public wxWindow {
public:
    explicit CountingView(wxWindow* parent) : wxWindow(parent, wxID_ANY) {}
    // Counts the request and passes it on, so the window still repaints as usual.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override {
        ++refreshes;
        wxWindow::Refresh(erase, rect);
    }
    int refreshes = 0;
};
}  // namespace

TEST(SiteSheets, DispatchByTheKindOfTheNetwork) {
    SheetEquipment equipment;
    ScriptedPrompts prompts;
    NetworkProject project;
    DemoAreaOpen area;
    SheetScripts scripts;
    scripts.onSheet = [](TSiteSheet&) { return static_cast<int>(wxID_CANCEL); };
    const std::pair<int32_t, const char*> kinds[] = {{kRelay, "TRelaySiteProperty"},
                                                     {kTrunk, "TCellSiteProperty"},
                                                     {kCellular, "TCellSiteProperty"},
                                                     {kCDMA, "TCDMASiteProperty"}};
    for (auto [kind, sheetClass] : kinds) {
        // Each kind gets its own network id, and all four networks stay in the project. The first,
        // a relay network, is used below as the one that is not current.
        TNetwork* net = NetworkProject::Add(kind, "N" + std::to_string(kind), 1 + kind);
        TSite* site = AddTestSite(*net, 1, "S", {{1, "Cell#1"}});
        gCurrentNetwork = net;
        scripts.sheetClasses.clear();
        // Cancel gives false, so the caller can tell that there is nothing to take over.
        EXPECT_FALSE(EditSiteProperties(site, net, nullptr));
        EXPECT_EQ(scripts.sheetClasses, std::vector<std::string>{sheetClass});
    }
    EXPECT_FALSE(EditSiteProperties(nullptr, gCurrentNetwork, nullptr));
    // Four kinds made four sheets. The call with no site returned false without opening one.
    EXPECT_EQ(scripts.sheets, 4);
    // A site of another network: true on OK, and the view (which shows the current one) stays.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view");
    // The frame is the parent and owner of the view. Destroying the frame at the end takes the
    // view with it, so neither is deleted here.
    auto* view = new CountingView(frame);
    scripts.onSheet = [](TSiteSheet& sheet) { return PressOk(sheet); };
    // After the loop the current network is the last one added, the CDMA one.
    TNetwork* current = gCurrentNetwork;
    TNetwork* other = gNetworks[0].get();
    EXPECT_TRUE(EditSiteProperties(other->GetSite(0), other, view));
    EXPECT_EQ(view->refreshes, 0);
    EXPECT_TRUE(EditSiteProperties(current->GetSite(0), current, view));
    // One OK on a site of the current network asks for exactly one repaint. The count was still 0
    // after the other network's site.
    EXPECT_EQ(view->refreshes, 1);
    frame->Destroy();
    EXPECT_TRUE(prompts.shown.empty());
}
