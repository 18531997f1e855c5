// The object-display sheet with its colour and level pages over the demo project: the pages of
// each network kind, the legend, the link width, the sample of a site, the trace entries, the
// levels' checks and the redraw each change asks for.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <set>

#include "app/mapobjects.h"
#include "areas/traces.h"
#include "map/palette.h"
#include "map/ui/colorpages.h"
#include "map/ui/objsheet.h"
#include "model/links.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"
#include "platform/ui/modal.h"
#include "services/fieldcheck.h"
#include "services/texts.h"
#include "tests/support/ui/guiutil.h"
#include "tests/support/ui/viewtest.h"

namespace {
// Runs the sheet with `user` acting on it; colour dialogs answer with `colours` (none: Cancel).
int RunSheet(ViewProject& p, const std::function<int(TSettingsSheet&)>& user,
             const std::vector<ColorRef>* colours = nullptr) {
    // The hook lives until this function returns and answers every dialog opened meanwhile. The
    // colour dialog arrives nested, while `user` is still acting on the sheet, so the type of the
    // object decides the answer. A dialog of any other type is cancelled.
    ScopedModalHook hook([&](wxObject& object) {
        if (auto* define = dynamic_cast<TDefineColorsDialog*>(&object)) {
            if (!colours) return int(wxID_CANCEL);
            // Stops at the shorter of the two lists, so one long vector can serve groups of
            // different sizes: of 21 colours, a group of 7 takes the first 7.
            for (size_t i = 0; i < define->Working().size() && i < colours->size(); ++i)
                define->SetColor(i, (*colours)[i]);
            return PressOk(*define);
        }
        if (auto* sheet = dynamic_cast<TSettingsSheet*>(&object)) return user(*sheet);
        return int(wxID_CANCEL);
    });
    return ObjectParametersSheet(p.view);
}

// Finds the nth page of the given type, counting from 0, and turns the sheet to it. The countdown
// runs only on pages of that type, because the cast is tested first: with nth = 1 the first match
// compares 1 and leaves 0, and the second match is returned. With too few matches the result is
// null, which the callers do not test for.
template <class Page>
Page* PageOf(TSettingsSheet& sheet, int nth = 0) {
    for (int i = 0; i < sheet.PageCount(); ++i)
        if (auto* page = dynamic_cast<Page*>(sheet.Page(i)); page && nth-- == 0) {
            // Turning to the page is more than convenience: a page that has been shown can ask for
            // a redraw on OK even when nothing on it was edited, as the redraw test below expects.
            sheet.ShowPage(i);
            return page;
        }
    return nullptr;
}

// Adds a trace whose id is one above the present count, so the first is 1. The network takes
// ownership; the pointer returned is only borrowed, fetched back from the last place in the list,
// and must not be used after the project is gone.
TTrace* AddTrace(ViewProject& p, const char* name, std::vector<Point> nodes) {
    TraceData d;
    d.id = p.net->GetTraceCount() + 1;
    d.name = name;
    d.nodes = std::move(nodes);
    p.net->AddTrace(std::make_unique<TTrace>(d));
    return dynamic_cast<TTrace*>(p.net->GetTrace(p.net->GetTraceCount() - 1));
}

// SetValue on a wxWidgets radio button sends no event, so the event of a real click is sent by
// hand; without it the page's handler would not run.
void Click(wxRadioButton* radio) {
    radio->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON);
    radio->ProcessWindowEvent(e);
}

// Restores the program-wide records the sheet may change.
struct SavedDisplay {
    // The members copy the globals when the object is made and the destructor writes them back,
    // also when an ASSERT leaves the test early. The tests declare it ahead of the project, so it
    // is destroyed after it and has the last word on these three records.
    GeneralOptions options = gGeneralOptions;
    LineData line = gLineGeneral;
    TTraceViewMode trace = gTraceGeneral;
    ~SavedDisplay() {
        gGeneralOptions = options;
        gLineGeneral = line;
        gTraceGeneral = trace;
    }
};
}  // namespace

