#include "bench/workunit.h"

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "equipment/antenna.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/strutil.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "tools/mkdemoarea/demoarea.h"

namespace workunit {
namespace {
constexpr int kBlock = 200;
constexpr double kCellLon = 2.85;  // about 50.5 m east-west at 55 degrees north
constexpr double kCellLat = 1.62;  // about 50.0 m north-south
constexpr double kLon0 = 131520, kLat0 = 198960;

uint16_t SyntheticCell(int x, int y) {
    const double u = x / 20.0, v = y / 20.0;  // km
    const double h = 250 + 120 * std::sin(u / 9) * std::cos(v / 7) +
                     180 * std::exp(-std::pow((u - 0.6 * v - 30) / 4, 2)) +
                     15 * std::sin(1.7 * u + 0.4) * std::sin(1.3 * v);
    const int land = (static_cast<int>(u * 1.3) + 3 * static_cast<int>(v * 0.9)) % 4;
    return static_cast<uint16_t>((land << 12) | (static_cast<int>(h) & 0xFFF));
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A temporary directory, removed with the object.
class TempBenchDir {
public:
    TempBenchDir(const TempBenchDir&) = delete;
    TempBenchDir& operator=(const TempBenchDir&) = delete;
    explicit TempBenchDir(const char* tag) {
        std::string pattern = std::string("/tmp/") + tag + ".XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~TempBenchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class Workbench {
public:
    Workbench() {
        const std::string& root = dir_.Path();
        const std::string map = root + "/map";
        std::filesystem::create_directories(map);
        std::filesystem::create_directories(root + "/project");
        std::filesystem::create_directories(root + "/Equip");
        WriteBytes(map + "/format", StrPrintf("12\n%d\n%d\n", kBlock, kBlock));
        WriteBytes(map + "/projection", "Krassovsky\n\nll\n");
        WriteBytes(map + "/menu", "0 Open\n1 Forest\n2 Town\n3 Water\n");
        std::string index, cells(2 * kBlock * kBlock, '\0');
        for (int by = 0; by < kPoints / kBlock; ++by)
            for (int bx = 0; bx < kPoints / kBlock; ++bx) {
                const std::string name = StrPrintf("b%d_%d", by, bx);
                index += StrPrintf("%s %.4f %.4f %.4f %.4f\n", name.c_str(), kLon0 + kCellLon * kBlock * bx,
                                   kLon0 + kCellLon * kBlock * (bx + 1), kLat0 - kCellLat * kBlock * (by + 1),
                                   kLat0 - kCellLat * kBlock * by);
                size_t at = 0;
                for (int c = 0; c < kBlock; ++c)
                    for (int r = kBlock - 1; r >= 0; --r) {
                        const uint16_t cell = SyntheticCell(bx * kBlock + c, by * kBlock + r);
                        cells[at++] = static_cast<char>(cell & 0xFF);
                        cells[at++] = static_cast<char>(cell >> 8);
                    }
                WriteBytes(map + "/" + name, cells);
            }
        WriteBytes(map + "/index", index);
    }
    const std::string& Root() const { return dir_.Path(); }

private:
    TempBenchDir dir_{"zelworkunit"};
};
}  // namespace

const std::string& Root() {
    static Workbench bench;
    return bench.Root();
}

const std::string& DemoAreaDir() {
    struct DemoArea : TempBenchDir {
        DemoArea() : TempBenchDir("zelbench") {
            demoarea::WriteArea(Path());
            demoarea::WriteLayers(Path());
        }
    };
    static const DemoArea dir;
    return dir.Path();
}

TSite* OpenProject(int kind) {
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
    s.mapPosition = {kPoints / 2, kPoints / 2};
    return gCurrentNetwork->AddSite(s);
}

void CloseProject() {
    gCurrentNetwork = nullptr;
    gNetworks.clear();
    CloseMapArea();
    ResetLandTypeDefaults(gLandTypes);
}
}  // namespace workunit
