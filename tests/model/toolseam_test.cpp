// The two outside tools through the real loader: the stand-in libraries of the test build are
// loaded beside a program directory, called with what the program owns, and unloaded; without
// them the user sees the tools' own messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "map/maparea.h"
#include "model/bsimport.h"
#include "model/health.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "tests/model/netfixture.h"
#include "tests/support/equiputil.h"
#include "tests/support/maptest.h"
#include "tests/support/toolnotice.h"
#include "tests/support/tools/testtools.h"

namespace {
std::string ToolDir() { return BuildDir() + "/testtools"; }
std::string NoEntryDir() { return ToolDir() + "/noentry"; }

// The test's own hold on a stand-in: the loader hands the program the same library, so what the
// test sets up before a command is what the command calls, and the report outlives its unload.
template <class Setup, class Report>
struct Stand {
    explicit Stand(const std::string& library) {
        EXPECT_TRUE(lib.Load(ToolDir() + "/" + library)) << lib.LastError();
        setup = reinterpret_cast<Setup>(lib.Symbol("TestSetup"));
        report = reinterpret_cast<Report>(lib.Symbol("TestReport"));
        EXPECT_TRUE(setup && report);
    }
    Library lib;
    Setup setup = nullptr;
    Report report = nullptr;
};

struct Shown {
    std::vector<std::string> texts, captions;
};
Shown ShownBy(const ScriptedPrompts& prompts) {
    Shown s;
    for (const auto& b : prompts.shown) {
        s.texts.push_back(b.text);
        s.captions.push_back(b.caption);
    }
    return s;
}

std::string Line(const std::string& name, int seconds) {
    return name +
           "\t50\xB0"
           "0'" +
           std::to_string(seconds) +
           "\" \xE2.\xE4.\t49\xB0"
           "59'50\" \xF1.\xF8.\n";
}

// A project directory and the tiny area, with a relay network current.
struct ImportProject {
    ImportProject() {
        WriteTinyArea(area.Path());
        OpenMapArea(area.Path());
        gCurrentNetwork = NetworkProject::Add(kRelay, "R", 1);
    }
    ~ImportProject() { CloseMapArea(); }
    std::string ExchangeFile() const { return project.File(kImportFileName); }
    NetworkProject networks;
    TempDir area, project, empty;
    ScriptedPrompts prompts;
};
}  // namespace

TEST(ToolSeam, ImportWithoutTheTool) {
    ImportProject p;
    int sheets = 0;
    const FirstSiteSheet sheet = [&](TSite&, AzimuthSpread&) {
        ++sheets;
        return kIdOk;
    };
    struct Case {
        std::string programDir;
        const char* message;
    };
    for (const Case& c :
         {Case{p.empty.Path(), "Failed to load library"}, Case{NoEntryDir(), "Failed to load function."}}) {
        p.prompts.shown.clear();
        const ImportRun run = RunImportTool(c.programDir, p.project.Path(), sheet, nullptr, ShowImportNotice);
        EXPECT_FALSE(run.listRead);
        const Shown shown = ShownBy(p.prompts);
        EXPECT_EQ(shown.texts, std::vector<std::string>{c.message});
        EXPECT_EQ(shown.captions, std::vector<std::string>{"Error"});
        EXPECT_EQ(p.prompts.shown[0].flags, kMbOk);
    }
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(gCurrentNetwork->GetSiteCount(), 0);
}

