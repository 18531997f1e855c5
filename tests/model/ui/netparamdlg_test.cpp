// The network parameter dialogs under a real X server: what each kind shows, the standards list,
// the live channel count, the closing checks and the store.
#include <gtest/gtest.h>

#include <wx/button.h>

#include "platform/help.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/help.h"
#include "tests/model/netfixture.h"
#include "tests/model/ui/netuitest.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
// A dialog as the commands make it, shown (its fields filled) without a person.
struct Shown {
    // The dialog keeps hold of the target for StoreData, so the record must outlive this object.
    // InitDialog is called without a check, so the kind must be one that MakeNetParamDlg knows;
    // for others it returns null.
    Shown(int32_t kind, NetworkData* target, int mode) : dialog(MakeNetParamDlg(kind, nullptr, target, mode)) {
        dialog->InitDialog();
    }
    // Lets the helpers that take a dialog be called with *d, and the dialog's own methods with
    // d->.
    NetParamDlg& operator*() { return *dialog; }
    NetParamDlg* operator->() { return dialog.get(); }
    std::unique_ptr<NetParamDlg> dialog;
};

NetworkData Proposal(int32_t kind) {
    NetworkData d(kind);
    d.name = "Net001";
    return d;
}
}  // namespace

TEST(NetParamDlg, EachKindShowsItsFields) {
    NetworkProject project;
    struct Case {
        int32_t kind;
        const char* caption;
        int id;
        std::vector<std::string> standards;
        const char *bandwidth, *perBw, *groups, *dataRate, *channels;
    };
    // The ids are also the help contexts checked further down. Bandwidths are shown in kHz, except
    // for CDMA, where 1.250 means MHz.
    const Case cases[] = {
        {kRelay, "Relay network parameters", 204, {"R7", "R15"}, "28000.000", "<none>", "<none>", "<none>", "10"},
        {kTrunk, "Trunk network parameters", 207, {"TETRA", "ZERO"}, "25.000", "4", "1", "<none>", "800"},
        {kCellular, "Cellular network parameters", 205, {"GSM900", "GSM1800"}, "200.000", "8", "1", "<none>", "125"},
        {kCDMA, "CDMA network parameters", 206, {"IS95", "WLL"}, "1.250", "64", "1", "9.6", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        NetworkData record = Proposal(c.kind);
        Shown d(c.kind, &record, kNewNetwork);
        EXPECT_EQ(d->GetTitle().utf8_string(), c.caption);
        EXPECT_EQ(d->GetId(), c.id);
        EXPECT_TRUE(d->Ready());
        EXPECT_EQ(Text(*d, kNetNameEdit), "Net001");
        wxListBox* list = StandardsList(*d);
        // An ASSERT, because the list is used through the pointer in the lines that follow.
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsEnabled());
        EXPECT_EQ(Entries(list), c.standards);
        EXPECT_EQ(list->GetSelection(), 0);
        EXPECT_EQ(Text(*d, kNetBandwidthEdit), c.bandwidth);
        EXPECT_EQ(Text(*d, kNetChannelsPerBwEdit), c.perBw);
        EXPECT_EQ(Text(*d, kNetGroupsEdit), c.groups);
        EXPECT_EQ(Text(*d, kNetDataRateEdit), c.dataRate);
        EXPECT_EQ(Text(*d, kNetInterferenceEdit), "-999.0");
        EXPECT_EQ(Text(*d, kNetChannelCountEdit), c.channels);
        EXPECT_FALSE(Edit(*d, kNetChannelCountEdit)->IsEnabled());
        // The choice between mobile and fixed terminals exists for CDMA alone, so its button must
        // be absent from the other three.
        EXPECT_EQ(d->FindWindow(kNetFixedRadio) != nullptr, c.kind == kCDMA);
        EXPECT_NE(d->FindWindow(wxID_HELP), nullptr);

        // An existing network: no standards to choose from.
        Shown e(c.kind, &record, kExistingNetwork);
        EXPECT_EQ(StandardsList(*e)->GetCount(), 0u);
        EXPECT_FALSE(StandardsList(*e)->IsEnabled());
        EXPECT_FALSE(Edit(*e, kNetChannelCountEdit)->IsEnabled());
    }
    NetworkData record(kRelay);
    // Kinds just outside the known range, on either side, give no dialog at all; callers have to
    // test for null.
    EXPECT_EQ(MakeNetParamDlg(4, nullptr, &record, kNewNetwork), nullptr);
    EXPECT_EQ(MakeNetParamDlg(-1, nullptr, &record, kNewNetwork), nullptr);
}

