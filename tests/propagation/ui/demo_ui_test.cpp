// The coverage commands in the real program: the demo project opened through the main frame, a Hata
// coverage computed from the Run menu and seen in the map view's composed picture, hidden again in
// the coverage selection, and the commands gone with the project.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/image.h>

#include "app/commands.h"
#include "map/palette.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "propagation/ui/covdlg.h"
#include "propagation/ui/covselect.h"
#include "services/cmdids.h"
#include "services/display.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
// Pixels of the composed picture in the signal-level colours.
int SignalPixels(TMapWindow* view) {
    view->Refresh(false);
    view->Update();
    EXPECT_TRUE(PumpUntil([&] { return view->Composed().IsOk() && !RedrawRequested(); }));
    const wxImage image = view->Composed().ConvertToImage();
    int count = 0;
    for (int y = 0; y < image.GetHeight(); y += 2)
        for (int x = 0; x < image.GetWidth(); x += 2)
            for (ColorRef c : gGeneralOptions.signalColors)
                if (image.GetRed(x, y) == (c & 0xFF) && image.GetGreen(x, y) == ((c >> 8) & 0xFF) &&
                    image.GetBlue(x, y) == ((c >> 16) & 0xFF)) {
                    ++count;
                    break;
                }
    return count;
}
}  // namespace

TEST(CoverageInTheProgram, HataFromTheRunMenuOnTheDemo) {
    ScopedPathSettings paths;
    TempDir dir;
    CopyDemoProject(dir.Path());
    MainWindowFixture window;
    window.frame->SetClientSize(800, 600);
    window.frame->Show();
    PumpUntil([&] { return App().View()->IsShownOnScreen(); }, 2000);
    ScriptedPrompts prompts;
    ASSERT_TRUE(App().OpenProject(dir.File("demo.pro")));
    for (int id : {CM_COVERAGE, CM_LOS, CM_HATA}) EXPECT_TRUE(IsCommandEnabled(id, App().State())) << id;
    ASSERT_TRUE(static_cast<bool>(Services().drawCoverages));
    TMapWindow* view = App().View();
    const int before = SignalPixels(view);

    // The first GSM site, 5 km; the overwrite question answered Yes (the first button).
    {
        ScopedModalHook hook([](wxObject& object) {
            auto* d = dynamic_cast<THataDlg*>(&object);
            if (!d) return static_cast<int>(wxID_CANCEL);
            d->InitDialog();
            d->distance->ChangeValue("5");
            return PressOk(*d);
        });
        SendMenu(*window.frame, CM_HATA);
        EXPECT_EQ(hook.Calls(), 1);
    }
    const int32_t owner = gCurrentNetwork->GetSite(0)->GetId();
    EXPECT_EQ(gCurrentNetwork->GetCoverageKind(owner), 3);
    EXPECT_TRUE(PathExists(
        dir.File("n" + std::to_string(gCurrentNetwork->GetData().number) + "s" + std::to_string(owner) + ".lev")));
    const int after = SignalPixels(view);
    EXPECT_GT(after, before + 1000);
    KeepScreenshot(view->Composed().ConvertToImage(), "coverage-screenshot.png");

    // Hidden in the coverage selection: the colours go.
    {
        ScopedModalHook hook([](wxObject& object) {
            auto* d = dynamic_cast<TSelectCoverageDlg*>(&object);
            if (!d) return static_cast<int>(wxID_CANCEL);
            d->InitDialog();
            d->HideAll();
            return PressOk(*d);
        });
        SendMenu(*window.frame, CM_COVERAGE);
    }
    EXPECT_EQ(gCurrentNetwork->GetCoverageKind(owner), 0);
    EXPECT_LT(SignalPixels(view), after - 1000);
    for (const auto& t : prompts.Texts()) EXPECT_EQ(t, "Are you sure to overwrite previous result?");

    prompts.Answer(kIdNo);
    EXPECT_TRUE(App().CloseProject());
    for (int id : {CM_COVERAGE, CM_LOS, CM_HATA}) EXPECT_FALSE(HasCommandHandler(id)) << id;
    EXPECT_FALSE(static_cast<bool>(Services().drawCoverages));
}
