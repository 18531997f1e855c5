// The two states of the main frame: the project menus and tools while a project is open.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>

#include "map/ui/mapservices.h"
#include "platform/prompts.h"
#include "tests/support/ui/viewtest.h"

namespace {
std::vector<std::string> TopMenus(wxMenuBar* bar) {
    std::vector<std::string> labels;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) labels.push_back(bar->GetMenuLabel(i).utf8_string());
    return labels;
}
}  // namespace

TEST(ProjectBar, MenusAndToolsFollowTheProject) {
    ScriptedPrompts prompts;
    {
        ViewProject p(kCellular);
        EXPECT_TRUE(App().ProjectOpen());
        EXPECT_EQ(TopMenus(p.frame->GetMenuBar()),
                  (std::vector<std::string>{"&Project", "&Network", "E&dit", "&View", "&Run", "&Tools", "&Equipment",
                                            "&Window", "&Help"}));
        wxToolBar* tools = p.frame->GetToolBar();
        EXPECT_EQ(tools->GetToolsCount(), 19u);
        const int radio[] = {CM_CREATEMODE, CM_MOVEMODE, CM_ZOOMMODE, CM_REGIONMODE, CM_LINEMODE, CM_TRACEMODE};
        for (int id : radio) EXPECT_EQ(tools->FindById(id)->GetKind(), wxITEM_RADIO) << id;
        // Every item of the project menus exists with its label; the texts with their typos.
        wxMenuBar* bar = p.frame->GetMenuBar();
        const std::pair<int, const char*> labels[] = {
            {CM_MAPPARAMS, "&Map paramaters..."},
            {CM_FARINTERFERENCE, "&Far  Interference..."},
            {CM_EMS, "Calculate  &EMS..."},
            {CM_OUTAGEANT, "&ANT  model..."},
            {CM_RELIEF, "Relief"},
            {CM_DEFINEREGION, "&Define Region"},
            {CM_HANDOFF, "&Handoff..."},
            {CM_STATIONLOAD, "&Station load..."},
        };
        for (auto [id, label] : labels) {
            wxMenuItem* item = bar->FindItem(MenuItemId(id));
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(item->GetItemLabel().utf8_string(), label);
        }
        EXPECT_EQ(bar->FindItem(CM_RELIEF)->GetHelp().utf8_string(), "Display relief map ");
        // The status texts of the map point (0, 0) and the scale.
        EXPECT_EQ(p.frame->GetStatusBar()->GetStatusText(3).utf8_string(), "Scale: 1:1");
        EXPECT_FALSE(p.frame->GetStatusBar()->GetStatusText(0).empty());
        // The rules see the current network: a cellular network has traces and no link analyses.
        const CommandState s = p.frame->State();
        EXPECT_EQ(s.networkKind, kCellular);
        EXPECT_TRUE(IsCommandEnabled(CM_TRACEMODE, s) || !TMapWindow::ModeAvailable(CM_TRACEMODE));
        EXPECT_TRUE(IsCommandEnabled(CM_NEWRELAY, s));  // the network commands while a project is open
        EXPECT_FALSE(IsCommandEnabled(CM_SWITCHNETWORK, s));
        EXPECT_FALSE(IsCommandEnabled(CM_STATIONLOAD, s));
        // The tool bar's mode button follows the mode.
        SendMenu(*p.frame, CM_ZOOMMODE);
        tools->UpdateWindowUI();
        EXPECT_TRUE(tools->GetToolState(CM_ZOOMMODE));
        EXPECT_FALSE(tools->GetToolState(CM_CREATEMODE));
        App().RemoveProjectBar();
        EXPECT_FALSE(App().ProjectOpen());
        EXPECT_EQ(TopMenus(p.frame->GetMenuBar()),
                  (std::vector<std::string>{"&Project", "&Equipment", "&Window", "&Help"}));
        EXPECT_EQ(tools->GetToolsCount(), 2u);
        EXPECT_FALSE(IsCommandEnabled(CM_NEWRELAY, p.frame->State()));
        App().AddProjectBar();
    }
    EXPECT_TRUE(prompts.shown.empty());
}

