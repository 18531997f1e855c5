// Reading project files: the defects that end a load with their messages, the problems that
// only warn, and the open project left exactly as it was by a load that fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/history.h"
#include "app/prjlines.h"
#include "app/prjload.h"
#include "app/prjsave.h"
#include "app/project.h"
#include "platform/strutil.h"
#include "tests/support/opening.h"
#include "tests/support/projtest.h"

namespace {
// The sample project saved and open; its text is kept for comparisons.
class OpenSample {
public:
    OpenSample() {
        BuildSampleProject();
        EXPECT_TRUE(SaveProject(env.Path()));
        text = ReadFile(env.Path());
        CloseProjectModel();
        ResetProgramDefaults();
        LoadProjectAsOpened(env.Path(), Size{});
        log = gProjectLog;
        env.prompts.shown.clear();
    }

    // Writes the sample's text with the first `from` replaced by `to` as another project file of
    // the project directory and returns its path.
    std::string Variant(const std::string& from, const std::string& to, const std::string& name = "v.pro") const {
        std::string t = text;
        size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        WriteFile(env.ProjectFile(name), t);
        return env.ProjectFile(name);
    }

    // The open project is the sample, unchanged.
    void ExpectUnchanged() const {
        EXPECT_EQ(WriteProjectFile(), text);
        EXPECT_EQ(GetProjectPath(), env.Path());
        EXPECT_EQ(gProjectLog, log);
        EXPECT_EQ(gAreaWidth, 100);
        EXPECT_EQ(gLandTypeCount, 4);
        EXPECT_EQ(gPreferences.rainZone, 7);
        ASSERT_EQ(gNetworks.size(), 2u);
        EXPECT_EQ(gCurrentNetwork, gNetworks[0].get());
    }

    ProjectEnv env;
    std::string text;
    TZELLog* log = nullptr;
};

// The message of the load failure of a file, or "" when it loads.
std::string LoadFailure(const std::string& path, int* line = nullptr) {
    try {
        LoadProjectAsOpened(path, Size{});
    } catch (const ProjectLoadError& e) {
        if (line) *line = e.LineNumber();
        return e.Message();
    } catch (const ZelError& e) {
        return std::string("other: ") + e.what();
    }
    return "";
}
}  // namespace

TEST(ProjectReader, HeaderChecks) {
    ProjectEnv env;
    StartNewProjectAsOpened();
    const std::string missing = env.ProjectFile("none.pro");
    EXPECT_EQ(LoadFailure(missing), "File was not found...: " + missing);
    EXPECT_EQ(LoadFailure(env.ProjectDir()), env.ProjectDir() + " is not a file");

    WriteFile(env.ProjectFile("short.pro"), "ZEL_project_data(ver.1.01)\r\n/x\r\n/y\r\n");
    EXPECT_EQ(LoadFailure(env.ProjectFile("short.pro")), "Invalid project header");
    WriteFile(env.ProjectFile("empty.pro"), "");
    EXPECT_EQ(LoadFailure(env.ProjectFile("empty.pro")), "Invalid project header");
    WriteFile(env.ProjectFile("blank.pro"), "ZEL_project_data(ver.1.01)\r\n" + env.MapDir() + "\r\n\r\n...\r\n");
    EXPECT_EQ(LoadFailure(env.ProjectFile("blank.pro")), "Invalid project header");

    const std::string cwd = std::filesystem::current_path();
    WriteFile(env.ProjectFile("test"), "the user's own file");
    const std::string equip = env.root.File("Equip");
    const struct {
        std::string map, equipment, project, message;
    } cases[] = {
        {env.root.File("nomap"), equip, "...", "Invalid map directory"},
        {env.MapDir(), env.root.File("noequip"), "...", "Invalid equipment directory"},
        {env.MapDir(), equip, env.root.File("noproject"), "Invalid project directory"},
    };
    int line = 0;
    for (const auto& c : cases) {
        WriteFile(env.ProjectFile("d.pro"),
                  "ZEL_project_data(ver.1.01)\r\n" + c.map + "\r\n" + c.equipment + "\r\n" + c.project + "\r\n");
        EXPECT_EQ(LoadFailure(env.ProjectFile("d.pro"), &line), c.message);
        EXPECT_EQ(std::filesystem::current_path(), cwd);
    }
    EXPECT_EQ(line, 4);
    EXPECT_EQ(ReadFile(env.ProjectFile("test")), "the user's own file");
    // The directory check leaves no file behind.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(env.ProjectDir())) files += e.is_regular_file();
    EXPECT_EQ(files, 5u);
    // The new-project check of the current settings.
    gMapDir = env.root.File("nomap");
    try {
        CheckProjectHeader("dummy");
        ADD_FAILURE();
    } catch (const ProjectLoadError& e) {
        EXPECT_STREQ(e.what(), "Invalid map directory");
    }
}