TEST(ObjectSheet, PagesByNetworkKind) {
    struct Case {
        int kind;
        int traces;
        std::vector<wxString> titles;
    };
    // The Link page belongs to the relay network alone, and Handoff to the cellular and CDMA ones.
    // Trunk stands here twice to show that the Traces page depends on the project having a trace,
    // not on the kind.
    const Case cases[] = {
        {kRelay, 0, {"Main window", "Site", "Link", "Obstacle", "LOS", "Signal"}},
        {kTrunk, 0, {"Main window", "Site", "Obstacle", "LOS", "Signal", "C/I", "ERP", "Balance", "Service"}},
        {kTrunk, 2, {"Main window", "Site", "Obstacle", "LOS", "Signal", "C/I", "ERP", "Balance", "Service", "Traces"}},
        {kCellular,
         1,
         {"Main window", "Site", "Obstacle", "LOS", "Signal", "C/I", "ERP", "Balance", "Service", "Handoff", "Traces"}},
        {kCDMA,
         1,
         {"Main window", "Site", "Obstacle", "LOS", "Signal", "C/I", "ERP", "Balance", "Service", "Handoff", "Traces"}},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        ViewProject p(c.kind);
        for (int i = 0; i < c.traces; ++i) AddTrace(p, i ? "B" : "A", {{10, 10}, {50, 50}});
        // Filled inside the hook, while the sheet exists, and compared once the sheet has been
        // closed.
        std::vector<wxString> titles;
        RunSheet(p, [&](TSettingsSheet& s) {
            titles = s.PageTitles();
            return int(wxID_CANCEL);
        });
        EXPECT_EQ(titles, c.titles) << c.kind << " with " << c.traces;
    }
}

namespace {
// The tabs of a CDMA network's sheet (the most pages) that can be seen: where the notebook says a
// point of its tab row lies on a tab. The sheet is kept as a picture (one sheet a test program: the
// toolkit shows no second one on the test's display).
std::set<int> VisibleTabs(const ZelLanguage& language, int& pages) {
    // The language is switched before the project and the sheet are built, so their texts are made
    // in it, and the earlier one is put back before returning so that later tests do not inherit
    // the change.
    const ZelLanguage& before = CurrentLanguage();
    UseLanguage(language);
    ScriptedPrompts prompts;
    ViewProject p(kCDMA);
    AddTrace(p, "A", {{10, 10}, {50, 50}});
    std::set<int> tabs;
    RunSheet(p, [&](TSettingsSheet& s) {
        pages = s.PageCount();
        s.Show();
        // The condition never holds, so events are pumped up to the limit. That gives the sheet
        // time to be laid out and painted before the tabs are probed and the screen is copied.
        PumpUntil([] { return false; }, 500);
        wxBookCtrlBase* book = s.GetBookCtrl();
        const wxSize size = book->GetSize();
        // Probes a grid over the top 60 rows, every 2 pixels across and 4 down. Many points hit
        // the same tab; the set keeps each index once, so its size is the number of different tabs
        // found. The steps must stay smaller than a tab, or one could be missed.
        for (int y = 2; y < 60 && y < size.y; y += 4)
            for (int x = 0; x < size.x; x += 2)
                if (const int tab = book->HitTest(wxPoint(x, y)); tab != wxNOT_FOUND) tabs.insert(tab);
        wxScreenDC screen;
        const wxRect r = s.GetScreenRect();
        wxBitmap shot(r.width, r.height);
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
        // wxWidgets wants a bitmap released from its memory DC before it is used elsewhere, here
        // for the conversion to an image.
        dc.SelectObject(wxNullBitmap);
        KeepScreenshot(shot.ConvertToImage(), std::string("objsheet-") + language.code + ".png");
        s.Hide();
        return int(wxID_CANCEL);
    });
    UseLanguage(before);
    return tabs;
}
}  // namespace

