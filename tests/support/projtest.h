#pragma once
// Helpers of the project file tests: a program directory of its own with a small map area,
// equipment databases and a project directory, the program's defaults, scripted message boxes,
// and a sample project that uses every section.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prjsave.h"
#include "app/project.h"
#include "areas/regions.h"
#include "areas/traces.h"
#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "map/maplabel.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "platform/prompts.h"
#include "propagation/covheader.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "tests/support/commalocale.h"
#include "tests/support/testutil.h"

// The program's start-up defaults, as the main window sets them at 96 dots per inch.
inline void ResetProgramDefaults() {
    GetDefaultPreferences(gPreferences);
    InitGeneralOptions(gGeneralOptions, 96);
    gDefaultLabel.SetDefaults(96);
    InitObstacleDefaults();
    InitSiteDefaults();
    InitLineDefaults();
    InitSubscriberDefaults();
    gTraceGeneral = TTraceViewMode();
    gLastNetworkId = 0;
    gMapType = kMapRelief;
    gElevationMin = 0;
    gElevationStep = 100;
    gElevationMax = 2000;
    gAreaView->zoom = 0;
    gAreaView->view = {};
}

// A map area of 100 x 100 points of 10" whose north-west corner is E 50-0-0 N 50-0-0, with the
// land types Open, Water, Forest and Town.
inline void WriteTestArea(const std::string& dir) {
    SetAreaMessageEcho(false);
    std::filesystem::create_directories(dir);
    WriteFile(dir + "/format", "12\n100\n100\n");
    WriteFile(dir + "/projection", "Krassovsky\n\nll\n");
    WriteFile(dir + "/index", "A 180000 181000 179000 180000\n");
    WriteFile(dir + "/menu", "0 Open\n1 Water\n2 Forest\n3 Town\n");
    WriteFile(dir + "/A", std::string(20000, '\0'));
    for (const char* labels : {"41110000.txt", "41200000.txt", "42100000.txt", "43100000.txt"})
        WriteFile(dir + "/" + labels, "# no labels\n");
}

// The program directory of a test: root/map, root/Equip (databases holding "ANT-A", "TRX-A"
// and "WG-A" besides "Default") and the project root/Projects/p/p.pro, with the program's
// defaults. Everything is put back afterwards.
class ProjectEnv {
public:
    ProjectEnv() {
        gProgramDir = root.Path();
        gMapDir = MapDir();
        gEquipmentDir = root.File("Equip");
        gProjectDir = ProjectDir();
        std::filesystem::create_directories(gEquipmentDir);
        std::filesystem::create_directories(gProjectDir);
        WriteTestArea(MapDir());
        CreateAntennaDatabase();
        CreateTrxDatabase();
        CreateWaveguideDatabase();
        Antenna_Data a;
        a.name = "ANT-A";
        AddAntenna(a);
        TransceiverEntry t;
        t.name = "TRX-A";
        AddTransceiver(t);
        WaveguideEntry w;
        w.name = "WG-A";
        w.loss = 4.0;
        AddWaveguide(w);
        SetProjectName("p");
        ResetProgramDefaults();
        prompts.shown.clear();
    }
    ~ProjectEnv() {
        CloseProjectModel();
        gVectorLayers.clear();
        gTextLayers.clear();
        ResetProgramDefaults();
    }
    ProjectEnv(const ProjectEnv&) = delete;
    ProjectEnv& operator=(const ProjectEnv&) = delete;

    std::string MapDir() const { return root.File("map"); }
    std::string ProjectDir() const { return root.File("Projects/p"); }
    std::string ProjectFile(const std::string& name) const { return ProjectDir() + "/" + name; }
    std::string Path() const { return ProjectFile("p.pro"); }

    ScopedPathSettings paths;
    TempDir root;
    ScriptedPrompts prompts;
    WarningsShownThroughPrompts shownAtOnce;
};

// A station record with the test databases' models.
inline StationData TestStation(int id, const std::string& name, int channel = 1) {
    StationData s;
    s.id = id;
    s.name = name;
    s.antenna.model = "ANT-A";
    s.antenna.height = 25.5;
    s.antenna.azimuth = 90;
    s.transceiver.model = "TRX-A";
    s.transceiver.channel = channel;
    s.txFeeder.model = "WG-A";
    s.txFeeder.length = 30;
    s.txFeeder.hardwareLoss = 1.2;
    s.rxFeeder = s.txFeeder;
    return s;
}

