// The equipment commands under a real X server: which of them are live, the certificate tool
// after the site picker, and the import through the site sheet of the network's kind.
#include "model/ui/toolcommands.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

#include "app/commands.h"
#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "map/maparea.h"
#include "map/ui/mapservices.h"
#include "map/viewstate.h"
#include "model/bsimport.h"
#include "platform/library.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/paths.h"
#include "services/ui/zeldialog.h"
#include "tests/model/netfixture.h"
#include "tests/model/sheetfixture.h"
#include "tests/model/ui/sheetuitest.h"
#include "tests/support/equiputil.h"
#include "tests/support/maptest.h"
#include "tests/support/tools/testtools.h"

namespace {
std::string ToolDir() { return BuildDir() + "/testtools"; }

// Answers the site picker: selects the entry and presses OK, or Cancel.
struct Picker {
    Picker(int select, bool ok)
        : hook([select, ok](wxObject& object) {
              auto* dialog = dynamic_cast<ZELDialog*>(&object);
              if (!dialog) return static_cast<int>(wxID_CANCEL);
              if (auto* list = dynamic_cast<wxListBox*>(dialog->FindWindow(101))) list->SetSelection(select);
              return ok ? PressOk(*dialog) : static_cast<int>(wxID_CANCEL);
          }) {}
    ScopedModalHook hook;
};

// A relay network of two sites, current, with the test's equipment directory.
struct Project {
    Project() {
        gCurrentNetwork = NetworkProject::Add(kRelay, "R", 1);
        AddTestSite(*gCurrentNetwork, 1, "S1", {{1, "a1"}, {2, "a2"}});
        AddTestSite(*gCurrentNetwork, 2, "S2", {{3, "b1"}});
        EXPECT_TRUE(CreateAntennaDatabase() && CreateTrxDatabase() && CreateWaveguideDatabase());
        dir.prompts.shown.clear();
    }
    NetworkProject networks;
    EquipmentDir dir;  // also keeps the path settings
};
}  // namespace

TEST(EquipmentCommands, LiveCommands) {
    NetworkProject networks;
    RegisterEquipmentCommands();
    for (int id : {CM_ANTENNAS, CM_TRANSCEIVERS, CM_WAVEGUIDES, CM_HEALTH}) {
        EXPECT_TRUE(HasCommandHandler(id)) << id;
        EXPECT_TRUE(IsCommandEnabled(id, CommandState{})) << id;  // also without a project
    }
    // The import needs the site sheet of the current network's kind.
    EXPECT_FALSE(HasCommandHandler(CM_IMPORTBASESTATIONS));
    gCurrentNetwork = NetworkProject::Add(kCellular, "C", 1);
    auto& sheets = Services().editSite;
    const auto saved = sheets;
    sheets[kCellular] = [](wxWindow*, TSite*, Point) { return kIdOk; };
    EXPECT_TRUE(HasCommandHandler(CM_IMPORTBASESTATIONS));
    CommandState open;
    open.projectOpen = true;
    EXPECT_TRUE(IsCommandEnabled(CM_IMPORTBASESTATIONS, open));
    EXPECT_FALSE(IsCommandEnabled(CM_IMPORTBASESTATIONS, CommandState{}));
    gCurrentNetwork = NetworkProject::Add(kRelay, "R", 2);
    EXPECT_FALSE(HasCommandHandler(CM_IMPORTBASESTATIONS));
    // A trunk network's imported sites are relay sites: the relay sheet sets them up.
    gCurrentNetwork = NetworkProject::Add(kTrunk, "T", 3);
    sheets[kTrunk] = [](wxWindow*, TSite*, Point) { return kIdOk; };
    EXPECT_FALSE(HasCommandHandler(CM_IMPORTBASESTATIONS));
    sheets[kRelay] = [](wxWindow*, TSite*, Point) { return kIdOk; };
    EXPECT_TRUE(HasCommandHandler(CM_IMPORTBASESTATIONS));
    sheets = saved;
}

TEST(EquipmentCommands, CertificateAfterTheSitePicker) {
    Project p;
    Library own;
    ASSERT_TRUE(own.Load(ToolDir() + "/libhealth.so"));
    const auto setup = reinterpret_cast<HealthSetupFn>(own.Symbol("TestSetup"));
    const auto report = reinterpret_cast<HealthReportFn>(own.Symbol("TestReport"));
    ASSERT_TRUE(setup && report);
    gProgramDir = ToolDir();
    setup(0);
    {
        Picker cancel(0, false);  // no site: nothing loaded, nothing said
        RunHealthCertificate(nullptr);
        EXPECT_EQ(cancel.hook.Calls(), 1);
    }
    EXPECT_EQ(report()->calls, 0);
    EXPECT_TRUE(p.dir.prompts.shown.empty());
    {
        Picker second(1, true);
        RunHealthCertificate(nullptr);
    }
    EXPECT_EQ(report()->calls, 1);
    ASSERT_EQ(report()->stationTexts.size(), 1u);
    EXPECT_EQ(report()->stationTexts[0][3], "b1");
    EXPECT_TRUE(p.dir.prompts.shown.empty());
    // Without the tool beside the program: its message after the site is picked.
    TempDir empty;
    gProgramDir = empty.Path();
    {
        Picker first(0, true);
        RunHealthCertificate(nullptr);
    }
    EXPECT_EQ(p.dir.prompts.Texts(), std::vector<std::string>{"Fail to load dynamic-link library health.dll"});
    EXPECT_EQ(p.dir.prompts.shown[0].caption, "Error");
    // Without a site to pick: the picker's own warning.
    p.dir.prompts.shown.clear();
    gCurrentNetwork = NetworkProject::Add(kRelay, "Empty", 3);
    RunHealthCertificate(nullptr);
    EXPECT_EQ(p.dir.prompts.Texts(), std::vector<std::string>{"Site list is empty"});
}

