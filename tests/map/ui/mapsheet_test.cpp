// The map-parameters sheet over the demo project: its pages, what each change asks the map view
// to rebuild, the checks of its fields and what the map shows afterwards.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <functional>

#include "map/raster.h"
#include "map/ui/mapsheet.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "tests/support/ui/viewtest.h"

namespace {
// Runs the sheet with `user` acting on it (its result is the sheet's).
int RunSheet(ViewProject& p, const std::function<int(TSettingsSheet&)>& user) {
    ScopedModalHook hook([&](wxObject& object) {
        auto* sheet = dynamic_cast<TSettingsSheet*>(&object);
        if (!sheet) return int(wxID_CANCEL);
        return user(*sheet);
    });
    return MapParametersSheet(p.view);
}

template <class Page>
Page* PageOf(TSettingsSheet& sheet) {
    for (int i = 0; i < sheet.PageCount(); ++i)
        if (auto* page = dynamic_cast<Page*>(sheet.Page(i))) {
            sheet.ShowPage(i);
            return page;
        }
    return nullptr;
}

// A click on an arrow of a spin button as GTK makes it: the widget steps its own value, and the
// control sends its up or down event from that.
void ClickArrow(wxSpinButton* spin, bool up) {
    using SpinFn = void (*)(void* spinButton, int direction, double increment);
    static const auto spinFn = reinterpret_cast<SpinFn>(dlsym(RTLD_DEFAULT, "gtk_spin_button_spin"));
    ASSERT_NE(spinFn, nullptr);
    constexpr int kStepForward = 0, kStepBackward = 1;  // GtkSpinType
    spinFn(spin->GetHandle(), up ? kStepForward : kStepBackward, 1);
}

// The pixels of the composed map that differ between two pictures.
int Differing(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) return -1;
    int n = 0;
    const unsigned char* x = a.GetData();
    const unsigned char* y = b.GetData();
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i, x += 3, y += 3)
        n += x[0] != y[0] || x[1] != y[1] || x[2] != y[2];
    return n;
}

wxImage Picture(ViewProject& p) {
    EXPECT_TRUE(p.Paint());
    return p.view->Composed().ConvertToImage();
}

// Restores what the sheet may change in the program-wide settings.
struct SavedMapSettings {
    std::array<LandType, kMaxLandTypes> types = gLandTypes;
    int count = gLandTypeCount;
    int32_t type = gMapType;
    int step = gElevationStep, lo = gElevationMin, hi = gElevationMax;
    ~SavedMapSettings() {
        gLandTypes = types;
        gLandTypeCount = count;
        gMapType = type;
        gElevationStep = step;
        gElevationMin = lo;
        gElevationMax = hi;
    }
};
}  // namespace