// The loader reads a project's bytes once and checks the header on them: only their first four
// lines count, decoded as the reader decodes them, and every header settles as the check that
// reads the file itself settles it (message, line and directory settings), whatever follows it.
TEST(ProjectReader, HeaderCheckOfReadBytes) {
    ProjectEnv env;
    StartNewProjectAsOpened();
    const std::string equip = env.root.File("Equip");
    const std::string first = "ZEL_project_data(ver.1.01)";
    const std::string good = first + "\r\n" + env.MapDir() + "\r\n" + equip + "\r\n...\r\n";
    const struct {
        std::string bytes, message;
    } cases[] = {
        {good, ""},
        {good + "[Network]\r\n\xC8\xEC\xFF,\xFF\xFE\r\n", ""},
        {"\xEF\xBB\xBF" + good, ""},
        {first + "\n" + env.MapDir() + "\n" + equip + "\n" + env.ProjectDir(), ""},
        {"\xCF\xF0\xEE\xE5\xEA\xF2\r\n" + env.MapDir() + "\r\n" + equip + "\r\n...\r\n", ""},
        {first + "\r\n/x\r\n/y\r\n", "Invalid project header"},
        {"", "Invalid project header"},
        {"\xEF\xBB\xBF", "Invalid project header"},
        {first + "\r\n" + env.MapDir() + "\r\n\r\n...\r\nmore\r\n", "Invalid project header"},
        {first + "\r\n" + env.root.File("nomap") + "\r\n" + equip + "\r\n...\r\n", "Invalid map directory"},
        {first + "\r\n" + env.MapDir() + "\r\n" + env.root.File("noequip") + "\r\n...\r\n",
         "Invalid equipment directory"},
    };
    struct Outcome {
        std::string message, map, equipment, project;
        int line = -1;
        bool operator==(const Outcome&) const = default;
    };
    const std::string map = gMapDir, equipment = gEquipmentDir, projects = gProjectDir;
    auto check = [&](const std::function<void()>& run) {
        gMapDir = map;
        gEquipmentDir = equipment;
        gProjectDir = projects;
        Outcome o;
        try {
            run();
        } catch (const ProjectLoadError& e) {
            o.message = e.Message();
            o.line = e.LineNumber();
        }
        o.map = gMapDir;
        o.equipment = gEquipmentDir;
        o.project = gProjectDir;
        return o;
    };
    const std::string path = env.ProjectFile("h.pro");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteFile(path, c.bytes);
        const Outcome fromFile = check([&] { CheckProjectHeader(path); });
        const Outcome fromBytes = check([&] { CheckProjectHeader(path, c.bytes); });
        EXPECT_EQ(fromBytes.message, c.message);
        EXPECT_TRUE(fromBytes == fromFile) << fromBytes.message << " / " << fromFile.message;
    }
    gMapDir = map;
    gEquipmentDir = equipment;
    gProjectDir = projects;
}