// Choosing a standard overwrites what the user has typed, the name included, because all the
// fields are filled again from the dialog's own copy of the record.
TEST(NetParamDlg, ChoosingAStandardRefillsEveryFieldFromTheWorkingCopy) {
    NetworkProject project;
    NetworkData record = Proposal(kCellular);
    const NetworkData before = record;
    // Made without Shown, so that the state before InitDialog can be seen: Ready is false until
    // the fields are filled.
    auto d = MakeNetParamDlg(kCellular, nullptr, &record, kNewNetwork);
    EXPECT_FALSE(d->Ready());
    d->InitDialog();
    Type(*d, kNetNameEdit, "Mine");
    Type(*d, kNetCniEdit, "3");
    ChooseInList(StandardsList(*d), 1);
    EXPECT_EQ(Text(*d, kNetNameEdit), "Net001");  // back to the proposal
    EXPECT_EQ(Text(*d, kNetLowerEdit), "1805.0000");
    EXPECT_EQ(Text(*d, kNetUpperEdit), "1880.0000");
    EXPECT_EQ(Text(*d, kNetDuplexEdit), "-95.0000");
    EXPECT_EQ(Text(*d, kNetCniEdit), "9.0");
    // The band from 1805 to 1880 MHz is 75 MHz wide, and 75000 kHz over 200 kHz gives 375
    // channels.
    EXPECT_EQ(Text(*d, kNetChannelCountEdit), "375");
    EXPECT_EQ(StandardsList(*d)->GetSelection(), 1);
    EXPECT_EQ(record, before);  // only OK and the caller's store change the record

    // An ASSERT, because storing makes sense only after an accepted OK, which has checked the
    // fields.
    ASSERT_EQ(PressOk(*d), wxID_OK);
    d->StoreData();
    // Frequencies are edited in MHz and stored in GHz, so 1805 becomes 1.805; the tolerance covers
    // the rounding of the conversion.
    EXPECT_NEAR(record.lowerFreq, 1.805, 1e-12);
    EXPECT_EQ(record.channelCount, 375);
    EXPECT_EQ(record.name, "Net001");
}

// One dialog goes through all the steps, so each count rests on the values typed before it, and
// the order of the rows matters.
TEST(NetParamDlg, ChannelCountFollowsTheTypedBand) {
    NetworkProject project;
    NetworkData record = Proposal(kRelay);
    Shown d(kRelay, &record, kNewNetwork);
    struct Step {
        int id;
        const char* text;
        bool typed;
        const char* count;
    };
    // The band over the bandwidth, in whole channels. From 1000 to 1001 MHz there is no room for a
    // 28 MHz channel, so 0; with 250 kHz there are 4, with 125 kHz 8. The silent change of the
    // upper limit to 1002 leaves 8 standing. Typing 1000 into the lower limit again, though it
    // alters nothing, starts a count that also picks up the 1002: 2 MHz over 125 kHz is 16.
    const Step steps[] = {
        {kNetLowerEdit, "1000", true, "240"},  {kNetUpperEdit, "1001", true, "0"},
        {kNetBandwidthEdit, "250", true, "4"}, {kNetBandwidthEdit, "", true, "4"},  // being typed: the count stays
        {kNetBandwidthEdit, "0", true, "0"},                                        // no division by zero: no channels
        {kNetBandwidthEdit, "125", true, "8"}, {kNetCniEdit, "1", true, "8"},       // other fields do not count
        {kNetUpperEdit, "1002", false, "8"},                                        // only the user's changes count
        {kNetLowerEdit, "1000", true, "16"},
    };
    for (const Step& s : steps) {
        if (s.typed) {
            Type(*d, s.id, s.text);
        } else {
            // ChangeValue sets the text without sending a text event, unlike typing, so the dialog
            // has no sign that its count is out of date.
            Edit(*d, s.id)->ChangeValue(s.text);
        }
        // The count is made in the idle pass, not in the text event, so it has to be run before
        // the comparison.
        Idle(*d);
        EXPECT_EQ(Text(*d, kNetChannelCountEdit), s.count) << s.id << " " << s.text;
    }
    // A CDMA bandwidth is in MHz.
    NetworkData cdma = Proposal(kCDMA);
    Shown c(kCDMA, &cdma, kNewNetwork);
    // Half of the standard's 1.25 MHz doubles its 20 channels to 40. Read as kHz, the same text
    // would give a count a thousand times larger.
    Type(*c, kNetBandwidthEdit, "0.625");
    Idle(*c);
    EXPECT_EQ(Text(*c, kNetChannelCountEdit), "40");
}

