// The dialog base and the edit validators, under a real X server.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxprompts.h"
#include "services/fieldcheck.h"
#include "services/ui/validators.h"
#include "services/ui/zeldialog.h"
#include "tests/support/ui/guiutil.h"

namespace {
struct Antenna {
    double gain = 10;
    uint32_t id = 7;
    int32_t height = -5;
    // In seconds of arc, 55 x 3600; southern latitudes are negative.
    double latitude = 198000;  // N 55-0-0
};

// A dialog as the program's dialogs are made: fields in a panel and directly on the dialog,
// each bound by its validator to a text buffer that LoadData fills and StoreData reads.
class AntennaDialog : public ZELDialog {
public:
    // The validators hold the addresses of these strings, so the strings live in the dialog itself
    // and not in the constructor.
    struct Buffer {
        std::string gain, id, height, latitude;
    };
    AntennaDialog(wxWindow* parent, Antenna& antenna, int centring = kCentreOnParent)
        : ZELDialog(parent, 4321, "Antenna", centring), antenna_(antenna) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        // Two fields sit one level deeper than the others, so filling and checking must reach
        // children of children as well.
        auto* panel = new wxPanel(this);
        auto* fields = new wxBoxSizer(wxVERTICAL);
        // The control keeps its own clone of the validator, so a temporary is enough here.
        gain = new wxTextCtrl(panel, 101, "", wxDefaultPosition, wxDefaultSize, 0,
                              ZelDoubleValidator(0.5, 1e6, "Gain", &buffer.gain));
        id = new wxTextCtrl(panel, 102, "", wxDefaultPosition, wxDefaultSize, 0,
                            ZelUnsignedValidator(0, 4294967295u, "Id", &buffer.id));
        fields->Add(gain);
        fields->Add(id);
        panel->SetSizer(fields);
        top->Add(panel);
        height = new wxTextCtrl(this, 103, "", wxDefaultPosition, wxDefaultSize, 0,
                                ZelLongValidator(-100, 100, "Height", &buffer.height));
        latitude = new wxTextCtrl(this, 104, "", wxDefaultPosition, wxDefaultSize, 0,
                                  ZelCoordinateValidator(true, "Latitude", &buffer.latitude));
        top->Add(height);
        top->Add(latitude);
        top->Add(CreateButtonSizer(wxOK | wxCANCEL));
        SetSizerAndFit(top);
        // Fills only the buffers; the fields get their text later, in InitDialog. The call stands
        // in this constructor because a base class constructor would not reach this override.
        LoadData();
    }
    void LoadData() override {
        buffer.gain = StrPrintf("%g", antenna_.gain);
        buffer.id = StrPrintf("%u", antenna_.id);
        buffer.height = StrPrintf("%d", antenna_.height);
        // The sign becomes the letter and the rest is split without it. For -45000, d is 12, the
        // remaining 1800 seconds make m 30, and the text is "S 12-30-0.00".
        double a = antenna_.latitude < 0 ? -antenna_.latitude : antenna_.latitude;
        int d = int(a / 3600), m = int((a - d * 3600) / 60);
        buffer.latitude = StrPrintf("%c %d-%d-%.2f", antenna_.latitude < 0 ? 'S' : 'N', d, m, a - d * 3600 - m * 60);
    }
    // Reads the buffers, not the fields, so it sees typed text only after the validators have
    // moved it there.
    void StoreData() override {
        ++stores;
        ReadDoubleField(buffer.gain, antenna_.gain);
        ReadUnsignedField(buffer.id, antenna_.id);
        ReadLongField(buffer.height, antenna_.height);
        ParseCoordinateText(buffer.latitude, true, antenna_.latitude);
    }
    // The test decides the answer through allow, and the counter shows whether the dialog got as
    // far as asking.
    bool CheckData() override {
        ++checks;
        return allow;
    }
    // Sends the event a click on OK would send. It is handled before the call returns, so the
    // return code can be checked on the next line.
    void ClickOk() {
        wxCommandEvent ev(wxEVT_BUTTON, wxID_OK);
        ev.SetEventObject(FindWindow(wxID_OK));
        ProcessWindowEvent(ev);
    }