inline TSite* TestSite(TNetwork& net, int id, const std::string& name, Point at) {
    SiteData d;
    d.id = id;
    d.name = name;
    d.mapPosition = at;
    d.icon = gSiteGeneralOptions.icon;
    d.label = gSiteGeneralOptions.label;
    d.label.text = name;
    return net.AddSite(d);
}

// A coverage file of an owner whose header is centred on a map point.
inline void WriteCoverageFile(const std::string& path, int32_t owner, Point centre) {
    CoverageHeader h;
    h.side = 21;
    h.id = owner;
    h.centre = MapPointToGeo(centre);
    h.baseHeight = 30;
    h.subscriberHeight = 1.5;
    h.maxDistance = 10;
    auto bytes = EncodeCoverageHeader(h);
    WriteFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()) + std::string(84, '\xFF'));
}

// Opens a new project in the environment and fills it with every section's content: a relay
// network (two sites, a link, a coverage entry with its file), a cellular network (a site without
// stations, an analysis region and a trace with their files), two obstacles and settings that
// differ from the defaults. The relay network is current.
inline void BuildSampleProject() {
    StartNewProject();
    gLandTypes[2].extraHeight = 12;
    gLandTypes[2].traffic = 0.25;
    gPreferences.rainZone = 7;
    gPreferences.climateKQ = 1.5e-7;
    gSubscriber.antenna.height = 2.0;
    gGeneralOptions.serviceColors.fill(16777215);
    gGeneralOptions.font.face = "Arial, Narrow";
    gVectorLayers[3]->visible = 0;
    gTextLayers[1]->color = Rgb(10, 20, 30);
    gTraceGeneral.width = 3;

    NetworkData relay(kRelay);
    relay.number = 1;
    relay.name = "Net001";
    relay.bandwidth = 0.0000125;
    relay.lowerFreq = 0.4530125;
    gNetworks.push_back(std::make_unique<TNetwork>(relay));
    TNetwork& r = *gNetworks.back();
    TSite* a = TestSite(r, 1, "Hill", {10, 20});
    TSite* b = TestSite(r, 2, "Dale", {60, 70});
    a->AddStation(TestStation(1, "East", 2));
    b->AddStation(TestStation(2, "West", -2));
    LineData line = gLineGeneral;
    line.label.text = "Hop";
    r.AddLine(1, 2, line);
    WriteCoverageFile(GetFilePath(DirKind::Project, "n1s1.lev"), 1, {10, 20});
    r.AddCoverage(1, 3);

    NetworkData cell(kCellular);
    cell.number = 2;
    cell.name = "Cells";
    gNetworks.push_back(std::make_unique<TNetwork>(cell));
    TNetwork& c = *gNetworks.back();
    TSite* town = TestSite(c, 1, "Town", {40, 40});
    town->AddStation(TestStation(1, "Sector1"));
    town->AddStation(TestStation(2, "Sector2"));
    TestSite(c, 2, "Empty", {80, 10});
    RegionData region(Rect{30, 30, 50, 45}, 2);
    region.name = "Centre";
    region.siteIds = {1, 2};
    WriteFile(GetFilePath(DirKind::Project, "Centre.rg0"), FormatRegionHeader(region));
    c.AddRegion(std::make_unique<TRectRegion>(2, region));
    TraceData route;
    route.name = "Route";
    route.nodes = {{5, 5}, {50, 50}, {90, 60}};
    route.siteIds = {1};
    auto trace = std::make_unique<TTrace>(route);
    trace->AssignId(c);
    trace->ViewMode().color = Rgb(0, 128, 0);
    trace->WriteHeader();
    c.AddTrace(std::move(trace));

    ObstacleData tower = NewObstacleData({25, 35});
    tower.name = "Tower";
    gObstacles.push_back(std::make_unique<TObstacle>(tower));
    ObstacleData block = NewObstacleData({70, 80});
    block.name = "Block";
    block.icon.kind = 2;
    gObstacles.push_back(std::make_unique<TObstacle>(block));

    gLastNetworkId = 2;
    gCurrentNetwork = gNetworks.front().get();
    gAreaView->zoom = 1;
    gAreaView->view = {5, 6, 5, 6};
    gMapType = kMapRelief | kElevationLinesBit;
}

// The lines of a text (CR LF or LF line ends).
inline std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> out;
    size_t b = 0;
    while (b < text.size()) {
        size_t e = text.find('\n', b);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(b, e - b);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        b = e + 1;
    }
    return out;
}
