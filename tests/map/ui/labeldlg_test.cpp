/*
 * Opens the label dialog through EditLabelAttributes, lets a callback act as the user, and checks
 * what reaches the label record. The modal hook in RunLabel receives the label dialog and also the
 * font and colour dialogs opened from it, so one test can walk through nested dialogs. Records
 * change on OK or Apply; edits made after the last Apply are lost on Cancel. Messages of refused
 * input are collected by ScriptedPrompts, which therefore has to exist before a dialog that may
 * refuse something is run.
 */
#include <gtest/gtest.h>

#include <climits>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <functional>

#include "map/ui/labeldlg.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/ui/namevalidator.h"

namespace {
// Without a `fontUser` the font dialog is cancelled, and a colour dialog is answered with green.
// The label dialog is initialised here, but the font dialog is not: `fontUser` has to call
// InitDialog itself.
int RunLabel(TLabelAttributes& label, const std::function<int(TZelLabelDialog&)>& user,
             const std::function<int(TLabelFontDialog&)>& fontUser = nullptr) {
    ScopedModalHook hook([&](wxObject& object) {
        if (auto* f = dynamic_cast<TLabelFontDialog*>(&object)) return fontUser ? fontUser(*f) : int(wxID_CANCEL);
        if (auto* c = dynamic_cast<wxColourDialog*>(&object)) {
            c->GetColourData().SetColour(*wxGREEN);
            return int(wxID_OK);
        }
        auto& d = dynamic_cast<TZelLabelDialog&>(object);
        d.InitDialog();
        return user(d);
    });
    return EditLabelAttributes(nullptr, label);
}

void Click(wxWindow* button) {
    wxCommandEvent ev(button->IsKindOf(wxCLASSINFO(wxToggleButton)) ? wxEVT_TOGGLEBUTTON : wxEVT_BUTTON,
                      button->GetId());
    ev.SetEventObject(button);
    // A real toggle button has already changed state when its event arrives, so the value is
    // flipped first and the new state sent along.
    if (auto* t = wxDynamicCast(button, wxToggleButton)) {
        t->SetValue(!t->GetValue());
        ev.SetInt(t->GetValue());
    }
    button->ProcessWindowEvent(ev);
}

bool TypeChar(wxTextCtrl* field, int ch) {
    // Only the handlers see this event; no character is inserted. A handler that lets the key
    // through skips the event, which makes the result false.
    wxKeyEvent ev(wxEVT_CHAR);
    ev.m_keyCode = ch;
    ev.m_uniChar = static_cast<wxChar>(ch);
    ev.SetEventObject(field);
    return field->ProcessWindowEvent(ev);  // true: something took the key away
}
}  // namespace

