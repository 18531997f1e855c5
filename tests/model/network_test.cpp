/*
 * Builds small networks in memory and checks their channel arithmetic, their lookups, and how
 * sites, stations, links and coverage entries change together when one of them is added, removed
 * or copied. The network takes plain records and returns pointers to the objects it owns; the
 * tests keep those pointers to tell identity from equal ids. Scripted prompts record messages, so
 * an empty list afterwards means that an edit went through silently. The standards table and the
 * network list are global, so the tests that change them reset them at the end.
 */
#include "model/network.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/startup.h"
#include "equipment/standards.h"
#include "model/sitesheets.h"
#include "platform/prompts.h"
#include "services/paths.h"
#include "tests/support/testutil.h"

namespace {
SiteData Site(int id, const std::string& name) {
    SiteData d;
    d.id = id;
    d.name = name;
    d.label.text = name;
    return d;
}

StationData Station(int id, const std::string& name, int channel = 1) {
    StationData s;
    s.id = id;
    s.name = name;
    s.transceiver.channel = channel;
    return s;
}

// A map object with a data record, standing in for the regions and traces of the area analyses.
class Named : public TStuff {
public:
    Named(int id, std::string name) {
        data_.id = id;
        data_.name = std::move(name);
    }

protected:
    // The lookups by id and by name read this record through Data(); a map object that does not
    // override this has none, and Data() gives null.
    const StuffData* DataRecord() const override { return &data_; }

private:
    StuffData data_;
};

// The project's network list, emptied before and after.
class ProjectNetworks {
public:
    ProjectNetworks() { Clear(); }
    ~ProjectNetworks() { Clear(); }
    // The pointer goes first, because it may point at a network that the list owns and that
    // clear() destroys.
    static void Clear() {
        gCurrentNetwork = nullptr;
        gNetworks.clear();
    }
};
}  // namespace

// Channel n has its centre at lower + |n| * bandwidth - bandwidth / 2, and only a negative n adds
// the duplex distance. For -3 that is 18.0 + 0.0825 - 0.01375 + 1.01 = 19.07875. Channel 0 counts
// with the positive side: 18.0 - 0.01375 = 17.98625, just under the band.
TEST(Networks, ChannelPlan) {
    NetworkData d;
    d.lowerFreq = 18.0;
    d.bandwidth = 0.0275;
    d.duplex = 1.01;
    TNetwork n(d);
    const struct {
        int channel;
        double centre, lower, upper;
    } cases[] = {
        {1, 18.01375, 18.0, 18.0275},
        {-1, 19.02375, 19.01, 19.0375},
        {0, 17.98625, 17.9725, 18.0},
        {-3, 19.07875, 19.065, 19.0925},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(n.GetChannelFrequency(c.channel), c.centre, 1e-9) << c.channel;
        EXPECT_NEAR(n.GetChannelLowerEdge(c.channel), c.lower, 1e-9) << c.channel;
        EXPECT_NEAR(n.GetChannelUpperEdge(c.channel), c.upper, 1e-9) << c.channel;
    }
    // A channel number of any size, as a file may hold it, stays a finite frequency.
    EXPECT_NEAR(n.GetChannelFrequency(-2147483647 - 1), 2147483648.0 * 0.0275 + 18.0 - 0.01375 + 1.01, 1e-3);

    // A negative duplex distance puts the negative channels below the positive ones: channel 1
    // lies at 0.935 + 0.0002 - 0.0001 = 0.9351, and channel -1 at 0.9351 - 0.045 = 0.8901.
    NetworkData g;
    g.lowerFreq = 0.935;
    g.bandwidth = 0.0002;
    g.duplex = -0.045;
    TNetwork gsm(g);
    EXPECT_NEAR(gsm.GetChannelFrequency(1), 0.9351, 1e-12);
    EXPECT_NEAR(gsm.GetChannelFrequency(-1), 0.8901, 1e-12);
    EXPECT_NEAR(gsm.GetChannelFrequency(5), 0.9359, 1e-12);
}

