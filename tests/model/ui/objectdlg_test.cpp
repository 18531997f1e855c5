// The obstacle, link and subscriber dialogs under a real X server, answered through the modal
// runner.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstring>
#include <functional>

#include "equipment/antenna.h"
#include "equipment/standards.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/ui/labeldlg.h"
#include "map/ui/mapview.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "model/ui/linkdlg.h"
#include "model/ui/obstacledlg.h"
#include "model/ui/subscriberdlg.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/preferences.h"
#include "services/ui/reporthost.h"
#include "services/ui/reportwin.h"
#include "tests/support/equiputil.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
// A map area of 4 x 3 points, ten arc-seconds a point.
class SmallArea {
public:
    // The files must exist before OpenMapArea reads them. The member dir, though declared below,
    // is built before this body runs. The index spans 0 to 40 and 0 to 30, which is 4 points by 3
    // points at ten arc-seconds each.
    SmallArea() {
        WriteFile(dir.File("format"), "12\n4\n3\n");
        WriteFile(dir.File("projection"), "Krassovsky\n\nll\n");
        WriteFile(dir.File("index"), "A 0 40 0 30\n");
        WriteFile(dir.File("menu"), "0 Open\n");
        // 24 zero bytes cover the 4 x 3 = 12 points at two bytes a point.
        WriteFile(dir.File("A"), std::string(24, '\0'));
        OpenMapArea(dir.Path());
    }
    // The body of a destructor runs before the members are destroyed, so the area is closed while
    // dir still exists.
    ~SmallArea() { CloseMapArea(); }
    TempDir dir;
};

// The project's obstacles, emptied before and after.
class Obstacles {
public:
    // gObstacles is global and owns its obstacles. Clearing it destroys them, and pointers
    // returned by Add dangle from then on.
    Obstacles() { gObstacles.clear(); }
    ~Obstacles() { gObstacles.clear(); }
    // The list owns the new obstacle and the returned pointer is a plain view of it. Adding more
    // obstacles moves the owning pointers, not the objects, so earlier results stay valid until
    // the entry is erased. The default point {1, 1} lies inside the 4 x 3 area.
    static TObstacle* Add(int id, const char* name, Point at = {1, 1}) {
        ObstacleData d;
        d.id = id;
        d.name = name;
        d.mapPosition = at;
        gObstacles.push_back(std::make_unique<TObstacle>(d));
        return gObstacles.back().get();
    }
};

// Installs a script for one kind of dialog; it stays in force as long as the returned hook lives.
// D has to be named by the caller because it cannot be deduced from a lambda. The script's result
// becomes the dialog's modal result. A dialog of another type makes the reference cast throw
// std::bad_cast, so a test whose dialog opens others needs its own hook.
template <class D>
ScopedModalHook Answer(const std::function<int(D&)>& user) {
    // The script is captured by value, since the function object passed in may be a temporary that
    // is gone when the dialog opens. InitDialog is called by hand so that the controls are filled
    // before the script reads them.
    return ScopedModalHook([user](wxObject& object) {
        auto& d = dynamic_cast<D&>(object);
        d.InitDialog();
        return user(d);
    });
}

// The event is processed at once, so the button's handler, and any dialog or prompt it opens, has
// finished when this returns.
void Click(wxWindow* button) {
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->ProcessWindowEvent(ev);
}
}  // namespace