TEST(LabelDialog, EveryPositionRoundTrips) {
    ScriptedPrompts prompts;
    for (int p = 0; p < 8; ++p) {
        TLabelAttributes label;
        label.SetDefaults(96);
        label.position = p;
        RunLabel(label, [&](TZelLabelDialog& d) {
            EXPECT_EQ(d.CheckedPosition(), p);
            // The table of window ids and the array of buttons must keep the same order, as both
            // are indexed by position.
            EXPECT_EQ(d.FindWindow(TZelLabelDialog::kPositionButtons[static_cast<size_t>(p)]),
                      d.positions[static_cast<size_t>(p)]);
            return PressOk(d);
        });
        EXPECT_EQ(label.position, p);
    }
    // A position from a file that no button shows: none is pressed and OK keeps it.
    TLabelAttributes label;
    label.position = 9;
    RunLabel(label, [](TZelLabelDialog& d) {
        EXPECT_EQ(d.CheckedPosition(), -1);
        return PressOk(d);
    });
    EXPECT_EQ(label.position, 9);
    // Pressing a button chooses that position alone.
    RunLabel(label, [](TZelLabelDialog& d) {
        // The record still holds 9 here, so the dialog starts with no button pressed. The second
        // click must also release the button of the first.
        Click(d.FindWindow(119));  // bottom-left: position 4
        Click(d.FindWindow(116));  // top-right: position 0
        EXPECT_EQ(d.CheckedPosition(), 0);
        // Click flips the pressed button to off before sending the event, so the dialog has to
        // press it again for the position to stay 0.
        Click(d.FindWindow(116));  // pressing it again keeps it
        EXPECT_EQ(d.CheckedPosition(), 0);
        return PressOk(d);
    });
    EXPECT_EQ(label.position, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(LabelDialog, FieldsAndTheFlagsTheDialogDoesNotOwn) {
    ScriptedPrompts prompts;
    TLabelAttributes label;
    label.SetDefaults(96);
    // Values that have no control in the dialog: a store must leave them as they were instead of
    // writing a fresh record.
    label.reserved = 77;
    label.visible = 0;
    RunLabel(label, [&](TZelLabelDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Label Attributes");
        EXPECT_EQ(d.text->GetValue(), "Text");
        EXPECT_EQ(d.shapes->GetSelection(), 1);
        EXPECT_EQ(d.width->GetValue(), "1");
        EXPECT_EQ(d.length->GetValue(), "25");
        EXPECT_EQ(d.angle->GetValue(), "45");
        EXPECT_TRUE(d.frame->GetValue());
        EXPECT_TRUE(d.attachment->GetValue());
        EXPECT_FALSE(d.apply->IsEnabled());
        // The edit that enables Apply: SetValue sends a text event, while the ChangeValue calls
        // below send none.
        d.text->SetValue("Hill top");
        d.shapes->SetSelection(3);
        d.transparent->SetValue(true);
        d.frame->SetValue(false);
        d.width->ChangeValue("10");
        d.length->ChangeValue("50");
        d.angle->ChangeValue("360");
        EXPECT_TRUE(d.apply->IsEnabled());
        Click(d.apply);
        EXPECT_EQ(label.text, "Hill top");
        EXPECT_EQ(label.reserved, 77);
        EXPECT_EQ(label.visible, 0);
        // Apply refuses what OK refuses and stores nothing.
        d.width->SetValue("0");
        // Counted just before the click, so that exactly one message can be pinned on this Apply.
        const size_t before = prompts.shown.size();
        Click(d.apply);
        EXPECT_EQ(label.frameWidth, 10);
        EXPECT_EQ(prompts.shown.size(), before + 1);
        d.width->ChangeValue("10");
        Click(d.bkColor);  // the colour dialog answers green
        d.text->ChangeValue("later");
        return wxID_CANCEL;
    });
    EXPECT_EQ(label.text, "Hill top");  // applied, then cancelled
    EXPECT_EQ(label.shape, 3);
    EXPECT_EQ(label.transparent, 1);
    EXPECT_EQ(label.frame, 0);
    EXPECT_EQ(label.frameWidth, 10);
    EXPECT_EQ(label.length, 50);
    EXPECT_EQ(label.angle, 360);
    // Still the default yellow: the green was picked after the last successful Apply and went with
    // Cancel.
    EXPECT_EQ(label.background, Rgb(255, 255, 0));  // chosen after the Apply
    EXPECT_EQ(label.reserved, 77);
    EXPECT_EQ(label.visible, 0);
}

TEST(LabelDialog, RefusedValues) {
    // One bad field a row, the rest valid: width 11, length 0 and 51, angle 361, then a comma and
    // a slash in the text. The largest accepted values, 10, 50 and 360, are stored in the test
    // above.
    const struct {
        const char *width, *length, *angle, *text;
    } cases[] = {{"11", "25", "45", "a"}, {"1", "0", "45", "a"},    {"1", "51", "45", "a"},
                 {"1", "25", "361", "a"}, {"1", "25", "45", "a,b"}, {"1", "25", "45", "a/b"}};
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        TLabelAttributes label;
        int ok = -1;
        RunLabel(label, [&](TZelLabelDialog& d) {
            d.width->ChangeValue(c.width);
            d.length->ChangeValue(c.length);
            d.angle->ChangeValue(c.angle);
            d.text->ChangeValue(wxString::FromUTF8(c.text));
            ok = PressOk(d);
            return wxID_CANCEL;
        });
        EXPECT_EQ(ok, 0) << c.width << " " << c.length << " " << c.angle << " " << c.text;
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].caption, "ZEL Validator");
    }
    // Commas and separators are not even typed.
    TLabelAttributes label;
    RunLabel(label, [](TZelLabelDialog& d) {
        EXPECT_TRUE(TypeChar(d.text, ','));
        EXPECT_TRUE(TypeChar(d.text, '/'));
        EXPECT_FALSE(TypeChar(d.text, 'x'));
        return wxID_CANCEL;
    });
    EXPECT_TRUE(IsValidNameText("Hill (2) \xd0\x93\xd0\xbe\xd1\x80\xd0\xb0"));
    // The length is given because a string built from the literal alone would end at the zero byte
    // and hold just "a".
    EXPECT_FALSE(IsValidNameText(std::string("a\0b", 3)));
    EXPECT_FALSE(IsValidNameText("a\r\nb"));
}