// Every defect ends the load with its field's message and the line, and the open project stays
// exactly as it was.
TEST(ProjectReader, DefectsAndTheirMessages) {
    OpenSample s;
    const std::string net = "1,Net001,0,1,0,1,1.25e-05,";
    const std::string hill = "1,Hill,180100.00,179800.00";
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"[Terrain]\r\n4\r\n", "[Terrain]\r\n0\r\n", "Zero number of land types"},
        {"[Terrain]\r\n4\r\n", "[Terrain]\r\nfour\r\n", "Number of land types"},
        {"Open,15.00,0.030,0.00,0,0.0000,32,", "Open,15.00,0.030,0.00,0,0.0000,0,", "Color grade"},
        {"Open,15.00,0.030,0.00,0,0.0000,32,", "Open,15.00,0.030,0.00,0,0.0000,200,", "Color grade"},
        {"Open,15.00,", "Open,x,", "Permittivity"},
        {"[MapVector]\r\n12\r\n0,", "[MapVector]\r\n12\r\n0,7,", "MapVector Style"},
        {"15,7,4,", "15,15,4,", "Rain zone"},
        {"15,7,4,", "15,7,7,", "Climate zone"},
        // Numbers the terrain profiles would divide by or overflow with.
        {"15,7,4,0.00,1.33,", "15,7,4,0.00,0.00,", "K_factor"},
        {"15,7,4,0.00,1.33,", "15,7,4,0.00,nan,", "K_factor"},
        {"15,7,4,0.00,", "15,7,4,inf,", "Atm. loss per km"},
        {"AntennaData,ANT-A,", "AntennaData,ANT-A,3e9,", "Antenna height"},
        {"AntennaData,ANT-A,", "AntennaData,ANT-A,-inf,", "Antenna height"},
        {"Open,15.00,0.030,0.00,0,", "Open,15.00,0.030,0.00,2147483647,", "Extra height"},
        {",100,100,50,", ",100,100,2147483647,", "Obstacle height"},
        {"Font,-11,", "Font,1610612736,", "font.lfHeight"},
        {"[SiteGeneral]\r\nIconData,0,13,2,1,16711680,16777215", "[SiteGeneral]\r\nIconData,0,13", "Thickness"},
        {"[SiteGeneral]\r\nIconData", "[SiteGeneral]\r\nIconDat", "IconData"},
        {"[SiteGeneral]\r\nIconData,0,13,2,1,16711680,16777215\r\n", "[SiteGeneral]\r\n\r\n", "[IconData]"},
        {"[LineGeneral]\r\nLineData,0,0,1", "[LineGeneral]\r\nLineData,0,5,1", "LineStyle"},
        {"[Subscriber]\r\n[StationData]", "[Subscriber]\r\n[StationData] ", "[StationData]"},
        {"-1,DefaultUser,1.0", "-1,DefaultUser", "Voice activity"},
        {"16776960,0,1,0\r\n", "16776960,0,1,9\r\n", "currentlegend"},
        {"Service_colors,", "Service_colours,", "Service_colors"},
        {"Handoff_colors,12632256,", "Handoff_colors,x,", "Handoff_Color"},
        {"Font,-11,0,0,0,400,0,0,0,1,0,0,0,0,Arial, Narrow", "Font,-11,0,0,0,400,0,0,0,1,0,0,0,0", "font.lfFaceName"},
        {"ObstacleData,1,Tower,", "ObstacleData,1,Tower,190000.00,", "Co-ordinate of site"},
        {"[TraceGeneral]\r\n", "[TraceGeneral\r\n", "[TraceGeneral]"},
        {"[Networks]\r\n2,0,2", "[Networks]\r\n2,2,2", "Active network index"},
        {"[Networks]\r\n2,0,2", "[Networks]\r\n2,-1,2", "Active network index"},
        {"[Networks]\r\n2,0,2", "[Networks]\r\n0,0,2", "Number of networks"},
        {"[Networks]\r\n2,0,2", "[Networks]\r\n3,0,2", "[NetData]"},
        {net, "1,Net001,7,1,0,1,1.25e-05,", "NetworkData type"},
        {net, "1,Net001,0,1,0,1,x,", "NetworkData chnnel band"},
        {hill, "1,Hill,190100.00,179800.00", "Co-ordinate of site"},
        {hill, "1,Hill,180100.00", "Site latitude"},
        {"Link 1 2", "Link 1", "Link IDs"},
        {"Link 1 2", "Link 1x 2", "Link IDs"},
        {"Link 1 2", "Link 1,2 2", "Link IDs"},
        {"Link 1 2", "Lnk 1 2", "Link"},
        {"Link 1 2", "Link 1 9", "Create line"},
        {"Link 1 2", "Link 1 1", "Create line"},
        {"[Links]\r\n1\r\n", "[Links]\r\n2\r\n", "Link IDs"},
        {"CoverageData,1,3", "CoverageData,1", "CoverageData mode"},
        {"RegionData,Centre,2,1", "RegionData,Centre", "RegionData FunctionID"},
        {"[Traces]\r\n1\r\n", "[Traces]\r\nx\r\n", "Number of traces"},
        {"Route,1,32768,0,2,1", "Route,1,32768,9,2,1", "TraceStyle"},
        {"5,6,1,12,0,100,2000", "5,6,1,3,0,100,2000", "Map mode"},
        {"5,6,1,12,0,100,2000", "5,6,99999999,12,0,100,2000", "Map scale"},
        {"5,6,1,12,0,100,2000", "5,6,1,12,0,100", "Line last"},
        {"[MainWindow]\r\n5,6,1,12,0,100,2000\r\n", "[MainWindow]\r\n", "MainWindow line"},
    };
    for (const auto& c : cases) {
        int line = 0;
        const std::string path = s.Variant(c.from, c.to);
        EXPECT_EQ(LoadFailure(path, &line), c.message) << c.to;
        EXPECT_GT(line, 4) << c.to;
        s.ExpectUnchanged();
    }
    EXPECT_TRUE(s.env.prompts.shown.empty());
    // A second link on a linked station is refused (it would break the first link's binding).
    const std::string twice = s.Variant("[Links]\r\n1\r\nLink 1 2\r\n",
                                        "[Links]\r\n2\r\nLink 1 2\r\nLineData,0,0,1\r\n"
                                        "LabelAttributes,Hop,0,0,3,65535,1,1,0,1,45,8,4,25,1\r\n"
                                        "Font,-11,0,0,0,400,0,0,0,1,0,0,0,0,Arial\r\nLink 2 1\r\n");
    EXPECT_EQ(LoadFailure(twice), "Create line");
    s.ExpectUnchanged();
}

// The message names file and line.
// Reals read as C's "%lf" reads them: a number below a double's range is zero, a hexadecimal one
// its value.
TEST(ProjectReader, RealsAsScanfReadsThem) {
    OpenSample s;
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1e-400", 0.0}, {"0x10", 16.0}, {"2.5abc", 2.5}};
    for (const auto& c : cases) {
        LoadProjectAsOpened(s.Variant("15,7,4,0.00,", std::string("15,7,4,") + c.text + ","), Size{});
        EXPECT_EQ(gPreferences.atmosphericLoss, c.value) << c.text;
    }
}

TEST(ProjectReader, MessageText) {
    OpenSample s;
    int line = 0;
    const std::string path = s.Variant("Link 1 2", "Link 1");
    try {
        LoadProjectAsOpened(path, Size{});
        FAIL();
    } catch (const ProjectLoadError& e) {
        line = e.LineNumber();
        EXPECT_EQ(std::string(e.what()), StrPrintf("Link IDs\n%s, line %d", path.c_str(), line));
        EXPECT_EQ(TextLines(ReadFile(path))[static_cast<size_t>(line - 1)], "Link 1");
    }
}

// Every file cut short, anywhere, fails with a message (or reads, when nothing was lost) and
// leaves the open project alone.
TEST(ProjectReader, TruncatedFiles) {
    OpenSample s;
    const std::string path = s.env.ProjectFile("cut.pro");
    for (size_t size = 0; size < s.text.size(); size += size < 400 ? 7 : 61) {
        WriteFile(path, s.text.substr(0, size));
        try {
            LoadProjectAsOpened(path, Size{});
            ADD_FAILURE() << "a file cut at " << size << " loaded";
            CloseProjectModel();
            return;
        } catch (const ZelError&) {}
        s.ExpectUnchanged();
    }
}

