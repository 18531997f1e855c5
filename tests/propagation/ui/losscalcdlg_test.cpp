// The loss calculator's sheet under a real X server: its pages in order with their defaults, the
// Calculate buttons, and the command that opens it.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/commands.h"
#include "model/network.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "propagation/ui/losscalcdlg.h"
#include "propagation/ui/modelcommands.h"
#include "tests/support/ui/guiutil.h"

namespace {
std::string Text(wxWindow& page, int id) {
    auto* edit = dynamic_cast<wxTextCtrl*>(page.FindWindow(id));
    return edit ? edit->GetValue().utf8_string() : "<none>";
}
// ChangeValue sends no text event, so the page meets the new text only when it next reads the
// field. A failed ASSERT_NE leaves this helper alone; the calling test carries on.
void Type(wxWindow& page, int id, const char* text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(page.FindWindow(id));
    ASSERT_NE(edit, nullptr);
    edit->ChangeValue(wxString::FromUTF8(text));
}
// The event is handled before ProcessWindowEvent returns, so the result fields can be read
// straight after a click.
void Click(wxWindow& page, int id) {
    auto* button = dynamic_cast<wxButton*>(page.FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}
}  // namespace

TEST(LossCalculatorSheet, PagesDefaultsAndCalculate) {
    NetworkData data;
    data.kind = kCellular;
    data.lowerFreq = 0.890;
    data.upperFreq = 0.915;
    // In GHz like the two band limits: 0.0002 GHz is the 0.2 that the threshold page shows, and
    // the 9 below is its "9.0".
    data.bandwidth = 0.0002;
    data.cni = 9;
    TNetwork network(data);
    TNetwork* previous = gCurrentNetwork;
    // The global points at a local network while the sheet lives. The inner block destroys the
    // sheet before the old pointer is put back.
    gCurrentNetwork = &network;
    ScriptedPrompts prompts;
    {
        TCustomLossProp sheet(nullptr);
        EXPECT_EQ(sheet.GetTitle().utf8_string(), "Loss calculator");
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        // An assertion, not an expectation, because the pages are fetched by index below.
        ASSERT_EQ(book->GetPageCount(), 6u);
        EXPECT_EQ(book->GetPageText(0).utf8_string(), "Urban Loss (Walfish - Ikegami)");
        EXPECT_EQ(book->GetPageText(4).utf8_string(), "Threshold");
        wxWindow& urban = *book->GetPage(0);
        EXPECT_EQ(Text(urban, 103), "30.0");
        EXPECT_EQ(Text(urban, 101), "880.000");
        EXPECT_FALSE(dynamic_cast<wxTextCtrl*>(urban.FindWindow(113))->IsEditable());
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(urban.FindWindow(114))->GetValue());
        Click(urban, 100);
        EXPECT_EQ(Text(urban, 113), "150.01");
        // The other town type, chosen on the page.
        dynamic_cast<wxRadioButton*>(urban.FindWindow(115))->SetValue(true);
        // SetValue sends no event, so the new town type counts only because Calculate reads the
        // buttons itself. It moves the loss from 150.01 to 149.89.
        Click(urban, 100);
        EXPECT_EQ(Text(urban, 113), "149.89");
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(urban.FindWindow(115))->GetValue());
        Type(urban, 109, "91");
        Click(urban, 100);
        // With 91 typed the result stays as it was and the text is not reset. The empty prompt
        // list at the end shows that no message came with it.
        EXPECT_EQ(Text(urban, 113), "149.89");
        EXPECT_EQ(Text(urban, 109), "91");

        wxWindow& parabola = *book->GetPage(2);
        Click(parabola, 101);
        EXPECT_EQ(Text(parabola, 105), "40.78");
        wxWindow& threshold = *book->GetPage(4);
        EXPECT_EQ(Text(threshold, 107), "0.2");
        EXPECT_EQ(Text(threshold, 108), "9.0");
        Click(threshold, 100);
        EXPECT_EQ(Text(threshold, 109), "-112.0");  // 10 log 0.2 - 114 + 0 + 9 = -111.99
    }
    EXPECT_TRUE(prompts.shown.empty());
    gCurrentNetwork = previous;
}

// The Hata page's restriction questions come from its Calculate button, in order; No to the
// second leaves the page as typed.
TEST(LossCalculatorSheet, TheButtonAsksThePagesQuestions) {
    ScriptedPrompts prompts;
    // Answers are taken in the order given: Yes to the frequency lets the second question come, No
    // to the antenna height stops there.
    prompts.Answer(kIdYes);
    prompts.Answer(kIdNo);
    TCustomLossProp sheet(nullptr);
    wxWindow& hata = *sheet.GetBookCtrl()->GetPage(5);
    Type(hata, 106, "300");
    Type(hata, 107, "12");
    const std::string before = Text(hata, 116);
    Click(hata, 111);
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{
                  "Frequency 300.000 [MHz]\nParameters do not match model restriction. \nProceed anyway?",
                  "Subscriber antenna height 12.0 [m]\nParameters do not match model restriction. \nProceed anyway?"}));
    // Guards the index into the list on the next line.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].flags & kMbButtonMask, kMbYesNo);
    EXPECT_EQ(Text(hata, 116), before);
}

TEST(LossCalculatorSheet, CommandOpensTheSheetModally) {
    RegisterModelCommands();
    int shown = 0;
    {
        // The hook answers in place of the modal loop, so nobody has to close the sheet. Another
        // kind of dialog would be cancelled too, but not counted.
        ScopedModalHook hook([&](wxObject& dialog) {
            auto* sheet = dynamic_cast<TCustomLossProp*>(&dialog);
            if (sheet) ++shown;
            return wxID_CANCEL;
        });
        EXPECT_TRUE(RunCommand(CM_LOSSCALCULATOR));
    }
    EXPECT_EQ(shown, 1);
    UnregisterModelCommands();
    EXPECT_FALSE(HasCommandHandler(CM_LOSSCALCULATOR));
}