namespace {
// The view's commands whose work is another subsystem's service (the mouse modes), with what each
// needs.
void SetViewServices(MapServices& s) {
    s.makeTempRegion = [](wxWindow*, const Rect&) { return false; };
    s.showPointProfile = [](wxWindow*, Point, Point, TSite*) {};
    s.newTrace = [](wxWindow*, const std::vector<Point>&) { return false; };
    s.defineRegion = [](wxWindow*, const std::vector<Point>&) {};
}
const int kServiceCommands[] = {CM_REGIONMODE, CM_LINEMODE, CM_TRACEMODE, CM_DEFINEREGION};
// Commands that the subsystem owning their work registers itself when the project opens.
const int kSubsystemCommands[] = {CM_BASESTATION, CM_MAXSIGNAL, CM_HANDOFF, CM_LINKBALANCE};

std::vector<bool> Enabled(const TMainFrame& frame, const int* ids, size_t count) {
    std::vector<bool> out;
    for (size_t i = 0; i < count; ++i) out.push_back(IsCommandEnabled(ids[i], frame.State()));
    return out;
}
std::vector<bool> Enabled(const TMainFrame& frame) {
    return Enabled(frame, kServiceCommands, std::size(kServiceCommands));
}
}  // namespace

TEST(ProjectBar, TheOrderOfRegistrationDoesNotMatter) {
    ScriptedPrompts prompts;
    const MapServices saved = Services();
    const std::vector<bool> all(std::size(kServiceCommands), true);
    const std::vector<bool> none(std::size(kServiceCommands), false);
    {
        // Services first, then the project bar registers the view's commands.
        Services() = MapServices{};
        SetViewServices(Services());
        ViewProject p(kCellular);
        EXPECT_EQ(Enabled(*p.frame), all);
    }
    {
        // The project bar first, the services after it: the same items come alive.
        ViewProject p(kCellular);
        // What the subsystems added with the project bar set goes too (the free line's profile, the
        // rectangle region, the trace).
        Services() = MapServices{};
        EXPECT_EQ(Enabled(*p.frame), none);
        SetViewServices(Services());
        EXPECT_EQ(Enabled(*p.frame), all);
        // The menu item follows when the menu is shown.
        p.frame->GetMenuBar()->UpdateMenus();
        EXPECT_TRUE(p.frame->GetMenuBar()->FindItem(MenuItemId(CM_REGIONMODE))->IsEnabled());
        // A service taken away greys its item again.
        Services().makeTempRegion = nullptr;
        EXPECT_FALSE(IsCommandEnabled(CM_REGIONMODE, p.frame->State()));
        EXPECT_FALSE(RunCommand(CM_REGIONMODE));
    }
    Services() = saved;
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(ProjectBar, SubsystemCommandsComeAndGoWithTheProject) {
    ScriptedPrompts prompts;
    const MapServices saved = Services();
    const size_t n = std::size(kSubsystemCommands);
    {
        ViewProject p(kCellular);
        EXPECT_EQ(Enabled(*p.frame, kSubsystemCommands, n), std::vector<bool>(n, true));
        // They do not hang on the view's services: the site sheets and the region analyses registered
        // them with their own work.
        Services() = MapServices{};
        EXPECT_EQ(Enabled(*p.frame, kSubsystemCommands, n), std::vector<bool>(n, true));
        Services() = saved;
        // Closing the project takes them away with their subsystems; opening it brings them back.
        App().RemoveProjectBar();
        for (int id : kSubsystemCommands) {
            EXPECT_FALSE(HasCommandHandler(id)) << id;
            EXPECT_FALSE(RunCommand(id)) << id;
        }
        App().AddProjectBar();
        EXPECT_EQ(Enabled(*p.frame, kSubsystemCommands, n), std::vector<bool>(n, true));
    }
    Services() = saved;
    EXPECT_TRUE(prompts.shown.empty());
}