TEST(ProjectReader, FormatQuestion) {
    OpenSample s;
    std::string path = s.Variant("ZEL_project_data(ver.1.01)", "ZEL_project_data(ver.2.00)");
    s.env.prompts.Answer(kIdNo);
    EXPECT_EQ(LoadFailure(path), "Obsolete project file");
    EXPECT_EQ(s.env.prompts.Texts(), std::vector<std::string>{"Obsolete project file\nProceed with loading?"});
    s.env.prompts.shown.clear();
    path = s.Variant("ZEL_project_data(ver.1.01)", "FOO");
    s.env.prompts.Answer(kIdYes);
    EXPECT_EQ(LoadFailure(path), "Invalid version of ZEL project file");
    EXPECT_EQ(s.env.prompts.shown.size(), 1u);
    s.ExpectUnchanged();
    // Words after the format word do not matter.
    s.env.prompts.shown.clear();
    path = s.Variant("ZEL_project_data(ver.1.01)", "ZEL_project_data(ver.1.01) saved");
    EXPECT_EQ(LoadFailure(path), "");
}

// "..." is the directory the file lies in now.
TEST(ProjectReader, ProjectDirectoryFollowsTheFile) {
    OpenSample s;
    const std::string moved = s.env.root.File("moved");
    std::filesystem::create_directories(moved);
    for (const char* f : {"p.pro", "Centre.rg0", "Route.trs", "n1s1.lev"})
        std::filesystem::copy_file(s.env.ProjectFile(f), moved + "/" + f);
    LoadProjectAsOpened(moved + "/p.pro", Size{});
    EXPECT_EQ(GetDirectory(DirKind::Project), moved);
    EXPECT_EQ(GetProjectFilePath("log"), moved + "/p.log");
    EXPECT_TRUE(s.env.prompts.shown.empty());
    EXPECT_EQ(WriteProjectFile(), s.text);
}

// Unknown equipment warns once per model and the load goes on with the names kept; a missing
// database is reported once for the whole load.
TEST(ProjectReader, EquipmentWarnings) {
    OpenSample s;
    std::string t = s.text;
    size_t at = 0;
    while ((at = t.find("AntennaData,ANT-A", at)) != std::string::npos) t.replace(at, 17, "AntennaData,ANT-X");
    at = t.find("TransceiverData,TRX-A");
    t.replace(at, 21, "TransceiverData,TRX-X");
    WriteFile(s.env.ProjectFile("eq.pro"), t);
    LoadProjectAsOpened(s.env.ProjectFile("eq.pro"), Size{});
    EXPECT_EQ(s.env.prompts.Texts(),
              (std::vector<std::string>{"Unknown antenna  \"ANT-X\"", "Transceiver TRX-X not found..."}));
    EXPECT_EQ(gNetworks[0]->GetSite(0)->GetStation(0)->GetData().antenna.model, "ANT-X");

    s.env.prompts.shown.clear();
    std::filesystem::remove(s.env.root.File("Equip/antenna.sdb"));
    std::filesystem::remove(s.env.root.File("Equip/wgdata.sdb"));
    LoadProjectAsOpened(s.env.ProjectFile("eq.pro"), Size{});
    EXPECT_EQ(s.env.prompts.Texts(),
              (std::vector<std::string>{"File was not found... antenna.sdb", "File was not found... wgdata.sdb",
                                        "Transceiver TRX-X not found..."}));
}

// Warnings come after the reading, in the order found, with the new project in place.
TEST(ProjectReader, WarningsAfterTheReading) {
    OpenSample s;
    CloseProjectModel();  // no networks until the new project is in place
    const std::string path = s.Variant("Water,", "Lake,");
    size_t networksWhenShown = 99;
    s.env.prompts.onShow = [&](const ScriptedPrompts::Shown&) { networksWhenShown = gNetworks.size(); };
    std::string t = ReadFile(path);
    t.replace(t.find("Forest,"), 7, "Woods,");
    WriteFile(path, t);
    LoadProjectAsOpened(path, Size{});
    EXPECT_EQ(s.env.prompts.Texts(),
              (std::vector<std::string>{"Undefined land name: Lake", "Undefined land name: Woods"}));
    EXPECT_EQ(networksWhenShown, 2u);
    EXPECT_EQ(gLandTypes[2].extraHeight, 0);  // the line of Forest was not read
}

// A map block file shorter than a block reads its missing cells as 0: the opening says so once,
// for the project read and for a new project, with the reading's other warnings after it.
TEST(ProjectReader, DamagedMapBlockIsReported) {
    OpenSample s;
    CloseProjectModel();
    const std::string block = s.env.MapDir() + "/A";
    WriteFile(block, ReadFile(block).substr(0, 12345));
    LoadProjectAsOpened(s.env.Path(), Size{});
    EXPECT_EQ(s.env.prompts.Texts(), std::vector<std::string>{"Damaged map block A"});
    EXPECT_EQ(GetTerrainHeight({99, 0}), 0u);
    s.env.prompts.shown.clear();
    StartNewProjectAsOpened();
    EXPECT_EQ(s.env.prompts.Texts(), std::vector<std::string>{"Damaged map block A"});
    s.env.prompts.shown.clear();
    std::filesystem::remove(block);
    StartNewProjectAsOpened();
    EXPECT_EQ(s.env.prompts.Texts(), std::vector<std::string>{"File was not found... " + block});
}

