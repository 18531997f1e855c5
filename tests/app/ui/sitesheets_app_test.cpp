// The site sheets as the program reaches them: the map view's clicks and popups, the Base
// Station command, and a project built through the sheets that saves, reopens and saves again
// to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include "app/commands.h"
#include "app/project.h"
#include "map/mapids.h"
#include "map/ui/mapview.h"
#include "model/ui/sitepickers.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"
#include "services/paths.h"
#include "tests/model/ui/sheetuitest.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/viewtest.h"

namespace {
namespace fs = std::filesystem;

// A window point of the view where nothing lies, inside the map area.
Point EmptyPoint(const TMapWindow& view) {
    for (int y = 40; y < 560; y += 37)
        for (int x = 40; x < 760; x += 41)
            if (!view.HitTest({x, y})) return {x, y};
    return {-1, -1};
}

// Answers the popups with an item and the pickers with an entry.
void AnswerMenusAndPickers(SheetScripts& scripts, int item, int pick = 0) {
    scripts.onOther = [item, pick](wxObject& o) {
        if (dynamic_cast<wxMenu*>(&o)) return item;
        if (auto* picker = dynamic_cast<TSelectSiteDialog*>(&o)) {
            picker->list->SetSelection(pick);
            return PressOk(*picker);
        }
        return static_cast<int>(wxID_CANCEL);
    };
}
}  // namespace

TEST(SiteSheetsInTheView, NewSiteClickedSiteAndLinkEnds) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay);
    TSite* a = p.Site(1, {300, 300});
    TSite* b = p.Site(2, {500, 300});
    p.Link(a, b);
    ASSERT_TRUE(p.Paint());
    SheetScripts scripts;
    // A click on empty map: New site opens the relay sheet of a new site at that point.
    const Point empty = EmptyPoint(*p.view);
    ASSERT_NE(empty.x, -1);
    AnswerMenusAndPickers(scripts, kPopupNewSite);
    TSite* edited = nullptr;
    scripts.onSheet = [&](TSiteSheet& sheet) {
        edited = sheet.Site();
        Click(sheet.SitePage()->newStation);
        return PressOk(sheet);
    };
    p.view->MouseLeftDown(empty);
    p.view->ClosePopup();
    ASSERT_EQ(p.net->GetSiteCount(), 3);
    TSite* made = p.net->GetSite(2);
    EXPECT_EQ(edited, made);
    EXPECT_EQ(made->GetName(), "Site#3");
    EXPECT_EQ(made->GetStationCount(), 2);
    EXPECT_EQ(made->GetData().mapPosition, ScreenToMapPoint(empty, gAreaView->zoom));
    // A click on a site opens its sheet.
    ASSERT_TRUE(p.Paint());
    scripts.onSheet = [&](TSiteSheet& sheet) {
        edited = sheet.Site();
        return static_cast<int>(wxID_CANCEL);
    };
    p.view->MouseLeftDown(a->ClientPosition());
    EXPECT_EQ(edited, a);
    // A click on the link offers its end sites: the second one's sheet opens.
    AnswerMenusAndPickers(scripts, kPopupLinkSecondSite);
    edited = nullptr;
    p.view->MouseLeftDown({400, 300});
    p.view->ClosePopup();
    EXPECT_EQ(edited, b);
    EXPECT_EQ(scripts.sheets, 3);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(SiteSheetsInTheView, BaseStationPicksASiteAndOpensItsSheet) {
    ScriptedPrompts prompts;
    ViewProject p(kCellular);
    SheetScripts scripts;
    AnswerMenusAndPickers(scripts, 0);
    // No site yet: the picker says so.
    SendMenu(*p.frame, MenuItemId(CM_BASESTATION));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Site list is empty"});
    TSite* only = p.Site(1, {300, 300});
    EXPECT_TRUE(IsCommandEnabled(CM_BASESTATION, p.frame->State()));
    SendMenu(*p.frame, MenuItemId(CM_ZOOMMODE));
    TSite* edited = nullptr;
    scripts.onSheet = [&](TSiteSheet& sheet) {
        edited = sheet.Site();
        return PressOk(sheet);
    };
    SendMenu(*p.frame, MenuItemId(CM_BASESTATION));
    // The picker is shown even for one site, then the site's sheet; the mode is Create/Update.
    EXPECT_EQ(scripts.others, 1);
    EXPECT_EQ(edited, only);
    EXPECT_EQ(p.view->MouseMode(), kModeCreate);
    TSite* second = p.Site(2, {400, 300});
    AnswerMenusAndPickers(scripts, 0, 1);
    SendMenu(*p.frame, MenuItemId(CM_BASESTATION));
    EXPECT_EQ(edited, second);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST(SiteSheetsInTheView, AProjectBuiltInTheSheetsSavesReopensAndSavesAlike) {
    ScriptedPrompts prompts;
    TempDir dir;
    ViewProject p(kRelay);
    gProjectDir = dir.Path();
    NetworkData cellular(kCellular);
    cellular.name = "Cells";
    cellular.number = 2;
    gNetworks.push_back(std::make_unique<TNetwork>(cellular));
    TNetwork* cells = gNetworks.back().get();
    TSite* far = p.Site(1, {500, 300});
    ASSERT_TRUE(p.Paint());
    SheetScripts scripts;
    AnswerMenusAndPickers(scripts, kPopupNewSite);
    // A new relay site with a second station, linked to the far site, renamed, with a station
    // page edited.
    scripts.onConnections = [](TConnectionsDialog& d) {
        d.candidates->SetSelection(0);
        Click(d.connect);
        return static_cast<int>(wxID_OK);
    };
    scripts.onSheet = [&](TSiteSheet& sheet) {
        Click(sheet.SitePage()->newStation);
        Click(sheet.SitePage()->connections);
        TypeInto(sheet.SitePage()->name, "North, hill");  // refused: a comma
        EXPECT_EQ(PressOk(sheet), 0);
        TypeInto(sheet.SitePage()->name, "North hill");
        sheet.ShowPage(2);
        TypeInto(sheet.StationPage(1)->height, "42.5");
        TypeInto(sheet.StationPage(1)->txLength, "35");
        return PressOk(sheet);
    };
    p.view->MouseLeftDown(EmptyPoint(*p.view));
    p.view->ClosePopup();
    ASSERT_EQ(p.net->GetSiteCount(), 2);
    EXPECT_EQ(p.net->GetLineCount(), 1);
    EXPECT_EQ(far->GetStation(0)->GetLink(), p.net->GetLine(0));
    // A cellular site of the other network: a new site, then three cells.
    gCurrentNetwork = cells;
    ASSERT_TRUE(p.Paint());
    prompts.Answer(kIdYes);
    scripts.onSheet = [&](TSiteSheet& sheet) {
        ChooseRow(sheet.SitePage()->cells, 2);
        return PressOk(sheet);
    };
    p.view->MouseLeftDown(EmptyPoint(*p.view));
    p.view->ClosePopup();
    ASSERT_EQ(cells->GetSiteCount(), 1);
    EXPECT_EQ(cells->GetSite(0)->GetStationCount(), 3);
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"Wrong format of Name", "Are you sure to change number of cells?"}));

    const std::string first = dir.File("built.pro");
    const std::string second = dir.File("again.pro");
    ASSERT_TRUE(SaveProjectAs(first));
    p.view->CloseProjectView();
    LoadProject(first, {800, 600});
    ASSERT_EQ(gNetworks.size(), 2u);
    EXPECT_EQ(gNetworks[0]->GetLineCount(), 1);
    EXPECT_EQ(gNetworks[0]->GetSite(1)->GetName(), "North hill");
    EXPECT_EQ(gNetworks[1]->GetSite(0)->GetStationCount(), 3);
    ASSERT_TRUE(SaveProjectAs(second));
    EXPECT_EQ(ReadFile(first), ReadFile(second));
    EXPECT_EQ(prompts.shown.size(), 2u);
    p.view->InitProjectView();
}

