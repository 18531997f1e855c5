#pragma once
// Shared by the fuzz targets of the project files: a program directory of their own on a memory
// file system where there is one (a map area of 100 x 100 points of 10" at E 50 N 50 with four land types, an equipment
// directory without databases, a project directory), opened once and removed at exit.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/prjlines.h"
#include "app/prjload.h"
#include "app/prjsave.h"
#include "app/project.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "map/maplabel.h"
#include "model/links.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "tests/fuzz/fuzz.h"

class FuzzProject {
public:
    // Never destroyed: the clean-up at exit still needs the directory's name.
    static FuzzProject& Get() {
        static FuzzProject* project = new FuzzProject;
        return *project;
    }
    std::string ProjectFile(const std::string& name) const { return root_ + "/Projects/f/" + name; }
    std::string EquipmentFile(const std::string& name) const { return root_ + "/Equip/" + name; }
    std::string MapFile(const std::string& name) const { return root_ + "/map/" + name; }

private:
    FuzzProject() {
        SilenceForFuzzing();
        SetAreaMessageEcho(false);
        root_ = MakeFuzzDirectory();
        namespace fs = std::filesystem;
        fs::create_directories(root_ + "/map");
        fs::create_directories(root_ + "/Equip");
        fs::create_directories(root_ + "/Projects/f");
        WriteFuzzFile(MapFile("format"), "12\n100\n100\n");
        WriteFuzzFile(MapFile("projection"), "Krassovsky\n\nll\n");
        WriteFuzzFile(MapFile("index"), "A 180000 181000 179000 180000\n");
        WriteFuzzFile(MapFile("menu"), "0 Open\n1 Water\n2 Forest\n3 Town\n");
        WriteFuzzFile(MapFile("A"), std::string(20000, '\0'));
        gProgramDir = root_;
        gMapDir = root_ + "/map";
        gEquipmentDir = root_ + "/Equip";
        gProjectDir = root_ + "/Projects/f";
        SetProjectName("f");
        GetDefaultPreferences(gPreferences);
        InitGeneralOptions(gGeneralOptions, 96);
        gDefaultLabel.SetDefaults(96);
        InitObstacleDefaults();
        InitSiteDefaults();
        InitLineDefaults();
        InitSubscriberDefaults();
        OpenMapArea(gMapDir);
        std::atexit([] {
            CloseMapArea();
            std::error_code ec;
            std::filesystem::remove_all(Get().root_, ec);
        });
    }
    std::string root_;
};

// Reads the bytes as a project file and makes what reads the open project; false when the file
// is refused.
inline bool ReadAndCommitProject(std::string_view bytes) {
    ProjectModel model = MakeProjectModel();
    ProjectLines lines(std::string(bytes), "fuzz.pro");
    try {
        ReadProjectFile(lines, model);
    } catch (const ZelError&) {
        return false;
    }
    CommitProjectModel(std::move(model), Size{1600, 1000});
    return true;
}

// A project file that reads is written; the written file must read again and write the same
// bytes.
inline void CheckProjectRoundTrip(std::string_view bytes) {
    FuzzProject::Get();
    if (!ReadAndCommitProject(bytes)) return;
    const std::string first = WriteProjectFile();
    if (!ReadAndCommitProject(first)) __builtin_trap();
    if (WriteProjectFile() != first) __builtin_trap();
}
