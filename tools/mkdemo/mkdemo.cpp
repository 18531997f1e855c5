// mkdemo --out DIR [--standards FILE]: writes the demo project DIR/Projects/demo/demo.pro with
// the program's own model and project writer, on the demo map area in DIR/map and the demo
// equipment in DIR/Equip. Four networks (relay, trunk, cellular, CDMA) with sites on the demo
// area's town, ridge, hill, lakeside and plain, relay links, obstacles, an analysis region and a
// trace. At the end the project is opened again: any warning, or a file that does not write back
// byte for byte, fails the tool.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prjsave.h"
#include "app/project.h"
#include "areas/regions.h"
#include "areas/traces.h"
#include "equipment/standards.h"
#include "equipment/waveguide.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/maplabel.h"
#include "model/netcommands.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "platform/textfile.h"
#include "propagation/coverage.h"
#include "propagation/hata.h"
#include "propagation/path.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/preferences.h"

namespace {
// Every message box is a failure of the tool.
class ToolPrompts : public Prompts {
public:
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        std::fprintf(stderr, "mkdemo: %s: %s\n", caption.c_str(), text.c_str());
        ++count;
        return FirstButton(flags);
    }
    int count = 0;
};

// The radio properties of the demo's land types (what a planner sets on the terrain page).
struct LandProperties {
    const char* name;
    double permittivity, conductivity, extraLoss;
    int extraHeight;
    double traffic;
};
const LandProperties kLand[] = {
    {"Open", 15, 0.005, 0, 0, 0.5},    {"River", 80, 0.010, 0, 0, 0},   {"Lake", 80, 0.010, 0, 0, 0},
    {"Canal", 80, 0.010, 0, 0, 0},     {"Swamp", 30, 0.020, 2, 2, 0},   {"Forest", 13, 0.005, 8, 18, 0.1},
    {"Meadow", 15, 0.005, 0, 0, 0.2},  {"Park", 15, 0.005, 3, 10, 2},   {"Shrubs", 15, 0.005, 3, 4, 0.1},
    {"Suburban", 5, 0.001, 6, 10, 15}, {"Urban", 5, 0.001, 12, 20, 60}, {"Dense_urban", 5, 0.001, 18, 35, 150},
};

void SetLandProperties() {
    for (const LandProperties& p : kLand)
        for (int i = 0; i < gLandTypeCount; ++i) {
            LandType& t = gLandTypes[static_cast<size_t>(i)];
            if (t.name != p.name) continue;
            t.permittivity = p.permittivity;
            t.conductivity = p.conductivity;
            t.extraLoss = p.extraLoss;
            t.extraHeight = p.extraHeight;
            t.traffic = p.traffic;
        }
}

struct Equipment {
    const char* antenna;
    const char* transceiver;
    const char* feeder;
    double power;      // dBm
    double threshold;  // dBm
};

HardwareLossData Feeder(const char* model, int length) {
    HardwareLossData h;
    h.model = model;
    h.length = length;
    h.otherLoss = 0.5;
    h.hardwareLoss = length * 0.01 * FindWaveguide(model).loss + h.otherLoss;
    return h;
}

StationData Station(int id, const std::string& name, const Equipment& e, double height, int azimuth, int channel) {
    StationData s;
    s.id = id;
    s.name = name;
    s.antenna.model = e.antenna;
    s.antenna.height = height;
    s.antenna.azimuth = azimuth;
    s.transceiver.model = e.transceiver;
    s.transceiver.power = e.power;
    s.transceiver.threshold = e.threshold;
    s.transceiver.realThreshold = e.threshold;
    s.transceiver.channel = channel;
    s.txFeeder = Feeder(e.feeder, static_cast<int>(height) + 10);
    s.rxFeeder = s.txFeeder;
    return s;
}

// A network as the New Network commands make it: the kind's defaults, the next number.
TNetwork& NewNetwork(int32_t kind, const std::string& name) {
    NetworkData d;
    if (!PrepareNewNetwork(kind, d)) throw ZelError("no network number left");
    d.name = name;
    return *AddNewNetwork(d);
}