// Coverage entries are checked against their files: relay network 1, station 2 at (60, 70).
TEST(ProjectReader, CoverageEntries) {
    OpenSample s;
    const std::string lev = s.env.ProjectFile("n1s2.lev"), los = s.env.ProjectFile("n1s2.los");
    const std::string two = "[Coverages]\r\n2\r\nCoverageData,1,3\r\nCoverageData,2,";
    const struct {
        const char* entry;  // kind of the entry of station 2, or null for none
        bool writeLev, writeLos, levElsewhere, levShort;
        int32_t kind;  // kind afterwards, -1 none
        std::vector<std::string> warnings;
    } cases[] = {
        {"3", false, true, false, false, 0, {}},
        {nullptr, true, false, false, false, 0, {}},
        {"1", true, true, false, false, 1, {}},
        {"0", false, true, false, false, 0, {}},
        {"3", true, false, true, false, -1, {}},
        {"3", true, false, false, true, -1, {"Read Error " + lev}},
        {"2", false, false, false, false, -1, {"File was not found... " + los + " or " + lev}},
        {"5", true, false, false, false, 0, {}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(lev);
        std::filesystem::remove(los);
        if (c.writeLev) WriteCoverageFile(lev, 2, c.levElsewhere ? Point{61, 70} : Point{60, 70});
        if (c.levShort) WriteFile(lev, std::string(20, '\0'));
        if (c.writeLos) WriteCoverageFile(los, 2, {60, 70});
        const std::string path =
            c.entry ? s.Variant("[Coverages]\r\n1\r\nCoverageData,1,3", two + c.entry) : s.env.Path();
        s.env.prompts.shown.clear();
        LoadProjectAsOpened(path, Size{});
        EXPECT_EQ(gNetworks[0]->GetCoverageKind(2), c.kind) << (c.entry ? c.entry : "none");
        EXPECT_EQ(gNetworks[0]->GetCoverageKind(1), 3);
        EXPECT_EQ(s.env.prompts.Texts(), c.warnings);
    }
    // An entry of an owner that the network does not hold is dropped without a word; station 1's
    // file, now without an entry, is taken in hidden.
    std::filesystem::remove(lev);
    std::filesystem::remove(los);
    s.env.prompts.shown.clear();
    LoadProjectAsOpened(s.Variant("CoverageData,1,3", "CoverageData,9,3"), Size{});
    EXPECT_EQ(gNetworks[0]->GetCoverageCount(), 1);
    EXPECT_EQ(gNetworks[0]->GetCoverageKind(1), 0);
    EXPECT_TRUE(s.env.prompts.shown.empty());
}

// The second line of the warning about a region or trace kept without its file.
std::string KeptRegion(const std::string& name) {
    return "\nThe region \"" + name + "\" is kept in the project as it was read, without its rectangle and sites.";
}
std::string KeptTrace(const std::string& name) {
    return "\nThe trace \"" + name + "\" is kept in the project as it was read, without its nodes and sites.";
}

// Regions are rebuilt from their header files; one that cannot be rebuilt (no header, a header
// that does not read, a site the network lacks) stays in the project as the project file gave
// it, without rectangle and sites, with a warning that says so, and the load goes on. The
// project is written back unchanged either way.
TEST(ProjectReader, Regions) {
    OpenSample s;
    const std::string rg0 = s.env.ProjectFile("Centre.rg0");
    const struct {
        const char* header;  // null: no file
        bool rebuilt;
        std::vector<std::string> warnings;
    } cases[] = {
        {"10 20 30 40 2 1 2", true, {}},
        {" 10 20 30 40 0", true, {}},
        {nullptr, false, {"File was not found..." + rg0 + KeptRegion("Centre")}},
        {"10 20 30 40 2 1 9", false, {"Invalid region" + KeptRegion("Centre")}},
        {"10 20 x", false, {"Invalid region" + KeptRegion("Centre")}},
        {"10 20 30 40 2 1", false, {"Invalid region" + KeptRegion("Centre")}},
        {"10 20 30 40 -1", false, {"Invalid region" + KeptRegion("Centre")}},
        // Kept as stored, whatever its geometry: the analyses take what lies on the area.
        {"10 20 0 40 0", true, {}},
        {"90 90 30 40 0", true, {}},
        {"-1 20 30 40 0", true, {}},
        {"", false, {"Invalid region" + KeptRegion("Centre")}},
    };
    for (const auto& c : cases) {
        const char* what = c.header ? c.header : "missing";
        std::filesystem::remove(rg0);
        if (c.header) WriteFile(rg0, c.header);
        s.env.prompts.shown.clear();
        LoadProjectAsOpened(s.env.Path(), Size{});
        const TNetwork& cells = *gNetworks[1];
        ASSERT_EQ(cells.GetRegionCount(), 1) << what;
        const auto* region = dynamic_cast<const TRectRegion*>(cells.GetRegion(0));
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->IsUnread(), !c.rebuilt) << what;
        EXPECT_EQ(region->GetData().name, "Centre");
        if (!c.rebuilt) {
            EXPECT_TRUE(region->GetData().rect.IsEmpty()) << what;
            EXPECT_TRUE(region->GetData().siteIds.empty()) << what;
        }
        EXPECT_EQ(s.env.prompts.Texts(), c.warnings) << what;
        EXPECT_EQ(cells.GetTraceCount(), 1);  // what follows is read
        EXPECT_EQ(WriteProjectFile(), s.text) << what;
        if (c.header) {
            EXPECT_EQ(ReadFile(rg0), c.header);  // the header is left as it is
        }
    }
    WriteFile(rg0, "10 20 30 40 2 1 2");
    LoadProjectAsOpened(s.env.Path(), Size{});
    const auto* region = dynamic_cast<const TRectRegion*>(gNetworks[1]->GetRegion(0));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetData().rect, (Rect{10, 20, 50, 50}));
    EXPECT_FALSE(region->IsUnread());
    // A name that would lead out of the project directory is not followed; the region is kept.
    WriteFile(s.env.root.File("Projects/x.rg0"), "10 20 30 40 0");
    s.env.prompts.shown.clear();
    const std::string variant = s.Variant("RegionData,Centre,", "RegionData,../x,");
    LoadProjectAsOpened(variant, Size{});
    ASSERT_EQ(gNetworks[1]->GetRegionCount(), 1);
    EXPECT_TRUE(dynamic_cast<const TRectRegion*>(gNetworks[1]->GetRegion(0))->IsUnread());
    EXPECT_EQ(s.env.prompts.Texts(), std::vector<std::string>{"Invalid region" + KeptRegion("../x")});
    EXPECT_EQ(WriteProjectFile(), ReadFile(variant));
}

