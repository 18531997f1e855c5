// The Define Region dialog and the export it starts, from the map view's mouse mode over the
// demo project.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <functional>

#include "map/ui/arearegiondlg.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/cmdids.h"
#include "services/paths.h"
#include "services/ui/filedialog.h"
#include "tests/support/ui/viewtest.h"

namespace {
// The dialog run with `user` acting on it; other dialogs (the file chooser) answered by `files`.
struct DialogUser {
    std::function<int(TDefineRegionDialog&)> user;
    std::function<int(ZelFileDialog&)> files;
    int dialogs = 0;
    ModalHook Hook() {
        return [this](wxObject& object) {
            if (auto* f = dynamic_cast<ZelFileDialog*>(&object)) return files ? files(*f) : int(wxID_CANCEL);
            ++dialogs;
            return user(dynamic_cast<TDefineRegionDialog&>(object));
        };
    }
};

// Fills the fields and presses OK; when OK refuses, Cancel.
int Fill(TDefineRegionDialog& d, const std::string& file, const std::string& attributes, int count = 1,
         bool append = false) {
    d.file->ChangeValue(wxString::FromUTF8(file));
    d.count->ChangeValue(wxString::Format("%d", count));
    d.attributes->ChangeValue(wxString::FromUTF8(attributes));
    d.append->SetValue(append);
    const int r = PressOk(d);
    return r ? r : int(wxID_CANCEL);
}

// The polygon drawn in the view's Define Region mode: left clicks, then a right click.
void Draw(ViewProject& p, const std::vector<Point>& mapCorners) {
    p.view->SetMouseMode(CM_DEFINEREGION);
    for (Point m : mapCorners) p.view->MouseLeftDown(MapPointToScreen(m, gAreaView->zoom));
    p.view->MouseRightDown(MapPointToScreen(mapCorners.back(), gAreaView->zoom));
}

const std::vector<Point> kSquare = {{600, 600}, {900, 600}, {900, 800}, {600, 800}};

// A view at zoom 0 whose origin shows the square, with the project directory in a temporary one.
struct RegionProject {
    ScriptedPrompts prompts;  // before the project: its closing may warn too
    ViewProject p{kRelay, wxSize(800, 600)};
    TempDir dir;
    RegionProject() {
        gProjectDir = dir.Path();
        gAreaView->zoom = 0;
        p.view->MoveOriginTo({500, 500});
        p.Paint();
    }
};
}  // namespace

TEST(DefineRegion, DrawnPolygonIsWrittenNextToTheProject) {
    RegionProject r;
    ASSERT_TRUE(TMapWindow::ModeAvailable(CM_DEFINEREGION));
    DialogUser user;
    user.user = [](TDefineRegionDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Define Region");
        EXPECT_EQ(d.file->GetValue(), "Noname");
        EXPECT_EQ(d.count->GetValue(), "1");
        EXPECT_EQ(d.attributes->GetValue(), "");
        EXPECT_FALSE(d.append->GetValue());
        return Fill(d, "Noname", "7");
    };
    {
        ScopedModalHook hook(user.Hook());
        Draw(r.p, kSquare);
    }
    EXPECT_EQ(user.dialogs, 1);
    EXPECT_EQ(r.p.view->MouseModeCommand(), CM_CREATEMODE);
    // The relative name lies in the project directory, wherever the program was started.
    const std::string mif = ReadFile(r.dir.File("Noname.mif"));
    EXPECT_NE(mif.find("Columns 1\nKlkod Integer\nData\n\nRegion 1\n  5\n37.000000 55.000000\n"), std::string::npos)
        << mif;
    EXPECT_EQ(ReadFile(r.dir.File("Noname.mid")), "7\n");

    // A single corner opens no dialog and writes nothing.
    user.dialogs = 0;
    {
        ScopedModalHook hook(user.Hook());
        Draw(r.p, {{700, 700}});
    }
    EXPECT_EQ(user.dialogs, 0);
    EXPECT_TRUE(r.prompts.shown.empty()) << r.prompts.Texts().front();
}

