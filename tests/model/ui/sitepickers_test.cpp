// The site and link pickers under a real X server, answered through the modal runner.
#include "model/ui/sitepickers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/listbox.h>

#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "tests/model/netfixture.h"
#include "tests/model/sheetfixture.h"

namespace {
// The rows keep their order, so an index in the result is also the index to select.
std::vector<std::string> Entries(const wxListBox* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}

// Answers a picker: records its caption, id and entries, selects an entry (-1: leaves the
// selection) and presses OK, or Cancel when ok is false.
struct PickerAnswer {
    // The hook captures this, so the object has to stay where it was built. The hook is declared
    // last and therefore built after, and destroyed before, the fields it fills.
    PickerAnswer(int select, bool ok)
        : hook([this, select, ok](wxObject& object) {
              auto* dialog = dynamic_cast<ZELDialog*>(&object);
              // A dialog of another kind, or one without the list, is cancelled, and the fields
              // not yet recorded keep their initial values.
              if (!dialog) return static_cast<int>(wxID_CANCEL);
              caption = dialog->GetTitle().utf8_string();
              id = dialog->GetId();
              auto* list = dynamic_cast<wxListBox*>(dialog->FindWindow(101));
              if (!list) return static_cast<int>(wxID_CANCEL);
              entries = Entries(list);
              // Read before the script's own choice, so it holds what the picker preselected.
              initial = list->GetSelection();
              if (select >= 0) list->SetSelection(select);
              return ok ? PressOk(*dialog) : static_cast<int>(wxID_CANCEL);
          }) {}
    std::string caption;
    int id = 0;
    // Differs from wxNOT_FOUND, which is -1, so a dialog that opened without a selection can be
    // told from one that never opened.
    int initial = -2;
    std::vector<std::string> entries;
    ScopedModalHook hook;
};
}  // namespace

TEST(SitePickers, SelectSiteListsTheCurrentNetworksSites) {
    ScriptedPrompts prompts;
    NetworkProject project;
    TNetwork* net = NetworkProject::Add(kRelay, "R", 1);
    gCurrentNetwork = net;
    {
        // An empty network: a warning, no dialog.
        PickerAnswer answer(-1, true);
        EXPECT_EQ(SelectSite(nullptr), nullptr);
        // The hook would have answered OK, so a count of zero proves that no dialog was opened.
        EXPECT_EQ(answer.hook.Calls(), 0);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Site list is empty"});
    }
    // Fills the network with sites S1 to S3 and the links between their stations. Row 2 of the
    // picker is then S3.
    PickerNetwork p(*net);
    {
        PickerAnswer answer(2, true);
        EXPECT_EQ(SelectSite(nullptr), p.s3);
        EXPECT_EQ(answer.hook.Calls(), 1);
        EXPECT_EQ(answer.caption, "Select Site");
        EXPECT_EQ(answer.id, 214);
        EXPECT_EQ(answer.entries, (std::vector<std::string>{"S1", "S2", "S3"}));
        EXPECT_EQ(answer.initial, 0);
    }
    {
        PickerAnswer answer(1, false);
        EXPECT_EQ(SelectSite(nullptr), nullptr);
    }
    // Without a current network there is nothing to pick.
    gCurrentNetwork = nullptr;
    EXPECT_EQ(SelectSite(nullptr), nullptr);
    // The messages were not cleared in between: the first is from the empty network and the second
    // from the call without a current network.
    EXPECT_EQ(prompts.Texts().size(), 2u);
}

