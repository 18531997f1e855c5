// The station load's sheet and command under a real X server, answered through the modal runner:
// the first run's values, the values kept between runs, the "Law" page that comes and goes, and
// a run that ends in its report.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <functional>

#include "areas/regions.h"
#include "areas/stationload.h"
#include "areas/ui/stationloaddlg.h"
#include "map/coords.h"
#include "map/mapids.h"
#include "map/ui/mapservices.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/paths.h"
#include "services/ui/reportwin.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/viewtest.h"

namespace {
struct LoadProject {
    LoadProject() : p(kCellular) {
        gProjectDir = dir.Path();
        ResetChannelParams();
        for (int id : {1, 2, 3}) {
            TSite* s = p.Site(id, {300 + 20 * id, 400});
            s->GetData().name = "Site" + std::to_string(id);
        }
    }
    ~LoadProject() {
        ResetChannelParams();
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* report = dynamic_cast<TReportWindow*>(w)) DestroyNow(report);
    }
    TStuff* Region(const char* name, std::vector<int32_t> sites, Rect rect = {300, 380, 304, 383}) {
        RegionData d(rect, kAnalysisMaxSignal);
        d.name = name;
        d.siteIds = std::move(sites);
        p.net->AddRegion(std::make_unique<TRectRegion>(0, d));
        return p.net->GetRegion(p.net->GetRegionCount() - 1);
    }
    TempDir dir;
    ScriptedPrompts prompts;
    ViewProject p;
};

ScopedModalHook AnswerSheet(const std::function<int(TNChannelProperty&)>& user) {
    return ScopedModalHook([user](wxObject& o) {
        auto* sheet = dynamic_cast<TNChannelProperty*>(&o);
        if (!sheet) return static_cast<int>(wxID_CANCEL);
        return user(*sheet);
    });
}

void Choose(wxRadioButton* radio) {
    radio->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
    e.SetEventObject(radio);
    radio->ProcessWindowEvent(e);
}

void Click(wxWindow* button) {
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->ProcessWindowEvent(ev);
}

std::string Text(const wxTextCtrl* e) { return e->GetValue().utf8_string(); }
}  // namespace

TEST(StationLoadSheet, FirstRunThenTheLastOk) {
    LoadProject t;
    TStuff* three = t.Region("three", {1, 2, 3});
    const Point first{301, 381};
    int sheets = 0;
    {
        auto hook = AnswerSheet([&](TNChannelProperty& s) {
            ++sheets;
            EXPECT_EQ(s.GetTitle(), "Initial data for the calculations of number of frequencies");
            EXPECT_EQ(s.GetBookCtrl()->GetPageCount(), 2u);
            EXPECT_EQ(s.GetBookCtrl()->GetPageText(0), "Parameters");
            EXPECT_EQ(s.GetBookCtrl()->GetPageText(1), "Law");
            EXPECT_EQ(Text(s.page1->subscribers), "1000");
            EXPECT_EQ(Text(s.page1->load), "0.050");
            EXPECT_EQ(Text(s.page1->bsNumber), "3");
            EXPECT_EQ(Text(s.page1->probability), "0.98");
            EXPECT_TRUE(s.page1->laws->GetValue());
            EXPECT_TRUE(s.page1->maxRx->GetValue());
            EXPECT_EQ(s.page1->model->GetStringSelection().utf8_string(), "Энгсетта");
            EXPECT_EQ(s.page1->bs->GetStringSelection(), "Site1");
            const GeoPoint site = MapPointToGeo({320, 400});
            EXPECT_EQ(Text(s.page1->longitude), FormatLongitude(site));
            EXPECT_EQ(Text(s.page1->latitude), FormatLatitude(site));
            EXPECT_EQ(s.page2->lawX->GetStringSelection(), "Uniform");
            EXPECT_EQ(s.page2->lawY->GetStringSelection(), "Uniform");
            EXPECT_EQ(Text(s.page2->sigmaX), "10.0");
            EXPECT_EQ(Text(s.page2->sigmaY), "10.0");
            EXPECT_EQ(Text(s.page2->rotation), "0");
            for (wxTextCtrl* e : s.page2->truncation) EXPECT_EQ(Text(e), "1000.0");
            EXPECT_EQ(Text(s.page2->originLongitude), FormatLongitude(MapPointToGeo(first)));
            s.page1->subscribers->ChangeValue("500");
            s.page1->model->SetSelection(1);
            s.page2->rotation->ChangeValue("30");
            return static_cast<int>(wxID_OK);
        });
        Services().showStationLoad(t.p.view, three, first);
    }
    // The run found no grids: its warnings, and no report.
    EXPECT_EQ(t.prompts.shown.size(), 2u);
    EXPECT_EQ(t.prompts.Texts().back(), "Error: frequency channels calculation ");
    EXPECT_EQ(ChannelParams().subscribers, 500);
    EXPECT_EQ(ChannelParams().trafficModel, kModelErlangB);
    EXPECT_EQ(ChannelParams().rotation_deg, 30);

    // Another region and another point: the values of the last OK, the region's sites and the
    // new point.
    TStuff* two = t.Region("two", {2, 3});
    const Point second{303, 382};
    auto hook = AnswerSheet([&](TNChannelProperty& s) {
        ++sheets;
        EXPECT_EQ(Text(s.page1->subscribers), "500");
        EXPECT_EQ(s.page1->model->GetStringSelection().utf8_string(), "Эрланга B");
        EXPECT_EQ(Text(s.page1->bsNumber), "2");
        EXPECT_EQ(Text(s.page2->rotation), "30");
        EXPECT_EQ(Text(s.page2->originLongitude), FormatLongitude(MapPointToGeo(second)));
        EXPECT_EQ(Text(s.page2->originLatitude), FormatLatitude(MapPointToGeo(second)));
        s.page1->subscribers->ChangeValue("700");
        return static_cast<int>(wxID_CANCEL);
    });
    t.prompts.shown.clear();
    ShowStationLoad(t.p.view, two, second);
    EXPECT_EQ(sheets, 2);
    EXPECT_TRUE(t.prompts.shown.empty());
    // Cancel keeps the last OK's values; the BS number and the origin follow the run.
    EXPECT_EQ(ChannelParams().subscribers, 500);
    EXPECT_EQ(ChannelParams().bsNumber, 2);
    EXPECT_EQ(ChannelParams().origin, second);
}