    Buffer buffer;
    wxTextCtrl *gain, *id, *height, *latitude;
    bool allow = true;
    int stores = 0, checks = 0;

private:
    Antenna& antenna_;
};

// The caller's side of the protocol.
int RunAntennaDialog(wxWindow* parent, Antenna& antenna, const std::function<void(AntennaDialog&)>& user) {
    AntennaDialog dialog(parent, antenna);
    // The hook stands in for the modal loop: it plays the user's part and then supplies the
    // result. A dialog that nobody closed still has return code 0 and so counts as cancelled.
    ScopedModalHook hook([&](wxObject& object) {
        auto& d = dynamic_cast<AntennaDialog&>(object);
        d.InitDialog();  // what showing it does: the buffers go into the fields
        user(d);
        return d.GetReturnCode() == wxID_OK ? wxID_OK : wxID_CANCEL;
    });
    int result = dialog.Execute();
    // Storing is left to the caller and happens only after OK, which is why a cancelled dialog
    // leaves the antenna as it was.
    if (result == kIdOk) dialog.StoreData();
    return result;
}

// Passes a key to the field's handlers without a real keyboard. The event by itself types nothing,
// so the text changes only if a handler changes it.
bool TypeChar(wxTextCtrl* field, int ch) {
    wxKeyEvent ev(wxEVT_CHAR);
    ev.m_keyCode = ch;
    ev.m_uniChar = static_cast<wxChar>(ch);
    ev.SetEventObject(field);
    // True when something handled the key instead of letting the control take it.
    return field->ProcessWindowEvent(ev);
}
}  // namespace

