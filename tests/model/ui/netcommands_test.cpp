// The network commands under a real X server, with their dialogs answered through the modal
// runner: creation, parameters, switching and deletion, and what they tell the main window.
#include "model/ui/netcommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "app/commands.h"
#include "map/ui/mapview.h"
#include "model/netcommands.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/paths.h"
#include "tests/model/netfixture.h"
#include "tests/model/ui/netuitest.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
// What the commands told the rest of the program, in order.
struct Recorder {
    // The hooks capture this, so a recorder must stay where it was built: a copy or a move would
    // leave them writing to the old object. The parent-less commands below are then judged by the
    // order of the strings alone.
    Recorder()
        : hooks(NetworkCommandHooks{
              [this](const std::string& caption) { events.push_back("caption " + caption); },
              [this](int level) { events.push_back("redraw " + std::to_string(level)); },
              [this] { events.push_back("sites"); },
              [this](const std::string& name) {
                  // Detached while the network still exists.
                  events.push_back("detach " + name + (FindNetworkIndexByName(name) >= 0 ? "" : " (gone)"));
              },
              [this](const std::string& from, const std::string& to) { events.push_back("rename " + from + ">" + to); },
          }) {}
    // Declared before hooks, so it is built first and destroyed last; the hooks have a live vector
    // for as long as they are installed.
    std::vector<std::string> events;
    ScopedNetworkHooks hooks;
};

// A project named P with known standards, and the names of its networks.
struct Project {
    // The body runs after both members are built, so the name is set inside their scope. Captions
    // expected below therefore start with "Project: P".
    Project() { SetProjectName("P"); }
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const auto& n : gNetworks) out.push_back(n->GetData().name);
        return out;
    }
    static std::string Current() { return gCurrentNetwork ? gCurrentNetwork->GetData().name : "<none>"; }
    ScopedPathSettings paths;
    NetworkProject networks;
};

// Answers every dialog with the given function after showing it; counts the dialogs.
struct Answer {
    // The hook stands in for the modal loop, so it must call InitDialog itself; that is what fills
    // the fields before the answer reads or types into them. What the answer returns becomes the
    // result of the modal run. An object that is not a wxDialog makes the reference cast throw.
    explicit Answer(std::function<int(wxDialog&)> answer)
        : hook([answer](wxObject& object) {
              auto& d = dynamic_cast<wxDialog&>(object);
              d.InitDialog();
              return answer(d);
          }) {}
    ScopedModalHook hook;
};

// PressOk gives wxID_OK when the dialog accepts and 0 when a closing check keeps it open, so an
// answer can press, mend a field and press again.
int Ok(wxDialog& d) { return PressOk(d); }
int Cancel(wxDialog&) { return wxID_CANCEL; }

using NewFn = bool (*)(wxWindow*);
}  // namespace