// Traces: the whole name up to the comma, blanks inside kept; one whose file does not read stays
// in the project as the project file gave it, without nodes and sites, with a warning that says
// so, and is written back unchanged.
TEST(ProjectReader, Traces) {
    OpenSample s;
    std::filesystem::copy_file(s.env.ProjectFile("Route.trs"), s.env.ProjectFile("Route 1.trs"));
    LoadProjectAsOpened(s.Variant("Route,1,32768,0,2,1", " Route 1 ,1,255,0,2,1"), Size{});
    const auto* trace = dynamic_cast<const TTrace*>(gNetworks[1]->GetTrace(0));
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->GetTraceName(), "Route 1");
    EXPECT_TRUE(trace->IsVisible());
    EXPECT_FALSE(trace->IsUnread());
    EXPECT_EQ(trace->ViewMode(), (TTraceViewMode{"Default", 255, 0, 2, 1}));
    EXPECT_TRUE(s.env.prompts.shown.empty());

    const struct {
        const char* line;
        const char* name;
        const char* file;  // written under the trace's name; null: none
        std::vector<std::string> warnings;
    } cases[] = {
        {"Gone,1,255,0,2,1", "Gone", nullptr, {"Fail to load trace Gone" + KeptTrace("Gone")}},
        {"../Route,1,255,0,2,1", "../Route", nullptr, {"Fail to load trace ../Route" + KeptTrace("../Route")}},
        {"Bad,0,255,0,2,1",
         "Bad",
         "[HEADER]\nLENGTH= 0\n",
         {"Error reading trace data", "Fail to load trace Bad" + KeptTrace("Bad")}},
    };
    for (const auto& c : cases) {
        if (c.file) WriteFile(s.env.ProjectFile(std::string(c.name) + ".trs"), c.file);
        s.env.prompts.shown.clear();
        const std::string variant = s.Variant("Route,1,32768,0,2,1", c.line);
        LoadProjectAsOpened(variant, Size{});
        ASSERT_EQ(gNetworks[1]->GetTraceCount(), 1) << c.name;
        const auto* kept = dynamic_cast<const TTrace*>(gNetworks[1]->GetTrace(0));
        EXPECT_TRUE(kept->IsUnread()) << c.name;
        EXPECT_EQ(kept->GetTraceName(), c.name);
        EXPECT_TRUE(kept->GetData().nodes.empty()) << c.name;
        EXPECT_TRUE(kept->GetData().siteIds.empty()) << c.name;
        EXPECT_EQ(s.env.prompts.Texts(), c.warnings) << c.name;
        EXPECT_EQ(WriteProjectFile(), ReadFile(variant)) << c.name;
        if (c.file) {
            EXPECT_EQ(ReadFile(s.env.ProjectFile(std::string(c.name) + ".trs")), c.file);
        }
    }
}

