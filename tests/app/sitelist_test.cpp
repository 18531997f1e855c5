// The site list's rules: the tree's order, the copy of a site and its paste into a network, and
// the items of the network popup.
#include "app/sitelist.h"

#include <gtest/gtest.h>

#include "tests/support/projtest.h"

namespace {
// The names come out in the order the tree holds them, so comparing the result with a literal
// vector checks the sorting as well as the contents.
std::vector<std::string> SiteNames(const SiteListNetwork& n) {
    std::vector<std::string> out;
    for (const auto& s : n.sites) out.push_back(s.name);
    return out;
}

// Networks keep their order in gNetworks, so Net001 stands before Cells, while the sites inside
// each are put in name order: Dale, with id 2, comes ahead of Hill, with id 1.
TEST(SiteList, NetworksInOrderSitesSortedByName) {
    ProjectEnv env;
    BuildSampleProject();
    const std::vector<SiteListNetwork> tree = BuildSiteListTree();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].name, "Net001");
    EXPECT_TRUE(tree[0].current);
    EXPECT_EQ(tree[0].number, 1);
    EXPECT_EQ(SiteNames(tree[0]), (std::vector<std::string>{"Dale", "Hill"}));
    EXPECT_EQ(tree[0].sites[0].id, 2);
    EXPECT_EQ(tree[1].name, "Cells");
    EXPECT_FALSE(tree[1].current);
    EXPECT_EQ(SiteNames(tree[1]), (std::vector<std::string>{"Empty", "Town"}));
}

// Letter case does not decide the order, and digits compare as characters, so S10 stands before
// S2. Accented letters are not folded to their base letter: Émile follows Zeta, and Ёлка follows
// ель.
TEST(SiteList, NameOrder) {
    const struct {
        std::vector<std::string> names, sorted;
    } cases[] = {
        {{"b", "A", "a", "C"}, {"A", "a", "b", "C"}},
        {{"борок", "Анна", "Ёлка", "ель", "Башня"}, {"Анна", "Башня", "борок", "ель", "Ёлка"}},
        {{"Émile", "eve", "Zeta", "étoile"}, {"eve", "Zeta", "Émile", "étoile"}},
        {{"S10", "S2", "s1"}, {"s1", "S10", "S2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names = c.names;
        // A stable sort keeps the input order of names where neither comes before the other;
        // std::sort would leave that order unspecified.
        std::stable_sort(names.begin(), names.end(),
                         [](const std::string& a, const std::string& b) { return SiteNameBefore(a, b); });
        EXPECT_EQ(names, c.sorted);
    }
    // Equal names keep the list's order.
    ProjectEnv env;
    BuildSampleProject();
    // A second Town, with id 5, joins the one with id 1. After sorting, Empty takes index 0 and
    // the two Towns follow in the order they were added.
    TestSite(*gNetworks[1], 5, "Town", {45, 45});
    const std::vector<SiteListNetwork> tree = BuildSiteListTree();
    ASSERT_EQ(tree[1].sites.size(), 3u);
    EXPECT_EQ(tree[1].sites[1].id, 1);
    EXPECT_EQ(tree[1].sites[2].id, 5);
}

// A paste gives the site and its station new ids and a numbered name, and keeps the map position
// and the antenna. The suffix starts at (2) and rises while that name is taken, so two pastes of
// Hill give Hill (2) and Hill (3).
TEST(SiteList, PasteRebuildsTheCopyInTheTargetNetwork) {
    ProjectEnv env;
    BuildSampleProject();
    TNetwork& net = *gNetworks[0];
    // The network's kind goes into the copy, since a paste is refused when the target's kind
    // differs.
    const SiteClipboard hill = CopySite(*net.FindSite(1), net.GetData().kind);
    TSite* first = PasteSite(net, hill);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 3);
    EXPECT_EQ(first->GetName(), "Hill (2)");
    EXPECT_EQ(first->GetData().label.text, "Hill (2)");
    EXPECT_EQ(first->GetData().mapPosition, (Point{10, 20}));
    ASSERT_EQ(first->GetStationCount(), 1);
    EXPECT_EQ(first->GetStation(0)->GetId(), 3);
    EXPECT_EQ(first->GetStation(0)->GetData().name, "Station#3");
    EXPECT_EQ(first->GetStation(0)->GetData().antenna, net.FindStation(1)->GetData().antenna);
    // The radio link is not carried over: the pasted station has no link and its receive channel
    // is 0.
    EXPECT_EQ(first->GetStation(0)->GetLink(), nullptr);
    EXPECT_EQ(first->GetStation(0)->GetData().transceiver.receiveChannel, 0);
    EXPECT_EQ(net.GetLineCount(), 1);
    EXPECT_EQ(net.GetCoverageKind(3), -1);
    TSite* second = PasteSite(net, hill);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetId(), 4);
    EXPECT_EQ(second->GetName(), "Hill (3)");
    EXPECT_EQ(second->GetStation(0)->GetId(), 4);

    // Another relay network whose site 1 is "Other": the copy itself, not its site of that id.
    NetworkData data(kRelay);
    data.number = 3;
    data.name = "Second";
    // Growing the vector may move its unique_ptr elements but not the networks they own, so the
    // reference net stays valid for the later pastes.
    gNetworks.push_back(std::make_unique<TNetwork>(data));
    TNetwork& second_net = *gNetworks.back();
    TestSite(second_net, 1, "Other", {70, 70})->AddStation(TestStation(7, "X"));
    TSite* other = PasteSite(second_net, hill);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetName(), "Hill (2)");
    // The new id follows the highest station id in the target, 7 + 1 = 8, not the number of
    // stations. The name is Hill (2) even though this network has no Hill.
    EXPECT_EQ(other->GetStation(0)->GetId(), 8);
    // A copy of a copy is numbered again.
    EXPECT_EQ(PasteSite(second_net, CopySite(*other, kRelay))->GetName(), "Hill (2) (2)");
    // Nothing to paste, or another kind of network.
    EXPECT_EQ(PasteSite(net, SiteClipboard{}), nullptr);
    EXPECT_EQ(PasteSite(*gNetworks[1], hill), nullptr);
}