// Runs the four creation commands in one project, with a cancelled run among them, so every step
// depends on the list and the counter left by the one before.
TEST(NetworkCommands, CreationSequenceAcrossKinds) {
    Project project;
    gLastNetworkId = 17;  // from an earlier project: an empty list starts again
    Recorder recorder;
    struct Step {
        NewFn create;
        const char* dialogClass;
        bool ok;
        const char* proposal;  // shown in the dialog
        bool created;
        std::vector<std::string> names;
        // Expected gLastNetworkId after the step. It moves on with a creation and stays put on
        // cancel.
        int32_t counter;
    };
    // The proposal is the counter plus one, padded to three digits. The cancelled CDMA row leaves
    // the counter at 1, so the next row is offered Net002 again; once accepted, the counter is 2
    // and the trunk row gets Net003.
    const Step steps[] = {
        {NewRelayNetwork, "RelayNetParamDlg", true, "Net001", true, {"Net001"}, 1},
        {NewCDMANetwork, "CDMANetParamDlg", false, "Net002", false, {"Net001"}, 1},
        {NewCDMANetwork, "CDMANetParamDlg", true, "Net002", true, {"Net001", "Net002"}, 2},
        {NewTrunkNetwork, "TrunkNetParamDlg", true, "Net003", true, {"Net001", "Net002", "Net003"}, 3},
        {NewCellularNetwork, "CellularNetParamDlg", true, "Net004", true, {"Net001", "Net002", "Net003", "Net004"}, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.proposal);
        // One recorder serves all the steps, so the events of the step before must go first.
        recorder.events.clear();
        std::string shown, type;
        int mode = -1;
        Answer answer([&](wxDialog& d) {
            shown = Text(d, kNetNameEdit);
            // The casts are tried in turn and the first match wins. A dialog of some other class
            // gives "?", which no row expects, so a wrong dialog shows up as a failed comparison.
            type = dynamic_cast<RelayNetParamDlg*>(&d)      ? "RelayNetParamDlg"
                   : dynamic_cast<TrunkNetParamDlg*>(&d)    ? "TrunkNetParamDlg"
                   : dynamic_cast<CellularNetParamDlg*>(&d) ? "CellularNetParamDlg"
                   : dynamic_cast<CDMANetParamDlg*>(&d)     ? "CDMANetParamDlg"
                                                            : "?";
            mode = dynamic_cast<NetParamDlg&>(d).Mode();
            return s.ok ? Ok(d) : Cancel(d);
        });
        EXPECT_EQ(s.create(nullptr), s.created);
        EXPECT_EQ(answer.hook.Calls(), 1);
        EXPECT_EQ(shown, s.proposal);
        EXPECT_EQ(type, s.dialogClass);
        EXPECT_EQ(mode, kNewNetwork);
        EXPECT_EQ(Project::Names(), s.names);
        EXPECT_EQ(gLastNetworkId, s.counter);
        if (s.created) {
            // A new network goes to the end of the list and becomes the current one at once; its
            // number is the counter's new value.
            EXPECT_EQ(gCurrentNetwork, gNetworks.back().get());
            EXPECT_EQ(gCurrentNetwork->GetData().number, s.counter);
            // The order matters here: the redraw comes before the caption, and the sites come
            // last. Editing the current network gives the caption before the redraw, so the two
            // sequences are not interchangeable.
            EXPECT_EQ(recorder.events,
                      (std::vector<std::string>{"redraw 3", "caption " + BuildFrameCaption(gCurrentNetwork), "sites"}));
        } else {
            EXPECT_TRUE(recorder.events.empty());
        }
    }
    EXPECT_EQ(BuildFrameCaption(gCurrentNetwork), "Project: P  network: Net004 (CELLULAR)");
    // Index 1 is the CDMA network because the list keeps the order of creation and the cancelled
    // attempt added nothing.
    EXPECT_EQ(gNetworks[1]->GetData().kind, kCDMA);
    EXPECT_EQ(gNetworks[1]->GetData().channelCount, 20);

    // Deleting down to one network keeps the numbering; an empty project restarts it.
    ScriptedPrompts prompts;
    while (gNetworks.size() > 1) DeleteNetwork(gNetworks[0].get(), nullptr);
    {
        // Three deletions have left Net004 alone with the counter still at 4, hence Net005 next.
        // The text is overwritten by each of the two dialogs that follow, so it must be compared
        // right after each creation.
        std::string shown;
        Answer answer([&](wxDialog& d) {
            shown = Text(d, kNetNameEdit);
            return Ok(d);
        });
        EXPECT_TRUE(NewRelayNetwork(nullptr));
        EXPECT_EQ(shown, "Net005");
        NetworkProject::Clear();
        EXPECT_TRUE(NewRelayNetwork(nullptr));
        EXPECT_EQ(shown, "Net001");
        EXPECT_EQ(gLastNetworkId, 1);
    }
}

