/*
 * Builds the inputs the benchmarks run on and a reference result to hold their output against.
 * Synthetic terrain is computed cell by cell from a formula, packed into 16-bit words and written
 * as block files with an index. OpenProject then opens that area through the program's globals,
 * and CloseProject undoes the project, the area and the land types. The temporary directories hang
 * on function-local statics, so they are written on first use and deleted at program exit.
 * StraightforwardDistanceSweep needs an open map, because it reads the global point sizes and land
 * types.
 */
#include "bench/workunit.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "equipment/antenna.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/raster.h"
#include "map/vectlayers.h"
#include "map/viewstate.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/strutil.h"
#include "propagation/coverage.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "tools/mkdemoarea/demoarea.h"

namespace workunit {
namespace {
constexpr int kBlock = 200;
constexpr double kCellLon = 2.85;  // about 50.5 m east-west at 55 degrees north
constexpr double kCellLat = 1.62;  // about 50.0 m north-south
// Seconds of arc: the north-west corner, from which longitude grows with x and latitude falls with
// y.
constexpr double kLon0 = 131520, kLat0 = 198960;

// The work unit's terrain at a cell of the area, pointsPerKm cells to the kilometre.
uint16_t SyntheticCell(int x, int y, double pointsPerKm) {
    const double u = x / pointsPerKm, v = y / pointsPerKm;  // km
    // The terms keep h between 115 and 565 (250 - 120 - 15 and 250 + 120 + 180 + 15), so the whole
    // metres fit the low 12 bits. The ridge follows the line u = 0.6 v + 30.
    const double h = 250 + 120 * std::sin(u / 9) * std::cos(v / 7) +
                     180 * std::exp(-std::pow((u - 0.6 * v - 30) / 4, 2)) +
                     15 * std::sin(1.7 * u + 0.4) * std::sin(1.3 * v);
    // Patches are about 0.77 km by 1.11 km. At u = 10, v = 5 this is (13 + 3 * 4) % 4 = 1;
    // coordinates must not be negative, or the remainder could be too.
    const int land = (static_cast<int>(u * 1.3) + 3 * static_cast<int>(v * 0.9)) % 4;
    // Land type goes above the height: type 1 at 250 m becomes 0x10FA.
    return static_cast<uint16_t>((land << 12) | (static_cast<int>(h) & 0xFFF));
}

class Workbench {
public:
    Workbench() {
        const std::string& root = dir_.Path();
        std::filesystem::create_directories(root + "/project");
        std::filesystem::create_directories(root + "/Equip");
        // 2200 points in blocks of 200 give 11 x 11 block files; 20 points to the kilometre match
        // cells of about 50 m.
        WriteSyntheticArea(root + "/map", kPoints, kBlock, kCellLon, kCellLat, 20);
    }
    const std::string& Root() const { return dir_.Path(); }

private:
    TempDir dir_{"zelworkunit"};
};
}  // namespace

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // so that an error met while flushing the buffer also stops the program.
    if (std::fclose(f) != 0 || !written) std::abort();
}

TempDir::TempDir(const char* tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(tag) + ".XXXXXX")).string();
    // mkdtemp replaces the X's in place, so it needs a writable string, and path_ can be taken
    // only afterwards.
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// blockPoints must not be zero, and points should be a multiple of it: the division drops a
// remainder, leaving that strip out of the area.
void WriteSyntheticArea(const std::string& mapDir, int points, int blockPoints, double cellLon, double cellLat,
                        double pointsPerKm) {
    std::filesystem::create_directories(mapDir);
    WriteBytes(mapDir + "/format", StrPrintf("12\n%d\n%d\n", blockPoints, blockPoints));
    WriteBytes(mapDir + "/projection", "Krassovsky\n\nll\n");
    WriteBytes(mapDir + "/menu", "0 Open\n1 Forest\n2 Town\n3 Water\n");
    // One buffer serves every block, 2 bytes a cell (80,000 bytes for blocks of 200); each block
    // overwrites it completely.
    std::string index, cells(2 * static_cast<size_t>(blockPoints) * static_cast<size_t>(blockPoints), '\0');
    for (int by = 0; by < points / blockPoints; ++by)
        for (int bx = 0; bx < points / blockPoints; ++bx) {
            const std::string name = StrPrintf("b%d_%d", by, bx);
            // The order is west, east, south, north. With the work unit's sizes b0_1 spans 132090
            // to 132660 in longitude and 198636 to 198960 in latitude.
            index += StrPrintf("%s %.4f %.4f %.4f %.4f\n", name.c_str(), kLon0 + cellLon * blockPoints * bx,
                               kLon0 + cellLon * blockPoints * (bx + 1), kLat0 - cellLat * blockPoints * (by + 1),
                               kLat0 - cellLat * blockPoints * by);
            size_t at = 0;
            // Cells run column by column from the west, each column from south to north; r counts
            // down because y grows southward.
            for (int c = 0; c < blockPoints; ++c)
                for (int r = blockPoints - 1; r >= 0; --r) {
                    const uint16_t cell = SyntheticCell(bx * blockPoints + c, by * blockPoints + r, pointsPerKm);
                    // Low byte first, whatever the byte order of the machine.
                    cells[at++] = static_cast<char>(cell & 0xFF);
                    cells[at++] = static_cast<char>(cell >> 8);
                }
            WriteBytes(mapDir + "/" + name, cells);
        }
    WriteBytes(mapDir + "/index", index);
}