// The site is removed between copy and paste, so the clipboard has to hold the site's data itself
// rather than refer back to the site.
TEST(SiteList, TheCopyOutlivesItsSite) {
    ProjectEnv env;
    BuildSampleProject();
    TNetwork& net = *gNetworks[0];
    const SiteClipboard hill = CopySite(*net.FindSite(1), kRelay);
    net.RemoveSite(net.FindSite(1));
    TSite* pasted = PasteSite(net, hill);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetName(), "Hill (2)");
    EXPECT_EQ(pasted->GetData().mapPosition, (Point{10, 20}));
    EXPECT_EQ(pasted->GetStationCount(), 1);
}

// Select is offered for a network other than the current one. Paste needs an open site sheet and a
// copy of the network's own kind, so Hill from the relay network cannot go into the cellular one.
// Remove needs more than one network.
TEST(SiteList, NetworkMenuStates) {
    ProjectEnv env;
    BuildSampleProject();
    TNetwork& relay = *gNetworks[0];
    TNetwork& cells = *gNetworks[1];
    const SiteClipboard nothing;
    const SiteClipboard hill = CopySite(*relay.FindSite(1), kRelay);
    const struct {
        const char* situation;
        const TNetwork* network;
        const SiteClipboard* copy;
        bool sheet;
        NetworkMenuState expected;  // select, paste, remove
    } cases[] = {
        {"current network, nothing copied", &relay, &nothing, true, {false, false, true}},
        {"another network", &cells, &nothing, true, {true, false, true}},
        {"after Copy of Hill", &relay, &hill, true, {false, true, true}},
        {"after Copy of Hill, a cellular network", &cells, &hill, true, {true, false, true}},
        {"no site sheet", &relay, &hill, false, {false, false, true}},
    };
    for (const auto& c : cases) {
        const NetworkMenuState s = NetworkMenuStates(*c.network, *c.copy, c.sheet);
        EXPECT_EQ(s.select, c.expected.select) << c.situation;
        EXPECT_EQ(s.paste, c.expected.paste) << c.situation;
        EXPECT_EQ(s.remove, c.expected.remove) << c.situation;
    }
    // This destroys the network behind cells and behind the pointers in the table, so it has to
    // come after the loop.
    gNetworks.pop_back();
    EXPECT_FALSE(NetworkMenuStates(relay, nothing, true).remove);  // a single network
}
}  // namespace