// The count is the band's width over the channel bandwidth: (0.96 - 0.935) / 0.0002 gives 125. A
// quotient too large for an int32, here 1e300 / 1e-300, stops at 2147483647, and a bandwidth that
// is not a number gives 0.
TEST(Networks, ChannelCount) {
    const struct {
        double lower, upper, bandwidth;
        int32_t count;
    } cases[] = {
        {18.0, 18.055, 0.0275, 2},                                  // without the 1e-6 the band would lose a channel
        {0.935, 0.96, 0.0002, 125},       {18.0, 18.055, 0.0, 0},   // an empty standards table: no division by zero
        {18.0, 18.055, -1.0, 0},          {18.0, 17.0, 0.0275, 0},  // an inverted band has no channels
        {0.0, 1e300, 1e-300, 2147483647}, {0.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ChannelCount(c.lower, c.upper, c.bandwidth), c.count) << c.bandwidth;
}

TEST(Networks, DataByKindFromTheFirstStandard) {
    // The table is copied here and put back on the last line. The checks between are EXPECT, not
    // ASSERT: an early return would leave the altered table to the tests that follow.
    auto saved = gRadioStandards;
    gRadioStandards = {};
    RadioStandard relay;
    relay.lowerFreq = 18.0;
    relay.upperFreq = 18.055;
    relay.bandwidth = 0.0275;
    relay.duplex = 1.01;
    relay.cni = 20;
    relay.channelsPerBandwidth = 7;
    gRadioStandards[kRelay] = {relay};
    RadioStandard cdma = relay;
    cdma.dataRate = 9.6;
    cdma.terminal = 0.0;
    cdma.channelsPerBandwidth = 40;
    // The second standard would give 7 channels per bandwidth instead of 40, so the checks on c
    // show that the first entry is the one used.
    gRadioStandards[kCDMA] = {cdma, relay};
    gRadioStandards[kCellular] = {cdma};

    const NetworkData r(kRelay);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.kind, kRelay);
    EXPECT_EQ(r.modulation, 0);
    EXPECT_EQ(r.channelsPerBandwidth, 1);  // relay networks: always 1
    EXPECT_EQ(r.bandwidth, 0.0275);
    EXPECT_EQ(r.duplex, 1.01);
    EXPECT_EQ(r.cni, 20);
    EXPECT_EQ(r.channelCount, 2);
    EXPECT_EQ(r.externalInterference, -999.0);
    EXPECT_EQ(r.mFactor, 1);
    EXPECT_EQ(r.frequencyGroups, 1);
    EXPECT_EQ(r.bitRate, 64.0);
    EXPECT_EQ(r.subscriberKind, 1);

    const NetworkData c(kCDMA);
    EXPECT_EQ(c.channelsPerBandwidth, 40);
    EXPECT_EQ(c.bitRate, 9.6);
    EXPECT_EQ(c.subscriberKind, 0);
    // This kind has the same standard as the CDMA network, with a data rate of 9.6, yet its bit
    // rate stays 64.0: of the two, only the CDMA network takes the rate from the standard.
    const NetworkData cell(kCellular);
    EXPECT_EQ(cell.bitRate, 64.0);
    EXPECT_EQ(cell.subscriberKind, 0);
    EXPECT_EQ(cell.channelsPerBandwidth, 40);

    // A kind without standards: no band, no channels, nothing undefined.
    const NetworkData t(kTrunk);
    EXPECT_EQ(t.bandwidth, 0.0);
    EXPECT_EQ(t.channelCount, 0);
    EXPECT_EQ(t.subscriberKind, 1);
    const NetworkData bad(9);
    EXPECT_EQ(bad.channelCount, 0);
    gRadioStandards = saved;
}