const std::string& Root() {
    static Workbench bench;
    return bench.Root();
}

const std::string& DemoAreaDir() {
    // Deriving from TempDir makes the directory exist before the constructor body writes into it.
    struct DemoArea : TempDir {
        DemoArea() : TempDir("zelbench") {
            demoarea::WriteArea(Path());
            demoarea::WriteLayers(Path());
        }
    };
    static const DemoArea dir;
    return dir.Path();
}

TSite* OpenProject(int kind) {
    // Works on globals throughout, so only one such project can be open at a time; pair it with
    // CloseProject.
    SetAreaMessageEcho(false);
    OpenMapArea(Root() + "/map");
    gLandTypes[1].extraHeight = 15;
    gLandTypes[2].extraHeight = 20;
    gProjectDir = Root() + "/project";
    gEquipmentDir = Root() + "/Equip";
    GetDefaultPreferences(gPreferences);
    InitSubscriberDefaults();
    if (GetAntennaCount() < 0) CreateAntennaDatabase();
    NetworkData d;
    d.number = 1;
    d.name = "Bench";
    d.kind = kind;
    d.lowerFreq = 0.89;
    d.upperFreq = 0.91;
    d.bandwidth = 0.0002;
    gNetworks.clear();
    gNetworks.push_back(std::make_unique<TNetwork>(d));
    gCurrentNetwork = gNetworks.back().get();
    SiteData s;
    s.id = 1;
    s.name = "Centre";
    // Cell (1100, 1100): a 50 km radius is about 1000 cells, which leaves some 100 cells to the
    // edge.
    s.mapPosition = {kPoints / 2, kPoints / 2};
    return gCurrentNetwork->AddSite(s);
}

void AddDemoRelayNetwork() {
    gNetworks.push_back(std::make_unique<TNetwork>(NetworkData(kRelay)));
    // The network itself lives on the heap, so this raw pointer holds until its entry leaves
    // gNetworks.
    gCurrentNetwork = gNetworks.back().get();
    for (int i = 0; i < 60; ++i) {
        SiteData d;
        d.id = i + 1;
        d.name = "Site" + std::to_string(i + 1);
        // Five rows of twelve: i = 13 lands at (135, 230), and the last, i = 59, at (1085, 740).
        d.mapPosition = {40 + (i % 12) * 95, 60 + (i / 12) * 170};
        TSite* s = gCurrentNetwork->AddSite(d);
        StationData st;
        st.id = i + 1;
        s->AddStation(st);
    }
    // Links sites 1-2, 3-4 up to 59-60. Rows hold an even number of sites, so no link crosses from
    // one row to the next.
    for (int i = 0; i + 1 < 60; i += 2) gCurrentNetwork->AddLine(i + 1, i + 2, gLineGeneral);
}

void CountingDrawers::BuildPalette() { gMapPalette->Build(); }

std::unique_ptr<MapDib> CountingDrawers::RenderRaster(Size client, std::unique_ptr<MapDib> old) {
    return RenderMapDib(std::move(old), gViewLight, gAreaView->view.left, gAreaView->view.top, client.width,
                        client.height, gAreaView->zoom, gMapType);
}