// The sheet opens wide enough for every tab, in both languages: no tab is scrolled away behind
// arrows.
TEST(ObjectSheet, EveryTabShowsInEnglish) {
    static const ZelLanguage english{"en", nullptr, 0, 1};
    int pages = 0;
    // The call also fills `pages`, so the check of the page count has to come after it. Eleven is
    // the CDMA row of the page table above: ten pages plus Traces.
    EXPECT_EQ(VisibleTabs(english, pages).size(), 11u);
    EXPECT_EQ(pages, 11);
}

TEST(ObjectSheet, EveryTabShowsInRussian) {
    static const ZelLanguage russian{"ru", zel_catalog_ru, zel_catalog_ru_size, 204};
    int pages = 0;
    EXPECT_EQ(VisibleTabs(russian, pages).size(), 11u);
    EXPECT_EQ(pages, 11);
}

TEST(ObjectSheet, NothingWithoutANetwork) {
    ScriptedPrompts prompts;
    ViewProject p;
    // Set aside and put back by hand. The checks in between are EXPECT and not ASSERT, so the line
    // that restores the pointer is reached even when one of them fails.
    TNetwork* net = gCurrentNetwork;
    gCurrentNetwork = nullptr;
    int sheets = 0;
    {
        // Counts dialogs of any type, so a message box opened this way would fail the test just as
        // the sheet would.
        ScopedModalHook hook([&](wxObject&) {
            ++sheets;
            return int(wxID_CANCEL);
        });
        EXPECT_EQ(ObjectParametersSheet(p.view), wxID_CANCEL);
    }
    gCurrentNetwork = net;
    EXPECT_EQ(sheets, 0);
}

TEST(ObjectSheet, Legend) {
    SavedDisplay saved;
    // `stored` goes into the options before the sheet opens, `shown` is the index of the button
    // expected to be selected, `click` the button pressed, and `written` the option expected after
    // OK.
    struct Case {
        int kind;
        int32_t stored;
        int shown;
        int click;  // -1: none
        int32_t written;
    };
    // A relay project can hold a legend that its page does not let the user choose: Service is
    // shown selected at index 4 although that button is disabled, and OK without a click writes it
    // back unchanged. The stored 9 is not kept: button 0 is shown and OK writes kLegendNone.
    const Case cases[] = {
        {kCellular, kLegendNone, 0, -1, kLegendNone},
        {kRelay, kLegendService, 4, -1, kLegendService},
        {kRelay, kLegendService, 4, 1, kLegendSignal},
        {kTrunk, kLegendCI, 3, 6, kLegendBalance},
        {kTrunk, 9, 0, -1, kLegendNone},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        ViewProject p(c.kind);
        gGeneralOptions.currentLegend = c.stored;
        RunSheet(p, [&](TSettingsSheet& s) {
            auto* page = PageOf<TINFOPage>(s);
            EXPECT_TRUE(page->legend[static_cast<size_t>(c.shown)]->GetValue()) << c.stored;
            if (c.kind == kRelay) {
                EXPECT_TRUE(page->legend[0]->IsEnabled() && page->legend[1]->IsEnabled());
                for (size_t i = 2; i < page->legend.size(); ++i) EXPECT_FALSE(page->legend[i]->IsEnabled());
            }
            if (c.click >= 0) Click(page->legend[static_cast<size_t>(c.click)]);
            return PressSheetOk(s);
        });
        EXPECT_EQ(gGeneralOptions.currentLegend, c.written) << c.kind << " " << c.stored;
    }
}

