// The program's start-up, main frame, commands, help and the two languages, under a real X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "app/startup.h"
#include "model/links.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/help.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "platform/ui/picture.h"
#include "platform/ui/wxprompts.h"
#include "services/display.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/help.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

TEST(MainWindow, StartsInTheFixedOrderWithItsDecorations) {
    ScriptedPrompts prompts;
    MainWindowFixture w;
    const std::vector<std::string> expected = {"MapView",      "MainFrame",      "RadioStandards", "GeneralOptions",
                                               "DefaultLabel", "ObjectDefaults", "Menu",           "Tools",
                                               "StatusBar",    "ProgramDir"};
    EXPECT_EQ(App().StartupSteps(), expected);
    // The label and object defaults, measured for the screen.
    EXPECT_EQ(gDefaultLabel.text, "Text");
    EXPECT_EQ(gDefaultLabel.font.height, DefaultFontHeight(wxGetDisplayPPI().y));
    EXPECT_EQ(gSiteGeneralOptions.label, gDefaultLabel);
    EXPECT_EQ(gLineGeneral.label.shape, kLabelEllipse);
    EXPECT_EQ(gObstacleGeneral.transparent, 0);
    EXPECT_EQ(gSubscriber.name, "DefaultUser");
    EXPECT_FALSE(App().ProgramDirAtStandards().empty());  // known before the standards are read
    EXPECT_EQ(w.frame->GetTitle().utf8_string(), "ZEL 2.64: Vantrel");
    wxRect screen = wxDisplay(0u).GetGeometry();
    Rect r = InitialFrameRect(screen.width, screen.height);
    EXPECT_EQ(w.frame->GetSize(), wxSize(r.Width(), r.Height()));
    ASSERT_NE(w.frame->GetMenuBar(), nullptr);
    EXPECT_EQ(w.frame->GetMenuBar()->GetMenuCount(), 4u);
    EXPECT_EQ(w.frame->GetToolBar()->GetToolsCount(), 2u);
    EXPECT_NE(w.frame->GetToolBar()->FindById(CM_NEW), nullptr);
    EXPECT_NE(w.frame->GetToolBar()->FindById(CM_OPEN), nullptr);
    ASSERT_NE(w.frame->GetStatusBar(), nullptr);
    EXPECT_EQ(w.frame->GetStatusBar()->GetFieldsCount(), 6);
    EXPECT_EQ(w.frame->GetStatusBarPane(), 5);
    // The position fields are wide enough for the longest text they show.
    wxRect field;
    ASSERT_TRUE(w.frame->GetStatusBar()->GetFieldRect(0, field));
    wxClientDC dc(w.frame->GetStatusBar());
    dc.SetFont(w.frame->GetStatusBar()->GetFont());
    EXPECT_GE(field.width, dc.GetTextExtent("W 180-59-59.99").x);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(MainWindow, MenusShowTheCommandsGreyedUntilTheyHaveHandlers) {
    MainWindowFixture w;
    wxMenuBar* bar = w.frame->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabel(0), "&Project");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Equipment");
    EXPECT_NE(bar->FindItem(CM_PAGESETUP), nullptr);
    CommandState s = w.frame->State();
    EXPECT_TRUE(IsCommandEnabled(CM_ABOUT, s));
    EXPECT_TRUE(IsCommandEnabled(CM_EXIT, s));
    EXPECT_FALSE(IsCommandEnabled(CM_SAVE, s));     // no project
    EXPECT_FALSE(IsCommandEnabled(CM_CASCADE, s));  // no child window
    auto* child = new wxFrame(w.frame, wxID_ANY, "child");
    w.frame->AddChildFrame(child);
    EXPECT_TRUE(IsCommandEnabled(CM_CASCADE, w.frame->State()));
    wxPoint first = w.frame->NextCascadePosition(), second = w.frame->NextCascadePosition();
    EXPECT_EQ(second - first, wxPoint(20, 20));
    DestroyNow(child);
    EXPECT_TRUE(w.frame->ChildFrames().empty());
    EXPECT_FALSE(IsCommandEnabled(CM_CASCADE, w.frame->State()));
}