// A user's week: a network "IS 95" with a region "Down town" and a trace "Route 1" keeps every
// log record over opening, closing without saving and opening again; with the region's header
// and the trace's file gone (a disk away), opening and saving keep the region, the trace and
// their records, and the history says "File missed".
TEST(ProjectReader, BlankNamesAndMissingFilesLoseNothing) {
    ProjectEnv env;
    BuildSampleProject();
    TNetwork& cells = *gNetworks[1];
    cells.GetData().name = "IS 95";
    auto* region = dynamic_cast<TRectRegion*>(cells.GetRegion(0));
    region->GetData().name = "Down town";
    ASSERT_NO_THROW(SaveRegionHeader(region->GetData()));
    auto* trace = dynamic_cast<TTrace*>(cells.GetTrace(0));
    trace->GetData().name = "Route 1";
    ASSERT_TRUE(trace->WriteHeader());
    ASSERT_TRUE(SaveProject(env.Path()));
    const std::string project = ReadFile(env.Path());
    LoadProjectAsOpened(env.Path(), Size{});
    ASSERT_NE(gProjectLog, nullptr);
    gProjectLog->AddRegionRecord({1, 2}, Rect{30, 30, 50, 45}, "IS 95", "Down town.rg0");
    gProjectLog->AddTraceRecord({1}, {{5, 5}, {50, 50}, {90, 60}}, "IS 95", "Route 1.trs");
    gProjectLog->AddLosLevRecord(1, {10, 20}, 30, 1.5, 10000, "Net001", "n1s1.lev");
    const std::string logPath = env.ProjectFile("p.log");
    const std::string log = ReadFile(logPath);
    ASSERT_EQ(TextLines(log)[0], "Records: 3");
    auto files = [] {
        std::vector<std::string> names;
        for (const auto& r : gProjectLog->Records()) names.push_back(r->networkName + "/" + r->fileName);
        return names;
    };
    const std::vector<std::string> all = {"IS 95/Down town.rg0", "IS 95/Route 1.trs", "Net001/n1s1.lev"};

    CloseProjectModel();  // "No" to saving
    EXPECT_EQ(ReadFile(logPath), log);
    LoadProjectAsOpened(env.Path(), Size{});
    EXPECT_EQ(files(), all);
    CloseProjectModel();
    EXPECT_EQ(ReadFile(logPath), log);

    std::filesystem::remove(env.ProjectFile("Down town.rg0"));
    std::filesystem::remove(env.ProjectFile("Route 1.trs"));
    env.prompts.shown.clear();
    LoadProjectAsOpened(env.Path(), Size{});
    EXPECT_EQ(
        env.prompts.Texts(),
        (std::vector<std::string>{"File was not found..." + env.ProjectFile("Down town.rg0") + KeptRegion("Down town"),
                                  "Fail to load trace Route 1" + KeptTrace("Route 1")}));
    EXPECT_EQ(files(), all);
    ASSERT_TRUE(SaveProject(env.Path()));
    EXPECT_EQ(ReadFile(env.Path()), project);
    EXPECT_EQ(ReadFile(logPath), log);
    const std::vector<HistoryRow> rows = BuildHistoryRows(*gProjectLog);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, "File missed");
    EXPECT_EQ(rows[1].status, "File missed");
    CloseProjectModel();
    LoadProjectAsOpened(env.Path(), Size{});
    EXPECT_EQ(gNetworks[1]->GetRegionCount(), 1);
    EXPECT_EQ(gNetworks[1]->GetTraceCount(), 1);
    EXPECT_EQ(files(), all);
    CloseProjectModel();
    EXPECT_EQ(ReadFile(env.Path()), project);
    EXPECT_EQ(ReadFile(logPath), log);
}

// A named pipe, a directory or a device in the place of a result file or the log: the project
// opens at once and the reader says that the file is no file, where a missing one is said to be
// missing (a trace, a region) or passed over (the log).
TEST(ProjectReader, ResultFilesThatAreNoFiles) {
    OpenSample s;
    const auto noFile = [&](const char* file) { return s.env.ProjectFile(file) + " is not a file"; };
    const struct {
        const char* file;
        std::vector<std::string> said;  // when the file is no file
    } cases[] = {
        {"Route.trs", {noFile("Route.trs"), "Fail to load trace Route" + KeptTrace("Route")}},
        {"Centre.rg0", {noFile("Centre.rg0") + KeptRegion("Centre")}},
        {"p.log",
         {noFile("p.log") + "\nThe log of created files could not be read; it is left as it is, and the results made "
                            "now are not entered in it."}},
        {"n1s1.lev", {noFile("n1s1.lev")}},
    };
    for (const auto& c : cases) {
        const std::string path = s.env.ProjectFile(c.file), kept = path + ".kept";
        // Opening writes nothing, so the sample has a log only once one is written: an empty one.
        if (!std::filesystem::exists(path)) std::ofstream(path).close();
        std::filesystem::rename(path, kept);
        for (SpecialFile kind : kSpecialFiles) {
            SCOPED_TRACE(std::string(c.file) + " as " + SpecialFileName(kind));
            CloseProjectModel();
            std::filesystem::remove_all(path);
            MakeSpecialFile(kind, path);
            s.env.prompts.shown.clear();
            EXPECT_TRUE(ReturnsWithoutWaiting([&] { LoadProjectAsOpened(s.env.Path(), Size{}); }, path));
            EXPECT_EQ(gNetworks.size(), 2u);
            EXPECT_EQ(s.env.prompts.Texts(), c.said);
        }
        CloseProjectModel();
        std::filesystem::remove_all(path);
        std::filesystem::rename(kept, path);
    }
}

// What opening a project path meets: a regular file opens; something there that is no file (a
// directory, a named pipe, a device) is said to be no file, at once; nothing there is not found.
TEST(ProjectReader, WhatAProjectPathThatDoesNotOpenIs) {
    TempDir dir;
    WriteFile(dir.File("p.pro"), "ZEL_project_data(ver.1.01)\n");
    EXPECT_EQ(ProjectFileProblem(dir.File("p.pro")), "");
    EXPECT_EQ(ProjectFileProblem(dir.File("none.pro")), "File was not found...");
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        const std::string path = dir.File(std::string("special") + char('0' + int(kind)) + ".pro");
        MakeSpecialFile(kind, path);
        std::string problem;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { problem = ProjectFileProblem(path); }, path));
        EXPECT_EQ(problem, path + " is not a file");
    }
}