TEST(StationLoadSheet, LawPageAndOrigin) {
    LoadProject t;
    TStuff* region = t.Region("r", {1, 2});
    ChannelParams().lawX = kLawNormal;
    auto hook = AnswerSheet([&](TNChannelProperty& s) {
        // "CR" while the laws are chosen: the site's position becomes the origin.
        s.page1->bs->SetSelection(1);
        s.page1->ShowSite();
        Click(s.page1->copy);
        EXPECT_EQ(Text(s.page2->originLongitude), Text(s.page1->longitude));
        EXPECT_EQ(Text(s.page2->originLatitude), Text(s.page1->latitude));
        s.page2->lawX->SetSelection(kLawRayleigh);
        // "Terrain Type": no "Law" page; "CR" does nothing then.
        Choose(s.page1->terrain);
        EXPECT_EQ(s.GetBookCtrl()->GetPageCount(), 1u);
        EXPECT_EQ(s.page2, nullptr);
        Click(s.page1->copy);
        // Back to the laws: the page as the sheet started (Normal), not as typed.
        Choose(s.page1->laws);
        EXPECT_NE(s.page2, nullptr);
        if (s.page2) {
            EXPECT_EQ(s.page2->lawX->GetSelection(), kLawNormal);
        }
        Choose(s.page1->terrain);
        return static_cast<int>(wxID_OK);
    });
    ShowStationLoad(t.p.view, region, {301, 381});
    EXPECT_EQ(ChannelParams().densitySource, kDensityTerrain);
    EXPECT_EQ(ChannelParams().lawX, kLawNormal);  // kept: the page was gone
    EXPECT_EQ(ChannelParams().bsIndex, 1);
}

namespace {
// The captions of the group boxes in a page that their boxes cut.
std::vector<std::string> CutCaptions(wxWindow* page) {
    std::vector<std::string> cut;
    page->Layout();
    std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (auto* box = dynamic_cast<wxStaticBox*>(child)) {
                box->Layout();
                if (box->GetSize().x < box->GetTextExtent(box->GetLabel()).x)
                    cut.push_back(box->GetLabel().utf8_string());
            }
            visit(child);
        }
    };
    visit(page);
    return cut;
}
}  // namespace