TEST(ZELDialogTest, FieldsAreFilledFromTheDataAndCancelWritesNothingBack) {
    ScriptedPrompts prompts;
    Antenna antenna;
    int result = RunAntennaDialog(nullptr, antenna, [](AntennaDialog& d) {
        EXPECT_EQ(d.gain->GetValue(), "10");
        EXPECT_EQ(d.id->GetValue(), "7");
        EXPECT_EQ(d.height->GetValue(), "-5");
        EXPECT_EQ(d.latitude->GetValue(), "N 55-0-0.00");
        d.gain->ChangeValue("20");
        // Cancel: the return code stays unset.
    });
    EXPECT_EQ(result, kIdCancel);
    EXPECT_EQ(antenna.gain, 10.0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(ZELDialogTest, OkIsRefusedByTheFirstWrongFieldThenByCheckData) {
    ScriptedPrompts prompts;
    wxWindow* owner = nullptr;
    // The owner is read while the box is being shown, as that is the moment the test asks about.
    prompts.onShow = [&](const ScriptedPrompts::Shown&) { owner = CurrentPromptOwner(); };
    Antenna antenna;
    AntennaDialog* seen = nullptr;
    // Starts at -1 so that the 0 expected at the end can only come from inside the callback.
    int checksAfterRefusal = -1;
    int result = RunAntennaDialog(nullptr, antenna, [&](AntennaDialog& d) {
        seen = &d;
        d.gain->ChangeValue("1.2.3");
        d.id->ChangeValue("4294967296");  // also wrong: only the first refusal is shown
        d.allow = false;
        d.ClickOk();
        EXPECT_EQ(d.GetReturnCode(), 0);  // still open
        checksAfterRefusal = d.checks;
        // A failed ASSERT leaves only this callback; the rest of the test still runs.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Gain must be in the range 0.5 - 1e+06");
        EXPECT_EQ(prompts.shown[0].caption, "ZEL Validator");
        EXPECT_EQ(prompts.shown[0].flags, kMbOk | kMbIconExclamation);
        EXPECT_EQ(owner, &d);  // the box stands over the dialog

        // Spaces around a number are accepted when the whole field is checked, so this field
        // passes and the next one is refused.
        d.gain->ChangeValue(" 25 ");
        d.ClickOk();
        ASSERT_EQ(prompts.shown.size(), 2u);
        // 4294967296 is one more than 32 bits can hold. It has to be refused and not wrap round to
        // 0.
        EXPECT_EQ(prompts.shown[1].text, "Id must be in the range 0 - 4294967295");

        d.id->ChangeValue("4294967295");
        d.ClickOk();  // every field is right, but the cross-field check says no
        EXPECT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(d.GetReturnCode(), 0);
        // The two earlier clicks stopped at a field and never reached CheckData.
        EXPECT_EQ(d.checks, 1);

        d.allow = true;
        d.latitude->ChangeValue("S 12-30-0");
        d.ClickOk();
        EXPECT_EQ(d.GetReturnCode(), wxID_OK);
    });
    EXPECT_EQ(checksAfterRefusal, 0);  // CheckData runs only after the validators agree
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(antenna.gain, 25.0);
    EXPECT_EQ(antenna.id, 4294967295u);
    // 43200 + 1800 seconds, negative for south.
    EXPECT_EQ(antenna.latitude, -(12 * 3600 + 30 * 60));
    // Shows that the callback ran at all; otherwise its checks would be skipped without a word.
    EXPECT_NE(seen, nullptr);
}

TEST(ZELDialogTest, PressOkOfTheTestRunnerAppliesTheSameChecks) {
    ScriptedPrompts prompts;
    Antenna antenna;
    AntennaDialog d(nullptr, antenna);
    d.InitDialog();
    d.allow = false;
    // The fields are valid here, so the 0 comes from CheckData. It brings up no box: the list of
    // prompts below holds only the text about the height.
    EXPECT_EQ(PressOk(d), 0);
    d.allow = true;
    d.height->ChangeValue("101");
    EXPECT_EQ(PressOk(d), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Height must be in the range -100 - 100"});
    // The limits belong to the range: -100 is taken, while 101 was refused.
    d.height->ChangeValue("-100");
    EXPECT_EQ(PressOk(d), wxID_OK);
    d.StoreData();
    EXPECT_EQ(antenna.height, -100);
}

TEST(ZELDialogTest, ARealModalRunCentresOnTheParentAndClosesOnlyWhenValid) {
    ScriptedPrompts prompts;
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 80), wxSize(900, 700));
    parent->Show();
    // The window system maps a window some time after Show, so events are handled until it is
    // really on the screen.
    PumpUntil([&] { return parent->IsShownOnScreen(); });
    Antenna antenna;
    {
        AntennaDialog d(parent, antenna);  // goes before its parent does
        wxPoint where;
        // Queued before ShowModal and run by its event loop, when the dialog has its final
        // position.
        d.CallAfter([&] {
            where = d.GetPosition();
            d.gain->ChangeValue("0.4");
            d.ClickOk();
            // The second attempt is queued as an event of its own. It runs only if the refused OK
            // has left the modal loop going.
            d.CallAfter([&] {
                d.gain->ChangeValue("0.5");
                d.ClickOk();
            });
        });
        EXPECT_EQ(d.ShowModal(), wxID_OK);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Gain must be in the range 0.5 - 1e+06"});
        wxPoint client = parent->ClientToScreen(wxPoint(0, 0));
        wxSize area = parent->GetClientSize(), size = d.GetSize();
        // The dialog is centred on the parent's client area, not on the whole frame with its title
        // bar.
        EXPECT_EQ(where, client + wxPoint((area.x - size.x) / 2, (area.y - size.y) / 2));
        d.StoreData();
    }
    EXPECT_EQ(antenna.gain, 0.5);
    DestroyNow(parent);
}

TEST(ZELDialogTest, CentringModes) {
    wxRect screen = wxDisplay(0u).GetGeometry();
    // Mode 0 before the main window exists: the desktop.
    ASSERT_EQ(App().Frame(), nullptr);
    Antenna antenna;
    {
        AntennaDialog d(nullptr, antenna, kCentreOnMainWindow);
        CenterWindow(&d, kCentreOnMainWindow);
        wxSize s = d.GetSize();
        EXPECT_EQ(d.GetPosition(), wxPoint(screen.x + (screen.width - s.x) / 2, screen.y + (screen.height - s.y) / 2));
    }
    MainWindowFixture w;
    w.frame->Show();
    PumpUntil([&] { return w.frame->IsShownOnScreen(); });
    {
        AntennaDialog d(nullptr, antenna, kCentreOnMainWindow);
        CenterWindow(&d, kCentreOnMainWindow);
        wxPoint client = w.frame->ClientToScreen(wxPoint(0, 0));
        wxSize area = w.frame->GetClientSize(), s = d.GetSize();
        EXPECT_EQ(d.GetPosition(), client + wxPoint((area.x - s.x) / 2, (area.y - s.y) / 2));
        // Too large for the main window's client area: the whole screen.
        d.SetSize(area.x + 10, 200);
        CenterWindow(&d, kCentreOnMainWindow);
        EXPECT_EQ(d.GetPosition(),
                  wxPoint(screen.x + (screen.width - area.x - 10) / 2, screen.y + (screen.height - 200) / 2));
        // Any other mode: the desktop.
        d.SetSize(300, 200);
        CenterWindow(&d, 7);
        EXPECT_EQ(d.GetPosition(), wxPoint(screen.x + (screen.width - 300) / 2, screen.y + (screen.height - 200) / 2));
    }
}

TEST(ZelValidators, KeystrokeFilters) {
    Antenna antenna;
    AntennaDialog d(nullptr, antenna);
    struct Case {
        wxTextCtrl* field;
        int ch;
        bool refused;
    };
    // Each kind of field lets through only what its text may contain: no sign for an unsigned
    // number, no point for a whole one, and only the capital N for a latitude. A space is refused
    // while typing a number but accepted in a coordinate. Editing keys such as Backspace and the
    // arrows must pass, or the field could not be edited.
    const Case cases[] = {
        {d.gain, '5', false},      {d.gain, 'e', false},     {d.gain, '-', false},     {d.gain, 'x', true},
        {d.gain, ' ', true},       {d.id, '7', false},       {d.id, '-', true},        {d.id, '+', true},
        {d.height, '-', false},    {d.height, '+', false},   {d.height, '.', true},    {d.latitude, 'N', false},
        {d.latitude, 'n', true},   {d.latitude, ' ', false}, {d.latitude, '-', false}, {d.latitude, 'X', true},
        {d.gain, WXK_BACK, false}, {d.id, WXK_LEFT, false},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeChar(c.field, c.ch), c.refused) << char(c.ch);
}

TEST(ZelValidators, ADecimalCommaIsTypedAsAPoint) {
    ScriptedPrompts prompts;
    Antenna antenna;
    AntennaDialog d(nullptr, antenna);
    d.InitDialog();
    d.gain->ChangeValue("1");
    d.gain->SetInsertionPointEnd();
    // True because the filter takes the comma itself and puts a point in its place.
    EXPECT_TRUE(TypeChar(d.gain, ','));
    EXPECT_EQ(d.gain->GetValue(), "1.");
    d.gain->AppendText("5");
    EXPECT_EQ(PressOk(d), wxID_OK);
    d.StoreData();
    EXPECT_EQ(antenna.gain, 1.5);
    // Other fields take no comma at all; a pasted "1,5" is refused, not guessed at.
    EXPECT_TRUE(TypeChar(d.height, ','));
    EXPECT_EQ(d.height->GetValue(), "-5");
    // ChangeValue bypasses the keystroke filter as pasting does, so the comma reaches the check
    // made on OK.
    d.gain->ChangeValue("1,5");
    EXPECT_EQ(PressOk(d), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Gain must be in the range 0.5 - 1e+06"});
}

TEST(ZelValidators, ResultCodes) {
    EXPECT_EQ(DialogResult(wxID_OK), kIdOk);
    EXPECT_EQ(DialogResult(wxID_CANCEL), kIdCancel);
    // Closing the window counts as Cancel, so a caller needs to compare only with kIdOk.
    EXPECT_EQ(DialogResult(wxID_CLOSE), kIdCancel);
}