// With ids 3 and 7 in the list the new obstacle must get 8. Counting the entries would give 3 and
// collide with "A".
TEST(ObstacleDialog, NewObstacleGetsTheNextIdAndTheDefaults) {
    ScriptedPrompts prompts;
    SmallArea area;
    Obstacles list;
    Obstacles::Add(3, "A");
    Obstacles::Add(7, "B");
    // The general icon is global state, so it is set here before use. Its kind 1 is expected back
    // twice: as the symbol preselected in the dialog and as the icon of the stored obstacle.
    gObstacleGeneral = IconData();
    gObstacleGeneral.kind = 1;
    gObstacleGeneral.transparent = 0;
    {
        // The enclosing block ends this hook before the Cancel script further down is installed.
        auto hook = Answer<TObstacleSetupDialog>([](TObstacleSetupDialog& d) {
            EXPECT_EQ(d.GetTitle(), "Obstacle");
            EXPECT_EQ(d.id->GetValue(), "8");
            EXPECT_EQ(d.name->GetValue(), "");
            EXPECT_EQ(d.length->GetValue(), "100");
            EXPECT_EQ(d.width->GetValue(), "100");
            EXPECT_EQ(d.height->GetValue(), "50");
            EXPECT_EQ(d.conductivity->GetValue(), "0.030");
            EXPECT_EQ(d.permittivity->GetValue(), "81.000");
            EXPECT_EQ(d.symbol->GetSelection(), 1);
            EXPECT_FALSE(d.deleteButton->IsEnabled());
            EXPECT_EQ(d.longitude->GetValue(), wxString::FromUTF8(FormatLongitude(MapPointToGeo({2, 1}))));
            // The name starts empty and an empty name is refused, so it is the one field that has
            // to be filled before OK.
            d.name->ChangeValue("Tower");
            return PressOk(d);
        });
        EXPECT_EQ(EditObstacle(nullptr, nullptr, {2, 1}), kIdOk);
    }
    ASSERT_EQ(gObstacles.size(), 3u);
    const ObstacleData& o = gObstacles.back()->GetData();
    EXPECT_EQ(o.id, 8);
    EXPECT_EQ(o.name, "Tower");
    EXPECT_EQ(o.mapPosition, (Point{2, 1}));
    EXPECT_EQ(o.length, 100);
    EXPECT_EQ(o.conductivity, 0.03);
    EXPECT_EQ(o.permittivity, 81.0);
    EXPECT_EQ(o.icon, gObstacleGeneral);

    // The cancelled dialog gets a valid name first, so it is Cancel and not a refused field that
    // keeps the list at three.
    auto cancel = Answer<TObstacleSetupDialog>([](TObstacleSetupDialog& d) {
        d.name->ChangeValue("Other");
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(EditObstacle(nullptr, nullptr, {2, 1}), kIdCancel);
    EXPECT_EQ(gObstacles.size(), 3u);
    EXPECT_TRUE(prompts.shown.empty());
}

// OK has to check all the fields before it writes any. Both attempts carry valid changes next to
// one bad field, and the obstacle is compared with a copy taken before the dialog opened.
TEST(ObstacleDialog, NothingIsStoredUntilEveryFieldIsRight) {
    ScriptedPrompts prompts;
    SmallArea area;
    Obstacles list;
    TObstacle* tower = Obstacles::Add(4, "Tower", {1, 1});
    const ObstacleData before = tower->GetData();
    auto hook = Answer<TObstacleSetupDialog>([&](TObstacleSetupDialog& d) {
        d.name->ChangeValue("");
        // This longitude and the symbol below are acceptable. If they were stored ahead of the
        // name check, the final comparison would show it.
        d.longitude->ChangeValue(wxString::FromUTF8(FormatLongitude(MapPointToGeo({3, 2}))));
        d.symbol->SetSelection(2);
        EXPECT_EQ(PressOk(d), 0);  // "Undefined name"
        d.name->ChangeValue("Tower");
        // One degree is 3600 arc-seconds, while the area is 4 x 10 = 40 wide. A position outside
        // the area is refused with the same message as a malformed one.
        d.longitude->ChangeValue("E 1-0-0.00");  // far east of the area
        EXPECT_EQ(PressOk(d), 0);
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(EditObstacle(nullptr, tower, {0, 0}), kIdCancel);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Undefined name", "Wrong format of Longitude"}));
    EXPECT_EQ(tower->GetData(), before);
}

TEST(ObstacleDialog, EditsAnExistingObstacle) {
    ScriptedPrompts prompts;
    SmallArea area;
    Obstacles list;
    TObstacle* tower = Obstacles::Add(4, "Tower", {1, 1});
    // A value unrelated to the map position, so that OK overwriting geoPosition would be noticed.
    tower->GetData().geoPosition = {5, 6};
    auto hook = Answer<TObstacleSetupDialog>([&](TObstacleSetupDialog& d) {
        EXPECT_TRUE(d.deleteButton->IsEnabled());
        d.name->ChangeValue("Mast 2");
        // Row 3 equals the area's height, so the edge itself counts as inside. The longitude is
        // left alone and x must stay 1, although the call passes the point {0, 0}, which is for
        // new obstacles.
        d.latitude->ChangeValue(wxString::FromUTF8(FormatLatitude(MapPointToGeo({1, 3}))));
        // 1000 here and 10 for the conductivity are accepted, while the range test has 1001
        // refused for the width and 10.5 for the conductivity.
        d.height->ChangeValue("1000");
        d.conductivity->ChangeValue("10");
        d.symbol->SetSelection(1);
        // SetSelection sends no event in wxWidgets. The choice event is sent by hand so that the
        // dialog's handler runs as after a real choice.
        wxCommandEvent ev(wxEVT_CHOICE, d.symbol->GetId());
        ev.SetInt(1);
        d.symbol->ProcessWindowEvent(ev);
        return PressOk(d);
    });
    EXPECT_EQ(EditObstacle(nullptr, tower, {0, 0}), kIdOk);
    const ObstacleData& o = tower->GetData();
    EXPECT_EQ(o.name, "Mast 2");
    EXPECT_EQ(o.mapPosition, (Point{1, 3}));
    EXPECT_EQ(o.height, 1000);
    EXPECT_EQ(o.conductivity, 10.0);
    EXPECT_EQ(o.icon.kind, 1);
    EXPECT_EQ(o.geoPosition, (GeoPoint{5, 6}));  // not the dialog's
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(ObstacleDialog, RangesAreChecked) {
    // Each case spoils one field of an otherwise valid obstacle, so a single warning must come
    // from that field. The numbers lie outside their ranges; the name is refused for its comma.
    const struct {
        int id;
        const char* text;
    } cases[] = {{TObstacleSetupDialog::kLengthEdit, "0"},         {TObstacleSetupDialog::kWidthEdit, "1001"},
                 {TObstacleSetupDialog::kHeightEdit, "-1"},        {TObstacleSetupDialog::kConductivityEdit, "10.5"},
                 {TObstacleSetupDialog::kPermittivityEdit, "101"}, {TObstacleSetupDialog::kNameEdit, "a,b"}};
    SmallArea area;
    Obstacles list;
    TObstacle* tower = Obstacles::Add(4, "Tower");
    for (const auto& c : cases) {
        // A fresh recorder for each case keeps the count of warnings at one instead of adding up
        // over the loop.
        ScriptedPrompts prompts;
        auto hook = Answer<TObstacleSetupDialog>([&](TObstacleSetupDialog& d) {
            // The cast is unchecked, so each id in the table has to belong to a text control.
            static_cast<wxTextCtrl*>(d.FindWindow(c.id))->ChangeValue(c.text);
            EXPECT_EQ(PressOk(d), 0) << c.text;
            return int(wxID_CANCEL);
        });
        EditObstacle(nullptr, tower, {0, 0});
        ASSERT_EQ(prompts.shown.size(), 1u) << c.text;
        EXPECT_EQ(prompts.shown[0].caption, "ZEL Validator");
    }
}

TEST(ObstacleDialog, DeleteAndPick) {
    ScriptedPrompts prompts;
    SmallArea area;
    Obstacles list;
    // No modal hook is installed yet: an empty list must give the warning and null without opening
    // a dialog.
    EXPECT_EQ(SelectObstacle(nullptr), nullptr);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Obstacle list is empty"});
    Obstacles::Add(1, "Hill");
    TObstacle* mast = Obstacles::Add(2, "Mast");

    {
        auto hook = Answer<TSelectObstacleDialog>([](TSelectObstacleDialog& d) {
            EXPECT_EQ(d.GetTitle(), "Select Obstacle");
            EXPECT_EQ(d.list->GetCount(), 2u);
            EXPECT_EQ(d.list->GetString(1), "Mast");
            EXPECT_EQ(d.list->GetSelection(), 0);
            d.list->SetSelection(1);
            return PressOk(d);
        });
        // The chosen row is turned back into the obstacle itself: row 1 is the second one added.
        EXPECT_EQ(SelectObstacle(nullptr), mast);
    }
    {
        auto hook = Answer<TSelectObstacleDialog>([](TSelectObstacleDialog&) { return int(wxID_CANCEL); });
        EXPECT_EQ(SelectObstacle(nullptr), nullptr);
    }

    prompts.shown.clear();
    // One answer is queued for two questions. The first click gets No and leaves both obstacles;
    // the second gets no scripted answer and the deletion goes ahead.
    prompts.Answer(kIdNo);
    auto hook = Answer<TObstacleSetupDialog>([](TObstacleSetupDialog& d) {
        Click(d.deleteButton);  // answered No: nothing happens
        EXPECT_EQ(gObstacles.size(), 2u);
        Click(d.deleteButton);  // Yes
        // Delete closes the dialog with a code of its own, and the script hands that code on.
        // EditObstacle returns it as 13, which tells a deletion from OK and Cancel. The pointer
        // mast dangles from here on.
        return d.GetReturnCode();
    });
    EXPECT_EQ(EditObstacle(nullptr, mast, {0, 0}), 13);
    ASSERT_EQ(gObstacles.size(), 1u);
    EXPECT_EQ(gObstacles[0]->GetName(), "Hill");
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"Are you sure to delete Obstacle ?", "Are you sure to delete Obstacle ?"}));
}

// The obstacle went from the list while its dialog was open: Delete says so and deletes nothing.
TEST(ObstacleDialog, DeletingAnObstacleNoLongerListed) {
    ScriptedPrompts prompts;
    SmallArea area;
    Obstacles list;
    TObstacle* hill = Obstacles::Add(1, "Hill");
    // Keeps the obstacle alive after it leaves the list, because the open dialog still works on
    // it.
    std::unique_ptr<TObstacle> taken;
    auto hook = Answer<TObstacleSetupDialog>([&](TObstacleSetupDialog& d) {
        // Moving the owner out leaves an empty pointer in the list, and the clear below removes
        // that entry too.
        taken = std::move(gObstacles[0]);
        gObstacles.clear();
        Click(d.deleteButton);  // Yes
        return static_cast<int>(wxID_CANCEL);
    });
    EditObstacle(nullptr, hill, {0, 0});
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"Are you sure to delete Obstacle ?", "ERROR: Bad obstacle identifier"}));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetName(), "Hill");
    // Returned to the list so that the Obstacles fixture destroys it with the rest.
    gObstacles.push_back(std::move(taken));
}