TEST(LabelDialog, FontAndTextColour) {
    ScriptedPrompts prompts;
    // Points are height * 72 / dpi: 11 * 72 / 96 = 8.25, so 8. INT_MIN has no positive counterpart
    // in an int; the value expected for it is 2147483647 * 72 / 96 without its fraction.
    EXPECT_EQ(LogFontPoints(-11, 96), 8);
    EXPECT_EQ(LogFontPoints(INT_MIN, 96), 1610612735);  // a damaged file's height: no overflow
    // The way back is points * dpi / 72, negated: 8 * 96 / 72 = 10.67 rounds to 11, and 12 * 120 /
    // 72 is exactly 20.
    EXPECT_EQ(LogFontHeightOfPoints(8, 96), -11);
    EXPECT_EQ(LogFontHeightOfPoints(12, 120), -20);
    TLabelAttributes label;
    label.SetDefaults(96);
    RunLabel(
        label,
        [](TZelLabelDialog& d) {
            // Runs the whole font callback below before it returns, so the next line already sees
            // the accepted font.
            Click(d.font);
            EXPECT_TRUE(d.apply->IsEnabled());
            return PressOk(d);
        },
        [](TLabelFontDialog& f) {
            f.InitDialog();
            EXPECT_EQ(f.points->GetMin(), 4);
            EXPECT_EQ(f.points->GetMax(), 20);
            EXPECT_EQ(f.faces->GetStringSelection(), "Arial");
            f.points->SetValue(12);
            f.bold->SetValue(true);
            wxCommandEvent ev(wxEVT_BUTTON, f.colorButton->GetId());
            ev.SetEventObject(f.colorButton);
            f.colorButton->ProcessWindowEvent(ev);  // green
            return int(wxID_OK);
        });
    EXPECT_EQ(label.font.face, "Arial");
    // Computed from the display's own resolution, since that differs between X servers; at 96 dpi
    // it would be -16.
    EXPECT_EQ(label.font.height, LogFontHeightOfPoints(12, wxGetDisplayPPI().y));
    EXPECT_EQ(label.font.weight, 700);
    EXPECT_EQ(label.textColor, Rgb(0, 255, 0));
}

// The dialog gives its controls the room they need: every position button holds its arrow (the
// toolkit's least size for it) and is square, and the shape list shows its four shapes.
TEST(LabelDialog, ControlsHaveTheRoomTheyNeed) {
    TLabelAttributes label;
    label.SetDefaults(96);
    RunLabel(label, [](TZelLabelDialog& d) {
        // Shown and laid out by hand, because the sizes checked below are those the sizers give,
        // and hidden again before the callback returns.
        d.Show();
        d.Layout();
        for (wxToggleButton* b : d.positions) {
            const wxSize best = b->GetBestSize(), size = b->GetSize();
            EXPECT_GE(size.x, best.x) << b->GetId();
            EXPECT_GE(size.y, best.y) << b->GetId();
            EXPECT_EQ(size.x, size.y) << b->GetId();
        }
        // Four rows of text with 6 pixels of spacing each: with a character height of 17 that is
        // 68 + 24 = 92 pixels.
        EXPECT_GE(d.shapes->GetSize().y, 4 * d.shapes->GetCharHeight() + 4 * 6);
        d.Hide();
        return static_cast<int>(wxID_CANCEL);
    });
}
