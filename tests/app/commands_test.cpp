/*
 * Checks when commands are enabled, ticked and run, and that the menus agree with the command
 * table. Handlers live in a registry shared by the tests, so a test that registers one removes it
 * before it ends. Enabling needs both a live handler and a fitting CommandState, and the tests
 * vary one while holding the other.
 */
#include "app/commands.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Registers a no-op handler for the test and removes it again.
struct Registered {
    explicit Registered(std::initializer_list<int> ids) : ids_(ids) {
        for (int id : ids_) RegisterCommand(id, [] {});
    }
    // A handler left behind would make WithoutAHandlerACommandStaysGreyed depend on the order of
    // the tests.
    ~Registered() {
        for (int id : ids_) UnregisterCommand(id);
    }
    std::vector<int> ids_;
};

// Walks the menu tree depth first and keeps repeated ids, since the caller finds duplicates by
// comparing sizes; popups and separators give no id of their own.
void CollectIds(const std::vector<MenuNode>& nodes, std::vector<int>& out) {
    for (const MenuNode& n : nodes) {
        if (n.IsPopup())
            CollectIds(n.children, out);
        else if (!n.separator)
            out.push_back(n.id);
    }
}
}  // namespace

// The state already suits CM_LINKBUDGET, so the first refusal comes from the missing handler
// alone.
TEST(Commands, WithoutAHandlerACommandStaysGreyed) {
    CommandState s;
    s.projectOpen = true;
    s.networkKind = 0;
    EXPECT_FALSE(IsCommandEnabled(CM_LINKBUDGET, s));
    Registered r{CM_LINKBUDGET};
    EXPECT_TRUE(IsCommandEnabled(CM_LINKBUDGET, s));
    EXPECT_FALSE(IsCommandEnabled(99999, s));
}

TEST(Commands, EnableRulesByNetworkKind) {
    const int relayOnly[] = {CM_LINKPROFILE,  CM_LINKBUDGET,       CM_OUTAGEANT,      CM_OUTAGECCIR,
                             CM_OUTAGEVIGANT, CM_NEARINTERFERENCE, CM_FARINTERFERENCE};
    const int notRelay[] = {CM_EDITTRACE,   CM_EDITREGION, CM_TRACEPROFILE, CM_MAXSIGNAL,
                            CM_SIGNALNOISE, CM_ERP,        CM_LINKBALANCE};
    const int cellularCdma[] = {CM_SERVICESECTORS, CM_HANDOFF, CM_RXTHRESHOLD, CM_RESTORERX};
    Registered r{CM_LINKPROFILE,      CM_LINKBUDGET,      CM_OUTAGEANT, CM_OUTAGECCIR,  CM_OUTAGEVIGANT,
                 CM_NEARINTERFERENCE, CM_FARINTERFERENCE, CM_EDITTRACE, CM_EDITREGION,  CM_TRACEPROFILE,
                 CM_MAXSIGNAL,        CM_SIGNALNOISE,     CM_ERP,       CM_LINKBALANCE, CM_SERVICESECTORS,
                 CM_HANDOFF,          CM_RXTHRESHOLD,     CM_RESTORERX, CM_TRACEMODE,   CM_IMPORTTRACE,
                 CM_STATIONLOAD};
    // Kind 1 shows that the groups are distinct: it refuses the relayOnly commands, takes those of
    // notRelay, and still refuses cellularCdma, which start at kind 2.
    for (int kind = 0; kind < 4; ++kind) {
        CommandState s;
        s.projectOpen = true;
        s.networkKind = kind;
        for (int id : relayOnly) EXPECT_EQ(IsCommandEnabled(id, s), kind == 0) << id << " kind " << kind;
        for (int id : notRelay) EXPECT_EQ(IsCommandEnabled(id, s), kind != 0) << id << " kind " << kind;
        for (int id : cellularCdma) EXPECT_EQ(IsCommandEnabled(id, s), kind >= 2) << id << " kind " << kind;
        EXPECT_EQ(IsCommandEnabled(CM_TRACEMODE, s), kind == 2);
        EXPECT_EQ(IsCommandEnabled(CM_IMPORTTRACE, s), kind != 0);
        EXPECT_FALSE(IsCommandEnabled(CM_STATIONLOAD, s));  // no entry: run from the region popup
    }
    // The handlers of r are still registered, so the refusal comes from a state that has no open
    // project.
    CommandState closed;
    EXPECT_FALSE(IsCommandEnabled(CM_IMPORTTRACE, closed));
}

