#include <gtest/gtest.h>

#include <filesystem>

#include "app/recentfiles.h"
#include "app/startup.h"
#include "tests/support/testutil.h"

TEST(Startup, InitialFrameRectangle) {
    struct Case {
        int w, h, ew, eh;
    };
    const Case cases[] = {
        {1024, 768, 819, 614}, {1366, 768, 1092, 614}, {1920, 1080, 1536, 864}, {1280, 1024, 1024, 819}};
    for (const Case& c : cases) {
        Rect r = InitialFrameRect(c.w, c.h);
        EXPECT_EQ(r, (Rect{0, 0, c.ew, c.eh})) << c.w << "x" << c.h;
    }
}

TEST(Startup, ProjectPathFromTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"a.pro"}, "/home/u/work/a.pro"},
        {{"./a.pro"}, "/home/u/work/a.pro"},
        {{"/data/b.pro"}, "/data/b.pro"},
        {{"sub\\c.pro"}, "/home/u/work/sub/c.pro"},
        {{"a.pro", "b.pro"}, ""},
        {{"проект.pro"}, "/home/u/work/проект.pro"},
        // The normal path: one project stands once in the recent-files list.
        {{"../../x/p.pro"}, "/home/x/p.pro"},
        {{"sub/./../a.pro"}, "/home/u/work/a.pro"},
        {{"/data//old/../b.pro"}, "/data/b.pro"},
        {{"..\\y\\p.pro"}, "/home/u/y/p.pro"},
    };
    for (const Case& c : cases) EXPECT_EQ(StartupProjectPath(c.args, "/home/u/work"), c.expected);
    EXPECT_EQ(StartupProjectPath({"../p.pro"}, "/home/u/work/"), "/home/u/p.pro");
    EXPECT_EQ(DirectoryOfExecutable("/opt/zel/zel2_64"), "/opt/zel");
    EXPECT_EQ(MainCaption(), "ZEL 2.64: Vantrel");
}

// Where ".." follows a link, the tidy text would name another file than the kernel opens: the path
// is then the real one, through the links resolved.
TEST(Startup, ProjectPathThroughALinkStaysTheSameFile) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.File("real/deep"));
    WriteFile(dir.File("real/p.pro"), "real");
    WriteFile(dir.File("p.pro"), "other");  // what the text would name
    fs::create_directory_symlink(dir.File("real/deep"), dir.File("link"));
    const std::string path = StartupProjectPath({"link/../p.pro"}, dir.Path());
    EXPECT_EQ(ReadFile(path), "real");
    EXPECT_EQ(path, fs::canonical(dir.File("real/p.pro")).string());
    // Without a link in the way the tidy text is the path.
    EXPECT_EQ(StartupProjectPath({"real/deep/../p.pro"}, dir.Path()), dir.File("real/p.pro"));
}

TEST(RecentFilesTest, KeepsFiveNewestFirstAndPersists) {
    TempDir dir;
    std::string store = dir.File("cfg/zel2_64/recent");
    RecentFiles r(store);
    for (int i = 1; i <= 7; ++i) r.Add("/p/" + std::to_string(i) + ".pro");
    r.Add("/p/5.pro");
    ASSERT_EQ(r.Entries().size(), 5u);
    EXPECT_EQ(r.Entries()[0], "/p/5.pro");
    EXPECT_EQ(r.Entries()[1], "/p/7.pro");
    r.Remove("/p/7.pro");
    EXPECT_FALSE(r.Contains("/p/7.pro"));
    ASSERT_TRUE(r.Save());
    RecentFiles again(store);
    again.Load();
    EXPECT_EQ(again.Entries(), r.Entries());
    RecentFiles none(dir.File("missing"));
    none.Load();
    EXPECT_TRUE(none.Entries().empty());
    // A damaged store: only absolute paths are entries, each once.
    WriteFile(store, "\xEF\xBB\xBF/p/a.pro\n\n\xEF\xBB\xBF\nrelative.pro\n/p/a.pro\n/p/c\r\r\n/p/b.pro");
    again.Load();
    EXPECT_EQ(again.Entries(), (std::vector<std::string>{"/p/a.pro", "/p/b.pro"}));
}

// Menu labels show a path as it is: '&' doubled, tabs and other control characters blanked.
TEST(RecentFilesTest, MenuLabelsShowThePathAsItIs) {
    struct Case {
        size_t number;
        const char* path;
        const char* label;
    } cases[] = {
        {1, "/p/a.pro", "&1 /p/a.pro"},
        {2, "/p/R&D/a&&b.pro", "&2 /p/R&&D/a&&&&b.pro"},
        {3, "/p/x\tCtrl+Q.pro", "&3 /p/x Ctrl+Q.pro"},
        {4, "/p/\x01\x7F_u.pro", "&4 /p/  _u.pro"},
        {5, "/p/\xCF\xF0\xEE\xE5\xEA\xF2.pro", "&5 /p/Проект.pro"},  // a Windows-1251 name
    };
    for (const Case& c : cases) EXPECT_EQ(RecentFileMenuLabel(c.number, c.path), c.label) << c.path;
}

// A named pipe, a directory or a device in the store's place: no entries, at once, instead of a
// program that never starts.
TEST(RecentFilesTest, AStoreThatIsNoFileGivesNoEntries) {
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        TempDir dir;
        const std::string store = dir.File("recent");
        MakeSpecialFile(kind, store);
        RecentFiles r(store);
        r.Add("/p/a.pro");
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { r.Load(); }, store));
        EXPECT_TRUE(r.Entries().empty());
    }
}