TEST(ObjectSheet, MainWindowPageAlwaysRedrawsTheObjects) {
    SavedDisplay saved;
    ScriptedPrompts prompts;
    ViewProject p;
    ASSERT_TRUE(p.Paint());
    // Taken after the first paint, so that the sheet's OK must account for exactly one further
    // composition.
    const unsigned composed = p.view->ComposeCount();
    RunSheet(p, [&](TSettingsSheet& s) { return PressSheetOk(s); });
    EXPECT_TRUE(RedrawRequested());
    EXPECT_EQ(PendingRedrawLevel(), kRedrawObjects);
    ASSERT_TRUE(p.Paint());
    EXPECT_EQ(p.view->ComposeCount(), composed + 1);
    // Apply, then Cancel: what Apply wrote stays.
    RunSheet(p, [&](TSettingsSheet& s) {
        PageOf<TINFOPage>(s)->scaleBar->SetValue(false);
        EXPECT_EQ(PressSheetApply(s), wxID_OK);
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(gGeneralOptions.scaleBar, 0);
}

TEST(ObjectSheet, LinkThickness) {
    SavedDisplay saved;
    ScriptedPrompts prompts;
    ViewProject p(kRelay);
    gLineGeneral.width = 3;
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* link = PageOf<TLinkPage>(s);
        // Unlike ChangeValue, SetValue raises the text event, so the page's handler sees each
        // text. One that is not a number leaves the working width at 3.
        link->thickness->SetValue("abc");
        EXPECT_EQ(link->Working().width, 3);
        link->thickness->SetValue("11");
        // The 11 is over the limit of 10, so the page refuses to be left. In a relay sheet the
        // Link page has index 2, after Main window and Site. OK is then refused as well, which
        // gives 0, until the text is corrected to 4.
        s.ShowPage(0);
        EXPECT_EQ(s.CurrentPage(), 2);  // stays on the Link page
        EXPECT_EQ(PressSheetOk(s), 0);
        EXPECT_EQ(s.CurrentPage(), 2);
        link->thickness->SetValue("4");
        return PressSheetOk(s);
    });
    // Two refusals are expected at least, one from leaving the page and one from OK. The ASSERT
    // also guards the indexing on the following line.
    ASSERT_GE(prompts.Texts().size(), 2u);
    EXPECT_EQ(prompts.Texts()[0], " Line thickness  must be in the range 1 - 10");
    EXPECT_EQ(gLineGeneral.width, 4);
}

TEST(ObjectSheet, SiteSampleDrawsTheLabelAtTheConnectorsEnd) {
    struct Case {
        int angle, length;
        Point end;
    };
    // The angle runs clockwise from straight up, y grows downwards, and each offset is cut towards
    // zero. For 45 degrees and length 25 both offsets are 17.68, cut to 17, so (50, 40) gives (67,
    // 23). For 200 degrees and length 10 they are -3.42 and 9.40, giving (47, 49).
    const Case cases[] = {{45, 25, {67, 23}}, {135, 30, {71, 61}}, {200, 10, {47, 49}}};
    for (const Case& c : cases) EXPECT_EQ(LabelConnectorEnd({50, 40}, c.angle, c.length), c.end) << c.angle;

    SavedDisplay saved;
    ScriptedPrompts prompts;
    ViewProject p(kRelay);
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* site = PageOf<TSitePage>(s);
        site->Working().label.angle = 90;
        site->Working().label.length = 30;
        site->Working().label.transparent = 0;
        site->Working().label.connector = 1;
        // The working copy was edited directly, past the controls, so the page has to be told;
        // this is what enables Apply.
        site->Changed();
        EXPECT_TRUE(s.ApplyEnabled());
        return int(wxID_CANCEL);
    });
    EXPECT_NE(gSiteGeneralOptions.label.length, 30);  // cancelled: new sites keep their look
}