// Two layers of checks can refuse OK. The checks on single fields use the caption "ZEL Validator";
// those that compare fields with each other or with the project's other networks use "Warning".
// Both leave the dialog open and the record as it was.
TEST(NetParamDlg, ClosingChecksKeepTheDialogOpenAndTheRecordUntouched) {
    NetworkProject project;
    NetworkProject::Add(kTrunk, "Other", 9);
    struct Case {
        int32_t kind;
        int mode;
        // Typed in this order over the proposal; what is not listed keeps the proposed value.
        std::vector<std::pair<int, const char*>> fields;
        const char* message;  // empty: accepted
        const char* caption;
    };
    const char* validator = "ZEL Validator";
    const char* warning = "Warning";
    // The name check applies to new and existing networks alike. The limits on bandwidth follow
    // the kind's unit: 1 to 1e+06 in kHz, 0.001 to 1000 for CDMA in MHz. In the group rows, 1000
    // to 1000.1 MHz at 25 kHz holds 4 channels, so 5 groups are refused and 4 pass. At a CDMA
    // bandwidth of 1.25 a data rate of 1300 is refused and 1200 passes.
    const Case cases[] = {
        {kRelay, kNewNetwork, {}, "", ""},
        {kRelay, kNewNetwork, {{kNetNameEdit, "Other"}}, "Network with the same name already exists", warning},
        {kTrunk, kExistingNetwork, {{kNetNameEdit, "Other"}}, "Network with the same name already exists", warning},
        {kTrunk, kExistingNetwork, {{kNetNameEdit, "Renamed"}}, "", ""},
        {kRelay, kNewNetwork, {{kNetNameEdit, ""}}, "Network name must not be empty", validator},
        {kRelay, kNewNetwork, {{kNetNameEdit, "  "}}, "Network name must not be empty", validator},
        {kCellular,
         kNewNetwork,
         {{kNetNameEdit, "a,b"}},
         "Network name must not contain , / \\ or control characters",
         validator},
        {kCellular,
         kNewNetwork,
         {{kNetNameEdit, "a/b"}},
         "Network name must not contain , / \\ or control characters",
         validator},
        {kCDMA,
         kExistingNetwork,
         {{kNetNameEdit, "a\\b"}},
         "Network name must not contain , / \\ or control characters",
         validator},
        {kCDMA,
         kNewNetwork,
         {{kNetNameEdit, "a\tb"}},
         "Network name must not contain , / \\ or control characters",
         validator},
        {kRelay,
         kNewNetwork,
         {{kNetBandwidthEdit, "0"}},
         "Channel bandwidth must be in the range 1 - 1e+06",
         validator},
        {kCDMA,
         kNewNetwork,
         {{kNetBandwidthEdit, "0"}},
         "Channel bandwidth must be in the range 0.001 - 1000",
         validator},
        {kRelay, kNewNetwork, {{kNetLowerEdit, "0.5"}}, "Lower frequency must be in the range 1 - 200000", validator},
        {kTrunk, kNewNetwork, {{kNetGroupsEdit, "0"}}, "Frequency groups must be in the range 1 - 1000", validator},
        {kTrunk, kNewNetwork, {{kNetInterferenceEdit, "1"}}, "Interference must be in the range -1000 - 0", validator},
        {kRelay, kNewNetwork, {{kNetUpperEdit, "7425"}}, "Invalid frequency bandwidth", warning},
        {kRelay, kNewNetwork, {{kNetUpperEdit, "7440"}}, "Invalid channel bandwidth", warning},
        {kTrunk,
         kNewNetwork,
         {{kNetLowerEdit, "1000"}, {kNetUpperEdit, "1000.1"}, {kNetBandwidthEdit, "25"}, {kNetGroupsEdit, "5"}},
         "Invalid number of frequency group",
         warning},
        {kTrunk,
         kNewNetwork,
         {{kNetLowerEdit, "1000"}, {kNetUpperEdit, "1000.1"}, {kNetBandwidthEdit, "25"}, {kNetGroupsEdit, "4"}},
         "",
         ""},
        {kCDMA, kNewNetwork, {{kNetBandwidthEdit, "1.25"}, {kNetDataRateEdit, "1300"}}, "Invalid bitrate", warning},
        {kCDMA, kNewNetwork, {{kNetBandwidthEdit, "1.25"}, {kNetDataRateEdit, "1200"}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.mode << " "
                                        << (c.fields.empty() ? "" : c.fields[0].second));
        ScriptedPrompts prompts;
        NetworkData record = Proposal(c.kind);
        // The dialog has no part in the number; a value set by hand shows that the store leaves it
        // alone.
        record.number = 5;
        const NetworkData before = record;
        Shown d(c.kind, &record, c.mode);
        for (const auto& [id, text] : c.fields) Type(*d, id, text);
        // True when the message is not empty, that is, when the row expects a refusal.
        if (*c.message) {
            EXPECT_EQ(PressOk(*d), 0);
            // An ASSERT, since the first prompt is read right after it. Comparing the whole list
            // also proves that one press gives one message, not one for each check.
            ASSERT_EQ(prompts.Texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(prompts.shown[0].caption, c.caption);
            // The mask picks the icon out of the flags, so the buttons of the message box do not
            // matter here.
            EXPECT_EQ(prompts.shown[0].flags & kMbIconMask, kMbIconExclamation);
            EXPECT_EQ(record, before);
            // What was typed stays for the user to mend.
            for (const auto& [id, text] : c.fields) EXPECT_EQ(Text(*d, id), text);
        } else {
            EXPECT_EQ(PressOk(*d), wxID_OK);
            EXPECT_TRUE(prompts.shown.empty());
            // OK alone does not write to the record; the caller stores afterwards, as is done
            // here.
            d->StoreData();
            EXPECT_EQ(record.name, Text(*d, kNetNameEdit));
            EXPECT_EQ(record.number, 5);
            EXPECT_EQ(record.kind, c.kind);
        }
    }
}

TEST(NetParamDlg, TheNameEditRefusesForbiddenKeysAndShowsLongNamesWhole) {
    NetworkProject project;
    NetworkData record = Proposal(kCellular);
    Shown d(kCellular, &record, kNewNetwork);
    wxTextCtrl* name = Edit(*d, kNetNameEdit);
    struct Case {
        int ch;
        bool refused;
    };
    for (Case c : {Case{',', true}, Case{'/', true}, Case{'\\', true}, Case{'a', false}, Case{' ', false},
                   Case{0x0416, false}, Case{WXK_BACK, false}}) {
        wxKeyEvent ev(wxEVT_CHAR);
        // A character beyond ASCII has no key code of its own and travels in m_uniChar alone, as
        // the Cyrillic letter 0x0416 does here. Backspace is below 128 and keeps its code, so
        // editing keys must pass too.
        ev.m_keyCode = c.ch < 128 ? c.ch : WXK_NONE;
        ev.m_uniChar = static_cast<wxChar>(c.ch);
        ev.SetEventObject(name);
        // True means that a handler took the event and the character goes no further; an allowed
        // key is passed on and gives false.
        EXPECT_EQ(name->ProcessWindowEvent(ev), c.refused) << c.ch;
    }
    // A name from a project that is longer than a new name may be: shown and kept whole.
    NetworkData old = Proposal(kCellular);
    old.name = "A rather long network name of 40 letters";
    Shown e(kCellular, &old, kExistingNetwork);
    EXPECT_EQ(Text(*e, kNetNameEdit), old.name);
    // OK must accept the old name unshortened, or a mere look at the parameters of an existing
    // network would rename it.
    ASSERT_EQ(PressOk(*e), wxID_OK);
    e->StoreData();
    EXPECT_EQ(old.name, "A rather long network name of 40 letters");
}

// The two buttons stand for subscriberKind: 0 is mobile, 1 is fixed. The first standard starts
// with mobile.
TEST(NetParamDlg, TerminalChoiceOfCDMANetworks) {
    NetworkProject project;
    NetworkData record = Proposal(kCDMA);
    Shown d(kCDMA, &record, kNewNetwork);
    auto* mobile = dynamic_cast<wxRadioButton*>(d->FindWindow(kNetMobileRadio));
    auto* fixed = dynamic_cast<wxRadioButton*>(d->FindWindow(kNetFixedRadio));
    ASSERT_TRUE(mobile && fixed);
    EXPECT_TRUE(mobile->GetValue());
    // The standard moves the buttons along with the text fields, so its terminal kind reaches the
    // record without a click on them.
    ChooseInList(StandardsList(*d), 1);  // "WLL" serves fixed terminals
    EXPECT_TRUE(fixed->GetValue());
    EXPECT_FALSE(mobile->GetValue());
    ASSERT_EQ(PressOk(*d), wxID_OK);
    d->StoreData();
    EXPECT_EQ(record.subscriberKind, 1);
    EXPECT_NEAR(record.lowerFreq, 0.46, 1e-12);

    // Opened again on the record just stored. An existing network has no standards to choose from,
    // but its terminal kind can still be changed by hand.
    Shown e(kCDMA, &record, kExistingNetwork);
    dynamic_cast<wxRadioButton*>(e->FindWindow(kNetMobileRadio))->SetValue(true);
    ASSERT_EQ(PressOk(*e), wxID_OK);
    e->StoreData();
    EXPECT_EQ(record.subscriberKind, 0);
}

TEST(NetParamDlg, HelpOpensTheKindsTopic) {
    NetworkProject project;
    ScopedPathSettings paths;
    TempDir dir;
    // The dialogs look for the help in the program directory, so a file is put into a temporary
    // one and gProgramDir pointed at it.
    WriteFile(dir.File(kHelpFile), "help");
    gProgramDir = dir.Path();
    RecordingHelp help;
    for (int32_t kind : {kRelay, kTrunk, kCellular, kCDMA}) {
        NetworkData record = Proposal(kind);
        Shown d(kind, &record, kNewNetwork);
        ClickButton(*d, wxID_HELP);
    }
    // An ASSERT, because the loop below reads four entries by index.
    ASSERT_EQ(help.calls.size(), 4u);
    // In the order of the kinds in the loop above; they equal the ids of the dialogs.
    const int contexts[] = {204, 207, 205, 206};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(help.calls[i].context, contexts[i]);
        EXPECT_EQ(help.calls[i].command, HelpCommand::Context);
        EXPECT_EQ(help.calls[i].file, dir.File(kHelpFile));
    }
    // The flag is global and outlives the test, so it is put back for those that run later.
    gHelpOpened = false;
}

TEST(NetParamDlg, RussianTexts) {
    // Static, so a reference to the language stays good after the test has ended.
    static const ZelLanguage russian{"ru", zel_catalog_ru, zel_catalog_ru_size, 204};
    static const ZelLanguage english{"en", nullptr, 0, 1};
    NetworkProject project;
    // Chosen before the dialog is made, because the title is already translated when it is read.
    UseLanguage(russian);
    {
        ScriptedPrompts prompts;
        NetworkData record = Proposal(kRelay);
        Shown d(kRelay, &record, kNewNetwork);
        EXPECT_EQ(d->GetTitle().utf8_string(), "Параметры радиорелейной сети");
        Type(*d, kNetUpperEdit, "7425");
        EXPECT_EQ(PressOk(*d), 0);
        // The upper frequency is still the refused 7425 here, yet the second press reports the
        // name alone: the checks on single fields come first and stop OK before the band is looked
        // at.
        Type(*d, kNetNameEdit, "");
        EXPECT_EQ(PressOk(*d), 0);
        EXPECT_EQ(prompts.Texts(),
                  (std::vector<std::string>{"Неверная полоса частот", "Имя сети не может быть пустым"}));
    }
    // The language holds for the whole program, and other tests compare English texts. Nothing
    // above leaves the test early, so this line is reached even when an expectation fails.
    UseLanguage(english);
}

// No hook answers here: ShowModal runs its own event loop, so the set-up and the idle count come
// from the library and not from the helpers.
TEST(NetParamDlg, ARealModalRunSetsUpTheDialogAndCountsWhileIdle) {
    NetworkProject project;
    ScriptedPrompts prompts;
    NetworkData record = Proposal(kTrunk);
    TrunkNetParamDlg d(nullptr, &record, kNewNetwork);
    bool ready = false;
    std::string countWhileIdle;
    // Queued before ShowModal and run inside its loop, when the dialog has been initialised; that
    // is why Ready can be seen as true. The references stay good because ShowModal returns before
    // the locals go.
    d.CallAfter([&] {
        ready = d.Ready();
        ChooseInList(StandardsList(d), 1);  // "ZERO": no channels
        Type(d, kNetLowerEdit, "380");      // the idle pass counts again
        // Queued again, so that the event loop gets a turn between the typing and the waiting.
        d.CallAfter([&] {
            PumpUntil([&] { return Text(d, kNetChannelCountEdit) == "0"; }, 500);
            Type(d, kNetBandwidthEdit, "12.5");
            // 1600 channels of 12.5 kHz fill the 20 MHz that begin at the 380 just typed. The text
            // is copied before the click, which ends the modal run.
            PumpUntil([&] { return Text(d, kNetChannelCountEdit) == "1600"; });
            countWhileIdle = Text(d, kNetChannelCountEdit);
            ClickButton(d, wxID_OK);
        });
    });
    EXPECT_EQ(d.ShowModal(), wxID_OK);
    EXPECT_TRUE(ready);
    EXPECT_EQ(countWhileIdle, "1600");
    EXPECT_TRUE(prompts.shown.empty());
    d.StoreData();
    // 12.5 kHz in GHz, the unit in which the record keeps the bandwidth too.
    EXPECT_NEAR(record.bandwidth, 0.0000125, 1e-15);
    EXPECT_EQ(record.channelCount, 1600);
}