// Opened on "Terrain Type" the sheet shows every group's caption whole, and when the "Law" page
// comes the sheet grows to hold it with its captions whole.
TEST(StationLoadSheet, GroupCaptionsShowWhole) {
    LoadProject t;
    TStuff* region = t.Region("r", {1, 2});
    ChannelParams().densitySource = kDensityTerrain;
    int sheets = 0;
    auto hook = AnswerSheet([&](TNChannelProperty& s) {
        ++sheets;
        EXPECT_EQ(s.GetBookCtrl()->GetPageCount(), 1u);
        EXPECT_EQ(CutCaptions(s.page1), std::vector<std::string>{});
        Choose(s.page1->laws);
        EXPECT_NE(s.page2, nullptr);
        if (s.page2) {
            EXPECT_EQ(CutCaptions(s.page2), std::vector<std::string>{});
            const wxSize need = s.page2->GetBestSize(), room = s.GetBookCtrl()->GetClientSize();
            EXPECT_GE(room.x, need.x);
            EXPECT_GE(room.y, need.y);
        }
        return static_cast<int>(wxID_CANCEL);
    });
    ShowStationLoad(t.p.view, region, {301, 381});
    EXPECT_EQ(sheets, 1);
}

// A comma is no decimal point: "0,05" reads as 0 and the run is refused before anything is read.
TEST(StationLoadSheet, NumbersReadInTheCLocale) {
    LoadProject t;
    TStuff* region = t.Region("r", {1});
    auto hook = AnswerSheet([&](TNChannelProperty& s) {
        s.page1->load->ChangeValue("0,05");
        s.page1->subscribers->ChangeValue("12abc");
        return static_cast<int>(wxID_OK);
    });
    ShowStationLoad(t.p.view, region, {301, 381});
    EXPECT_EQ(ChannelParams().loadPerSubscriber_Erl, 0.0f);
    EXPECT_EQ(ChannelParams().subscribers, 12);
    EXPECT_EQ(t.prompts.Texts(), std::vector<std::string>{"Error: frequency channels calculation "});
}

// The site index of an earlier run beyond the region's list shows the first site; an id that
// names no site shows no name and no position.
TEST(StationLoadSheet, SitesOfTheRegion) {
    LoadProject t;
    ChannelParams().bsIndex = 2;
    TStuff* region = t.Region("r", {9, 1});
    auto hook = AnswerSheet([&](TNChannelProperty& s) {
        EXPECT_EQ(s.page1->bs->GetCount(), 2u);
        EXPECT_EQ(s.page1->bs->GetSelection(), 0);
        EXPECT_EQ(s.page1->bs->GetString(0), "");
        EXPECT_EQ(Text(s.page1->longitude), "");
        s.page1->bs->SetSelection(1);
        s.page1->ShowSite();
        EXPECT_EQ(Text(s.page1->longitude), FormatLongitude(MapPointToGeo({320, 400})));
        return static_cast<int>(wxID_CANCEL);
    });
    ShowStationLoad(t.p.view, region, {301, 381});
}

// A run over a region whose grids exist ends in its report window; the region popup's item runs it.
TEST(StationLoadSheet, RunShowsTheReport) {
    LoadProject t;
    TStuff* region = t.Region("grid", {1, 2});
    WriteFile(t.dir.File("grid.rg0"), FormatRegionHeader(*static_cast<const RegionData*>(region->Data())));
    std::string best, level;
    for (int i = 0; i < 12; ++i) {
        const int id = i % 4 < 2 ? 1 : 2, dBm = -60;
        best += {static_cast<char>(id), 0};
        level += {static_cast<char>(dBm & 0xFF), static_cast<char>((dBm >> 8) & 0xFF)};
    }
    WriteFile(t.dir.File("grid.rg3"), best);
    WriteFile(t.dir.File("grid.rg1"), level);
    // Single-station sites serve every bearing.
    for (int id : {1, 2}) {
        TSite* s = t.p.net->FindSite(id);
        s->RemoveStation(s->GetStation(1));
    }
    int sheets = 0;
    auto hook = AnswerSheet([&](TNChannelProperty&) {
        ++sheets;
        return static_cast<int>(wxID_OK);
    });
    ASSERT_TRUE(t.p.view->BuildPopup(TMapWindow::kRegionPopup, region)->IsEnabled(kPopupRegionChannels));
    t.p.view->SetPopupObject(region);
    t.p.view->RunPopupCommand(TMapWindow::kRegionPopup, kPopupRegionChannels);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(t.prompts.shown.empty()) << t.prompts.Texts().front();
    TReportWindow* report = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* r = dynamic_cast<TReportWindow*>(w)) report = r;
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetTitle(), "Results of calculation of number of BS frequency channels");
}
