/*
 * Checks how directory settings, the project path, dates and file names become the text the
 * program uses. The first two tests write the global settings and read back what the path
 * functions derive from them, so each declares its ScopedPathSettings before touching a global.
 * The last two need no settings: one formats dates, the other judges names and looks up a file in
 * a temporary directory.
 */
#include "services/paths.h"

#include <gtest/gtest.h>

#include "tests/support/testutil.h"

TEST(Paths, DirectoryByKind) {
    ScopedPathSettings keep;
    gProgramDir = "/opt/zel";
    struct Case {
        DirKind kind;
        const char* setting;
        const char* expected;
    };
    // A relative setting is joined to gProgramDir, an absolute one or one with a drive letter
    // stands alone. Backslashes become slashes and a trailing slash goes, so "/data/" gives
    // "/data".
    const Case cases[] = {
        {DirKind::Project, "Projects/Noname", "/opt/zel/Projects/Noname"},
        {DirKind::Project, "Projects\\Noname", "/opt/zel/Projects/Noname"},
        {DirKind::Project, "/data", "/data"},
        {DirKind::Project, "/data/", "/data"},
        {DirKind::Project, "D:\\Work", "D:/Work"},
        {DirKind::Projects, "Projects", "/opt/zel/Projects"},
        {DirKind::Equipment, "Equip", "/opt/zel/Equip"},
        {DirKind::Map, "", "/opt/zel"},
        {DirKind::MapVector, "/maps/a1", "/maps/a1"},
        {DirKind::MapText, "Maps/Area1", "/opt/zel/Maps/Area1"},
        {DirKind::MapHeader, "/maps/a1/", "/maps/a1"},
        {DirKind::Program, "ignored", "/opt/zel"},
    };
    for (const Case& c : cases) {
        // A wrong pairing of kind and setting would bring "unused" into the result.
        gProjectDir = gProjectsDir = gEquipmentDir = gMapDir = "unused";
        switch (c.kind) {
            case DirKind::Project: gProjectDir = c.setting; break;
            case DirKind::Projects: gProjectsDir = c.setting; break;
            case DirKind::Equipment: gEquipmentDir = c.setting; break;
            default: gMapDir = c.setting; break;
        }
        EXPECT_EQ(GetDirectory(c.kind), c.expected) << static_cast<unsigned>(c.kind) << " " << c.setting;
    }
    // Numbers outside the known kinds, negative ones included, fall back to Program.
    EXPECT_EQ(DirKindFromNumber(9), DirKind::Program);
    EXPECT_EQ(DirKindFromNumber(-1), DirKind::Program);
    EXPECT_EQ(DirKindFromNumber(6), DirKind::Equipment);
    gProgramDir = "/";
    gProjectDir = "/";
    EXPECT_EQ(GetDirectory(DirKind::Project), "/");  // the root never loses its separator
}

TEST(Paths, ProjectNameAndPath) {
    ScopedPathSettings keep;
    gProgramDir = "/opt/zel";
    ResetPathSettings();
    struct Case {
        const char* path;
        const char* name;
        const char* file;
    };
    // Only the last dot after the last slash starts an extension, so "/data.d/net1" keeps the name
    // "net1".
    const Case cases[] = {
        {"/data/net1.pro", "net1", "net1.pro"},
        {"/data/net.v2.pro", "net.v2", "net.v2.pro"},
        {"/data/net1", "net1", "net1"},
        {"/data.d/net1", "net1", "net1"},
    };
    for (const Case& c : cases) {
        SetProjectPath(c.path);
        EXPECT_EQ(gProjectName, c.name);
        EXPECT_EQ(gProjectFile, c.file);
        EXPECT_EQ(gProjectPath, c.path);
        EXPECT_EQ(gProjectDir, "Projects/Noname");  // unchanged: it comes from the project header
    }
    SetProjectPath("/data/net1.pro");
    gProjectDir = "/data";
    EXPECT_EQ(GetProjectFilePath("log"), "/data/net1.log");
    gProjectDir = "Projects/Noname";
    // Here the path is built from the name: gProgramDir, then gProjectDir, the name and ".pro".
    SetProjectName("noname");
    EXPECT_EQ(gProjectPath, "/opt/zel/Projects/Noname/noname.pro");
    EXPECT_EQ(gProjectFile, "noname.pro");
}

TEST(Paths, DateText) {
    EXPECT_EQ(DateText(5, 3, 2003), "5.3.2003");
    EXPECT_EQ(DateText(31, 12, 2024), "31.12.2024");
    EXPECT_EQ(DateText(1, 1, 2025), "1.1.2025");
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March.
    tm.tm_year = 2003 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    EXPECT_EQ(CurrentDateText(std::chrono::system_clock::from_time_t(std::mktime(&tm))), "5.3.2003");
}

TEST(Paths, SafeFileNamesAndCaseFallback) {
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x..y", "tab\tname"})
        EXPECT_FALSE(IsSafeFileName(bad)) << bad;
    for (const char* good : {"net1", "Сеть 1", "a.b"}) EXPECT_TRUE(IsSafeFileName(good)) << good;
    TempDir dir;
    WriteFile(dir.File("FORMAT"), "x");
    EXPECT_EQ(ResolveExistingPath(dir.File("format")), dir.File("FORMAT"));
    // With no match in any case the path comes back unchanged.
    EXPECT_EQ(ResolveExistingPath(dir.File("index")), dir.File("index"));
}