TEST(MapSheet, PagesFollowTheLayerLists) {
    ScriptedPrompts prompts;  // before the project: its closing may warn too
    ViewProject p;
    std::vector<wxString> titles;
    RunSheet(p, [&](TSettingsSheet& s) {
        titles = s.PageTitles();
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(titles, (std::vector<wxString>{"Terrain", "Vector", "Map text", "Elevation lines"}));
    VectorLayerList saved = std::move(gVectorLayers);
    gVectorLayers.clear();
    RunSheet(p, [&](TSettingsSheet& s) {
        titles = s.PageTitles();
        return int(wxID_CANCEL);
    });
    gVectorLayers = std::move(saved);
    EXPECT_EQ(titles, (std::vector<wxString>{"Terrain", "Map text", "Elevation lines"}));
}

TEST(MapSheet, EachChangeAsksForItsRedraw) {
    ScriptedPrompts prompts;  // before the project: its closing may warn too
    ViewProject p;
    SavedMapSettings saved;
    ASSERT_GE(gLandTypeCount, 2);
    struct Case {
        const char* name;
        std::function<void(TSettingsSheet&)> change;
        int pending;   // asked before the sheet
        int expected;  // -1: nothing asked
        bool cancel = false;
    };
    const Case cases[] = {
        {"conductivity", [](TSettingsSheet& s) { PageOf<TTerrainPage>(s)->conductivity->SetValue("5"); }, -1, -1},
        {"visible",
         [](TSettingsSheet& s) {
             auto* t = PageOf<TTerrainPage>(s);
             t->visible->SetValue(!t->visible->GetValue());
             wxCommandEvent e(wxEVT_CHECKBOX);
             t->visible->ProcessWindowEvent(e);
         },
         -1, kRedrawPalette},
        {"grades", [](TSettingsSheet& s) { PageOf<TTerrainPage>(s)->StepGrades(1); }, -1, kRedrawPalette},
        {"dark colour", [](TSettingsSheet& s) { PageOf<TTerrainPage>(s)->SetColors(Rgb(1, 2, 3), Rgb(250, 250, 250)); },
         -1, kRedrawPalette},
        {"vector width", [](TSettingsSheet& s) { PageOf<TVectObjPage>(s)->width->SetValue("3"); }, -1, kRedrawVectors},
        {"vector width over a results request",
         [](TSettingsSheet& s) { PageOf<TVectObjPage>(s)->width->SetValue("3"); }, kRedrawResults, kRedrawResults},
        {"text colour",
         [](TSettingsSheet& s) { PageOf<TTextPage>(s)->SetTextFont(gTextLayers[0]->font, Rgb(255, 0, 0)); }, -1,
         kRedrawObjects},
        {"elevation step", [](TSettingsSheet& s) { PageOf<TElevationPage>(s)->step->SetValue("50"); }, -1,
         kRedrawPalette},
        {"elevation lines toggled, then Cancel",
         [](TSettingsSheet& s) { PageOf<TElevationPage>(s)->Toggle(!(gMapType & kElevationLinesBit)); }, -1,
         kRedrawRaster, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(p.Paint());
        if (c.pending >= 0) RequestRedraw(c.pending);
        const int32_t typeBefore = gMapType;
        RunSheet(p, [&](TSettingsSheet& s) {
            c.change(s);
            return c.cancel ? int(wxID_CANCEL) : PressSheetOk(s);
        });
        if (c.expected < 0) {
            EXPECT_FALSE(RedrawRequested()) << c.name;
        } else {
            EXPECT_TRUE(RedrawRequested()) << c.name;
            EXPECT_EQ(PendingRedrawLevel(), c.expected) << c.name;
        }
        if (c.cancel) {
            EXPECT_NE(gMapType & kElevationLinesBit, typeBefore & kElevationLinesBit);
        }
    }
}

TEST(MapSheet, FieldsAreCheckedAndKeptExactly) {
    ScriptedPrompts prompts;  // before the project: its closing may warn too
    ViewProject p;
    SavedMapSettings saved;
    gLandTypes[0].traffic = 1.5;
    gLandTypes[0].conductivity = 0.0005;
    gLandTypes[1].permittivity = 15.005;

    // Traffic alone leaves Apply disabled, but OK stores it.
    RunSheet(p, [&](TSettingsSheet& s) {
        PageOf<TTerrainPage>(s)->traffic->SetValue("12.5");
        EXPECT_FALSE(s.ApplyEnabled());
        return PressSheetOk(s);
    });
    EXPECT_DOUBLE_EQ(gLandTypes[0].traffic, 12.5);

    // Stored numbers that the display format would round are shown and kept exactly.
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTerrainPage>(s);
        EXPECT_EQ(t->conductivity->GetValue(), "0.0005");
        EXPECT_TRUE(t->SelectLandType(1));
        EXPECT_EQ(t->permittivity->GetValue(), "15.005");
        EXPECT_TRUE(t->SelectLandType(0));
        return PressSheetOk(s);
    });
    EXPECT_EQ(gLandTypes[0].conductivity, 0.0005);
    EXPECT_EQ(gLandTypes[1].permittivity, 15.005);

    // A wrong field of the land type being left: the validator's box, and the list stays.
    const double before = gLandTypes[0].conductivity;
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTerrainPage>(s);
        t->conductivity->SetValue("999");
        EXPECT_FALSE(t->SelectLandType(1));
        EXPECT_EQ(t->list->GetSelection(), 0);
        EXPECT_EQ(t->Current(), 0);
        EXPECT_EQ(PressSheetOk(s), 0);  // OK refuses it too
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(gLandTypes[0].conductivity, before);
    ASSERT_FALSE(prompts.Texts().empty());
    EXPECT_EQ(prompts.Texts().front(), "Conductivity must be in the range 0 - 10");

    // A vector layer's width: only that layer changes, its name and file stay.
    VectorLayerList layersBefore = MakeDefaultVectorLayers();
    for (size_t i = 0; i < gVectorLayers.size(); ++i) *layersBefore[i] = *gVectorLayers[i];
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* v = PageOf<TVectObjPage>(s);
        EXPECT_TRUE(v->SelectLayer(4));
        v->width->SetValue("3");
        return PressSheetOk(s);
    });
    for (size_t i = 0; i < gVectorLayers.size(); ++i) {
        TGeneralVectViewMode expected = *layersBefore[i];
        if (i == 4) expected.width = 3;
        EXPECT_EQ(*gVectorLayers[i], expected) << i;
    }
}