TSite& NewSite(TNetwork& network, const std::string& name, Point at, int iconKind) {
    SiteData d;
    d.id = network.GetSiteCount() + 1;
    d.name = name;
    d.mapPosition = at;
    d.icon = gSiteGeneralOptions.icon;
    d.icon.kind = iconKind;
    d.label = gSiteGeneralOptions.label;
    d.label.text = name;
    return *network.AddSite(d);
}

// A base station of sectors at equal angles (one omni station when count is 1); cells are
// numbered within their site.
void AddSectors(TSite& site, int count, const Equipment& e, double height) {
    for (int k = 0; k < count; ++k)
        site.AddStation(Station(k + 1, "Sector" + std::to_string(k + 1), e, height, k * 360 / count, k + 1));
}

// A relay hop: a station at each end pointing at the other, on channel n forward and reverse.
void AddHop(TNetwork& network, TSite& a, TSite& b, const Equipment& e, double height, int channel) {
    const Point pa = a.GetData().mapPosition, pb = b.GetData().mapPosition;
    const int idA = network.GetMaxStationId() + 1;
    a.AddStation(Station(idA, "To " + b.GetData().name, e, height, (MapBearing(pa, pb) + 360) % 360, channel));
    const int idB = network.GetMaxStationId() + 1;
    b.AddStation(Station(idB, "To " + a.GetData().name, e, height, (MapBearing(pb, pa) + 360) % 360, -channel));
    LineData line = gLineGeneral;
    line.color = Rgb(0, 0, 160);
    line.width = 2;
    line.label.text = a.GetData().name + " - " + b.GetData().name;
    if (!network.AddLine(idA, idB, line)) throw ZelError("the demo link cannot be made");
}

void AddObstacle(const std::string& name, Point at, int kind, int length, int width, int height) {
    ObstacleData d = NewObstacleData(at);
    d.name = name;
    d.icon.kind = kind;
    d.length = length;
    d.width = width;
    d.height = height;
    gObstacles.push_back(std::make_unique<TObstacle>(d));
}