TEST(LinkDialog, StyleWidthColourAndLabel) {
    ScriptedPrompts prompts;
    LineData line;
    line.style = 2;
    line.width = 3;
    line.label.SetDefaults(96);
    {
        // One hook answers three kinds of dialog, because the colour and label dialogs open from
        // inside the link dialog's script. The pointer casts try those two first, and what is left
        // must be the link dialog.
        ScopedModalHook hook([](wxObject& object) {
            if (auto* c = dynamic_cast<wxColourDialog*>(&object)) {
                c->GetColourData().SetColour(*wxBLUE);
                return int(wxID_OK);
            }
            if (auto* l = dynamic_cast<TZelLabelDialog*>(&object)) {
                l->InitDialog();
                l->text->ChangeValue("A-B");
                return PressOk(*l);
            }
            auto& d = dynamic_cast<TLinkOptDialog&>(object);
            d.InitDialog();
            EXPECT_EQ(d.GetTitle(), "Link Attributes");
            EXPECT_EQ(d.styles->GetCount(), 5u);
            EXPECT_EQ(d.styles->GetString(4), "DashDotDot");
            EXPECT_EQ(d.styles->GetSelection(), 2);
            EXPECT_EQ(d.width->GetValue(), "3");
            d.styles->SetSelection(4);
            d.width->ChangeValue("10");
            // This click enters the same hook again with the colour dialog and returns once that
            // is answered. The label button below does likewise. Both results must reach the
            // record only through the OK that follows.
            Click(d.color);
            Click(d.label);
            return PressOk(d);
        });
        EXPECT_EQ(EditLinkAttributes(nullptr, line), kIdOk);
    }
    EXPECT_EQ(line.style, 4);
    EXPECT_EQ(line.width, 10);
    EXPECT_EQ(line.color, Rgb(0, 0, 255));
    EXPECT_EQ(line.label.text, "A-B");

    // Cancel leaves the record; a style the list lacks stays; the width is range-checked.
    LineData kept = line;
    // The list has five entries, 0 to 4, so style 7 selects nothing. OK must then keep the 7 and
    // not store wxNOT_FOUND.
    kept.style = 7;
    LineData copy = kept;
    auto hook = Answer<TLinkOptDialog>([](TLinkOptDialog& d) {
        EXPECT_EQ(d.styles->GetSelection(), wxNOT_FOUND);
        // 11 is one above the width accepted in the first part and 0 is refused as well. Each
        // refusal keeps the dialog open, so the script can go on to 2, and the two warnings are
        // counted at the end.
        d.width->ChangeValue("11");
        EXPECT_EQ(PressOk(d), 0);
        d.width->ChangeValue("0");
        EXPECT_EQ(PressOk(d), 0);
        d.width->ChangeValue("2");
        return PressOk(d);
    });
    EditLinkAttributes(nullptr, kept);
    EXPECT_EQ(kept.style, 7);
    EXPECT_EQ(kept.width, 2);
    EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST(SubscriberDialog, StoresWhatTheDialogShows) {
    EquipmentDir equipment;
    ScriptedPrompts& prompts = equipment.prompts;
    ASSERT_TRUE(CreateAntennaDatabase());
    Antenna_Data whip;
    whip.name = "Whip";
    ASSERT_TRUE(AddAntenna(whip).changed);
    // The subscriber is global. It is reset here so that the dialog shows known figures, and again
    // at the end so that the next test does not inherit this one's.
    InitSubscriberDefaults();
    // The dialog has no controls for these three feeder fields. They get values of their own to
    // show that OK writes the hardware loss without replacing the whole feeder.
    gSubscriber.txFeeder.model = "LDF4";
    gSubscriber.txFeeder.length = 12;
    gSubscriber.txFeeder.otherLoss = 0.5;
    gPreferences.subscriberOnRoof = 0;
    auto hook = Answer<TDefaultUserDialog>([](TDefaultUserDialog& d) {
        EXPECT_EQ(d.GetId(), 227);
        EXPECT_EQ(d.GetTitle(), "Subscriber");
        EXPECT_EQ(d.voice, nullptr);
        EXPECT_EQ(d.antenna->GetCount(), 2u);
        EXPECT_EQ(d.antenna->GetStringSelection(), "Default");
        EXPECT_EQ(d.height->GetValue(), "1.5");
        EXPECT_EQ(d.power->GetValue(), "28.0");
        EXPECT_EQ(d.threshold->GetValue(), "-100.0");
        EXPECT_TRUE(d.ground->GetValue());
        EXPECT_TRUE(d.vertical->GetValue());
        d.antenna->SetSelection(1);
        d.height->ChangeValue("3");
        d.roof->SetValue(true);
        // Horizontal is stored as polarization 1.
        d.horizontal->SetValue(true);
        d.txLoss->ChangeValue("2.5");
        d.rxLoss->ChangeValue("100");
        d.threshold->ChangeValue("-10");
        return PressOk(d);
    });
    EXPECT_EQ(EditSubscriber(nullptr, kCellular), kIdOk);
    EXPECT_EQ(gSubscriber.antenna.model, "Whip");
    EXPECT_EQ(gSubscriber.antenna.height, 3.0);
    EXPECT_EQ(gPreferences.subscriberOnRoof, 1);
    EXPECT_EQ(gSubscriber.antenna.polarization, 1);
    EXPECT_EQ(gSubscriber.txFeeder.hardwareLoss, 2.5);
    EXPECT_EQ(gSubscriber.rxFeeder.hardwareLoss, 100.0);
    EXPECT_EQ(gSubscriber.transceiver.threshold, -10.0);
    EXPECT_EQ(gSubscriber.txFeeder.model, "LDF4");  // the feeders' other fields are not the dialog's
    EXPECT_EQ(gSubscriber.txFeeder.length, 12);
    EXPECT_EQ(gSubscriber.txFeeder.otherLoss, 0.5);
    EXPECT_TRUE(prompts.shown.empty());
    gPreferences.subscriberOnRoof = 0;
    InitSubscriberDefaults();
}

// A damaged antenna record: the list holds the antennas that read, and one warning names it.
TEST(SubscriberDialog, ADamagedAntennaIsNamedAndLeftOut) {
    EquipmentDir equipment;
    Antenna_Data bent;
    bent.name = "Bent";
    std::string records[3];
    ASSERT_TRUE(WriteAntennaRecord(Antenna_Data(), records[0]));
    ASSERT_TRUE(WriteAntennaRecord(bent, records[1]));
    bent.name = "Whip";
    ASSERT_TRUE(WriteAntennaRecord(bent, records[2]));
    // Four bytes are copied so that the terminating zero goes along and the text ends right after
    // "nan".
    std::memcpy(&records[1][48], "nan", 4);  // the gain's text
    equipment.Write(kAntennaDatabase, DatabaseBytes(kAntennaDatabase, {records[0], records[1], records[2]}));
    InitSubscriberDefaults();
    std::vector<std::string> listed;
    auto hook = Answer<TDefaultUserDialog>([&](TDefaultUserDialog& d) {
        for (unsigned i = 0; i < d.antenna->GetCount(); ++i) listed.push_back(d.antenna->GetString(i).utf8_string());
        return static_cast<int>(wxID_CANCEL);
    });
    EditSubscriber(nullptr, kCellular);
    EXPECT_EQ(listed, (std::vector<std::string>{"Default", "Whip"}));
    // The warning counts records from 1, so the damaged entry at index 1 is called record 2.
    // Cancelling the dialog does not hold the warning back.
    EXPECT_EQ(equipment.prompts.Texts(),
              std::vector<std::string>{
                  "Damaged records in antenna.sdb, left out of the lists:\nrecord 2 (Bent): Gain is not a number"});
    InitSubscriberDefaults();
}

TEST(SubscriberDialog, CdmaVoiceActivityAndValuesTheListsLack) {
    EquipmentDir equipment;
    ScriptedPrompts& prompts = equipment.prompts;
    ASSERT_TRUE(CreateAntennaDatabase());
    InitSubscriberDefaults();
    gSubscriber.antenna.model = "Gone";  // not in the database
    // The dialog shows 2 as horizontal, the same as 1. OK must keep the 2 because the user did not
    // touch the buttons.
    gSubscriber.antenna.polarization = 2;
    auto hook = Answer<TDefaultUserDialog>([](TDefaultUserDialog& d) {
        EXPECT_EQ(d.GetId(), 228);
        EXPECT_EQ(d.GetTitle(), "CDMA subscriber");
        EXPECT_EQ(d.antenna->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(d.horizontal->GetValue());
        EXPECT_EQ(d.voice->GetValue(), "1.0");
        // The refusal leaves the dialog open, so the same script can correct the value and press
        // OK again. One warning in all is expected.
        d.voice->ChangeValue("1.5");
        EXPECT_EQ(PressOk(d), 0);  // 0..1
        d.voice->ChangeValue("0.4");
        return PressOk(d);
    });
    EXPECT_EQ(EditSubscriber(nullptr, kCDMA), kIdOk);
    EXPECT_EQ(gSubscriber.antenna.model, "Gone");
    EXPECT_EQ(gSubscriber.antenna.polarization, 2);
    EXPECT_EQ(gSubscriber.voiceActivity, 0.4);
    EXPECT_EQ(prompts.shown.size(), 1u);
    InitSubscriberDefaults();
}

// Values with more decimals than the fields' format (typed earlier, or from the project file)
// are shown whole and survive OK when the user changes something else.
TEST(SubscriberDialog, OkKeepsValuesTheFormatWouldRound) {
    EquipmentDir equipment;
    ASSERT_TRUE(CreateAntennaDatabase());
    InitSubscriberDefaults();
    gSubscriber.antenna.height = 1.75;
    gSubscriber.transceiver.power = 43.125;
    gSubscriber.transceiver.threshold = -104.55;
    gSubscriber.txFeeder.hardwareLoss = 0.25;
    // With one decimal, as the other fields show their defaults, 0.04 would read 0.0 and OK would
    // store a loss of zero. In the same way 1.75 would lose its last digit.
    gSubscriber.rxFeeder.hardwareLoss = 0.04;
    auto hook = Answer<TDefaultUserDialog>([](TDefaultUserDialog& d) {
        EXPECT_EQ(d.height->GetValue(), "1.75");
        EXPECT_EQ(d.threshold->GetValue(), "-104.55");
        d.horizontal->SetValue(true);
        return PressOk(d);
    });
    EXPECT_EQ(EditSubscriber(nullptr, kCellular), kIdOk);
    EXPECT_EQ(gSubscriber.antenna.height, 1.75);
    EXPECT_EQ(gSubscriber.transceiver.power, 43.125);
    EXPECT_EQ(gSubscriber.transceiver.threshold, -104.55);
    EXPECT_EQ(gSubscriber.txFeeder.hardwareLoss, 0.25);
    EXPECT_EQ(gSubscriber.rxFeeder.hardwareLoss, 0.04);
    EXPECT_EQ(gSubscriber.antenna.polarization, 1);
    InitSubscriberDefaults();
}

TEST(SiteReportWindow, OpensFromTheSite) {
    EquipmentDir equipment;
    ASSERT_TRUE(CreateAntennaDatabase());
    MainWindowFixture w;
    SiteData d;
    d.name = "Hill";
    // The site belongs to no network. Its report needs just the site, its station and a host, and
    // the default id appears in the heading as #0.
    TSite site(d, kRelay);
    site.AddStation(StationData());
    WindowReportHost host(w.frame->MapView());
    site.ShowReport(host);
    ASSERT_EQ(w.frame->ChildFrames().size(), 1u);
    auto* window = dynamic_cast<TReportWindow*>(w.frame->ChildFrames()[0]);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), "Site/station parameters");
    EXPECT_TRUE(window->Header());
    EXPECT_EQ(window->LineSpacing(), 1.5f);
    EXPECT_EQ(window->Report().Lines()[0].text, "Site: Hill (#0)");
    EXPECT_TRUE(equipment.prompts.shown.empty());
}