TEST(SitePickers, SelectLinkAsksOnlyWhenSeveralLinksQualify) {
    ScriptedPrompts prompts;
    NetworkProject project;
    TNetwork* net = NetworkProject::Add(kRelay, "R", 1);
    gCurrentNetwork = net;
    PickerNetwork p(*net);
    struct Case {
        // A site id of 0 stands for any site. The order of the two ids does not matter.
        int32_t a, b;
        int select;  // the entry chosen; -1 Cancel
        int dialogs;
        std::vector<std::string> entries;
        TLine* result;
        const char* warning;
    };
    const std::vector<std::string> all = {"a1(S1)-b1(S2)", "b2(S2)-a2(S1)", "a3(S1)-c1(S3)"};
    // For sites 1 and 2 the list holds just the two links between them, so row 1 is l2, although
    // that link runs from S2 to S1. Sites 1 and 3 share one link, which is returned without
    // asking. Sites 2 and 3 share none, which gives the warning and null.
    const Case cases[] = {
        {0, 0, 2, 1, all, p.l3, nullptr},
        {1, 0, 1, 1, all, p.l2, nullptr},
        {1, 2, 1, 1, {"a1(S1)-b1(S2)", "b2(S2)-a2(S1)"}, p.l2, nullptr},
        {2, 1, 0, 1, {"a1(S1)-b1(S2)", "b2(S2)-a2(S1)"}, p.l1, nullptr},
        {1, 3, 0, 0, {}, p.l3, nullptr},
        {3, 1, 0, 0, {}, p.l3, nullptr},
        {2, 3, 0, 0, {}, nullptr, "Link list is empty"},
        {1, 2, -1, 1, {"a1(S1)-b1(S2)", "b2(S2)-a2(S1)"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
        prompts.shown.clear();
        // A negative choice doubles as Cancel, so the result must be null although links were
        // listed.
        PickerAnswer answer(c.select, c.select >= 0);
        EXPECT_EQ(SelectLink(nullptr, c.a, c.b), c.result);
        EXPECT_EQ(answer.hook.Calls(), c.dialogs);
        // When no dialog opens the hook never runs and the recorded entries stay empty, as in the
        // table.
        EXPECT_EQ(answer.entries, c.entries);
        if (c.dialogs) {
            EXPECT_EQ(answer.caption, "Select Link");
            EXPECT_EQ(answer.id, 216);
            EXPECT_EQ(answer.initial, 0);
        }
        EXPECT_EQ(prompts.Texts(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    }
    // The pickers change nothing.
    EXPECT_EQ(net->GetLineCount(), 3);
    EXPECT_EQ(net->GetSiteCount(), 3);
}

// The pickers' lists widen until their longest entry shows whole: a link's entry names both of its
// stations with their sites.
TEST(SitePickers, TheListsShowTheirLongestEntryWhole) {
    ScriptedPrompts prompts;
    NetworkProject project;
    TNetwork* net = NetworkProject::Add(kRelay, "R", 1);
    gCurrentNetwork = net;
    PickerNetwork p(*net);
    p.s1->GetData().name = "Transmitter site on the northern slope of the ridge";
    p.s2->GetData().name = "Relay tower beside the water works";
    // Both pickers are measured, the links first. Their entries are the longer ones, since each
    // joins two stations and two site names.
    for (const bool links : {true, false}) {
        int widest = 0, shown = 0, dialogs = 0;
        ScopedModalHook hook([&](wxObject& object) {
            auto* dialog = dynamic_cast<ZELDialog*>(&object);
            auto* list = dialog ? dynamic_cast<wxListBox*>(dialog->FindWindow(101)) : nullptr;
            if (!list) return static_cast<int>(wxID_CANCEL);
            ++dialogs;
            // Measured with the list's own font, so the widths compare directly with its client
            // area. That area leaves out borders and a scroll bar, which would hide part of an
            // entry.
            for (unsigned i = 0; i < list->GetCount(); ++i)
                widest = std::max(widest, list->GetTextExtent(list->GetString(i)).x);
            shown = list->GetClientSize().x;
            EXPECT_GE(dialog->GetClientSize().x, list->GetSize().x);
            return static_cast<int>(wxID_CANCEL);
        });
        if (links)
            SelectLink(nullptr, 0, 0);
        else
            SelectSite(nullptr);
        // Without this check a picker that never opened would leave both widths at 0.
        ASSERT_EQ(dialogs, 1) << links;
        EXPECT_GT(widest, 260) << links;  // longer than the list was
        EXPECT_GE(shown, widest) << links;
    }
    EXPECT_TRUE(prompts.shown.empty());
}