// The view of the file is placed within the view's limits for the window it opens in.
TEST(ProjectReader, ViewWithinLimits) {
    OpenSample s;
    const struct {
        std::string line;
        Size client;
        int zoom, left, top;
    } cases[] = {
        {"5,6,1,12,0,100,2000", {200, 150}, 1, 5, 6},     {"5,6,60,12,0,100,2000", {200, 150}, 50, 5, 6},
        {"5,6,-9,12,0,100,2000", {50, 20}, -4, 5, 6},     {"5,6,-9,12,0,100,2000", {400, 400}, 0, 5, 6},
        {"-5,600,0,12,0,100,2000", {400, 400}, 0, 0, 99},
    };
    for (const auto& c : cases) {
        LoadProjectAsOpened(s.Variant("5,6,1,12,0,100,2000", c.line), c.client);
        EXPECT_EQ(gAreaView->zoom, c.zoom) << c.line;
        EXPECT_EQ(gAreaView->view, (Rect{c.left, c.top, c.left + c.client.width, c.top + c.client.height}));
    }
}

// A new project: the directories, the area with its default view, no objects, the default
// layers; a failure leaves the open project.
TEST(ProjectReader, NewProject) {
    OpenSample s;
    gMapDir = s.env.root.File("nomap");
    EXPECT_THROW(StartNewProjectAsOpened(), ProjectLoadError);
    gMapDir = s.env.MapDir();
    s.ExpectUnchanged();
    StartNewProjectAsOpened();
    EXPECT_TRUE(gNetworks.empty());
    EXPECT_TRUE(gObstacles.empty());
    EXPECT_EQ(gProjectLog, nullptr);
    EXPECT_EQ(gAreaWidth, 100);
    EXPECT_EQ(gAreaView->zoom, 0);
    EXPECT_EQ(gVectorLayers.size(), 12u);
    EXPECT_EQ(gTextLayers.size(), 4u);
    EXPECT_EQ(gLandTypes[2].extraHeight, 0);
}

// A new project where the map directory holds no map area (in a freshly started program the
// setting is empty: the program's own directory) offers the chooser, as a project file's missing
// directory does; it starts in the new project's directory and what it chooses is the map
// directory. No, a cancelled chooser or no chooser fail as before.
TEST(ProjectReader, NewProjectWithoutAMapAreaOffersTheChooser) {
    const std::string question = "\nChoose the directory on this computer?";
    ProjectEnv env;
    std::filesystem::create_directories(env.root.File("empty"));
    struct Case {
        std::string setting;  // of the map directory
        std::vector<int> answers;
        bool chooserPicks;
        bool opens;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"", {kIdYes}, true, true, {"Invalid map directory\n" + env.root.Path() + question}},
        {env.root.File("empty"), {kIdYes}, true, true, {"Invalid map directory\n" + env.root.File("empty") + question}},
        {"", {kIdNo}, true, false, {"Invalid map directory\n" + env.root.Path() + question}},
        {"", {kIdYes}, false, false, {"Invalid map directory\n" + env.root.Path() + question}},
        {env.MapDir(), {}, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        CloseProjectModel();
        gMapDir = c.setting;
        env.prompts.shown.clear();
        env.prompts.answers.assign(c.answers.begin(), c.answers.end());
        std::vector<std::string> starts;
        SetHeaderDirectoryChooser([&](std::string& dir) {
            starts.push_back(dir);
            if (c.chooserPicks) dir = env.MapDir();
            return c.chooserPicks;
        });
        std::string failure;
        try {
            StartNewProjectAsOpened();
        } catch (const ProjectLoadError& e) {
            failure = e.what();
        }
        SetHeaderDirectoryChooser(nullptr);
        EXPECT_EQ(failure, c.opens ? "" : "Invalid map directory");
        EXPECT_EQ(env.prompts.Texts(), c.shown);
        EXPECT_EQ(IsMapAreaOpen(), c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(GetDirectory(DirKind::Map), env.MapDir());
        EXPECT_EQ(gAreaWidth, 100);
        if (!c.shown.empty()) {
            EXPECT_EQ(starts, std::vector<std::string>{env.ProjectDir()});
        }
    }
    // Without a chooser: the failure alone.
    CloseProjectModel();
    gMapDir.clear();
    env.prompts.shown.clear();
    EXPECT_THROW(StartNewProjectAsOpened(), ProjectLoadError);
    EXPECT_TRUE(env.prompts.shown.empty());
}

// The projection section is checked line by line and nothing of it is kept.
TEST(ProjectReader, ProjectionSection) {
    OpenSample s;
    const std::string ull = "[Projection]\r\nULL\r\n0\r\n";
    const struct {
        std::string section, message;
    } cases[] = {
        {"[Projection]\r\nUTM\r\n35\r\n1\r\n0 37.5 0 1e3\r\n", ""},
        {"[Projection]\r\ntmerc\r\n0\r\n", ""},
        {"[Projection]\r\nUTM\r\nx\r\n0\r\n", "UTM zone"},
        {"[Projection]\r\nULL\r\n1\r\n0 37 0\r\n", "Central meridian"},
        {"[Projection]\r\n\r\n0\r\n", "Projection"},
        {"[Projection]\r\nULL\r\n\r\n", "Use meridian"},
        {"[projection]\r\nULL\r\n0\r\n", "[Projection]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadFailure(s.Variant(ull, c.section)), c.message) << c.section;
        if (c.message.empty()) {
            EXPECT_EQ(WriteProjectFile().find(ull), s.text.find(ull));
            LoadProjectAsOpened(s.env.Path(), Size{});
            s.log = gProjectLog;
        }
        s.ExpectUnchanged();
    }
}