TEST(Networks, LookupsAndIndexes) {
    // Braces are needed: with parentheses this would declare a function that takes a NetworkData
    // named kRelay.
    TNetwork n{NetworkData(kRelay)};
    EXPECT_EQ(n.GetFirstStation(), nullptr);
    EXPECT_EQ(n.GetMaxStationId(), 0);
    TSite* empty = n.AddSite(Site(4, "Empty"));
    TSite* hill = n.AddSite(Site(7, "Hill"));
    EXPECT_EQ(hill->GetNetwork(), &n);
    EXPECT_EQ(hill->GetNetworkKind(), kRelay);
    TStation* s9 = hill->AddStation(Station(9, "A"));
    hill->AddStation(Station(3, "B"));
    // GetSite takes a position and FindSite an id: position 0 holds the site of id 4, and a
    // position below 0 or past the end gives null.
    EXPECT_EQ(n.GetSite(-1), nullptr);
    EXPECT_EQ(n.GetSite(2), nullptr);
    EXPECT_EQ(n.GetSite(0), empty);
    EXPECT_EQ(n.GetLine(-1), nullptr);
    EXPECT_EQ(n.GetLine(0), nullptr);
    EXPECT_EQ(n.FindSite(7), hill);
    EXPECT_EQ(n.FindSite(8), nullptr);
    EXPECT_EQ(n.FindStation(9), s9);
    // The first site has no stations, so the search has to go on to the second.
    EXPECT_EQ(n.GetFirstStation(), s9);
    EXPECT_EQ(n.GetMaxStationId(), 9);
    EXPECT_FALSE(n.IsStationIdFree(3));
    EXPECT_TRUE(n.IsStationIdFree(4));

    n.AddRegion(std::make_unique<Named>(1, "North"));
    n.AddRegion(std::make_unique<Named>(2, "north"));
    EXPECT_EQ(n.FindRegion("north")->Data()->id, 2);  // exact, letter case included
    EXPECT_EQ(n.FindRegion("South"), nullptr);
    EXPECT_EQ(n.IndexOfRegion(n.FindRegion("north")), 1);
    // Detaching hands the ownership to the caller, so the region can still be read after it has
    // left the list.
    std::unique_ptr<TStuff> taken = n.DetachRegion(0);
    EXPECT_EQ(taken->Data()->name, "North");
    EXPECT_EQ(n.GetRegionCount(), 1);
    EXPECT_EQ(n.DetachRegion(5), nullptr);
    n.AddTrace(std::make_unique<Named>(3, "Road"));
    EXPECT_EQ(n.FindTrace(3)->Data()->name, "Road");
    EXPECT_EQ(n.FindTraceByName("Road")->Data()->id, 3);
    EXPECT_EQ(n.FindTrace(4), nullptr);
    EXPECT_EQ(n.GetTraceCount(), 1);
}

TEST(Networks, LinksByIdentity) {
    ScriptedPrompts prompts;
    TNetwork n{NetworkData(kRelay)};
    TSite* hill = n.AddSite(Site(1, "Hill"));
    TSite* dale = n.AddSite(Site(2, "Dale"));
    hill->AddStation(Station(1, "A", 2));
    hill->AddStation(Station(2, "B", 5));
    dale->AddStation(Station(3, "C", -2));
    TStation* d = dale->AddStation(Station(4, "D", -5));
    TLine* ac = n.AddLine(1, 3, gLineGeneral);
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(n.AddLine(1, 4, LineData()), nullptr);   // A already has a link
    EXPECT_EQ(n.AddLine(4, 4, LineData()), nullptr);   // one station
    EXPECT_EQ(n.AddLine(4, 99, LineData()), nullptr);  // no such station
    TLine* bd = n.AddLine(2, 4, LineData());
    ASSERT_NE(bd, nullptr);
    EXPECT_EQ(n.GetLineCount(), 2);
    // Only a link's A end is compared with the two ids. Station 3 is the B end of ac, so it does
    // not match there, and the answer for 3 and 2 is bd, whose A is station 2.
    EXPECT_EQ(n.FindLinkOfStation(1, 77), ac);
    EXPECT_EQ(n.FindLinkOfStation(3, 2), bd);  // the last link whose A is 3 or 2

    // Station ids repeat (a file is not checked): removal still takes exactly the given link,
    // although the later link's station A now has the id of the first one's.
    hill->GetStation(1)->GetData().id = 1;
    // Fetched before the removal, to show that the far end is released too: c loses its link, and
    // its receive channel is then the opposite of its own channel -2, which is 2.
    TStation* c = dale->GetStation(0);
    // The link is matched by pointer. The network owns it, so ac must not be used again until the
    // new link below is assigned to it.
    EXPECT_TRUE(n.RemoveLine(ac));
    EXPECT_EQ(n.GetLineCount(), 1);
    EXPECT_EQ(n.GetLine(0), bd);
    EXPECT_EQ(c->GetLink(), nullptr);
    EXPECT_EQ(c->GetData().transceiver.receiveChannel, 2);
    EXPECT_EQ(d->GetLink(), bd);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(n.RemoveLine(bd));
    EXPECT_EQ(d->GetData().transceiver.receiveChannel, 5);
    // Both stations stand on the same site, which AddLine accepts.
    ac = n.AddLine(3, 4, LineData());  // both ends free again
    ASSERT_NE(ac, nullptr);

    TNetwork other{NetworkData(kRelay)};
    EXPECT_FALSE(other.RemoveLine(ac));
    EXPECT_FALSE(n.RemoveLine(nullptr));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(n.GetLineCount(), 1);
}