TEST(EquipmentCommands, ImportThroughTheSiteSheet) {
    Project p;
    TempDir area, project;
    WriteTinyArea(area.Path());
    OpenMapArea(area.Path());
    gProgramDir = ToolDir();
    gProjectDir = project.Path();
    Library own;
    ASSERT_TRUE(own.Load(ToolDir() + "/libDravik.so"));
    const auto setup = reinterpret_cast<DravikSetupFn>(own.Symbol("TestSetup"));
    ASSERT_NE(setup, nullptr);
    const std::string content =
        "A\t50\xB0"
        "0'10\" \xE2\t49\xB0"
        "59'50\" \xF1\nB\t50\xB0"
        "0'20\" \xE2\t49\xB0"
        "59'50\" \xF1\n";
    setup(1, content.data(), content.size(), 1);

    auto& sheets = Services().editSite;
    const auto saved = sheets;
    int sheetsRun = 0;
    sheets[kRelay] = [&](wxWindow*, TSite* site, Point at) {
        ++sheetsRun;
        EXPECT_EQ(site->GetName(), "A");
        EXPECT_EQ(at, (Point{1, 1}));
        site->GetStation(0)->GetData().antenna.height = 55;
        return 1;
    };
    ResetRedrawLevel();
    ImportBaseStations(nullptr);
    EXPECT_EQ(sheetsRun, 1);
    ASSERT_EQ(gCurrentNetwork->GetSiteCount(), 4);
    EXPECT_EQ(gCurrentNetwork->GetSite(3)->GetName(), "B");
    EXPECT_EQ(gCurrentNetwork->GetSite(3)->GetStation(0)->GetData().antenna.height, 55);
    EXPECT_EQ(gCurrentNetwork->GetSite(3)->GetStation(0)->GetData().id, 5);
    EXPECT_TRUE(RedrawRequested());
    EXPECT_EQ(PendingRedrawLevel(), kRedrawObjects);
    EXPECT_EQ(p.dir.prompts.Texts(), std::vector<std::string>{project.File(kImportFileName)});

    // Cancelled in the sheet: the first site goes again and nothing is redrawn.
    ResetRedrawLevel();
    sheets[kRelay] = [](wxWindow*, TSite*, Point) { return kIdCancel; };
    ImportBaseStations(nullptr);
    EXPECT_EQ(gCurrentNetwork->GetSiteCount(), 4);
    EXPECT_FALSE(RedrawRequested());
    sheets = saved;
    CloseMapArea();
}

// The import with the program's own site sheets, answered as a user would.
TEST(EquipmentCommands, ImportWithTheSiteSheets) {
    NetworkProject networks;
    SheetEquipment equipment;
    TempDir area, project;
    WriteTinyArea(area.Path());
    OpenMapArea(area.Path());
    gProgramDir = ToolDir();
    gProjectDir = project.Path();
    Library own;
    ASSERT_TRUE(own.Load(ToolDir() + "/libDravik.so"));
    const auto setup = reinterpret_cast<DravikSetupFn>(own.Symbol("TestSetup"));
    ASSERT_NE(setup, nullptr);
    std::string content;
    for (int s : {10, 20, 30})
        content += "BS" + std::to_string(s) +
                   "\t50\xB0"
                   "0'" +
                   std::to_string(s) +
                   "\" \xE2\t49\xB0"
                   "59'50\" \xF1\n";
    RegisterSiteSheets();
    SheetScripts scripts;

    // Relay: the user gives the first station its antenna; both copies get it too.
    gCurrentNetwork = NetworkProject::Add(kRelay, "R", 1);
    ASSERT_TRUE(ImportAvailable());
    setup(1, content.data(), content.size(), 1);
    scripts.onSheet = [](TSiteSheet& sheet) {
        EXPECT_EQ(SheetScripts::SheetClass(sheet), "TRelaySiteProperty");
        sheet.ShowPage(1);
        ChooseEntry(sheet.StationPage(0)->antenna, "Yagi");
        return PressOk(sheet);
    };
    ImportBaseStations(nullptr);
    ASSERT_EQ(gCurrentNetwork->GetSiteCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const StationData& s = gCurrentNetwork->GetSite(i)->GetStation(0)->GetData();
        EXPECT_EQ(s.antenna.model, "Yagi") << i;
        EXPECT_EQ(s.id, i + 1);
    }

    // Cellular: three cells spread around the site, the same numbers in every copy.
    gCurrentNetwork = NetworkProject::Add(kCellular, "C", 2);
    setup(1, content.data(), content.size(), 1);
    equipment.dir.prompts.Answer(kIdYes);  // "Are you sure to change number of cells?"
    scripts.onSheet = [](TSiteSheet& sheet) {
        EXPECT_EQ(SheetScripts::SheetClass(sheet), "TCellSiteProperty");
        ChooseRow(sheet.SitePage()->cells, 2);
        return PressOk(sheet);
    };
    ImportBaseStations(nullptr);
    ASSERT_EQ(gCurrentNetwork->GetSiteCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TSite* site = gCurrentNetwork->GetSite(i);
        ASSERT_EQ(site->GetStationCount(), 3) << i;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(site->GetStation(k)->GetId(), k + 1);
            EXPECT_EQ(site->GetStation(k)->GetData().antenna.azimuth, 120 * k);
        }
    }
    EXPECT_EQ(scripts.sheets, 2);
    UnregisterSiteSheets();
    CloseMapArea();
}