TEST(ObjectSheet, TraceEntriesKeepTheirEdits) {
    SavedDisplay saved;
    ScriptedPrompts prompts;
    ViewProject p(kCellular);
    TTrace* a = AddTrace(p, "A", {{10, 10}, {300, 10}});
    TTrace* b = AddTrace(p, "B", {{10, 100}, {300, 100}});
    // A copy, to show later that edits to single traces leave the project's default alone.
    const TTraceViewMode defaultBefore = gTraceGeneral;

    // Nothing selected: nothing written.
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTraceObjPage>(s);
        EXPECT_EQ(t->list->GetCount(), 3u);
        EXPECT_EQ(t->list->GetString(0), "Default");
        EXPECT_EQ(t->list->GetString(1), "(1)A");
        EXPECT_EQ(t->list->GetString(2), "(2)B");
        EXPECT_EQ(t->list->GetSelection(), wxNOT_FOUND);
        return PressSheetOk(s);
    });
    EXPECT_EQ(gTraceGeneral, defaultBefore);
    EXPECT_EQ(a->ViewMode(), TTraceViewMode());

    // A's colour, then B's width: both are written.
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTraceObjPage>(s);
        t->SelectEntry(1);
        t->SetColor(Rgb(0, 0, 255));
        // Changes the entry while A's colour is not yet applied. The page has to hold on to that
        // edit until OK, though its fields now show B.
        t->SelectEntry(2);
        t->thickness->SetValue("5");
        return PressSheetOk(s);
    });
    EXPECT_EQ(a->ViewMode().color, Rgb(0, 0, 255));
    EXPECT_EQ(b->ViewMode().width, 5);
    EXPECT_EQ(gTraceGeneral, defaultBefore);

    // B hidden on the page: no longer drawn and no longer hit.
    gAreaView->zoom = 0;
    // Zoom 0 and a fixed origin settle where the map point lands on the screen. The point (150,
    // 100) lies on B, which runs level from x 10 to 300. The hit is checked first while B is
    // visible, since a miss afterwards would otherwise prove nothing.
    p.view->MoveOriginTo({0, 0});
    ASSERT_TRUE(p.Paint());
    const Point onB = MapPointToScreen({150, 100}, 0);
    EXPECT_TRUE(TraceHit(*b, onB));
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTraceObjPage>(s);
        t->SelectEntry(2);
        t->visible->SetValue(false);
        // As with the radio buttons, SetValue on a check box sends no event, so the handler is
        // reached by sending one.
        wxCommandEvent e(wxEVT_CHECKBOX);
        t->visible->ProcessWindowEvent(e);
        return PressSheetOk(s);
    });
    EXPECT_EQ(PendingRedrawLevel(), kRedrawObjects);
    EXPECT_FALSE(TraceHit(*b, onB));
    RecordingCanvas canvas;
    // Draws into a recorder instead of a window. B is level at y 100 and A at y 10, so comparing
    // the y of each recorded point is enough to tell whether B was drawn.
    DrawTraces(canvas);
    for (const auto& op : canvas.ops)
        for (Point q : op.points) EXPECT_NE(q.y, onB.y) << "B is still drawn";
    // The default entry sets the project's default only.
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTraceObjPage>(s);
        t->SelectEntry(0);
        t->visible->SetValue(false);
        wxCommandEvent e(wxEVT_CHECKBOX);
        t->visible->ProcessWindowEvent(e);
        return PressSheetOk(s);
    });
    EXPECT_EQ(gTraceGeneral.visible, 0);
    // Trace A has its own view mode, so hiding the default entry does not hide it.
    EXPECT_TRUE(a->IsVisible());
}

