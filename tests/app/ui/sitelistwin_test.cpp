// The site list under a real X server, on the sample project shown in the main frame: the tree,
// the popups answered through the modal runner, copy and paste with a stand-in site sheet,
// deletion, selection, double clicks, and the list gone with its project.
#include "app/ui/sitelistwin.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <functional>

#include "app/commands.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "platform/ui/modal.h"
#include "tests/support/projtest.h"
#include "tests/support/ui/guiutil.h"

namespace {
// The sample project open in the main frame, with a stand-in for the site sheet that records its
// calls and answers as told.
struct SiteListProject {
    SiteListProject() {
        BuildSampleProject();
        window.frame->SetClientSize(800, 600);
        window.frame->Show();
        view = App().View();
        PumpUntil([&] { return view->IsShownOnScreen() && view->GetClientSize().x > 0; }, 2000);
        view->InitProjectView();
        App().AddProjectBar();
        saved = Services().editSiteProperties;
        Services().editSiteProperties = [this](TSite* site, TNetwork* network, wxWindow*) {
            calls.push_back(site->GetName() + "@" + network->GetData().name);
            return sheetAnswer;
        };
        EXPECT_TRUE(RunCommand(CM_SITELIST));
        list = MDISiteTree::Instance();
        tree = list ? list->Tree() : nullptr;
    }
    ~SiteListProject() {
        Services().editSiteProperties = saved;
        if (App().ProjectOpen()) {
            ScriptedPrompts no;
            no.Answer(kIdNo);
            App().CloseProject();
        }
    }
    // The node of a network (by name) or of one of its sites.
    wxTreeItemId Node(const std::string& network, const std::string& site = "") const {
        wxTreeItemIdValue c1, c2;
        for (wxTreeItemId n = tree->GetFirstChild(tree->GetRootItem(), c1); n.IsOk();
             n = tree->GetNextChild(tree->GetRootItem(), c1)) {
            if (tree->GetItemText(n).utf8_string() != network) continue;
            if (site.empty()) return n;
            for (wxTreeItemId s = tree->GetFirstChild(n, c2); s.IsOk(); s = tree->GetNextChild(n, c2))
                if (tree->GetItemText(s).utf8_string() == site) return s;
        }
        return wxTreeItemId();
    }
    std::vector<std::string> Children(const std::string& network) const {
        std::vector<std::string> out;
        wxTreeItemIdValue c;
        const wxTreeItemId n = Node(network);
        for (wxTreeItemId s = tree->GetFirstChild(n, c); s.IsOk(); s = tree->GetNextChild(n, c))
            out.push_back(tree->GetItemText(s).utf8_string());
        return out;
    }
    // Right-clicks a node: the menu's enabled items are recorded, the item chosen is run.
    std::map<int, bool> Click(wxTreeItemId node, int choose = 0) {
        std::map<int, bool> enabled;
        int chosen = 0;
        {
            ScopedModalHook hook([&](wxObject& o) {
                auto& menu = dynamic_cast<wxMenu&>(o);
                for (wxMenuItem* item : menu.GetMenuItems()) enabled[item->GetId()] = item->IsEnabled();
                return choose ? choose : wxID_NONE;
            });
            chosen = tree->RightClick(node);
        }
        if (chosen) tree->RunPopupCommand(chosen);
        return enabled;
    }
    ProjectEnv env;
    MainWindowFixture window;
    TMapWindow* view = nullptr;
    MDISiteTree* list = nullptr;
    SiteTreeWindow* tree = nullptr;
    std::function<bool(TSite*, TNetwork*, wxWindow*)> saved;
    std::vector<std::string> calls;
    bool sheetAnswer = true;
};

TEST(SiteListWindow, FillsNetworksAndSortedSites) {
    SiteListProject p;
    ASSERT_NE(p.tree, nullptr);
    EXPECT_EQ(p.list->GetTitle(), "Site List");
    EXPECT_EQ(p.list->GetSize(), wxSize(160, 350));
    EXPECT_EQ(p.tree->GetId(), kSiteTreeId);
    const wxTreeItemId net = p.Node("Net001"), cells = p.Node("Cells");
    ASSERT_TRUE(net.IsOk() && cells.IsOk());
    EXPECT_EQ(p.tree->GetItemImage(net), 3);
    EXPECT_EQ(p.tree->GetItemImage(cells), 2);
    EXPECT_TRUE(p.tree->IsExpanded(net));
    EXPECT_FALSE(p.tree->IsExpanded(cells));
    EXPECT_EQ(p.tree->GetSelection(), net);
    EXPECT_EQ(p.Children("Net001"), (std::vector<std::string>{"Dale", "Hill"}));
    EXPECT_EQ(p.Children("Cells"), (std::vector<std::string>{"Empty", "Town"}));
    EXPECT_EQ(p.tree->GetItemImage(p.Node("Net001", "Hill")), 0);
    EXPECT_EQ(p.tree->GetItemImage(p.Node("Net001", "Hill"), wxTreeItemIcon_Selected), 1);
    EXPECT_EQ(p.tree->ItemNumber(p.Node("Net001", "Hill")), 1);
    EXPECT_EQ(p.tree->ItemNumber(cells), 2);
    // The command again only focuses the list.
    EXPECT_TRUE(RunCommand(CM_SITELIST));
    EXPECT_EQ(MDISiteTree::Instance(), p.list);
}

// The list opens at the top left of the map view's client area, wide enough for its longest name,
// also of a site in a closed network; short names keep the first width.
TEST(SiteListWindow, OpensWideEnoughForItsLongestName) {
    SiteListProject p;
    ASSERT_NE(p.list, nullptr);
    EXPECT_EQ(p.list->GetPosition(), p.view->ClientToScreen(wxPoint(0, 0)));
    TNetwork* cells = FindNetworkByNumber(p.tree->ItemNumber(p.Node("Cells")));
    DestroyNow(p.list);
    const std::string name = "Transmitter site on the northern slope of the Long Ridge No. 2";
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(cells->GetSite(0), nullptr);
    cells->GetSite(0)->GetData().name = name;
    ASSERT_TRUE(RunCommand(CM_SITELIST));
    p.list = MDISiteTree::Instance();
    ASSERT_NE(p.list, nullptr);
    p.tree = p.list->Tree();
    EXPECT_EQ(p.list->GetPosition(), p.view->ClientToScreen(wxPoint(0, 0)));
    EXPECT_GT(p.list->GetSize().x, MDISiteTree::kWidth);
    EXPECT_EQ(p.list->GetSize().y, MDISiteTree::kHeight);
    const wxTreeItemId long_ = p.Node("Cells", name);
    ASSERT_TRUE(long_.IsOk());
    EXPECT_FALSE(p.tree->IsExpanded(p.Node("Cells")));  // measured, and closed again
    p.tree->Expand(p.Node("Cells"));
    p.tree->GetBestSize();  // the toolkit places the nodes it shows
    wxRect text;
    ASSERT_TRUE(p.tree->GetBoundingRect(long_, text, true));
    EXPECT_GE(p.tree->GetClientSize().x, text.GetRight()) << name;
}

TEST(SiteListWindow, MenuStatesAndPaste) {
    SiteListProject p;
    auto netMenu = p.Click(p.Node("Net001"));
    EXPECT_FALSE(netMenu[kSiteListSelect]);  // the current network
    EXPECT_FALSE(netMenu[kSiteListPaste]);   // nothing copied
    EXPECT_TRUE(netMenu[kSiteListDeleteNetwork]);
    EXPECT_TRUE(netMenu[kSiteListParameters]);
    auto siteMenu = p.Click(p.Node("Net001", "Hill"), kSiteListCopy);
    EXPECT_TRUE(siteMenu[kSiteListInformation] && siteMenu[kSiteListCopy] && siteMenu[kSiteListDeleteSite]);
    EXPECT_TRUE(p.Click(p.Node("Net001"))[kSiteListPaste]);
    EXPECT_FALSE(p.Click(p.Node("Cells"))[kSiteListPaste]);  // another kind
    // Paste, the sheet answering OK: the copy stays, and the list shows it.
    p.Click(p.Node("Net001"), kSiteListPaste);
    EXPECT_EQ(p.calls, std::vector<std::string>{"Hill (2)@Net001"});
    TNetwork& net = *gNetworks[0];
    ASSERT_NE(net.FindSite(3), nullptr);
    EXPECT_EQ(net.FindSite(3)->GetStation(0)->GetData().name, "Station#3");
    EXPECT_EQ(p.Children("Net001"), (std::vector<std::string>{"Dale", "Hill", "Hill (2)"}));
    // Cancelled: no new site.
    p.sheetAnswer = false;
    p.Click(p.Node("Net001"), kSiteListPaste);
    EXPECT_EQ(net.GetSiteCount(), 3);
    EXPECT_EQ(p.calls.size(), 2u);
    // Without the site sheet, Paste is greyed.
    Services().editSiteProperties = nullptr;
    EXPECT_FALSE(p.Click(p.Node("Net001"))[kSiteListPaste]);
}

TEST(SiteListWindow, ASingleNetworkCannotBeDeleted) {
    SiteListProject p;
    gNetworks.pop_back();
    RefreshSiteList();
    EXPECT_FALSE(p.Click(p.Node("Net001"))[kSiteListDeleteNetwork]);
}

TEST(SiteListWindow, DeleteASite) {
    SiteListProject p;
    TNetwork& net = *gNetworks[0];
    // The view still points at Dale from a click on the map.
    p.view->SetHitObject(net.FindSite(2));
    p.view->SetPopupObject(net.FindSite(2));
    ResetRedrawLevel();
    p.env.prompts.Answer(kIdYes);
    p.Click(p.Node("Net001", "Dale"), kSiteListDeleteSite);
    EXPECT_EQ(p.env.prompts.Texts(), std::vector<std::string>{"Are you sure to delete Site ?"});
    EXPECT_EQ(net.GetSiteCount(), 1);
    EXPECT_EQ(net.GetLineCount(), 0);
    EXPECT_EQ(PendingRedrawLevel(), kRedrawResults);
    EXPECT_EQ(p.view->HitObject(), nullptr);
    EXPECT_EQ(p.view->PopupObject(), nullptr);
    EXPECT_EQ(p.Children("Net001"), std::vector<std::string>{"Hill"});
    // A site of a network that is not current: the list changes, the map does not.
    ResetRedrawLevel();
    p.env.prompts.Answer(kIdYes);
    p.Click(p.Node("Cells", "Town"), kSiteListDeleteSite);
    EXPECT_EQ(gNetworks[1]->GetSiteCount(), 1);
    EXPECT_FALSE(RedrawRequested());
    // No: nothing goes.
    p.env.prompts.Answer(kIdNo);
    p.Click(p.Node("Net001", "Hill"), kSiteListDeleteSite);
    EXPECT_EQ(net.GetSiteCount(), 1);
}

TEST(SiteListWindow, SelectMakesANetworkCurrent) {
    SiteListProject p;
    ResetRedrawLevel();
    const wxTreeItemId net = p.Node("Net001"), cells = p.Node("Cells");
    p.Click(cells, kSiteListSelect);
    EXPECT_EQ(gCurrentNetwork, gNetworks[1].get());
    EXPECT_EQ(App().Frame()->GetTitle().utf8_string(), "Project: p  network: Cells (CELLULAR)");
    EXPECT_EQ(PendingRedrawLevel(), kRedrawResults);
    // Only the images changed: the same nodes.
    EXPECT_EQ(p.Node("Cells"), cells);
    EXPECT_EQ(p.tree->GetItemImage(cells), 3);
    EXPECT_EQ(p.tree->GetItemImage(net), 2);
}

TEST(SiteListWindow, DoubleClicks) {
    SiteListProject p;
    p.tree->Activate(p.Node("Cells"));
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(p.calls.empty());
    p.tree->Activate(p.Node("Cells", "Town"));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(p.calls, std::vector<std::string>{"Town@Cells"});
    // The network's number changed behind the list.
    const wxTreeItemId town = p.Node("Cells", "Town");
    gNetworks[1]->GetData().number = 9;
    p.tree->Activate(town);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(p.env.prompts.Texts(), std::vector<std::string>{"Unknown network!"});
    EXPECT_EQ(p.calls.size(), 1u);
}

TEST(SiteListWindow, ClosingTheProjectTakesTheList) {
    SiteListProject p;
    ASSERT_NE(MDISiteTree::Instance(), nullptr);
    ScriptedPrompts no;
    no.Answer(kIdNo);
    App().CloseProject();
    EXPECT_EQ(MDISiteTree::Instance(), nullptr);
    RefreshSiteList();  // nothing to refill
    wxTheApp->ProcessIdle();
}
}  // namespace