TEST(Commands, SwitchAndDeleteNeedTwoNetworksAndWindowCommandsNeedWindows) {
    // All four commands have handlers, so a refusal below can come only from the state.
    Registered r{CM_SWITCHNETWORK, CM_DELETENETWORK, CM_CASCADE, CM_ARRANGEICONS};
    CommandState s;
    s.projectOpen = true;
    s.networkKind = 2;
    s.networkCount = 1;
    EXPECT_FALSE(IsCommandEnabled(CM_SWITCHNETWORK, s));
    EXPECT_FALSE(IsCommandEnabled(CM_DELETENETWORK, s));
    s.networkCount = 2;
    EXPECT_TRUE(IsCommandEnabled(CM_SWITCHNETWORK, s));
    EXPECT_FALSE(IsCommandEnabled(CM_CASCADE, s));
    s.childWindows = true;
    EXPECT_TRUE(IsCommandEnabled(CM_CASCADE, s));
    EXPECT_FALSE(IsCommandEnabled(CM_ARRANGEICONS, s));
}

TEST(Commands, MapTypeCheckIgnoresTheElevationLineBit) {
    CommandState s;
    // mapType holds the map kind and the line bit together, so a plain comparison with kMapRelief
    // would fail here and leave the item unticked.
    s.mapType = kMapRelief | kElevationLinesBit;
    EXPECT_TRUE(IsCommandChecked(CM_RELIEF, s));
    EXPECT_FALSE(IsCommandChecked(CM_TERRAIN, s));
    s.mapType = kMapNone;
    EXPECT_TRUE(IsCommandChecked(CM_NOMAP, s));
    s.mouseMode = CM_ZOOMMODE;
    EXPECT_TRUE(IsCommandChecked(CM_ZOOMMODE, s));
    EXPECT_FALSE(IsCommandChecked(CM_CREATEMODE, s));
}

TEST(Commands, EveryMenuAndToolItemIsInTheTableOnce) {
    std::vector<int> ids;
    CollectIds(MainMenu(), ids);
    CollectIds(ProjectMenu(), ids);
    // A tool's id is looked up but not added to ids, so a tool that repeats a menu command does
    // not count as a duplicate; an id of 0 has no command to look up.
    for (const ToolInfo& t : ProjectTools())
        if (t.id) {
            EXPECT_NE(FindCommand(t.id), nullptr) << t.id;
        }
    std::set<int> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    for (int id : ids) {
        const CommandInfo* info = FindCommand(id);
        // ASSERT stops the test before the next line would read through a null info.
        ASSERT_NE(info, nullptr) << id;
        EXPECT_NE(info->label, nullptr) << id;
    }
    EXPECT_EQ(MainMenu().size(), 4u);
    EXPECT_EQ(ProjectMenu().size(), 5u);
    EXPECT_EQ(BaseTools().size(), 2u);
    std::set<int> table;
    for (const CommandInfo& c : CommandTable()) EXPECT_TRUE(table.insert(c.id).second) << c.id;
}

TEST(Commands, RunningACommandRunsItsHandler) {
    int runs = 0;
    RegisterCommand(CM_ABOUT, [&] { ++runs; });
    EXPECT_TRUE(RunCommand(CM_ABOUT));
    EXPECT_EQ(runs, 1);
    UnregisterCommand(CM_ABOUT);
    EXPECT_FALSE(RunCommand(CM_ABOUT));
}

TEST(Commands, AvailabilityIsAskedWhenTheEnablerRunsNotWhenRegistered) {
    CommandState s;
    s.projectOpen = true;
    s.networkKind = 0;
    bool serviceSet = false;
    int runs = 0;
    // Both lambdas capture locals by reference, so the registration has to go before the test
    // returns.
    RegisterCommand(
        CM_LINKBUDGET, [&] { ++runs; }, [&] { return serviceSet; });
    // Registered before the service exists: greyed and not run.
    EXPECT_FALSE(IsCommandEnabled(CM_LINKBUDGET, s));
    EXPECT_FALSE(RunCommand(CM_LINKBUDGET));
    // The service comes later: the same registration is alive now, and greyed again without it.
    serviceSet = true;
    EXPECT_TRUE(IsCommandEnabled(CM_LINKBUDGET, s));
    EXPECT_TRUE(RunCommand(CM_LINKBUDGET));
    EXPECT_EQ(runs, 1);
    s.networkKind = 2;  // the kind rule still holds
    EXPECT_FALSE(IsCommandEnabled(CM_LINKBUDGET, s));
    serviceSet = false;
    s.networkKind = 0;
    EXPECT_FALSE(IsCommandEnabled(CM_LINKBUDGET, s));
    UnregisterCommand(CM_LINKBUDGET);
    serviceSet = true;
    // Service and network kind both fit again, so only the removed registration can grey the
    // command.
    EXPECT_FALSE(IsCommandEnabled(CM_LINKBUDGET, s));
}