TEST(ToolSeam, ImportThroughTheTool) {
    ImportProject p;
    Stand<DravikSetupFn, DravikReportFn> tool("libDravik.so");
    int sheets = 0;
    const FirstSiteSheet sheet = [&](TSite& site, AzimuthSpread&) {
        ++sheets;
        site.GetStation(0)->GetData().antenna.model = "Sector";
        return kIdOk;
    };
    int guarded = 0;
    const ToolCallGuard guard = [&](const std::function<void()>& call) {
        ++guarded;
        call();
    };

    // Nothing chosen: no file is read, no box shown.
    tool.setup(0, nullptr, 0, 0);
    ImportRun run = RunImportTool(ToolDir(), p.project.Path(), sheet, guard, ShowImportNotice);
    EXPECT_FALSE(run.listRead);
    EXPECT_EQ(tool.report()->calls, 1);
    EXPECT_EQ(guarded, 1);
    EXPECT_TRUE(p.prompts.shown.empty());

    // Three stations.
    const std::string content = Line("BS1", 10) + Line("BS2", 20) + "\r\n" + Line("BS3", 30);
    tool.setup(1, content.data(), content.size(), 1);
    run = RunImportTool(ToolDir(), p.project.Path(), sheet, guard, ShowImportNotice);
    const DravikReport& r = *tool.report();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.path, p.ExchangeFile());
    EXPECT_EQ(r.east, "E 050-01-50");
    EXPECT_EQ(r.west, "E 050-00-00");
    EXPECT_EQ(r.north, "N 050-00-00");
    EXPECT_EQ(r.south, "N 049-59-10");
    EXPECT_TRUE(run.listRead);
    EXPECT_EQ(run.sites, kIdOk);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(ShownBy(p.prompts).texts, std::vector<std::string>{p.ExchangeFile()});  // the path, as the tool has it
    ASSERT_EQ(gCurrentNetwork->GetSiteCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TSite* site = gCurrentNetwork->GetSite(i);
        EXPECT_EQ(site->GetId(), i + 1);
        EXPECT_EQ(site->GetName(), "BS" + std::to_string(i + 1));
        ASSERT_EQ(site->GetStationCount(), 1);
        EXPECT_EQ(site->GetStation(0)->GetData().id, i + 1);
        EXPECT_EQ(site->GetStation(0)->GetData().antenna.model, "Sector");
    }
    EXPECT_TRUE(PathExists(p.ExchangeFile()));  // the file stays

    // A tool that says it wrote the file and did not: the earlier file is not imported again.
    p.prompts.shown.clear();
    tool.setup(1, nullptr, 0, 0);
    try {
        RunImportTool(ToolDir(), p.project.Path(), sheet, guard, ShowImportNotice);
        ADD_FAILURE() << "no failure";
    } catch (const ZelError& e) {
        EXPECT_EQ(std::string(e.what()), "File was not found...: " + p.ExchangeFile());
    }
    EXPECT_EQ(gCurrentNetwork->GetSiteCount(), 3);
    EXPECT_EQ(sheets, 1);

    // The project closed while the tool ran: nothing more happens.
    tool.setup(1, content.data(), content.size(), 1);
    run = RunImportTool(
        ToolDir(), p.project.Path(), sheet,
        [&](const std::function<void()>& call) {
            call();
            gCurrentNetwork = nullptr;
        },
        ShowImportNotice);
    EXPECT_FALSE(run.listRead);
    EXPECT_EQ(sheets, 1);
}

namespace {
// Equipment databases with "A" (tables of 2, 5, 6 and 3 points), "T" and "W", and a site of two
// stations.
struct HealthProject {
    HealthProject() {
        EXPECT_TRUE(CreateAntennaDatabase() && CreateTrxDatabase() && CreateWaveguideDatabase());
        Antenna_Data a;
        a.name = "A";
        a.gain = 12.5f;
        a.horizontalCo = {{-180, 0.2f}, {180, 0.2f}};
        a.horizontalCross = {{-180, 0.1f}, {-90, 0.1f}, {0, 0.3f}, {90, 0.1f}, {180, 0.1f}};
        a.verticalCo = {{-180, 0}, {-91, 0}, {-90, 1}, {90, 1}, {91, 0}, {180, 0}};
        a.verticalCross = {{-180, 0.05f}, {0, 0.07f}, {180, 0.05f}};
        EXPECT_TRUE(AddAntenna(a).changed);
        TransceiverEntry t;
        t.name = "T";
        t.fmin = 0.8;
        t.fmax = 0.9;
        EXPECT_TRUE(AddTransceiver(t).changed);
        WaveguideEntry w;
        w.name = "W";
        w.loss = 4.5;
        EXPECT_TRUE(AddWaveguide(w).changed);
        for (const char* name : {"S1", "S2"}) {
            StationData s;
            s.name = name;
            s.antenna.model = "A";
            s.transceiver.model = "T";
            s.txFeeder.model = "W";
            site.AddStation(s);
        }
        dir.prompts.shown.clear();
    }
    EquipmentDir dir;
    TSite site{SiteData(), kRelay};
    TempDir empty;
};
}  // namespace