void BuildDemo() {
    SetLandProperties();

    // Relay: the town's backbone to the ridge, the north-western hill, the hill by the lake and
    // the eastern plain. The town's three hops make a site for the near-interference report, and
    // the lake hop takes the ridge hop's channel again in another direction, as a busy hub does.
    const Equipment relay{"PAR1.2-7G", "RRL 7-8 GHz STM-1 128QAM", "Elliptical WG 7-8 GHz", 27.0, -71.0};
    TNetwork& rrl = NewNetwork(kRelay, "Backbone");
    TSite& town = NewSite(rrl, "Town RRL", {660, 540}, 1);
    TSite& ridge = NewSite(rrl, "Ridge RRL", {940, 520}, 1);
    TSite& hill = NewSite(rrl, "Hill RRL", {240, 240}, 1);
    TSite& plain = NewSite(rrl, "Plain RRL", {1000, 500}, 1);
    TSite& lake = NewSite(rrl, "Lake RRL", {596, 874}, 1);
    AddHop(rrl, town, ridge, relay, 40.0, 1);
    AddHop(rrl, town, hill, relay, 40.0, 3);
    AddHop(rrl, ridge, plain, relay, 30.0, 5);
    AddHop(rrl, town, lake, relay, 40.0, 1);

    // Trunk: omni TETRA base stations in the town, in Rechnoy and on the ridge.
    const Equipment tetra{"OMNI-400-6", "TETRA BS 400", "Coax 1-5/8in 450 MHz", 40.0, -106.0};
    TNetwork& trunk = NewNetwork(kTrunk, "TETRA");
    AddSectors(NewSite(trunk, "Town TETRA", {680, 560}, 0), 1, tetra, 45.0);
    AddSectors(NewSite(trunk, "Rechnoy TETRA", {180, 760}, 0), 1, tetra, 35.0);
    AddSectors(NewSite(trunk, "Ridge TETRA", {930, 510}, 0), 1, tetra, 50.0);

    // Cellular: three-sector sites in the towns and by the lake, an omni site on the ridge.
    const Equipment gsm{"SECT900-65-15", "GSM900 BTS", "Coax 7/8in 900 MHz", 43.0, -104.0};
    const Equipment gsmOmni{"OMNI-900-11", "GSM900 BTS", "Coax 7/8in 900 MHz", 43.0, -104.0};
    TNetwork& gsmNet = NewNetwork(kCellular, "GSM");
    TSite& gsmTown = NewSite(gsmNet, "Demogorsk", {650, 530}, 3);
    AddSectors(gsmTown, 3, gsm, 35.0);
    TSite& gsmRechnoy = NewSite(gsmNet, "Rechnoy", {190, 770}, 3);
    AddSectors(gsmRechnoy, 3, gsm, 30.0);
    AddSectors(NewSite(gsmNet, "Lakeside", {560, 1000}, 2), 2, gsm, 30.0);
    AddSectors(NewSite(gsmNet, "Ridge", {945, 525}, 0), 1, gsmOmni, 40.0);

    // CDMA: the town, its outskirts towards Gorki, the eastern plain and a suburban omni cell.
    const Equipment cdma{"SECT900-90-14", "CDMA BTS 800", "Coax 7/8in 900 MHz", 40.0, -117.0};
    const Equipment cdmaOmni{"OMNI-900-11", "CDMA BTS 800", "Coax 7/8in 900 MHz", 40.0, -117.0};
    TNetwork& is95 = NewNetwork(kCDMA, "IS-95");
    TSite& cdmaTown = NewSite(is95, "Town CDMA", {670, 545}, 3);
    AddSectors(cdmaTown, 3, cdma, 35.0);
    AddSectors(NewSite(is95, "Plain CDMA", {1000, 500}, 3), 3, cdma, 40.0);
    TSite& suburb = NewSite(is95, "Suburb CDMA", {600, 600}, 0);
    AddSectors(suburb, 1, cdmaOmni, 30.0);
    const struct {
        const char* name;
        Point at;
        double height;
    } outskirts[] = {{"North CDMA", {650, 440}, 35.0},
                     {"East CDMA", {790, 520}, 35.0},
                     {"Gorki CDMA", {880, 590}, 30.0},
                     {"South CDMA", {700, 690}, 30.0},
                     {"West CDMA", {530, 560}, 30.0}};
    for (const auto& o : outskirts) AddSectors(NewSite(is95, o.name, o.at, 3), 3, cdma, o.height);
    for (const auto& site : is95.Sites())
        for (const auto& st : site->Stations()) st->GetData().transceiver.channelsPerBandwidth = 4;

    AddObstacle("TV mast", {700, 500}, 1, 20, 20, 180);
    AddObstacle("Grain elevator", {620, 580}, 2, 60, 40, 45);
    AddObstacle("Spoil heap", {820, 700}, 0, 400, 300, 60);

    // The log of created files records the region's header.
    OpenProjectLog(GetProjectFilePath("log"));

    // The level files of the CDMA sites (Hata, urban), which the region analyses read; their
    // coverages are hidden.
    gCurrentNetwork = &is95;
    for (const auto& site : is95.Sites()) {
        CoverageSettings c;
        c.site = site.get();
        c.maxDistance = 12;
        c.step = MapSamplingStep();
        c.baseHeight = site->GetMeanAntennaHeight();
        c.subscriberHeight = gSubscriber.antenna.height;
        c.areaType = kHataUrban;
        THata hata(c);
        QuietRun none;
        if (!hata.Compute(none)) throw ZelError("a demo coverage cannot be computed");
        is95.SetCoverageKind(site->GetId(), 0);
    }

    // An analysis region over the town and its outskirts in the CDMA network.
    RegionData region(Rect{520, 420, 900, 720}, 0);
    region.name = "Downtown";
    for (const auto& site : is95.Sites()) region.siteIds.push_back(site->GetId());
    SaveRegionHeader(region);
    is95.AddRegion(std::make_unique<TRectRegion>(0, region));

    // A trace along the highway from Rechnoy to the town in the cellular network.
    TraceData route;
    route.name = "Highway";
    route.nodes = {{180, 760}, {320, 680}, {500, 600}, {660, 540}};
    route.siteIds = {gsmRechnoy.GetId(), gsmTown.GetId()};
    auto trace = std::make_unique<TTrace>(route);
    trace->AssignId(gsmNet);
    if (!trace->WriteHeader()) throw ZelError("the demo trace cannot be written");
    gsmNet.AddTrace(std::move(trace));

    gCurrentNetwork = &gsmNet;
    gMapType = kMapRelief;
    gAreaView->zoom = -1;
    gAreaView->view = Rect{0, 0, 0, 0};
}
}  // namespace

