// The standard buttons of the program's dialogs speak the program's language: the OK, Cancel,
// Help and Apply buttons that the toolkit's button sizers and property sheets make, and the print
// preview's Close button, show the Russian catalogue's texts in the Russian build.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/print.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/prefsheet.h"
#include "areas/ui/stationloaddlg.h"
#include "areas/ui/tracedlg.h"
#include "links/ui/emssheet.h"
#include "links/ui/nisitedlg.h"
#include "map/ui/arearegiondlg.h"
#include "map/ui/labeldlg.h"
#include "map/ui/navigator.h"
#include "map/ui/settingsheet.h"
#include "model/ui/obstacledlg.h"
#include "model/ui/sitepickers.h"
#include "platform/prompts.h"
#include "propagation/ui/losscalcdlg.h"
#include "services/display.h"
#include "services/report.h"
#include "services/texts.h"
#include "services/ui/printer.h"
#include "services/ui/printing.h"
#include "services/ui/reportwin.h"
#include "tests/support/ui/guiutil.h"

namespace {
// The labels of the window's standard buttons that differ from the catalogue's text, as
// "English label: shown label"; how many standard buttons it has in `count`.
std::vector<std::string> UntranslatedButtons(wxWindow& window, int& count) {
    // The English text is both the key looked up with tr() and the name given in a failure report.
    static const struct {
        int id;
        const char* text;
    } kButtons[] = {{wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}, {wxID_HELP, "Help"}, {wxID_APPLY, "Apply"}};
    std::vector<std::string> wrong;
    count = 0;
    for (const auto& b : kButtons) {
        // FindWindow() gives null for an id the window lacks, and the cast passes null on, so a
        // dialog without Help or Apply is skipped and not reported as wrong.
        auto* button = wxDynamicCast(window.FindWindow(b.id), wxButton);
        if (!button) continue;
        ++count;
        // tr() answers in the language in force at the call, so the Russian one must still be set
        // when this runs.
        if (button->GetLabel().utf8_string() != tr(b.text))
            wrong.push_back(std::string(b.text) + ": " + button->GetLabel().utf8_string());
    }
    return wrong;
}
}  // namespace

// Sets the Russian language, makes each dialog in turn without showing it modally, and compares
// its button labels with the catalogue; the print preview follows, since its button has an id of
// its own.
TEST(DialogButtons, StandardButtonsInTheProgramsLanguage) {
    static const ZelLanguage russian{"ru", zel_catalog_ru, zel_catalog_ru_size, 204};
    static const ZelLanguage english{"en", nullptr, 0, 1};
    UseLanguage(russian);
    // If tr() still gave English here, untranslated buttons would match it and the checks below
    // would pass without testing anything.
    ASSERT_NE(std::string(tr("Cancel")), "Cancel");
    {
        ScriptedPrompts prompts;
        MainWindowFixture w;
        // Copied after the main window's start-up, which sets the font in the general options.
        const LogFont font = gGeneralOptions.font;
        std::vector<ColorRef> colors{Rgb(255, 0, 0), Rgb(0, 0, 255)};
        const BSInfo station{};
        const ChannelCalcParams params{};
        const std::vector<TRx_info> pool;
        // The table holds functions, not windows, so each dialog is made only when its turn in the
        // loop comes.
        const struct {
            const char* name;
            std::function<wxWindow*()> make;
        } dialogs[] = {
            {"loss calculator", [] { return new TCustomLossProp(nullptr); }},
            {"preferences", [] { return new TPreferencesSheet(nullptr, false); }},
            {"settings sheet",
             [] {
                 auto* sheet = new TSettingsSheet(nullptr);
                 sheet->Finish();
                 return sheet;
             }},
            {"define colors",
             [&] {
                 return new TDefineColorsDialog(nullptr, "Colors", {"A", "B"}, colors);
             }},
            {"window position", [] { return new TMoveDialog(nullptr, "E 36-32-0.00", "N 55-16-0.00"); }},
            {"label font", [&] { return new TLabelFontDialog(nullptr, font, Rgb(0, 0, 0), 96); }},
            {"define region", [] { return new TDefineRegionDialog(nullptr); }},
            {"select obstacle", [] { return new TSelectObstacleDialog(nullptr); }},
            {"select trace", [] { return new TSelectTraceDialog(nullptr); }},
            {"select site for near interference", [] { return new TSelectNISiteDialog(nullptr); }},
            {"select site", [] { return new TSelectSiteDialog(nullptr); }},
            {"number of frequencies", [&] { return new TNChannelProperty(nullptr, station, params); }},
            {"electromagnetic coexistence", [&] { return new TEmsProperty(nullptr, pool); }},
        };
        for (const auto& d : dialogs) {
            wxWindow* window = d.make();
            int count = 0;
            // Comparing with an empty list, not asking empty(), makes a failure print the wrong
            // labels.
            EXPECT_EQ(UntranslatedButtons(*window, count), std::vector<std::string>{}) << d.name;
            // A window where no button was found would also give an empty list; OK and Cancel
            // alone make 2.
            EXPECT_GE(count, 2) << d.name;
            // A top-level window is only queued here and deleted later, in idle time.
            window->Destroy();
        }

        // The print preview's own Close button.
        auto report = std::make_unique<ZelReport>("Report", 60);
        report->AddLine("Line");
        wxPrintDialogData data(PrinterData());
        // The preview owns and deletes both printouts, one for the screen and one for printing, so
        // they must be two separate objects.
        auto* preview =
            new wxPrintPreview(new TPagePrintout(*report, true, 1.5f), new TPagePrintout(*report, true, 1.5f), &data);
        auto* frame = new TPreviewFrame(preview, w.frame, "Print Preview");
        frame->Start();
        auto* close = wxDynamicCast(frame->FindWindow(wxID_PREVIEW_CLOSE), wxButton);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetLabel().utf8_string(), tr("&Close"));
        frame->Close();
        // Closing only queues the frame for deletion; waiting until it leaves the list lets it go
        // while the report its printouts were made from still exists. The pointer is only
        // compared, not followed.
        PumpUntil([&] { return !wxPendingDelete.Member(frame); });
        EXPECT_TRUE(prompts.shown.empty());
    }
    // Set after the block, once the main window is gone, so that later tests in this process start
    // in English.
    UseLanguage(english);
}
