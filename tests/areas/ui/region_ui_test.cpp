// Analysis regions in the real program on the demo project's CDMA network: a rectangle drawn in the
// rectangle mode and named in its dialog, the Run menu's analyses through the region picker drawn
// in the project's colours, a run cancelled from its progress window, and the results back after
// the project is saved and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/listbox.h>

#include "app/commands.h"
#include "areas/regioncalc.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "areas/ui/regioncmds.h"
#include "areas/ui/regiondlg.h"
#include "map/palette.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "model/ui/netparamdlg.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/cmdids.h"
#include "services/display.h"
#include "services/ui/progresswin.h"
#include "services/ui/reportwin.h"
#include "services/ui/runwindow.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
// The pixels of the composed picture in the colours of a table.
template <size_t N>
int PixelsIn(TMapWindow* view, const std::array<ColorRef, N>& colours) {
    // Refresh only marks the window dirty and Update paints it. The picture may still be composed
    // over later events, so the loop is pumped until a bitmap exists and no redraw is pending.
    view->Refresh(false);
    view->Update();
    EXPECT_TRUE(PumpUntil([&] { return view->Composed().IsOk() && !RedrawRequested(); }));
    const wxImage image = view->Composed().ConvertToImage();
    int count = 0;
    // Every second pixel of every second row is sampled, about one in four: a 100 by 100 block
    // counts as 2500. The limits used in the test are in these units.
    for (int y = 0; y < image.GetHeight(); y += 2)
        for (int x = 0; x < image.GetWidth(); x += 2)
            for (ColorRef c : colours)
                if (image.GetRed(x, y) == (c & 0xFF) && image.GetGreen(x, y) == ((c >> 8) & 0xFF) &&
                    image.GetBlue(x, y) == ((c >> 16) & 0xFF)) {
                    ++count;
                    // A pixel counts once even if the table holds its colour twice.
                    break;
                }
    return count;
}

// The composed picture after a paint.
wxImage Picture(TMapWindow* view) {
    view->Refresh(false);
    view->Update();
    EXPECT_TRUE(PumpUntil([&] { return view->Composed().IsOk() && !RedrawRequested(); }));
    return view->Composed().ConvertToImage();
}
// The sizes must be compared first: std::equal reads as many bytes from b as a has, three per
// pixel, and would run past a smaller picture.
bool SamePicture(const wxImage& a, const wxImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

void Screenshot(TMapWindow* view, const std::string& name) {
    view->Refresh(false);
    view->Update();
    EXPECT_TRUE(PumpUntil([&] { return view->Composed().IsOk() && !RedrawRequested(); }));
    KeepScreenshot(view->Composed().ConvertToImage(), name);
}

// Picks the region of that name in the region picker.
ModalHook PickRegion(const std::string& name) {
    return [name](wxObject& object) {
        auto* d = dynamic_cast<TSelectRegionDialog*>(&object);
        // Any other dialog is cancelled, so an unexpected one cannot block the test.
        if (!d) return static_cast<int>(wxID_CANCEL);
        d->InitDialog();
        // The name may be just part of the item's text. There is no break, so the last match wins,
        // and without a match OK is pressed on the selection as it stands.
        for (unsigned i = 0; i < d->list->GetCount(); ++i)
            if (d->list->GetString(i).utf8_string().find(name) != std::string::npos) {
                d->list->SetSelection(static_cast<int>(i));
                // SetSelection sends no event in wxWidgets, so the dialog is told of the choice
                // directly.
                d->PickItem(static_cast<int>(i));
            }
        return PressOk(*d);
    };
}

// A Run-menu analysis on a region.
void RunOn(TMainFrame& frame, int command, const std::string& region) {
    // The hook lasts until this function returns, so it answers only dialogs opened while SendMenu
    // runs.
    ScopedModalHook hook(PickRegion(region));
    SendMenu(frame, command);
}
}  // namespace