int main(int argc, char** argv) {
    std::string out, standards;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--standards") == 0 && i + 1 < argc)
            standards = argv[++i];
        else
            out.clear(), argc = 0;
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: mkdemo --out DIR [--standards FILE]\n");
        return 2;
    }
    ToolPrompts prompts;
    SetPrompts(&prompts);
    try {
        namespace fs = std::filesystem;
        const fs::path dir = fs::absolute(out).lexically_normal();
        const fs::path projectDir = dir / "Projects" / "demo";
        fs::create_directories(projectDir);
        gProgramDir = dir.string();
        const std::string warning = standards.empty() ? ParseRadioStandards({}) : ReadRadioStandardsFile(standards);
        if (!warning.empty()) prompts.Show(warning, "Warning", kMbOk);

        GetDefaultPreferences(gPreferences);
        InitGeneralOptions(gGeneralOptions, 96);
        gDefaultLabel.SetDefaults(96);
        InitObstacleDefaults();
        InitSiteDefaults();
        InitLineDefaults();
        InitSubscriberDefaults();

        gMapDir = (dir / "map").string();
        gEquipmentDir = (dir / "Equip").string();
        gProjectDir = projectDir.string();
        SetProjectName("demo");
        for (const char* stale : {"demo.pro", "demo.bak", "demo.log"}) fs::remove(projectDir / stale);
        // Result files of an earlier run (the coverage runs would ask to overwrite them).
        for (const auto& entry : fs::directory_iterator(projectDir)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".lev" || ext == ".los" || ext.rfind(".rg", 0) == 0) fs::remove(entry.path());
        }
        StartNewProject();
        BuildDemo();
        const std::string path = GetProjectPath();
        if (const ProjectSave save = SaveProject(path); !save.saved || !save.warning.empty()) {
            if (!save.warning.empty()) prompts.Show(save.warning, "Warning", kMbOk | kMbIconExclamation);
            return 1;
        }
        const std::string written = [&] {
            std::string bytes;
            ReadFileBytes(path, bytes);
            return bytes;
        }();
        fs::remove(ProjectBackupPath(path));
        CloseProjectModel();

        // Open it as the program does, from the program directory of the English build.
        gProgramDir = (dir.parent_path() / "en").string();
        LoadProject(path, Size{1200, 800});
        if (WriteProjectFile() != written) {
            std::fprintf(stderr, "mkdemo: %s does not write back the same\n", path.c_str());
            return 1;
        }
        const int networks = static_cast<int>(gNetworks.size()), obstacles = static_cast<int>(gObstacles.size());
        CloseProjectModel();
        if (prompts.count != 0) {
            std::fprintf(stderr, "mkdemo: %d message(s) while building or reading the demo\n", prompts.count);
            return 1;
        }
        std::printf("mkdemo: %s: %d networks, %d obstacles\n", path.c_str(), networks, obstacles);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