TEST(ToolSeam, CertificateWithoutTheTool) {
    HealthProject p;
    struct Case {
        std::string programDir;
        const char* message;
    };
    for (const Case& c : {Case{p.empty.Path(), "Fail to load dynamic-link library health.dll"},
                          Case{NoEntryDir(), "Wrong address of function RunHealth"}}) {
        p.dir.prompts.shown.clear();
        EXPECT_FALSE(RunHealthTool(p.site, c.programDir, nullptr, ShowHealthNotice));
        const Shown shown = ShownBy(p.dir.prompts);
        EXPECT_EQ(shown.texts, std::vector<std::string>{c.message});
        EXPECT_EQ(shown.captions, std::vector<std::string>{"Error"});
    }
}

TEST(ToolSeam, CertificateThroughTheTool) {
    HealthProject p;
    Stand<HealthSetupFn, HealthReportFn> tool("libhealth.so");
    tool.setup(0);
    int guarded = 0;
    EXPECT_TRUE(RunHealthTool(
        p.site, ToolDir(),
        [&](const std::function<void()>& call) {
            ++guarded;
            call();
        },
        ShowHealthNotice));
    EXPECT_EQ(guarded, 1);
    EXPECT_TRUE(p.dir.prompts.shown.empty());
    // What the tool copied during the call, after the program freed everything it passed.
    const HealthReport& r = *tool.report();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.counts, (std::array<int32_t, 4>{2, 2, 2, 2}));
    ASSERT_EQ(r.stations.size(), 2u);
    EXPECT_EQ(r.stationTexts[1], (std::array<std::string, 4>{"T", "A", "W", "S2"}));
    EXPECT_EQ(r.stations[1].number, 2);
    EXPECT_EQ(r.stations[1].gain, 12.5f);
    EXPECT_EQ(r.stations[1].fminMHz, 800.0f);
    EXPECT_EQ(r.stations[1].fmaxMHz, 900.0f);
    EXPECT_EQ(r.antennaNames, (std::vector<std::string>{"Default", "A"}));
    const HealthAntenna& a = r.antennas[1];
    EXPECT_EQ(a.verticalCoCount, 6);
    EXPECT_EQ(a.horizontalCoCount, 2);
    EXPECT_EQ(a.verticalCrossCount, 3);
    EXPECT_EQ(a.horizontalCrossCount, 5);
    const auto& tables = r.tables[1];
    EXPECT_EQ(tables[0][1].angle, 180);    // horizontal co: 2 points
    EXPECT_EQ(tables[1][2].value, 0.3f);   // horizontal cross: 5 points
    EXPECT_EQ(tables[2][2].angle, -90);    // vertical co: 6 points
    EXPECT_EQ(tables[3][1].value, 0.07f);  // vertical cross: 3 points
    EXPECT_EQ(tables[3][3].angle, 0);      // after the count: zero
    EXPECT_EQ(tables[3][3].value, 0.0f);
    EXPECT_EQ(r.transceiverNames, (std::vector<std::string>{"Default", "T"}));
    EXPECT_EQ(r.transceivers[1].fminGHz, 0.8f);
    EXPECT_EQ(r.waveguideNames, (std::vector<std::string>{"Default", "W"}));
    EXPECT_EQ(r.waveguides[1].loss, 4.5f);

    // Without the transceiver database the tool is still called, with none of them; a site
    // without stations is passed with none.
    std::remove(p.dir.File(kTransceiverDatabase).c_str());
    TSite bare(SiteData(), kRelay);
    tool.setup(0);
    EXPECT_TRUE(RunHealthTool(bare, ToolDir(), nullptr, ShowHealthNotice));
    EXPECT_EQ(p.dir.prompts.Texts(), std::vector<std::string>{"File was not found... trxdata.sdb"});
    EXPECT_EQ(p.dir.prompts.shown[0].caption, "Error");
    EXPECT_EQ(tool.report()->counts, (std::array<int32_t, 4>{0, 2, 0, 2}));
    EXPECT_EQ(tool.report()->nullArrays, (std::array<bool, 4>{true, false, true, false}));
}