TEST(Networks, RemoveSite) {
    ScriptedPrompts prompts;
    TNetwork n{NetworkData(kRelay)};
    TSite* hill = n.AddSite(Site(1, "Hill"));
    TSite* dale = n.AddSite(Site(2, "Dale"));
    hill->AddStation(Station(1, "A", 6));
    TStation* c = dale->AddStation(Station(2, "C", -6));
    n.AddLine(1, 2, LineData());
    // In a relay network the coverage entries belong to stations: the entry of station 1 goes with
    // its site, while that of station 2 on the other site stays.
    n.AddCoverage(1, 3);
    n.AddCoverage(2, 3);

    // A site of another network: refused, and neither network changes.
    TNetwork other{NetworkData(kRelay)};
    // Same id and name as hill: a comparison by id would take hill and its link out of n, so the
    // refusal must rest on the pointer.
    TSite* foreign = other.AddSite(Site(1, "Hill"));
    foreign->AddStation(Station(1, "A"));
    EXPECT_FALSE(n.RemoveSite(foreign));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(n.GetCoverageCount(), 2);
    EXPECT_EQ(n.GetLineCount(), 1);
    EXPECT_EQ(other.GetSiteCount(), 1);

    // The links of the site's stations go with it, otherwise c on the other site would keep a
    // pointer to a link whose other end is gone. c is left with receive channel 6, the opposite of
    // its channel -6.
    EXPECT_TRUE(n.RemoveSite(hill));
    EXPECT_EQ(n.GetSiteCount(), 1);
    EXPECT_EQ(n.GetLineCount(), 0);
    EXPECT_EQ(c->GetLink(), nullptr);
    EXPECT_EQ(c->GetData().transceiver.receiveChannel, 6);
    EXPECT_EQ(n.GetCoverageKind(1), -1);
    EXPECT_EQ(n.GetCoverageKind(2), 3);
    EXPECT_TRUE(prompts.shown.empty());

    // Other kinds drop the site's own coverage entry.
    TNetwork cells{NetworkData(kCellular)};
    TSite* bs = cells.AddSite(Site(5, "BS"));
    bs->AddStation(Station(1, "c1"));
    cells.AddCoverage(5, 2);
    // Entry 1 bears the id of the cell, not of the site, so it must survive the removal.
    cells.AddCoverage(1, 2);
    EXPECT_TRUE(cells.RemoveSite(bs));
    EXPECT_EQ(cells.GetCoverageKind(5), -1);
    EXPECT_EQ(cells.GetCoverageKind(1), 2);
}