// A recent file whose name holds '&' or a tab shows its name: no mnemonic, no accelerator.
TEST(MainWindow, RecentFileItemsShowTheirPaths) {
    MainWindowFixture w;
    const std::vector<std::string> paths{"/p/R&D.pro", "/p/x\tCtrl+Q.pro", "/p/a_b.pro"};
    w.frame->SetRecentFiles(paths);
    const std::vector<std::string> shown{"1 /p/R&D.pro", "2 /p/x Ctrl+Q.pro", "3 /p/a_b.pro"};
    for (size_t i = 0; i < paths.size(); ++i) {
        wxMenuItem* item = w.frame->GetMenuBar()->FindItem(wxID_FILE1 + static_cast<int>(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->GetItemLabelText().utf8_string(), shown[i]);
        EXPECT_EQ(item->GetAccel(), nullptr) << i;
    }
    w.frame->SetRecentFiles({});
}

TEST(MainWindow, AMissingStartupProjectIsReportedOnceEvenWhenRepaintedMeanwhile) {
    MainWindowFixture w;
    ScriptedPrompts prompts;
    int reentries = 0;
    // While the message box is up the blank view repaints and asks again.
    prompts.onShow = [&](const ScriptedPrompts::Shown&) {
        ++reentries;
        App().OpenPendingProject();
    };
    App().SetPendingPath("/nonexistent/dir/a.pro");
    App().OpenPendingProject();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"File was not found..."});
    EXPECT_EQ(reentries, 1);
    EXPECT_FALSE(App().ProjectOpen());
    EXPECT_EQ(w.frame->GetMenuBar()->GetMenuCount(), 4u);
    EXPECT_EQ(w.frame->GetToolBar()->GetToolsCount(), 2u);
}

TEST(MainWindow, TheFirstPaintOpensThePendingProject) {
    ScriptedPrompts prompts;
    App().SetPendingPath("/nonexistent/first-paint.pro");
    MainWindowFixture w;
    w.frame->Show();
    EXPECT_TRUE(PumpUntil([&] { return !prompts.shown.empty(); }));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"File was not found..."});
    EXPECT_TRUE(App().PendingPath().empty());
}

TEST(MainWindow, AStrayExceptionInACommandIsShownAndTheProgramGoesOn) {
    MainWindowFixture w;
    ScriptedPrompts prompts;
    RegisterCommand(CM_NOTHING, [] { throw std::runtime_error("boom in a command"); });
    SendMenu(*w.frame, CM_NOTHING);
    UnregisterCommand(CM_NOTHING);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"boom in a command"});
    EXPECT_EQ(prompts.shown[0].caption, "Warning");
    EXPECT_EQ(App().Frame(), w.frame);
}