TEST(ObjectSheet, LevelsPages) {
    SavedDisplay saved;
    struct Case {
        std::array<const char*, 6> levels;
        const char* message;  // null: accepted
    };
    // Equal neighbours are accepted, even six zeros; only a fall is refused, such as 10 to 5 or,
    // in the last pair, 50 to 45. The value -201 is just outside the range. For the unreadable "x"
    // the message is matched only by the field it names, index 3.
    const Case cases[] = {
        {{"10", "10", "20", "30", "40", "50"}, nullptr},
        {{"10", "5", "20", "30", "40", "50"}, "Levels: Invalid order"},
        {{"10", "20", "30", "40", "50", "45"}, "Levels: Invalid order"},
        {{"-10", "0", "20", "40", "60", "199"}, nullptr},
        {{"0", "0", "0", "0", "0", "0"}, nullptr},
        {{"-201", "0", "20", "40", "60", "199"}, "Level[0] must be in the range -200 - 200"},
        {{"-10", "0", "20", "x", "60", "199"}, "Level[3]"},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        ViewProject p(kTrunk);
        // A known start: no case enters -100 as its first level, so finding -100 afterwards shows
        // that a refused sheet wrote nothing.
        gGeneralOptions.signalLevels = {-100, -80, -60, -40, -20, 0};
        int result = -1;
        RunSheet(p, [&](TSettingsSheet& s) {
            auto* levels = PageOf<TLevelsPage>(s);
            // ChangeValue raises no text event, so the accepted cases also show that OK reads the
            // fields themselves and does not rely on a handler having run.
            for (size_t i = 0; i < 6; ++i) levels->levels[i]->ChangeValue(c.levels[i]);
            result = PressSheetOk(s);
            // A refused OK gives 0 and would leave a real sheet open; Cancel is answered instead
            // so that the run can end.
            return result ? result : int(wxID_CANCEL);
        });
        if (!c.message) {
            EXPECT_EQ(result, wxID_OK) << c.levels[1];
            EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
            int32_t first = 0;
            ReadLongField(c.levels[0], first);
            EXPECT_EQ(gGeneralOptions.signalLevels[0], first);
        } else {
            EXPECT_EQ(result, 0);
            // One box: a validator's refusal runs no order check after it.
            ASSERT_EQ(prompts.Texts().size(), 1u) << c.levels[1];
            EXPECT_NE(prompts.Texts()[0].find(c.message), std::string::npos) << prompts.Texts()[0];
            EXPECT_EQ(gGeneralOptions.signalLevels[0], -100);
        }
    }
    // The headings of the three level pages.
    ScriptedPrompts prompts;
    ViewProject p(kTrunk);
    RunSheet(p, [&](TSettingsSheet& s) {
        // The same page class serves three tabs, so the second argument picks among them in tab
        // order: Signal, C/I, ERP.
        EXPECT_EQ(PageOf<TLevelsPage>(s, 0)->heading->GetLabel(), ">>> Received signal [dBm] >>>");
        EXPECT_EQ(PageOf<TLevelsPage>(s, 1)->heading->GetLabel(), ">>> C/(N+I) [dB] >>>");
        EXPECT_EQ(PageOf<TLevelsPage>(s, 2)->heading->GetLabel(), ">>> Actual mobile ERP [dBm] >>>");
        return int(wxID_CANCEL);
    });
}