TEST(MapSheet, GradeCountsStayWithinTheBudget) {
    ScriptedPrompts prompts;  // before the project: its closing may warn too
    ViewProject p;
    SavedMapSettings saved;
    gLandTypeCount = 3;
    gLandTypes[0].colorGrades = 40;
    gLandTypes[1].colorGrades = 40;
    gLandTypes[2].colorGrades = 30;
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTerrainPage>(s);
        EXPECT_TRUE(t->SelectLandType(2));
        t->grades->SetValue("60");
        EXPECT_EQ(t->grades->GetValue(), "48");
        EXPECT_EQ(t->Types()[2].colorGrades, 48);
        t->grades->SetValue("40");
        EXPECT_EQ(t->Types()[2].colorGrades, 40);
        t->grades->SetValue("64");
        t->StepGrades(1);  // 48 left for it: stays at 48
        EXPECT_EQ(t->grades->GetValue(), "48");
        t->grades->SetValue("1");
        t->StepGrades(-1);
        EXPECT_EQ(t->grades->GetValue(), "1");
        return int(wxID_CANCEL);
    });
    // The others already use more than the budget (a file allows it): one grade, never none.
    gLandTypes[1].colorGrades = 100;
    gLandTypes[2].colorGrades = 30;
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTerrainPage>(s);
        t->grades->SetValue("20");
        EXPECT_EQ(t->grades->GetValue(), "1");
        EXPECT_EQ(t->Types()[0].colorGrades, 1);
        return PressSheetOk(s);
    });
    EXPECT_EQ(gLandTypes[0].colorGrades, 1);
}

