/*
 * Builds a throwaway program directory on disk and points the program's global paths, prompts and
 * defaults at it. The first call that needs a path creates the directory through Root(), and later
 * calls reuse it until an exit handler deletes it. StartEmptyProject() can be called again for
 * each benchmark: it resets the globals and starts a new project, while the equipment databases
 * are created once per process.
 */
#include "bench/smallproject.h"

#include <stdlib.h>

#include <filesystem>

#include "app/project.h"
#include "bench/workunit.h"
#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "map/areafiles.h"
#include "map/maplabel.h"
#include "model/links.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/preferences.h"

namespace smallproject {
namespace {
class QuietPrompts : public Prompts {
public:
    int Show(const std::string&, const std::string&, unsigned flags) override { return FirstButton(flags); }
};

std::string MakeRoot() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "zelbench.XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real directory name
    // afterwards.
    if (!::mkdtemp(pattern.data())) std::abort();
    const std::string root = pattern;
    fs::create_directories(root + "/Equip");
    fs::create_directories(root + "/Projects/bench");
    WriteArea(root + "/map");
    return root;
}
}  // namespace

void WriteArea(const std::string& mapDir) {
    std::filesystem::create_directories(mapDir);
    workunit::WriteBytes(mapDir + "/format", "12\n400\n400\n");
    workunit::WriteBytes(mapDir + "/projection", "Krassovsky\n\nll\n");
    // Bounds in arc seconds: 50 degrees is 180000, and 400 points of 10" span 4000, hence 184000
    // east and 176000 south.
    workunit::WriteBytes(mapDir + "/index", "A 180000 184000 176000 180000\n");
    workunit::WriteBytes(mapDir + "/menu", "0 Open\n1 Water\n2 Forest\n3 Town\n");
    workunit::WriteBytes(mapDir + "/A", std::string(400 * 400 * 2, '\0'));
    for (const char* labels : {"41110000.txt", "41200000.txt", "42100000.txt", "43100000.txt"})
        workunit::WriteBytes(mapDir + "/" + labels, "");
}

void SetProgramDefaults() {
    GetDefaultPreferences(gPreferences);
    InitGeneralOptions(gGeneralOptions, 96);
    gDefaultLabel.SetDefaults(96);
    InitObstacleDefaults();
    InitSiteDefaults();
    InitLineDefaults();
    InitSubscriberDefaults();
}

const std::string& Root() {
    static const std::string root = [] {
        std::string r = MakeRoot();
        // The atexit handler cannot capture, so it reads the path from a static. Being constructed
        // before the handler is registered, the string is destroyed only after the handler has
        // run.
        static std::string removed;
        removed = r;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removed, ec);
        });
        return r;
    }();
    return root;
}

std::string ProjectDir() { return Root() + "/Projects/bench"; }
std::string MapDir() { return Root() + "/map"; }
std::string EquipmentDir() { return Root() + "/Equip"; }

void StartEmptyProject() {
    // Static, so the address given to SetPrompts stays valid after this function returns.
    static QuietPrompts prompts;
    SetPrompts(&prompts);
    SetAreaMessageEcho(false);
    gProgramDir = Root();
    gMapDir = MapDir();
    gEquipmentDir = EquipmentDir();
    gProjectDir = ProjectDir();
    // Runs on the first call only, after gEquipmentDir has been set above.
    static const bool databases = [] {
        CreateAntennaDatabase();
        CreateTrxDatabase();
        CreateWaveguideDatabase();
        return true;
    }();
    (void)databases;
    SetProgramDefaults();
    SetProjectName("bench");
    StartNewProject();
}
}  // namespace smallproject
