// The symbol and label dialogs under a real X server, answered through the modal runner.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>

#include "map/ui/icondlg.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"

namespace {
// Answers the icon dialog with `user` (which returns the dialog's result) and any colour dialog
// with `colour`.
int RunIcon(IconData& icon, int mode, const std::function<int(TZelIconDialog&)>& user, ColorRef colour = 0) {
    // The hook answers in place of the modal loop, so a colour dialog opened from inside `user`
    // arrives here as a nested call. That type is tried first; anything else must be the icon
    // dialog, as the reference cast below throws std::bad_cast on another type.
    ScopedModalHook hook([&](wxObject& object) {
        if (auto* c = dynamic_cast<wxColourDialog*>(&object)) {
            c->GetColourData().SetColour(wxColour(RedOf(colour), GreenOf(colour), BlueOf(colour)));
            return static_cast<int>(wxID_OK);
        }
        auto& d = dynamic_cast<TZelIconDialog&>(object);
        // Has to run before `user`, which reads and edits controls already filled from the record.
        d.InitDialog();
        return user(d);
    });
    return EditIconAttributes(nullptr, icon, mode);
}

// Sends the event straight to the handlers and returns when they are done. It does not look at
// whether the button is enabled, so a test that cares checks IsEnabled itself.
void Click(wxWindow* button) {
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->ProcessWindowEvent(ev);
}
}  // namespace

TEST(IconDialog, ShowsTheRecordAndStoresOnOk) {
    ScriptedPrompts prompts;
    IconData icon;
    icon.kind = 3;
    icon.size = 20;
    icon.thickness = 4;
    icon.transparent = 0;
    const int result = RunIcon(icon, 1, [](TZelIconDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Icon Attributes");
        EXPECT_EQ(d.GetId(), 280);
        EXPECT_EQ(d.kinds->GetCount(), 10u);
        EXPECT_EQ(d.kinds->GetString(9), "Triangle");
        EXPECT_EQ(d.kinds->GetSelection(), 3);
        EXPECT_EQ(d.size->GetValue(), "20");
        EXPECT_EQ(d.thickness->GetValue(), "4");
        EXPECT_FALSE(d.transparent->GetValue());
        // Filling the controls from the record must not count as an edit.
        EXPECT_FALSE(d.apply->IsEnabled());
        d.kinds->SetSelection(6);
        d.transparent->SetValue(true);
        // ChangeValue sends no text event, unlike SetValue, so OK has to read the fields
        // themselves and cannot rely on having been told of a change.
        d.size->ChangeValue("32");
        d.thickness->ChangeValue("1");
        return PressOk(d);
    });
    // EditIconAttributes answers 1 for a stored record, not the wxID_OK that ended the dialog.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(icon.kind, 6);
    EXPECT_EQ(icon.transparent, 1);
    EXPECT_EQ(icon.size, 32);
    EXPECT_EQ(icon.thickness, 1);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(IconDialog, RangesAreCheckedOnOk) {
    // Each refused row puts one field one step past its end: 2 and 33 around sizes 3 to 32, 0 and
    // 11 around thicknesses 1 to 10. The accepted rows sit on the ends themselves.
    const struct {
        const char* size;
        const char* thickness;
        bool accepted;
    } cases[] = {{"2", "2", false},   {"33", "2", false}, {"13", "0", false},
                 {"13", "11", false}, {"3", "1", true},   {"32", "10", true}};
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        IconData icon;
        int ok = -1;
        RunIcon(icon, 1, [&](TZelIconDialog& d) {
            d.size->ChangeValue(c.size);
            d.thickness->ChangeValue(c.thickness);
            ok = PressOk(d);
            // The dialog ends by Cancel whatever OK answered, so a refused row cannot keep it
            // open; `ok` carries the answer out.
            return wxID_CANCEL;
        });
        EXPECT_EQ(ok == wxID_OK, c.accepted) << c.size << "/" << c.thickness;
        EXPECT_EQ(prompts.shown.empty(), c.accepted);
        if (!c.accepted) {
            // Stops the test here if no message came, before shown[0] would read past the end.
            ASSERT_FALSE(prompts.shown.empty());
            EXPECT_EQ(prompts.shown[0].caption, "ZEL Validator");
            EXPECT_NE(prompts.shown[0].text.find(" must be in the range "), std::string::npos);
        }
    }
}

TEST(IconDialog, ApplyThenCancelKeepsTheAppliedValues) {
    ScriptedPrompts prompts;
    IconData icon;
    // Differs from red, so the check after Apply passes only if the chosen colour was stored.
    icon.color = Rgb(1, 1, 1);
    RunIcon(
        icon, 1,
        [&](TZelIconDialog& d) {
            d.size->SetValue("21");  // an edit change enables Apply
            EXPECT_TRUE(d.apply->IsEnabled());
            Click(d.color);  // the colour dialog answers red
            Click(d.apply);
            EXPECT_FALSE(d.apply->IsEnabled());
            EXPECT_EQ(icon.size, 21);
            EXPECT_EQ(icon.color, Rgb(255, 0, 0));
            // Apply refuses what OK refuses, with the same message, and stores nothing.
            d.size->SetValue("99");
            Click(d.apply);
            EXPECT_EQ(icon.size, 21);
            // The refused edit is still not stored, so there is still something to apply.
            EXPECT_TRUE(d.apply->IsEnabled());
            EXPECT_EQ(prompts.shown.size(), 1u);
            // A valid size that is never applied: Cancel drops it and the record stays at 21.
            d.size->ChangeValue("25");
            return wxID_CANCEL;
        },
        Rgb(255, 0, 0));
    EXPECT_EQ(icon.size, 21);

    IconData untouched;
    RunIcon(untouched, 1, [](TZelIconDialog& d) {
        d.size->ChangeValue("30");
        d.kinds->SetSelection(2);
        return wxID_CANCEL;
    });
    EXPECT_EQ(untouched, IconData());
}

TEST(IconDialog, ObstacleKindsAndAKindFromAFile) {
    ScriptedPrompts prompts;
    IconData icon;
    icon.kind = 2;
    RunIcon(icon, 3, [](TZelIconDialog& d) {
        EXPECT_EQ(d.kinds->GetCount(), 3u);
        EXPECT_EQ(d.kinds->GetString(0), "Mountine");
        EXPECT_EQ(d.kinds->GetString(1), "Mast");
        EXPECT_EQ(d.kinds->GetString(2), "Building");
        EXPECT_EQ(d.kinds->GetSelection(), 2);
        return PressOk(d);
    });
    EXPECT_EQ(icon.kind, 2);

    // A kind the list does not show: nothing is selected, and OK keeps it.
    IconData stored;
    // The list of mode 1 has rows 0 to 9, so 12 matches none of them.
    stored.kind = 12;
    RunIcon(stored, 1, [](TZelIconDialog& d) {
        EXPECT_EQ(d.kinds->GetSelection(), wxNOT_FOUND);
        return PressOk(d);
    });
    EXPECT_EQ(stored.kind, 12);

    // A size from a file beyond any range is shown as it is and refused on OK.
    IconData huge;
    huge.size = -1000000000;
    // Stays -1 unless PressOk runs, so the 0 expected below means that OK was pressed and refused.
    int ok = -1;
    RunIcon(huge, 1, [&](TZelIconDialog& d) {
        EXPECT_EQ(d.size->GetValue(), "-1000000000");
        ok = PressOk(d);
        return wxID_CANCEL;
    });
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(huge.size, -1000000000);
}