TEST(RegionsInTheProgram, DrawnNamedComputedAndReopened) {
    ScopedPathSettings paths;
    TempDir dir;
    CopyDemoProject(dir.Path());
    MainWindowFixture window;
    window.frame->SetClientSize(900, 700);
    window.frame->Show();
    PumpUntil([&] { return App().View()->IsShownOnScreen(); }, 2000);
    ScriptedPrompts prompts;
    ASSERT_TRUE(App().OpenProject(dir.File("demo.pro")));
    TMapWindow* view = App().View();
    // Used again after reopening, when the current network may be a different one.
    auto toCdma = [&] {
        ScopedModalHook hook([](wxObject& object) {
            auto* d = dynamic_cast<TSelectNetDialog*>(&object);
            if (!d) return static_cast<int>(wxID_CANCEL);
            d->InitDialog();
            // The index counts from zero, so this is the fourth network of the list; the kind
            // asserted after the call shows whether it was the right one.
            d->List()->SetSelection(3);
            return PressOk(*d);
        });
        SendMenu(*window.frame, CM_SWITCHNETWORK);
    };
    toCdma();
    ASSERT_EQ(gCurrentNetwork->GetData().kind, kCDMA);
    for (int id : {CM_REGIONMODE, CM_EDITREGION, CM_MAXSIGNAL, CM_SIGNALNOISE, CM_SERVICESECTORS, CM_HANDOFF, CM_ERP,
                   CM_LINKBALANCE})
        EXPECT_TRUE(IsCommandEnabled(id, App().State())) << id;

    // A rectangle over the town, named "Centre" with two sites.
    SendMenu(*window.frame, CM_REGIONMODE);
    EXPECT_EQ(view->MouseMode(), kModeRectRegion);
    view->MouseLeftDown({200, 200});
    view->MouseMove({260, 250});
    view->MouseLeftUp({260, 250});
    EXPECT_EQ(view->MouseMode(), kModeCreate);
    // The demo network already has one region, so the drawn one is second, at index 1. Drawing it
    // opens no dialog and leaves it a provisional name.
    ASSERT_EQ(gCurrentNetwork->GetRegionCount(), 2);
    TRectRegion* drawn = AsRegion(gCurrentNetwork->GetRegion(1));
    EXPECT_EQ(drawn->GetData().name, "tmprgn");
    {
        ScopedModalHook hook([](wxObject& object) {
            auto* d = dynamic_cast<TRectRegionSetupDialog*>(&object);
            if (!d) return static_cast<int>(wxID_CANCEL);
            d->InitDialog();
            EXPECT_EQ(d->available->GetCount(), 8u);  // every CDMA site has a level file
            d->name->ChangeValue("Centre");
            // Entries 0 and 2 leave a gap on purpose of the index check: both must stay selected
            // together for the count of 2 below.
            d->available->SetSelection(0);
            d->available->SetSelection(2);
            d->AddSelected();
            EXPECT_EQ(d->selected->GetCount(), 2u);
            return PressOk(*d);
        });
        // The middle of the dragged rectangle, (200+260)/2 and (200+250)/2. The click has to come
        // while the hook above is alive, since it opens the setup dialog.
        view->MouseLeftDown({230, 225});
    }
    EXPECT_EQ(drawn->GetData().name, "Centre");
    EXPECT_EQ(drawn->GetData().siteIds.size(), 2u);
    EXPECT_TRUE(PathExists(dir.File("Centre.rg0")));

    // The analyses of the demo's region from the Run menu, each drawn in its colours.
    const int before = PixelsIn(view, gGeneralOptions.signalColors);
    RunOn(*window.frame, CM_MAXSIGNAL, "Downtown");
    // The text after << is evaluated only when the assertion fails, so shown[0] is read only if
    // there is a prompt.
    ASSERT_TRUE(prompts.shown.empty()) << prompts.shown[0].text;
    const int signal = PixelsIn(view, gGeneralOptions.signalColors);
    // The map may contain some of these colours already, so the gain over the count before the run
    // is tested.
    EXPECT_GT(signal, before + 2000);
    Screenshot(view, "region-maxsignal.png");
    const struct {
        int command;
        const char* picture;
    } analyses[] = {{CM_SIGNALNOISE, "region-cni.png"},
                    {CM_SERVICESECTORS, "region-service.png"},
                    {CM_HANDOFF, "region-handoff.png"},
                    {CM_ERP, "region-erp.png"},
                    {CM_LINKBALANCE, "region-balance.png"}};
    for (const auto& a : analyses) {
        RunOn(*window.frame, a.command, "Downtown");
        ASSERT_TRUE(prompts.shown.empty()) << prompts.shown[0].text;
        Screenshot(view, a.picture);
    }
    // The view still shows the link balance because that analysis is last in the table; another
    // order would break this count.
    EXPECT_GT(PixelsIn(view, gGeneralOptions.balanceColors), 2000);
    const RegionData& downtown = AsRegion(gCurrentNetwork->FindRegion("Downtown"))->GetData();
    for (const char* e : {".rg1", ".rg2", ".rg3", ".rg4"}) EXPECT_TRUE(RegionGridPresent(downtown, e)) << e;

    // The real thresholds estimated from the Run menu: a report window, the stations' real
    // thresholds raised, and the mobile ERP drawn anew with them; restored again.
    RunOn(*window.frame, CM_ERP, "Downtown");
    // The ERP picture before the thresholds change, compared below with the one after estimating
    // and the one after restoring.
    const wxImage nominal = Picture(view);
    const size_t windows = window.frame->ChildFrames().size();
    RunOn(*window.frame, CM_RXTHRESHOLD, "Downtown");
    ASSERT_TRUE(prompts.shown.empty()) << prompts.shown[0].text;
    ASSERT_EQ(window.frame->ChildFrames().size(), windows + 1);
    auto* report = dynamic_cast<TReportWindow*>(window.frame->ChildFrames().back());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetTitle(), "Real Threshold");
    EXPECT_EQ(report->Report().Lines()[1].text, "Region \"Downtown\": Evaluation of Real threshold");
    // A reference into the live station, so the same variable shows the raised threshold here and
    // the restored one later.
    const StationData& sector = gCurrentNetwork->GetSite(0)->GetStation(0)->GetData();
    EXPECT_GT(sector.transceiver.realThreshold, sector.transceiver.threshold);
    // Checked before Picture is called, since that waits until the redraw request is gone.
    EXPECT_TRUE(RedrawRequested());
    EXPECT_FALSE(SamePicture(Picture(view), nominal));
    Screenshot(view, "region-erp-estimated.png");
    RunOn(*window.frame, CM_RESTORERX, "Downtown");
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Done"});
    prompts.shown.clear();
    EXPECT_EQ(sector.transceiver.realThreshold, sector.transceiver.threshold);
    EXPECT_TRUE(SamePicture(Picture(view), nominal));
    // Makes link balance the region's last analysis again, which the reopened project is expected
    // to show.
    RunOn(*window.frame, CM_LINKBALANCE, "Downtown");

    // Handoff for "Centre", cancelled in its progress window and confirmed: nothing is written,
    // and choosing it again runs it.
    struct CancellingRun : WindowRun {
        using WindowRun::WindowRun;
        RunAnswer Step(int32_t position, CancelQuestion question = CancelQuestion::Stop) override {
            // Cancel is pressed once, at the first step that has a progress window, and before the
            // base Step so that this same call can act on it.
            if (Window() && !pressed) {
                Window()->CmCancel();
                pressed = true;
            }
            return WindowRun::Step(position, question);
        }
        bool pressed = false;
    } cancelling(view);
    // The run is given only the region's data, so the analysis is chosen through its type.
    drawn->GetData().type = kAnalysisHandoff;
    EXPECT_FALSE(RunRegionAnalysis(cancelling, drawn->GetData(), false));
    EXPECT_TRUE(cancelling.pressed);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Are you sure to cancel action?"});
    EXPECT_FALSE(PathExists(dir.File("Centre.rg4")));
    prompts.shown.clear();
    {
        ScopedModalHook hook([](wxObject&) { return static_cast<int>(wxID_CANCEL); });
        // The popup command takes its region from here, so no picker is needed, and the hook would
        // cancel one.
        view->SetPopupObject(drawn);
        view->RunPopupCommand(TMapWindow::kRegionPopup, kPopupRegionHandoff);
    }
    EXPECT_TRUE(PathExists(dir.File("Centre.rg4")));

    // Saved and opened again: the region shows its link balance again.
    const int balance = PixelsIn(view, gGeneralOptions.balanceColors);
    ASSERT_TRUE(App().CmSave());
    // Queued before CloseProject, which asks its question during the call.
    prompts.Answer(kIdNo);
    ASSERT_TRUE(App().CloseProject());
    EXPECT_FALSE(static_cast<bool>(Services().drawRegionResults));
    prompts.shown.clear();
    ASSERT_TRUE(App().OpenProject(dir.File("demo.pro")));
    EXPECT_TRUE(prompts.Texts().empty());
    // Network and region are looked up anew from here on, as the earlier pointers and references
    // belong to the closed model.
    if (gCurrentNetwork->GetData().kind != kCDMA) toCdma();
    EXPECT_EQ(AsRegion(gCurrentNetwork->FindRegion("Downtown"))->GetData().type, kAnalysisLinkBalance);
    // Allows five percent plus ten samples: a count of 4000 may differ by 210.
    EXPECT_NEAR(PixelsIn(view, gGeneralOptions.balanceColors), balance, balance / 20 + 10);
    prompts.Answer(kIdNo);
    EXPECT_TRUE(App().CloseProject());
}
