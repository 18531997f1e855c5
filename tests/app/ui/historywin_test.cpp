// The history window under a real X server: one window, rows as the log was when it opened, and
// the window gone with its project.
#include "app/ui/historywin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands.h"
#include "map/ui/mapview.h"
#include "model/zellog.h"
#include "platform/prompts.h"
#include "services/paths.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
namespace fs = std::filesystem;

struct DemoProject {
    DemoProject() {
        CopyDemoProject(dir.Path());
        EXPECT_TRUE(App().OpenProject(dir.File("demo.pro")));
    }
    ~DemoProject() { Close(); }
    void Close() {
        if (!App().ProjectOpen()) return;
        ScriptedPrompts no;
        no.Answer(kIdNo);
        App().CloseProject();
    }
    ScopedPathSettings paths;
    TempDir dir;
    MainWindowFixture window;
};

std::vector<std::string> Row(const TLogListView& list, long item) {
    std::vector<std::string> cells;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        cells.push_back(list.GetItemText(item, column).utf8_string());
    return cells;
}

TEST(HistoryWindow, OneWindowShowingTheLogAsItWasWhenOpened) {
    DemoProject demo;
    ASSERT_TRUE(App().ProjectOpen());
    ASSERT_TRUE(RunCommand(CM_HISTORY));
    TLogView* window = TLogView::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), "View History");
    TLogListView& list = *window->List();
    EXPECT_EQ(list.GetId(), kHistoryListId);
    ASSERT_EQ(list.GetColumnCount(), 4);
    wxListItem column;
    list.GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "Record Title");
    EXPECT_EQ(list.GetColumnWidth(0), 200);
    // The demo's log: the level files of its CDMA sites, then its region's header.
    const int records = static_cast<int>(gProjectLog->Records().size());
    ASSERT_EQ(list.GetItemCount(), records);
    const long region = records - 1;
    EXPECT_EQ(Row(list, region),
              (std::vector<std::string>{demo.dir.File("Downtown.rg0"), "IS-95", Row(list, region)[2], "Ok"}));
    wxListItem item;
    item.SetId(region);
    item.SetMask(wxLIST_MASK_IMAGE);
    list.GetItem(item);
    EXPECT_EQ(item.GetImage(), 3);
    // A record added while the window is open shows only in a new window.
    gProjectLog->AddLosLevRecord(1, {10, 20}, 30, 1.5, 10000, "IS-95", "n9s1.lev");
    ASSERT_TRUE(RunCommand(CM_HISTORY));
    EXPECT_EQ(TLogView::Instance(), window);
    EXPECT_EQ(list.GetItemCount(), records);
    DestroyNow(window);
    EXPECT_EQ(TLogView::Instance(), nullptr);
    ASSERT_TRUE(RunCommand(CM_HISTORY));
    ASSERT_NE(TLogView::Instance(), nullptr);
    TLogListView& fresh = *TLogView::Instance()->List();
    ASSERT_EQ(fresh.GetItemCount(), records + 1);
    EXPECT_EQ(Row(fresh, records)[3], "File missed");
}

TEST(HistoryWindow, ClosingTheProjectTakesTheWindow) {
    DemoProject demo;
    ASSERT_TRUE(RunCommand(CM_HISTORY));
    TLogView* window = TLogView::Instance();
    ASSERT_NE(window, nullptr);
    demo.Close();
    EXPECT_EQ(TLogView::Instance(), nullptr);
    wxTheApp->ProcessIdle();
    // The next project's command makes a window of its own.
    ASSERT_TRUE(App().OpenProject(demo.dir.File("demo.pro")));
    ASSERT_TRUE(RunCommand(CM_HISTORY));
    ASSERT_NE(TLogView::Instance(), nullptr);
    EXPECT_EQ(TLogView::Instance()->List()->GetItemCount(), static_cast<int>(gProjectLog->Records().size()));
}
}  // namespace