TEST(Networks, DuplicateSite) {
    TNetwork n{NetworkData(kRelay)};
    TSite* hill = n.AddSite(Site(3, "Hill"));
    SiteData h2 = Site(8, "Hill (2)");
    TSite* hill2 = n.AddSite(h2);
    hill->GetData().mapPosition = {40, 50};
    hill->AddStation(Station(11, "A", 2));
    hill->AddStation(Station(4, "B", -2));
    hill2->AddStation(Station(12, "X"));
    n.AddLine(11, 12, LineData());

    // New ids are the highest in use plus one: the sites have 3 and 8, so the copy gets 9; the
    // stations go up to 12, so the copied ones get 13 and 14 and are renamed after these ids.
    // "Hill (2)" is taken, hence "Hill (3)". The link is not copied.
    TSite* copy = n.DuplicateSite(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetData().name, "Hill (3)");
    EXPECT_EQ(copy->GetData().label.text, "Hill (3)");
    EXPECT_EQ(copy->GetId(), 9);
    EXPECT_EQ(copy->GetData().mapPosition, (Point{40, 50}));
    ASSERT_EQ(copy->GetStationCount(), 2);
    EXPECT_EQ(copy->GetStation(0)->GetId(), 13);
    EXPECT_EQ(copy->GetStation(0)->GetName(), "Station#13");
    EXPECT_EQ(copy->GetStation(1)->GetId(), 14);
    EXPECT_EQ(copy->GetStation(1)->GetName(), "Station#14");
    EXPECT_EQ(copy->GetStation(0)->GetLink(), nullptr);
    EXPECT_EQ(copy->GetStation(1)->GetData().transceiver.channel, -2);
    EXPECT_EQ(n.GetLineCount(), 1);

    // The number is added to the whole name, even one that already ends in a number, and starts
    // again from (2).
    EXPECT_EQ(n.DuplicateSite(8)->GetData().name, "Hill (2) (2)");
    EXPECT_EQ(n.DuplicateSite(99), nullptr);

    // Paste into another network: the copied site itself, not the target's site of the same id.
    TNetwork target{NetworkData(kRelay)};
    TSite* same = target.AddSite(Site(3, "Other"));
    same->AddStation(Station(1, "O"));
    // Ids are taken from the target: its highest site id is 3, so the copy gets 4, and its highest
    // station id is 1, so the first copied station gets 2. The suffix is added although the target
    // has no site named "Hill".
    TSite* pasted = target.DuplicateSite(*hill);
    EXPECT_EQ(pasted->GetData().name, "Hill (2)");  // no "Hill (2)" in the target
    EXPECT_EQ(pasted->GetId(), 4);
    EXPECT_EQ(pasted->GetStationCount(), 2);
    EXPECT_EQ(pasted->GetStation(0)->GetId(), 2);
    EXPECT_EQ(pasted->GetNetwork(), &target);
}

TEST(Networks, CoverageEntries) {
    ScopedPathSettings paths;
    TempDir dir;
    gProjectDir = dir.Path();
    NetworkData d(kRelay);
    d.number = 3;
    TNetwork n(d);
    // An owner has one entry: the second call for 5 changes the kind from 1 to 3 and adds nothing.
    n.AddCoverage(5, 1);
    n.AddCoverage(5, 3);
    EXPECT_EQ(n.GetCoverageCount(), 1);
    EXPECT_EQ(n.GetCoverageKind(5), 3);
    EXPECT_EQ(n.GetCoverageKind(6), -1);
    EXPECT_EQ(n.GetCoverage(0)->GetOwnerId(), 5);
    EXPECT_EQ(n.GetCoverage(1), nullptr);
    n.SetCoverageKind(6, 2);  // no entry: nothing
    EXPECT_EQ(n.GetCoverageCount(), 1);
    n.RemoveCoverage(6);
    EXPECT_EQ(n.GetCoverageCount(), 1);

    EXPECT_EQ(n.CoverageFileName(5, "lev"), "n3s5.lev");
    // The result is a sum of flags: 1 for the .los file and 2 for the .lev file, so both together
    // give 3.
    EXPECT_EQ(n.ProbeCoverageFiles(5), 0);
    WriteFile(dir.File("n3s5.los"), "x");
    EXPECT_EQ(n.ProbeCoverageFiles(5), 1);
    WriteFile(dir.File("n3s5.lev"), "x");
    EXPECT_EQ(n.ProbeCoverageFiles(5), 3);
    std::remove(dir.File("n3s5.los").c_str());
    EXPECT_EQ(n.ProbeCoverageFiles(5), 2);
    n.RemoveCoverage(5);
    EXPECT_EQ(n.GetCoverageCount(), 0);
    EXPECT_TRUE(PathExists(dir.File("n3s5.lev")));  // the result files stay
}