// The counter is set to 1 while a network already bears the name Net002, so the proposal itself
// collides. The check belongs to the dialog's OK, not to the making of the proposal.
TEST(NetworkCommands, ANameTakenByAnotherNetworkIsRefusedOnCreation) {
    Project project;
    NetworkProject::Add(kRelay, "Net002", 1);
    gLastNetworkId = 1;
    ScriptedPrompts prompts;
    Answer answer([&](wxDialog& d) {
        EXPECT_EQ(Text(d, kNetNameEdit), "Net002");
        // The refused press leaves the same dialog open with its one message, and the hook carries
        // on with it; the second press is what ends the run.
        EXPECT_EQ(PressOk(d), 0);  // the proposal is already taken
        Type(d, kNetNameEdit, "Backbone");
        return Ok(d);
    });
    EXPECT_TRUE(NewTrunkNetwork(nullptr));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Network with the same name already exists"});
    EXPECT_EQ(Project::Names(), (std::vector<std::string>{"Net002", "Backbone"}));
    // The number comes from the counter and not from the name: a network renamed to Backbone still
    // gets 2.
    EXPECT_EQ(gNetworks[1]->GetData().number, 2);
}

// The exception is thrown from inside the modal run, after the command has prepared its proposal.
// The command must catch it, warn, return false and leave the list, the current network, the
// counter and the hooks as they were.
TEST(NetworkCommands, AFailureWhileCreatingIsReportedAndChangesNothing) {
    Project project;
    NetworkProject::Add(kRelay, "A", 1);
    gCurrentNetwork = gNetworks[0].get();
    gLastNetworkId = 1;
    Recorder recorder;
    ScriptedPrompts prompts;
    Answer answer([](wxDialog&) -> int { throw std::runtime_error("broken"); });
    EXPECT_FALSE(NewCellularNetwork(nullptr));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Fail to create network"});
    EXPECT_EQ(prompts.shown[0].caption, "Warning");
    EXPECT_EQ(Project::Names(), std::vector<std::string>{"A"});
    EXPECT_EQ(Project::Current(), "A");
    EXPECT_EQ(gLastNetworkId, 1);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(NetworkCommands, EditingParameters) {
    struct Case {
        const char* what;
        // Network 0 stays current in all the cases, so 0 or 1 decides whether the caption and the
        // redraw are expected.
        int edited;  // index of the network edited; network 0 is current
        std::function<int(wxDialog&)> answer;
        std::vector<std::string> names;
        std::vector<std::string> events;  // without the caption's text
        std::vector<std::string> prompts;
    };
    // The returned answer keeps only the pointer to the name, which is enough because the callers
    // pass string literals.
    auto rename = [](const char* name) {
        return [name](wxDialog& d) {
            Type(d, kNetNameEdit, name);
            return Ok(d);
        };
    };
    // Three rules show in the rows: "rename" is sent only when the name really changed, and first;
    // the caption and the redraw are sent only for the current network; "sites" ends every
    // accepted edit, even one that changes nothing. A cancelled edit sends nothing.
    const Case cases[] = {
        {"current, renamed",
         0,
         rename("Core"),
         {"Core", "Edge"},
         {"rename Main>Core", "caption", "redraw 3", "sites"},
         {}},
        {"current, same name", 0, Ok, {"Main", "Edge"}, {"caption", "redraw 3", "sites"}, {}},
        {"not current", 1, rename("Rim"), {"Main", "Rim"}, {"rename Edge>Rim", "sites"}, {}},
        {"cancelled",
         0,
         [](wxDialog& d) -> int {
             // Something is typed before cancelling, to show that it is dropped and does not reach
             // the network.
             Type(d, kNetNameEdit, "Core");
             return wxID_CANCEL;
         },
         {"Main", "Edge"},
         {},
         {}},
        {"another network's name, then mended",
         1,
         [](wxDialog& d) {
             Type(d, kNetNameEdit, "Main");
             EXPECT_EQ(PressOk(d), 0);
             Type(d, kNetNameEdit, "Edge2");
             return Ok(d);
         },
         {"Main", "Edge2"},
         {"rename Edge>Edge2", "sites"},
         {"Network with the same name already exists"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that a rename in one row cannot reach the next.
        Project project;
        NetworkProject::Add(kCellular, "Main", 1);
        NetworkProject::Add(kRelay, "Edge", 2);
        gCurrentNetwork = gNetworks[0].get();
        Recorder recorder;
        ScriptedPrompts prompts;
        int mode = -1;
        Answer answer([&](wxDialog& d) {
            mode = dynamic_cast<NetParamDlg&>(d).Mode();
            EXPECT_FALSE(StandardsList(d)->IsEnabled());
            EXPECT_EQ(StandardsList(d)->GetCount(), 0u);
            return c.answer(d);
        });
        EditNetworkParameters(gNetworks[c.edited].get(), nullptr);
        EXPECT_EQ(mode, kExistingNetwork);
        EXPECT_EQ(Project::Names(), c.names);
        std::vector<std::string> events;
        for (const std::string& e : recorder.events) {
            // Searching backwards from position 0 can match only there, which makes this a test
            // for the prefix. The full caption is compared first and then shortened, so the table
            // need not repeat its text.
            if (e.rfind("caption ", 0) == 0) {
                EXPECT_EQ(e, "caption " + BuildFrameCaption(gCurrentNetwork));
                events.push_back("caption");
            } else {
                events.push_back(e);
            }
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(prompts.Texts(), c.prompts);
        // The first name of the row is the current network's even when that network was renamed,
        // since the edit changes it in place.
        EXPECT_EQ(Project::Current(), c.names[0]);
    }
}

// A kind outside the four known ones has no dialog, so the command ends with an error message
// before anything is shown, and the hooks stay silent.
TEST(NetworkCommands, EditingANetworkOfAnUnknownKindKeepsItsMessage) {
    Project project;
    TNetwork* broken = NetworkProject::Add(kRelay, "Broken", 1);
    // The kind is spoilt after Add, through the data the network holds, so the network itself is
    // created as an ordinary relay one.
    broken->GetData().kind = 7;
    Recorder recorder;
    ScriptedPrompts prompts;
    Answer answer(Ok);
    EditNetworkParameters(broken, nullptr);
    EXPECT_EQ(answer.hook.Calls(), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Error: Out of memory"});
    EXPECT_EQ(prompts.shown[0].caption, "Error");
    EXPECT_TRUE(recorder.events.empty());
    EditNetworkParameters(nullptr, nullptr);  // no network: nothing
    // The count is still 1 from the call before: the null network added no message.
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST(NetworkCommands, Switching) {
    struct Case {
        const char* what;
        std::function<int(wxDialog&)> answer;
        const char* current;
        std::vector<std::string> events;
    };
    auto choose = [](int index) {
        return [index](wxDialog& d) {
            auto* list = dynamic_cast<wxListBox*>(d.FindWindow(TSelectNetDialog::kList));
            list->SetSelection(index);
            return Ok(d);
        };
    };
    // A real switch reports the sites first, then the caption, then the redraw. Choosing the
    // network that is already current is accepted but sends nothing, just like OK with no
    // selection or a cancel.
    const Case cases[] = {
        {"another network", choose(2), "C", {"sites", "caption Project: P  network: C (CDMA)", "redraw 3"}},
        {"the current one", choose(1), "B", {}},
        {"no selection",
         [](wxDialog& d) {
             dynamic_cast<wxListBox*>(d.FindWindow(TSelectNetDialog::kList))->SetSelection(wxNOT_FOUND);
             return Ok(d);
         },
         "B",
         {}},
        {"cancelled",
         [](wxDialog& d) -> int {
             // Another network is selected before cancelling, so the row proves that the result of
             // the dialog decides and not the state of the list.
             dynamic_cast<wxListBox*>(d.FindWindow(TSelectNetDialog::kList))->SetSelection(0);
             return wxID_CANCEL;
         },
         "B",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project project;
        NetworkProject::Add(kRelay, "A", 1);
        NetworkProject::Add(kTrunk, "B", 2);
        NetworkProject::Add(kCDMA, "C", 3);
        gCurrentNetwork = gNetworks[1].get();
        Recorder recorder;
        std::vector<std::string> entries;
        // Starts at -2 because -1 is wxNOT_FOUND: a dialog that never opened can be told from one
        // that opened with no selection.
        int selected = -2;
        std::string title;
        int id = 0;
        Answer answer([&](wxDialog& d) {
            auto* list = dynamic_cast<wxListBox*>(d.FindWindow(TSelectNetDialog::kList));
            entries = Entries(list);
            selected = list->GetSelection();
            title = d.GetTitle().utf8_string();
            id = d.GetId();
            return c.answer(d);
        });
        SwitchNetwork(nullptr);
        EXPECT_EQ(entries, (std::vector<std::string>{"A (RELAY)", "B (TRUNK)", "C (CDMA)"}));
        // The current network, B at index 1, is preselected, so a plain OK changes nothing.
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(title, "Select Network");
        EXPECT_EQ(id, 213);
        EXPECT_EQ(Project::Current(), c.current);
        EXPECT_EQ(recorder.events, c.events);
    }
}

TEST(NetworkCommands, Deleting) {
    struct Case {
        const char* what;
        int count;
        int deleted;
        int current;
        int answer;
        std::vector<std::string> names;
        const char* currentAfter;
        std::vector<std::string> events;
        // How many times the user is asked. The only network is refused without a question, so
        // that row expects 0 and its Yes goes unused.
        size_t questions;
    };
    const std::string captionOfB = "caption Project: P  network: N1 (TRUNK)";
    // When the current network goes, N1 takes over both times: after the first of three it is the
    // new first, after the last it is the new last. The redraw and the caption already speak of N1
    // when "detach" comes, while the deleted network can still be found by name; otherwise the
    // recorder would add " (gone)". Deleting another network leaves the view and the caption
    // alone.
    const Case cases[] = {
        {"the only network", 1, 0, 0, kIdYes, {"N0"}, "N0", {}, 0},
        {"answered No", 3, 0, 0, kIdNo, {"N0", "N1", "N2"}, "N0", {}, 1},
        {"the first, current", 3, 0, 0, kIdYes, {"N1", "N2"}, "N1", {"redraw 3", captionOfB, "detach N0", "sites"}, 1},
        {"the last, current", 3, 2, 2, kIdYes, {"N0", "N1"}, "N1", {"redraw 3", captionOfB, "detach N2", "sites"}, 1},
        {"not the current one", 3, 0, 2, kIdYes, {"N1", "N2"}, "N2", {"detach N0", "sites"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project project;
        const int32_t kinds[] = {kRelay, kTrunk, kCDMA};
        for (int i = 0; i < c.count; ++i) NetworkProject::Add(kinds[i], "N" + std::to_string(i), i + 1);
        gCurrentNetwork = gNetworks[c.current].get();
        // Set to 3 even for the case with one network: a deletion must not give a number back,
        // whatever the answer.
        gLastNetworkId = 3;
        Recorder recorder;
        ScriptedPrompts prompts;
        prompts.Answer(c.answer);
        DeleteNetwork(gNetworks[c.deleted].get(), nullptr);
        EXPECT_EQ(Project::Names(), c.names);
        EXPECT_EQ(Project::Current(), c.currentAfter);
        EXPECT_EQ(recorder.events, c.events);
        // An ASSERT, because the text and flags are read from the first entry next, and reading an
        // empty list would crash.
        ASSERT_EQ(prompts.shown.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(prompts.shown[0].text, "Are you sure to delete network ?");
            EXPECT_EQ(prompts.shown[0].flags, kMbYesNo | kMbIconQuestion);
        }
        EXPECT_EQ(gLastNetworkId, 3);
    }
    // A network that the project does not hold is left alone.
    Project project;
    NetworkProject::Add(kRelay, "A", 1);
    NetworkProject::Add(kRelay, "B", 2);
    ScriptedPrompts prompts;
    // Lives on the stack and was never added to the project, so the command must find that out
    // before it asks or deletes anything.
    TNetwork stray{NetworkData(kRelay)};
    DeleteNetwork(&stray, nullptr);
    DeleteNetwork(nullptr, nullptr);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(gNetworks.size(), 2u);
}

// Goes from the menu down to the frame's title, with no Recorder installed, so here the commands
// take their own way to the window.
TEST(NetworkCommands, MenuCommandsWhileRegistered) {
    Project project;
    MainWindowFixture w;
    const int ids[] = {CM_NEWRELAY,      CM_NEWTRUNK,      CM_NEWCELLULAR,  CM_NEWCDMA,
                       CM_NETWORKPARAMS, CM_SWITCHNETWORK, CM_DELETENETWORK};
    // Filled by hand, so the checks on enabling depend on these values and not on the networks
    // that exist at the moment.
    CommandState open;
    open.projectOpen = true;
    open.networkKind = kRelay;
    open.networkCount = 1;
    for (int id : ids) EXPECT_FALSE(IsCommandEnabled(id, open)) << id;

    RegisterNetworkCommands();
    // With one network, switching has no other target and deletion would be refused, so those two
    // stay disabled until the count is 2.
    for (int id : ids) EXPECT_EQ(IsCommandEnabled(id, open), id != CM_SWITCHNETWORK && id != CM_DELETENETWORK) << id;
    open.networkCount = 2;
    for (int id : ids) EXPECT_TRUE(IsCommandEnabled(id, open)) << id;

    // The menu command runs the creation with the map view as parent; without a caption hook
    // the main frame's title shows the new network.
    wxWindow* parent = nullptr;
    {
        Answer answer([&](wxDialog& d) {
            parent = d.GetParent();
            return Ok(d);
        });
        // The CDMA network is made first and gets Net001, the relay one gets Net002 and ends up
        // current. The parent kept is that of the second dialog.
        SendMenu(*w.frame, CM_NEWCDMA);
        SendMenu(*w.frame, CM_NEWRELAY);
    }
    EXPECT_EQ(parent, App().View());
    EXPECT_EQ(Project::Names(), (std::vector<std::string>{"Net001", "Net002"}));
    EXPECT_EQ(w.frame->GetTitle().utf8_string(), "Project: P  network: Net002 (RELAY)");
    {
        Answer answer([&](wxDialog& d) {
            dynamic_cast<wxListBox*>(d.FindWindow(TSelectNetDialog::kList))->SetSelection(0);
            return Ok(d);
        });
        SendMenu(*w.frame, CM_SWITCHNETWORK);
    }
    EXPECT_EQ(w.frame->GetTitle().utf8_string(), "Project: P  network: Net001 (CDMA)");
    {
        Answer answer([&](wxDialog& d) {
            // The parameters command acts on the current network, which the switch has just made
            // Net001, so that is the one renamed to Cells.
            Type(d, kNetNameEdit, "Cells");
            return Ok(d);
        });
        SendMenu(*w.frame, CM_NETWORKPARAMS);
    }
    EXPECT_EQ(w.frame->GetTitle().utf8_string(), "Project: P  network: Cells (CDMA)");
    {
        ScriptedPrompts prompts;
        // Deletes Cells, the current network; Net002 remains, becomes current and gives the title
        // its name.
        SendMenu(*w.frame, CM_DELETENETWORK);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Are you sure to delete network ?"});
    }
    EXPECT_EQ(Project::Names(), std::vector<std::string>{"Net002"});
    EXPECT_EQ(w.frame->GetTitle().utf8_string(), "Project: P  network: Net002 (RELAY)");

    UnregisterNetworkCommands();
    // The state still describes an open project with two networks, so the registration alone makes
    // the difference. Leaving the commands registered would also carry over into later tests.
    for (int id : ids) EXPECT_FALSE(IsCommandEnabled(id, open)) << id;
}