// The grade spin button's arrows through the button's own event: one grade more only while the
// budget has one left, one less always. A count that the sheet did not change stays as it was on
// OK and on choosing another land type, also where the land types' total lies above the budget
// (a map area may give more).
TEST(MapSheet, GradeArrowsAtTheBudget) {
    ScriptedPrompts prompts;  // before the project: its closing may warn too
    ViewProject p;
    SavedMapSettings saved;
    struct Case {
        const char* name;
        std::vector<int> grades;  // of the land types; the first one is edited
        std::vector<bool> ups;    // the arrows pressed: true up, false down
        std::vector<int> counts;  // the first land type's count after each
    };
    const Case cases[] = {
        {"at the budget", {52, 40, 36}, {true, false, true, true}, {52, 51, 52, 52}},
        {"under the budget", {52, 40, 35}, {true, true, false}, {53, 53, 52}},
        {"others use the budget", {52, 64, 64}, {true, true, false, true}, {52, 52, 51, 51}},
        {"at the most grades", {64, 10}, {true, false}, {64, 63}},
        {"at one grade", {1, 10}, {false, true}, {1, 2}},
    };
    for (const Case& c : cases) {
        gLandTypeCount = static_cast<int>(c.grades.size());
        for (size_t i = 0; i < c.grades.size(); ++i) gLandTypes[i].colorGrades = c.grades[i];
        std::vector<int> counts;
        RunSheet(p, [&](TSettingsSheet& s) {
            auto* t = PageOf<TTerrainPage>(s);
            for (bool up : c.ups) {
                ClickArrow(t->spin, up);
                counts.push_back(t->Types()[0].colorGrades);
                EXPECT_EQ(t->grades->GetValue(), wxString::Format("%d", counts.back())) << c.name;
            }
            return PressSheetOk(s);
        });
        EXPECT_EQ(counts, c.counts) << c.name;
        EXPECT_EQ(gLandTypes[0].colorGrades, c.counts.back()) << c.name;
        for (size_t i = 1; i < c.grades.size(); ++i) EXPECT_EQ(gLandTypes[i].colorGrades, c.grades[i]) << c.name;
    }
    gLandTypeCount = 3;
    const std::array<int, 3> grades = {52, 60, 30};
    for (size_t i = 0; i < grades.size(); ++i) gLandTypes[i].colorGrades = grades[i];
    RunSheet(p, [&](TSettingsSheet& s) {
        auto* t = PageOf<TTerrainPage>(s);
        EXPECT_TRUE(t->SelectLandType(1));
        EXPECT_TRUE(t->SelectLandType(0));
        t->conductivity->SetValue("0.5");
        return PressSheetOk(s);
    });
    for (size_t i = 0; i < grades.size(); ++i) EXPECT_EQ(gLandTypes[i].colorGrades, grades[i]) << i;
    EXPECT_EQ(gLandTypes[0].conductivity, 0.5);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(MapSheet, NothingAppliesWhileAnOpenedPageRefuses) {
    ScriptedPrompts prompts;  // before the project: its closing may warn too
    ViewProject p;
    SavedMapSettings saved;
    const ColorRef dark = gLandTypes[0].darkColor;
    const int32_t width = gVectorLayers[0]->width;
    RunSheet(p, [&](TSettingsSheet& s) {
        PageOf<TTerrainPage>(s)->SetColors(Rgb(9, 9, 9), Rgb(99, 99, 99));
        auto* v = PageOf<TVectObjPage>(s);
        v->width->SetValue("11");
        s.ShowPage(0);  // the vector page refuses to be left
        EXPECT_EQ(s.CurrentPage(), 1);
        EXPECT_EQ(PressSheetApply(s), 0);
        EXPECT_TRUE(s.ApplyEnabled());
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(gLandTypes[0].darkColor, dark);
    EXPECT_EQ(gVectorLayers[0]->width, width);
    EXPECT_EQ(prompts.Texts().front(), "Width must be in the range 0 - 10");
    // Apply, then Cancel: what Apply wrote stays.
    RunSheet(p, [&](TSettingsSheet& s) {
        PageOf<TTerrainPage>(s)->SetColors(Rgb(9, 9, 9), Rgb(99, 99, 99));
        EXPECT_TRUE(s.ApplyEnabled());
        EXPECT_EQ(PressSheetApply(s), wxID_OK);
        EXPECT_FALSE(s.ApplyEnabled());
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(gLandTypes[0].darkColor, Rgb(9, 9, 9));
}

TEST(MapSheet, EveryPageChangesTheMap) {
    ScriptedPrompts prompts;  // before the project: its closing may warn too
    ViewProject p;
    SavedMapSettings saved;
    for (auto& layer : gVectorLayers) layer->visible = 0;
    RequestRedraw(kRedrawPalette);
    struct Case {
        const char* name;
        std::function<void(TSettingsSheet&)> change;
    };
    const Case cases[] = {
        {"terrain",
         [](TSettingsSheet& s) {
             auto* t = PageOf<TTerrainPage>(s);
             for (int i = 0; i < static_cast<int>(t->Types().size()); ++i) {
                 t->SelectLandType(i);
                 t->SetColors(Rgb(200, 0, 0), Rgb(255, 60, 60));
             }
         }},
        {"vector",
         [](TSettingsSheet& s) {
             auto* v = PageOf<TVectObjPage>(s);
             for (int i = 0; i < static_cast<int>(v->Entries().size()); ++i) {
                 v->SelectLayer(i);
                 v->visible->SetValue(true);
                 wxCommandEvent e(wxEVT_CHECKBOX);
                 v->visible->ProcessWindowEvent(e);
                 v->SetColor(Rgb(0, 255, 0));
                 v->width->SetValue("4");
             }
         }},
        {"map text",
         [](TSettingsSheet& s) {
             auto* t = PageOf<TTextPage>(s);
             for (int i = 0; i < static_cast<int>(t->Entries().size()); ++i) {
                 t->SelectLayer(i);
                 LogFont big = t->Entries()[static_cast<size_t>(i)].font;
                 big.height = -30;
                 t->SetTextFont(big, Rgb(255, 0, 255));
             }
         }},
        {"elevation lines",
         [](TSettingsSheet& s) {
             auto* e = PageOf<TElevationPage>(s);
             e->Toggle(!(gMapType & kElevationLinesBit));
             e->step->SetValue("20");
         }},
    };
    for (const Case& c : cases) {
        const wxImage before = Picture(p);
        RunSheet(p, [&](TSettingsSheet& s) {
            c.change(s);
            return PressSheetOk(s);
        });
        const wxImage after = Picture(p);
        EXPECT_GT(Differing(before, after), 200) << c.name;
    }
}