const ColorRef* CountingDrawers::PaletteColors() { return gMapPalette->Colors(); }

// The vectors are walked in full, but their counts go with the local canvas, and out receives only
// the expanded raster.
bool CountingDrawers::DrawVectors(const IndexedLayer& layer, RgbLayer& out) {
    ExpandIndexedLayer(layer, out);
    CountingCanvas canvas;
    DrawVectorLayers(canvas);
    return true;
}

std::vector<uint8_t> StraightforwardDistanceSweep(TCoverageLev& model, const std::function<int(double)>& modelLoss) {
    const CoverageSettings& s = model.Settings();
    model.BuildMask();
    model.FillCentreCells();
    // Taken after the mask and centre cells are in place; the sweep below writes to this local
    // grid, not to the model's.
    std::vector<uint8_t> grid = model.Cells().Values();
    const int n = model.Half(), side = model.Side();
    const Point centre = model.Centre();
    const region raster(centre.x - n, centre.y - n, side, side, 0);
    const double radius = s.maxDistance * 1000;
    for (int j = 0; j < model.Geometry().radialCount; ++j) {
        const double angle = (s.startAngle + j * model.Geometry().angularStep_deg) * 3.14159265358979323846 / 180;
        // Angles run clockwise from north. With 50 m points and a 50 km radius, 90 degrees gives
        // 50000.5 / 50, cut to 1000 cells east.
        const Point end{centre.x + static_cast<int>((radius * std::sin(angle) + 0.5) / gMapPointX),
                        centre.y - static_cast<int>((radius * std::cos(angle) + 0.5) / gMapPointY)};
        const int hb = static_cast<int>(s.baseHeight), hm = static_cast<int>(s.subscriberHeight);
        std::unique_ptr<TPath> path;
        int k = 0;
        if (s.station) {
            path = std::make_unique<TPath>(s.station->GetData(), gSubscriber,
                                           s.station->GetSite()->GetData().mapPosition, end, hb, hm);
        } else {
            path = std::make_unique<TPath>(*s.site, gSubscriber, end, hb, hm);
            // A whole site uses the patterns of the sector facing the radial's end, or the first
            // if none is found; a single station keeps index 0.
            k = std::max(s.site->GetSectorAt(end), 0);
        }
        if (path->MakeBlockProfile(raster, n) != 1) continue;
        auto clutter = [&](int i) {
            // The mask keeps the index inside the table provided kMaxLandTypes is a power of two.
            return gLandTypes[static_cast<size_t>(path->landTypes[static_cast<size_t>(i)] & (kMaxLandTypes - 1))]
                .extraHeight;
        };
        // Must precede the computation of base, which reads the lowered height.
        path->heights[0] -= clutter(0);
        const double base = path->heights[0] + s.baseHeight;
        for (int i = 2; i < path->pointCount; ++i) {
            const Point p = path->points[static_cast<size_t>(i)];
            const int x = p.x - (centre.x - n), y = p.y - (centre.y - n);
            if (x < 0 || y < 0 || x >= side || y >= side) continue;
            uint8_t& cell = grid[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)];
            // The first radial to reach a cell settles it, so the order of radials affects the
            // result where they crowd near the centre.
            if (cell != kToCompute) continue;
            const double d = i * path->step;
            double l = modelLoss(d / 1000);
            l = l + VerticalPatternLoss(base, path->heights[static_cast<size_t>(i)] + s.subscriberHeight - clutter(i),
                                        d, model.Downtilts()[static_cast<size_t>(k)],
                                        model.VerticalPatterns()[static_cast<size_t>(k)]);
            if (l < 0) l = 1;
            // Written as a negation so that NaN, which fails every comparison, also ends up at the
            // maximum instead of reaching the integer cast.
            if (!(l < kMaxStoredLoss + 1)) l = kMaxStoredLoss;
            cell = static_cast<uint8_t>(std::trunc(l));
        }
    }
    return grid;
}

void CloseProject() {
    // Cleared before the networks are destroyed, so the pointer never refers to a deleted one.
    gCurrentNetwork = nullptr;
    gNetworks.clear();
    CloseMapArea();
    ResetLandTypeDefaults(gLandTypes);
}
}  // namespace workunit