TEST(ObjectSheet, ColourAndLevelChangesAskForTheirRedraw) {
    SavedDisplay saved;
    const std::vector<ColorRef> reds(21, Rgb(250, 10, 10));
    struct Case {
        const char* name;
        std::function<void(TSettingsSheet&)> change;
        int expected;
    };
    // OK asks for one level even when several pages want a redraw: a new colour together with a
    // new C/I level gives the palette level. LOS and Balance ask merely for having been shown.
    // With neither shown nor anything changed, the objects level remains, which the main window
    // page asks for on every OK.
    const Case cases[] = {
        {"signal levels", [](TSettingsSheet& s) { PageOf<TLevelsPage>(s)->levels[0]->SetValue("-110"); },
         kRedrawResults},
        {"signal colour", [](TSettingsSheet& s) { PageOf<TLevelsPage>(s)->DefineGroup(0); }, kRedrawPalette},
        {"signal colour and C/I level",
         [](TSettingsSheet& s) {
             PageOf<TLevelsPage>(s, 0)->DefineGroup(0);
             PageOf<TLevelsPage>(s, 1)->levels[5]->SetValue("150");
         },
         kRedrawPalette},
        {"LOS shown, unchanged", [](TSettingsSheet& s) { PageOf<TLOSPage>(s); }, kRedrawResults},
        {"Balance shown, unchanged", [](TSettingsSheet& s) { PageOf<TBalancePage>(s); }, kRedrawPalette},
        {"Balance never shown", [](TSettingsSheet&) {}, kRedrawObjects},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        ViewProject p(kCellular);
        // Painting first settles the redraw due from opening the project, so the level read after
        // the sheet is the sheet's own.
        ASSERT_TRUE(p.Paint());
        RunSheet(
            p,
            [&](TSettingsSheet& s) {
                c.change(s);
                return PressSheetOk(s);
            },
            &reds);
        EXPECT_EQ(PendingRedrawLevel(), c.expected) << c.name;
    }
    // After a signal colour change the next paint uses a palette with the new colour.
    ScriptedPrompts prompts;
    ViewProject p(kCellular);
    ASSERT_TRUE(p.Paint());
    RunSheet(
        p,
        [&](TSettingsSheet& s) {
            PageOf<TLevelsPage>(s)->DefineGroup(0);
            return PressSheetOk(s);
        },
        &reds);
    ASSERT_TRUE(p.Paint());
    // The signal colours take seven consecutive palette entries from the base. They are read after
    // the paint, because it is the paint that brings in the new palette.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(gMapPalette->Color(gPaletteSignalBase + k), Rgb(250, 10, 10)) << k;
}

TEST(ObjectSheet, ServiceGroupsAreDefinedApart) {
    SavedDisplay saved;
    ScriptedPrompts prompts;
    ViewProject p(kTrunk);
    // The 21 service colours are three groups of seven. Group 1 covers indices 7 to 13, so entries
    // 0 to 6 and 14 to 20 must still equal this copy.
    const std::array<ColorRef, 21> before = gGeneralOptions.serviceColors;
    const std::vector<ColorRef> greens(7, Rgb(0, 200, 0));
    RunSheet(
        p,
        [&](TSettingsSheet& s) {
            auto* service = PageOf<TServicePage>(s);
            EXPECT_TRUE(service->DefineGroup(1));
            return PressSheetOk(s);
        },
        &greens);
    for (size_t i = 0; i < 21; ++i)
        EXPECT_EQ(gGeneralOptions.serviceColors[i], i >= 7 && i < 14 ? Rgb(0, 200, 0) : before[i]) << i;
    // A cancelled group: no change, Apply stays disabled.
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* service = PageOf<TServicePage>(s);
        // No colours were passed to RunSheet this time, so the hook cancels the colour dialog and
        // DefineGroup reports false.
        EXPECT_FALSE(service->DefineGroup(2));
        EXPECT_FALSE(service->ColorsChanged());
        EXPECT_FALSE(s.ApplyEnabled());
        return int(wxID_CANCEL);
    });
}

TEST(ObjectSheet, TheMapShowsTheChanges) {
    SavedDisplay saved;
    ScriptedPrompts prompts;
    ViewProject p(kCellular);
    // Starts without a legend so that choosing the signal level below is a real change.
    gGeneralOptions.currentLegend = kLegendNone;
    ASSERT_TRUE(p.Paint());
    // Converted to an image of its own, which the next composition of the view does not alter.
    const wxImage before = p.view->Composed().ConvertToImage();
    RunSheet(p, [&](TSettingsSheet& s) {
        Click(PageOf<TINFOPage>(s)->legend[1]);  // "Signal level"
        return PressSheetOk(s);
    });
    ASSERT_TRUE(p.Paint());
    const wxImage after = p.view->Composed().ConvertToImage();
    int differing = 0;
    for (int y = 0; y < before.GetHeight(); ++y)
        for (int x = 0; x < before.GetWidth(); ++x)
            differing += before.GetRed(x, y) != after.GetRed(x, y) || before.GetBlue(x, y) != after.GetBlue(x, y);
    EXPECT_GT(differing, 100);
}