// The map shows what a site sheet changed once OK has closed it, even though the map painted
// itself behind the open sheet: a new name with the label that follows it, a label switched
// off, and a cell's new antenna, whose coverage is drawn again.
TEST(SiteSheetsInTheView, TheMapShowsTheEditAfterOk) {
    ScriptedPrompts prompts;
    ViewProject p(kCellular);
    TSite* site = p.Site(1, {300, 300});
    RecordingCanvas shown;
    p.view->SetOverCacheEcho(&shown);
    ASSERT_TRUE(p.Paint());
    const std::vector<std::string> before = shown.Texts();
    ASSERT_EQ(std::count(before.begin(), before.end(), "S1"), 1);
    struct Case {
        const char* name;
        std::function<void(TSiteSheet&)> edit;
        const char* drawn;   // a text the map shows after OK (null: none asked)
        const char* gone;    // a text it no longer shows (null: none asked)
        bool coverageLayer;  // the coverage layer and those over it are drawn again
    };
    const Case cases[] = {
        {"renamed", [](TSiteSheet& s) { TypeInto(s.SitePage()->name, "Dale"); }, "Dale", "S1", false},
        {"label off",
         [](TSiteSheet& s) {
             s.SitePage()->siteLabel->SetValue(false);
             wxCommandEvent click(wxEVT_CHECKBOX, s.SitePage()->siteLabel->GetId());
             click.SetEventObject(s.SitePage()->siteLabel);
             s.SitePage()->siteLabel->ProcessWindowEvent(click);
         },
         nullptr, "Dale", false},
        {"cell antenna",
         [](TSiteSheet& s) {
             s.ShowPage(1);
             wxChoice* antenna = s.StationPage(0)->antenna;
             ASSERT_GT(antenna->GetCount(), 1u);
             ChooseEntry(antenna, antenna->GetString(antenna->GetSelection() == 0 ? 1 : 0).utf8_string());
         },
         nullptr, nullptr, true},
    };
    SheetScripts scripts;
    for (const Case& c : cases) {
        unsigned generation = 0;
        scripts.onSheet = [&](TSiteSheet& sheet) {
            c.edit(sheet);
            // The map is painted behind the open sheet (it was uncovered, or asked to).
            EXPECT_TRUE(p.Paint()) << c.name;
            generation = p.view->Cache().Generation();
            shown.ops.clear();
            return PressOk(sheet);
        };
        EXPECT_TRUE(EditSiteProperties(site, p.net, p.view)) << c.name;
        ASSERT_TRUE(p.Paint()) << c.name;
        const std::vector<std::string> texts = shown.Texts();
        EXPECT_FALSE(shown.ops.empty()) << c.name << ": the map was not drawn again";
        if (c.drawn) {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), c.drawn), 1) << c.name;
        }
        if (c.gone) {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), c.gone), 0) << c.name;
        }
        EXPECT_EQ(p.view->Cache().Generation() != generation, c.coverageLayer) << c.name;
    }
    p.view->SetOverCacheEcho(nullptr);
    EXPECT_EQ(scripts.sheets, 3);
    EXPECT_TRUE(prompts.shown.empty());
}