TEST(DefineRegion, FieldsOfTheDialog) {
    RegionProject r;
    TAreaRegion region;
    region.points = kSquare;
    DialogUser user;
    // The count field leaving with 2 gives two empty quoted fields; a wrong count changes nothing.
    user.user = [](TDefineRegionDialog& d) {
        d.count->ChangeValue("2");
        d.CountFieldLeft();
        EXPECT_EQ(d.attributes->GetValue(), "\"\",\"\"");
        d.count->ChangeValue("11");
        d.CountFieldLeft();
        EXPECT_EQ(d.attributes->GetValue(), "\"\",\"\"");
        d.count->ChangeValue("2");
        d.attributes->ChangeValue("");
        EXPECT_EQ(PressOk(d), 0);  // "Attributes string is empty!"
        return int(wxID_CANCEL);
    };
    {
        ScopedModalHook hook(user.Hook());
        EXPECT_EQ(DefineRegion(r.p.view, region), kIdCancel);
    }
    EXPECT_EQ(r.prompts.Texts().back(), "Attributes string is empty!");
    EXPECT_FALSE(PathExists(r.dir.File("Noname.mif")));

    // "Browse..." takes the chosen file without its ".mif", in any letter case.
    user.files = [](ZelFileDialog& f) {
        EXPECT_EQ(f.GetMessage(), "Choose File");
        f.Choose("/d/X.MIF");
        return int(wxID_OK);
    };
    user.user = [](TDefineRegionDialog& d) {
        d.Browse();
        EXPECT_EQ(d.file->GetValue(), "/d/X");
        return int(wxID_CANCEL);
    };
    ScopedModalHook hook(user.Hook());
    DefineRegion(r.p.view, region);
}

TEST(DefineRegion, AppendAndReplace) {
    RegionProject r;
    const std::string base = r.dir.File("lakes");
    TAreaRegion region;
    region.points = kSquare;
    DialogUser user;
    user.user = [&](TDefineRegionDialog& d) { return Fill(d, base, "7,\"Lake\",x", 3); };
    {
        ScopedModalHook hook(user.Hook());
        DefineRegion(r.p.view, region);
    }
    const std::string mif = ReadFile(base + ".mif"), mid = ReadFile(base + ".mid");
    ASSERT_NE(mif.find("Columns 3\n"), std::string::npos);

    // "Append File" reads the pair: its columns (the field then fixed) and its first record.
    user.user = [&](TDefineRegionDialog& d) {
        d.file->ChangeValue(wxString::FromUTF8(base));
        d.append->SetValue(true);
        d.AppendClicked();
        EXPECT_EQ(d.count->GetValue(), "3");
        EXPECT_FALSE(d.count->IsEnabled());
        EXPECT_EQ(d.attributes->GetValue(), "7,\"Lake\",x");
        d.append->SetValue(false);
        d.AppendClicked();
        EXPECT_TRUE(d.count->IsEnabled());
        return int(wxID_CANCEL);
    };
    {
        ScopedModalHook hook(user.Hook());
        DefineRegion(r.p.view, region);
    }

    // An existing pair with "Append File" clear: the question; No keeps both files as they were.
    r.prompts.shown.clear();
    r.prompts.Answer(kIdNo);
    user.user = [&](TDefineRegionDialog& d) { return Fill(d, base, "9,a,b", 3); };
    {
        ScopedModalHook hook(user.Hook());
        EXPECT_EQ(DefineRegion(r.p.view, region), kIdCancel);
    }
    ASSERT_EQ(r.prompts.Texts().size(), 1u);
    EXPECT_EQ(r.prompts.Texts()[0], base + ".mif already exists. Do you want to replace it?");
    EXPECT_EQ(ReadFile(base + ".mif"), mif);
    EXPECT_EQ(ReadFile(base + ".mid"), mid);
    // Yes replaces them.
    r.prompts.Answer(kIdYes);
    {
        ScopedModalHook hook(user.Hook());
        EXPECT_EQ(DefineRegion(r.p.view, region), kIdOk);
    }
    EXPECT_EQ(ReadFile(base + ".mid"), "9,a,b\n");

    // A pair in another coordinate system is not extended.
    const std::string projected =
        "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\"\nColumns 1\n"
        "Klkod Integer\nData\n";
    WriteFile(r.dir.File("other.mif"), projected);
    WriteFile(r.dir.File("other.mid"), "1\n");
    r.prompts.shown.clear();
    user.user = [&](TDefineRegionDialog& d) { return Fill(d, r.dir.File("other"), "7", 1, true); };
    {
        ScopedModalHook hook(user.Hook());
        DefineRegion(r.p.view, region);
    }
    ASSERT_EQ(r.prompts.Texts().size(), 1u);
    EXPECT_EQ(r.prompts.Texts()[0], "Can't append to file " + r.dir.File("other.mif"));
    EXPECT_EQ(ReadFile(r.dir.File("other.mif")), projected);

    // A directory that cannot be written: "Fail to create file", nothing made.
    std::string blocked = "/proc/self/zel-regions/area";
    if (::geteuid() != 0) {
        ::mkdir(r.dir.File("ro").c_str(), 0555);
        blocked = r.dir.File("ro/area");
    }
    r.prompts.shown.clear();
    user.user = [&](TDefineRegionDialog& d) { return Fill(d, blocked, "7"); };
    {
        ScopedModalHook hook(user.Hook());
        DefineRegion(r.p.view, region);
    }
    ASSERT_EQ(r.prompts.Texts().size(), 1u);
    EXPECT_EQ(r.prompts.Texts()[0], "Fail to create file");
    EXPECT_FALSE(PathExists(blocked + ".mif"));
}