TEST(Networks, ProjectListAndCaption) {
    ScopedPathSettings paths;
    ProjectNetworks project;
    EXPECT_EQ(BuildFrameCaption(nullptr), MainCaption());
    // The two names differ only in letter case, which shows whether the lookup is exact. The
    // numbers 4 and 7 differ from the positions 0 and 1, so a mix-up of number and position would
    // show.
    NetworkData a(kCellular);
    a.name = "N1";
    a.number = 4;
    NetworkData b(kRelay);
    b.name = "n1";
    b.number = 7;
    gNetworks.push_back(std::make_unique<TNetwork>(a));
    gNetworks.push_back(std::make_unique<TNetwork>(b));
    gCurrentNetwork = gNetworks[0].get();
    SetProjectName("P1");
    EXPECT_EQ(BuildFrameCaption(gCurrentNetwork), "Project: P1  network: N1 (CELLULAR)");
    const char* suffixes[] = {" (RELAY)", " (TRUNK)", " (CELLULAR)", " (CDMA)"};
    for (int k = 0; k < 4; ++k) EXPECT_STREQ(NetworkKindSuffix(k), suffixes[k]);
    EXPECT_STREQ(NetworkKindSuffix(9), "");
    EXPECT_EQ(GetNetworkIndex(gNetworks[1].get()), 1);
    // Same data as the first network but not in the list: the index is found by address, so the
    // answer is -1.
    TNetwork stray(a);
    EXPECT_EQ(GetNetworkIndex(&stray), -1);
    EXPECT_EQ(FindNetworkIndexByName("n1"), 1);
    EXPECT_EQ(FindNetworkIndexByName("N2"), -1);
    EXPECT_TRUE(NetworkNameExists("N1"));
    EXPECT_FALSE(NetworkNameExists("n2"));
    EXPECT_EQ(FindNetworkByNumber(7), gNetworks[1].get());
    EXPECT_EQ(FindNetworkByNumber(1), nullptr);
}

TEST(Networks, DestructionOrderLeavesNoLinkBehind) {
    // Sites go after links, so deleting a network with linked stations warns about nothing.
    ScriptedPrompts prompts;
    {
        // The inner block ends the network's life while prompts still records, so a message from
        // its destruction would reach the check below.
        TNetwork n{NetworkData(kRelay)};
        TSite* hill = n.AddSite(Site(1, "Hill"));
        TSite* dale = n.AddSite(Site(2, "Dale"));
        hill->AddStation(Station(1, "A"));
        dale->AddStation(Station(2, "B"));
        n.AddLine(1, 2, LineData());
        n.AddCoverage(1, 1);
        n.AddRegion(std::make_unique<Named>(1, "R"));
    }
    EXPECT_TRUE(prompts.shown.empty());
}

namespace {
// The first station of an id over the sites in order, found by walking them all.
TStation* WalkedStation(const TNetwork& n, int32_t id) {
    // This walk does not use the index and so can serve as its measure. With repeated ids the
    // order of the sites decides, then the order within the site.
    for (const auto& site : n.Sites())
        for (const auto& s : site->Stations())
            if (s->GetId() == id) return s.get();
    return nullptr;
}

// FindStation answers as the walk does for every id around those in use.
::testing::AssertionResult IndexAgreesWithWalk(const TNetwork& n) {
    // Unused ids are asked for too: an entry left in the index after a removal would show as a
    // station that the walk does not find.
    for (int32_t id = -2; id <= 40; ++id)
        if (n.FindStation(id) != WalkedStation(n, id)) return ::testing::AssertionFailure() << "station id " << id;
    return ::testing::AssertionSuccess();
}
}  // namespace