TEST(MainWindow, AToolkitCheckIsWrittenToTheStandardErrorAndTheProgramGoesOn) {
    // The program's own route for the toolkit's failed checks, not the tests' one: a picture that
    // cairo cannot make (as under memory pressure) fails the toolkit's check in CairoCreate().
    const wxAssertHandler_t tests = wxSetAssertHandler(nullptr);
    wxSetDefaultAssertHandler();
    testing::internal::CaptureStderr();
    bool ready = true;
    {
        wxBitmap bitmap(40000, 4, 24);
        wxMemoryDC dc(bitmap);
        ready = PictureReady(dc);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    wxSetAssertHandler(tests);
    EXPECT_FALSE(ready);
    EXPECT_NE(err.find("zel2_64: toolkit check failed at "), std::string::npos) << err;
    EXPECT_NE(err.find("CairoCreate()"), std::string::npos) << err;
    EXPECT_NE(err.find("cairo_status(cr) == 0"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(MainWindow, HelpViewerIsClosedAtExitOnlyAfterUsingHelp) {
    ScopedPathSettings keep;
    TempDir dir;
    WriteFile(dir.File("Zel2.hlp"), "help");
    struct Case {
        bool usingHelp;
        size_t quits;
    };
    for (Case c : {Case{true, 1}, Case{false, 0}}) {
        RecordingHelp help;
        ScriptedPrompts prompts;
        gHelpOpened = false;
        MainWindowFixture w;
        gProgramDir = dir.Path();  // start-up records the real program directory
        if (c.usingHelp) SendMenu(*w.frame, CM_USINGHELP);
        SendMenu(*w.frame, CM_HELPTOPICS);  // zel27.chm is missing: a warning, nothing recorded to close
        EXPECT_TRUE(App().CanClose());
        size_t quits = 0;
        for (const auto& call : help.calls) quits += call.command == HelpCommand::Quit;
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
}

TEST(MainWindow, RussianBuildTextsAndFontCharset) {
    static const ZelLanguage russian{"ru", zel_catalog_ru, zel_catalog_ru_size, 204};
    static const ZelLanguage english{"en", nullptr, 0, 1};
    UseLanguage(russian);
    {
        MainWindowFixture w;
        EXPECT_EQ(w.frame->GetMenuBar()->GetMenuLabel(0).utf8_string(), "&Проект");
        wxMenuItem* item = w.frame->GetMenuBar()->FindItem(CM_ABOUT);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabel().utf8_string(), "&О программе...");
        EXPECT_EQ(item->GetHelp().utf8_string(), "Сведения о программе и разработчиках");
        EXPECT_EQ(gGeneralOptions.font.charset, 204);
    }
    UseLanguage(english);
    MainWindowFixture w;
    EXPECT_EQ(w.frame->GetMenuBar()->GetMenuLabel(0), "&Project");
    EXPECT_EQ(gGeneralOptions.font.charset, 1);
}

TEST(WxPromptsTest, FlagsAndAnswers) {
    struct Case {
        unsigned flags;
        long style;
    };
    const Case cases[] = {
        {kMbOk | kMbIconHand, wxOK | wxICON_ERROR},
        {kMbYesNo | kMbIconQuestion, wxYES_NO | wxICON_QUESTION},
        {kMbYesNoCancel | kMbIconQuestion, wxYES_NO | wxCANCEL | wxICON_QUESTION},
        {kMbOkCancel | kMbIconExclamation, wxOK | wxCANCEL | wxICON_WARNING},
        {kMbOk | kMbIconInformation, wxOK | wxICON_INFORMATION},
    };
    for (const Case& c : cases) EXPECT_EQ(WxPrompts::StyleOf(c.flags), c.style) << c.flags;
    EXPECT_EQ(WxPrompts::AnswerOf(wxID_YES, kMbYesNo), kIdYes);
    EXPECT_EQ(WxPrompts::AnswerOf(wxID_NO, kMbYesNo), kIdNo);
    EXPECT_EQ(WxPrompts::AnswerOf(wxID_CANCEL, kMbYesNo), kIdNo);  // closed by the window manager
    EXPECT_EQ(WxPrompts::AnswerOf(wxID_CANCEL, kMbYesNoCancel), kIdCancel);
    EXPECT_EQ(WxPrompts::AnswerOf(wxID_OK, kMbOk), kIdOk);
}

namespace {
// The program's boxes for the length of a test.
struct UseWxPrompts {
    UseWxPrompts() : previous(&CurrentPrompts()) { SetPrompts(&prompts); }
    ~UseWxPrompts() { SetPrompts(previous); }
    WxPrompts prompts{WxPrompts::Labels{"OK", "Cancel", "&Yes", "&No"}};
    Prompts* previous;
};

void ClickButton(wxWindow* button) {
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->ProcessWindowEvent(e);
}
}  // namespace

// Each box shows the icon its flags name (the toolkit's own box shows none on GTK 3), under its
// caption, with its buttons; Escape and the close button answer as Cancel, or as No or OK when
// the box has no Cancel.
TEST(WxPromptsTest, BoxesShowTheirIconCaptionAndButtons) {
    MainWindowFixture w;
    w.frame->Show();
    UseWxPrompts use;
    struct Case {
        const char* name;
        std::function<int()> show;
        const char* caption;
        wxString icon;
        std::vector<int> buttons;
        int escape;
        int press;
        int answer;
    };
    const Case cases[] = {
        {"error", [] { return ReportError("Broken"); }, "Error", wxART_ERROR, {wxID_OK}, wxID_OK, wxID_OK, kIdOk},
        {"warning",
         [] { return ReportWarning("Careful"); },
         "Warning",
         wxART_WARNING,
         {wxID_OK},
         wxID_OK,
         wxID_OK,
         kIdOk},
        {"question",
         [] { return AskQuestion("Sure?", kMbYesNo); },
         "Warning",
         wxART_QUESTION,
         {wxID_YES, wxID_NO},
         wxID_NO,
         wxID_NO,
         kIdNo},
        {"question with cancel",
         [] { return AskQuestion("Save?", kMbYesNoCancel); },
         "Warning",
         wxART_QUESTION,
         {wxID_YES, wxID_NO, wxID_CANCEL},
         wxID_CANCEL,
         wxID_CANCEL,
         kIdCancel},
        {"plain", [] { return ReportWarning("Done", kMbOk); }, "Warning", "", {wxID_OK}, wxID_OK, wxID_OK, kIdOk},
    };
    for (const Case& c : cases) {
        bool seen = false;
        ScopedModalHook hook([&](wxObject& o) {
            auto* box = dynamic_cast<PromptDialog*>(&o);
            if (!box) return static_cast<int>(wxID_CANCEL);
            seen = true;
            EXPECT_EQ(box->GetTitle(), c.caption) << c.name;
            EXPECT_EQ(box->IconId(), c.icon) << c.name;
            EXPECT_EQ(box->IconBitmap().IsOk(), !c.icon.empty()) << c.name;
            EXPECT_EQ(box->ButtonIds(), c.buttons) << c.name;
            EXPECT_EQ(box->GetEscapeId(), c.escape) << c.name;
            return c.press;
        });
        EXPECT_EQ(c.show(), c.answer) << c.name;
        EXPECT_TRUE(seen) << c.name << ": the box is not the program's";
    }
}

// A long text is broken into lines of a reading width, also a word without blanks (a deep
// directory, a project file of garbage): the box stays far narrower than the screen and shows
// every character, scrolling what is taller than half the screen.
TEST(WxPromptsTest, LongTextsWrap) {
    MainWindowFixture w;
    w.frame->Show();
    UseWxPrompts use;
    std::string words, garbage, deep = "File was not found...: ";
    for (int i = 0; i < 40; ++i) words += "Damaged record " + std::to_string(i) + ", ";
    for (int i = 0; i < 3000; ++i) garbage += static_cast<char>('!' + (i * 7919) % 94);
    for (int i = 0; i < 30; ++i) deep += "/directory" + std::to_string(i);
    const struct Case {
        const char* name;
        std::string text;
        size_t fewestLines;
    } cases[] = {{"short", "Careful", 1}, {"words", words, 4}, {"garbage", garbage, 20}, {"deep", deep, 3}};
    for (const Case& c : cases) {
        bool seen = false;
        ScopedModalHook hook([&](wxObject& o) {
            auto* box = dynamic_cast<PromptDialog*>(&o);
            if (!box) return static_cast<int>(wxID_CANCEL);
            seen = true;
            std::string joined;
            for (const wxString& line : box->TextLines()) {
                EXPECT_LE(box->GetTextExtent(line).x, box->WrapWidth()) << c.name << ": " << line;
                joined += line.utf8_string();
            }
            // The blanks where lines were broken are dropped.
            std::string unbroken = c.text;
            std::erase(unbroken, ' ');
            std::erase(joined, ' ');
            EXPECT_EQ(joined, unbroken) << c.name;
            EXPECT_GE(box->TextLines().size(), c.fewestLines) << c.name;
            EXPECT_LT(box->GetSize().x, wxGetDisplaySize().x * 3 / 4) << c.name;
            EXPECT_LT(box->GetSize().y, wxGetDisplaySize().y * 3 / 4) << c.name;
            return static_cast<int>(wxID_OK);
        });
        ReportWarning(c.text);
        EXPECT_TRUE(seen) << c.name;
    }
}

// A box belongs to the window the user acts in: a child frame standing over the main frame (as a
// trace profile, a report or the history do) or a dialog; once that window is gone, the window
// that owned it; with none, the main frame. A scoped owner comes first.
TEST(WxPromptsTest, ABoxBelongsToTheWindowInFront) {
    MainWindowFixture w;
    w.frame->Show();
    UseWxPrompts use;
    wxWindow* owner = nullptr;
    ScopedModalHook hook([&](wxObject& o) {
        if (auto* box = dynamic_cast<PromptDialog*>(&o)) owner = box->GetParent();
        return static_cast<int>(wxID_OK);
    });
    auto ownerOf = [&](const std::function<void()>& act) {
        owner = nullptr;
        act();
        return owner;
    };
    EXPECT_EQ(ownerOf([] { ReportWarning("At start"); }), w.frame);

    auto* child = new wxFrame(w.frame, wxID_ANY, "Child", wxDefaultPosition, wxSize(300, 200),
                              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    auto* ask = new wxButton(child, wxID_ANY, "Ask");
    ask->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { AskQuestion("Go on?", kMbYesNo); });
    child->Show();
    EXPECT_EQ(ownerOf([&] { ClickButton(ask); }), child);
    // A box shown later, with nothing done elsewhere meanwhile, stands over the same window.
    EXPECT_EQ(ownerOf([] { ReportWarning("Later"); }), child);
    // A command of the main frame: the main frame.
    EXPECT_EQ(ownerOf([&] {
                  SendMenu(*w.frame, wxID_HIGHEST + 900);
                  ReportWarning("From the frame");
              }),
              w.frame);
    // A dialog over the child: its box, and after the dialog went, the child's.
    {
        wxDialog dialog(child, wxID_ANY, "Dialog");
        auto* inner = new wxButton(&dialog, wxID_ANY, "Ask");
        inner->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ReportError("Refused"); });
        dialog.Show();
        EXPECT_EQ(ownerOf([&] { ClickButton(inner); }), &dialog);
        {
            ScopedPromptOwner own(w.frame);
            EXPECT_EQ(ownerOf([] { ReportWarning("Scoped"); }), w.frame);
        }
        dialog.Hide();
    }
    EXPECT_EQ(ownerOf([] { ReportWarning("After the dialog"); }), child);
    DestroyNow(child);
    EXPECT_EQ(ownerOf([] { ReportWarning("After the child"); }), w.frame);
}