// The index of the stations by id stays true through every edit of the sites and stations: cells
// numbered within their sites (ids repeated over the sites), stations added to an earlier site,
// the first of an id removed, sites removed and duplicated (the site list's copy and paste, also
// into another network: with the removal a move), stations renumbered, cells resized.
TEST(Networks, StationIndexFollowsEveryEdit) {
    ScriptedPrompts prompts;
    TNetwork n{NetworkData(kCellular)};
    TNetwork other{NetworkData(kCellular)};
    TSite* a = n.AddSite(Site(1, "A"));
    TSite* b = n.AddSite(Site(2, "B"));
    TSite* c = n.AddSite(Site(3, "C"));
    for (TSite* s : {a, b, c})
        for (int k = 1; k <= 3; ++k) s->AddStation(Station(k, "Cell"));
    struct Edit {
        const char* what;
        std::function<void()> apply;
    };
    // The edits build on each other, so their order matters. Removing the first station of a, for
    // example, moves the answer for id 1 on to the one in b. The functions capture by reference
    // and see a, b and c as they are when called; b must not be used after the edit that removes
    // its site.
    const Edit edits[] = {
        {"a station of a new id on the last site", [&] { c->AddStation(Station(20, "X")); }},
        {"a repeated id on an earlier site", [&] { b->AddStation(Station(20, "Y")); }},
        {"a new id on an earlier site", [&] { a->AddStation(Station(21, "Z")); }},
        {"the first of a repeated id removed", [&] { a->RemoveStation(a->GetStation(0)); }},
        {"a later one of a repeated id removed", [&] { c->RemoveStation(c->GetStation(1)); }},
        {"the only one of an id removed", [&] { a->RemoveStation(a->GetStation(a->GetStationCount() - 1)); }},
        {"a site removed", [&] { n.RemoveSite(b); }},
        {"a site pasted", [&] { n.DuplicateSite(1); }},
        {"a station renumbered to a free id", [&] { a->GetStation(0)->SetId(30); }},
        {"a station renumbered to an id a later site bears", [&] { a->GetStation(0)->SetId(3); }},
        {"a later station renumbered to an earlier one's id", [&] { c->GetStation(0)->SetId(2); }},
        {"a station renumbered to its own id", [&] { c->GetStation(0)->SetId(2); }},
        {"cells resized up", [&] { ResizeCells(*c, 6); }},
        {"cells resized down", [&] { ResizeCells(*c, 1); }},
        {"a site moved to another network",
         [&] {
             // The copy has to come before the removal, which destroys the site that a points at.
             other.DuplicateSite(*a);
             n.RemoveSite(a);
             a = nullptr;
         }},
        {"a site added after all", [&] { n.AddSite(Site(9, "D"))->AddStation(Station(4, "Cell")); }},
    };
    // Both networks are checked after each edit, so the first failure names the step that broke
    // the index.
    for (const Edit& e : edits) {
        e.apply();
        EXPECT_TRUE(IndexAgreesWithWalk(n)) << e.what;
        EXPECT_TRUE(IndexAgreesWithWalk(other)) << e.what;
    }
}

// A relay network read as a project reads it: links find their stations by id however many
// sites come before them.
TEST(Networks, LinksFindStationsAmongManySites) {
    TNetwork n{NetworkData(kRelay)};
    for (int i = 0; i < 2000; ++i) n.AddSite(Site(i + 1, "S"))->AddStation(Station(i + 1, "T"));
    // Links 1 with 2, 3 with 4 and so on up to 1999 with 2000, which uses up the 2000 stations.
    for (int i = 0; i < 1000; ++i) ASSERT_NE(n.AddLine(2 * i + 1, 2 * i + 2, LineData()), nullptr) << i;
    EXPECT_EQ(n.GetLineCount(), 1000);
    EXPECT_EQ(n.FindStation(1999)->GetLinkedStation(), n.FindStation(2000));
    EXPECT_EQ(n.AddLine(1, 4001, LineData()), nullptr);  // no such station
}

// Result file names are "n<number>s<owner>.<extension>" for every number and owner an int32 holds.
TEST(Networks, CoverageFileNamesOfAnyNumbers) {
    // The lowest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in an int. It has no positive counterpart either, so a conversion that first negates the
    // number as an int32 would overflow here.
    const struct {
        int32_t number, owner;
        const char* extension;
        const char* name;
    } cases[] = {
        {3, 5, "lev", "n3s5.lev"},
        {0, 0, "los", "n0s0.los"},
        {-7, -12, "lev", "n-7s-12.lev"},
        {2147483647, -2147483647 - 1, "los", "n2147483647s-2147483648.los"},
    };
    for (const auto& c : cases) {
        NetworkData d;
        d.number = c.number;
        EXPECT_EQ(TNetwork(d).CoverageFileName(c.owner, c.extension), c.name);
    }
}
