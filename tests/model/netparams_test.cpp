// The channel plan behind the network parameter dialogs and the numbering and succession of the
// network commands, without windows.
#include "model/netparams.h"

#include <gtest/gtest.h>

#include <limits>

#include "model/netcommands.h"
#include "tests/model/netfixture.h"

namespace {
// Dereferences the lookup unchecked, so it is only for the four known kinds; others give null.
const NetParamKind& Kind(int32_t kind) { return *FindNetParamKind(kind); }

// The fields of a valid network of the kind, from its first standard.
NetParam Fields(int32_t kind) {
    // The defaults come from the global standards, so the calling test must have a NetworkProject
    // alive.
    NetworkData d(kind);
    d.name = "Plan";
    return LoadNetParam(Kind(kind), d, kNewNetwork, 0);
}
}  // namespace

// The bandwidth limits are in the unit of the kind: 0.001 to 1000 MHz for CDMA is the same range
// as 1 to 1e6 kHz for the other three.
TEST(NetParams, KindTable) {
    struct Case {
        int32_t kind;
        int id;
        const char* caption;
        int nameWidth, countWidth;
        const char* unit;
        double min, max;
        bool groups, dataRate;
    };
    const Case cases[] = {
        {kRelay, 204, "Relay network parameters", 20, 20, "KHz", 1, 1e6, false, false},
        {kTrunk, 207, "Trunk network parameters", 20, 20, "KHz", 1, 1e6, true, false},
        {kCellular, 205, "Cellular network parameters", 16, 10, "KHz", 1, 1e6, true, false},
        {kCDMA, 206, "CDMA network parameters", 16, 10, "MHz", 0.001, 1000, true, true},
    };
    for (const Case& c : cases) {
        const NetParamKind* k = FindNetParamKind(c.kind);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->kind, c.kind);
        EXPECT_EQ(k->resourceId, c.id);
        EXPECT_STREQ(k->caption, c.caption);
        EXPECT_EQ(k->nameWidth, c.nameWidth);
        EXPECT_EQ(k->countWidth, c.countWidth);
        EXPECT_STREQ(k->bandwidthUnit, c.unit);
        EXPECT_EQ(k->bandwidthMin, c.min);
        EXPECT_EQ(k->bandwidthMax, c.max);
        EXPECT_EQ(k->channelsAndGroups, c.groups);
        EXPECT_EQ(k->dataRateAndTerminal, c.dataRate);
    }
    EXPECT_EQ(FindNetParamKind(-1), nullptr);
    EXPECT_EQ(FindNetParamKind(4), nullptr);
}

// Frequencies are held in GHz and shown in MHz, the bandwidth in kHz or, for CDMA, in MHz. Fields
// that a kind lacks stay empty. The channel count is the whole part of band over bandwidth: relay
// has 300 MHz / 28 MHz = 10.7, shown as 10, and cellular 25 MHz / 200 kHz = 125.
TEST(NetParams, LoadFormatsEachKindsFields) {
    NetworkProject project;
    struct Case {
        int32_t kind;
        std::vector<std::string> standards;
        const char *lower, *upper, *duplex, *bandwidth, *cni, *perBw, *groups, *dataRate, *channels;
        bool fixed;
    };
    const Case cases[] = {
        {kRelay, {"R7", "R15"}, "7425.0000", "7725.0000", "-161.0000", "28000.000", "25.0", "", "", "", "10", false},
        {kTrunk, {"TETRA", "ZERO"}, "380.0000", "400.0000", "10.0000", "25.000", "19.0", "4", "1", "", "800", false},
        {kCellular,
         {"GSM900", "GSM1800"},
         "935.0000",
         "960.0000",
         "-45.0000",
         "200.000",
         "9.0",
         "8",
         "1",
         "",
         "125",
         false},
        {kCDMA, {"IS95", "WLL"}, "869.0000", "894.0000", "-45.0000", "1.250", "7.0", "64", "1", "9.6", "20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        NetworkData d(c.kind);
        d.name = "Net001";
        // The index 1 only marks the selected entry of the list. The fields still show the first
        // standard, which is what d holds, so loading does not apply a standard.
        const NetParam p = LoadNetParam(Kind(c.kind), d, kNewNetwork, 1);
        EXPECT_EQ(p.name, "Net001");
        EXPECT_EQ(p.standards, c.standards);
        EXPECT_EQ(p.selected, 1);
        EXPECT_EQ(p.lower, c.lower);
        EXPECT_EQ(p.upper, c.upper);
        EXPECT_EQ(p.duplex, c.duplex);
        EXPECT_EQ(p.bandwidth, c.bandwidth);
        EXPECT_EQ(p.cni, c.cni);
        EXPECT_EQ(p.channelsPerBw, c.perBw);
        EXPECT_EQ(p.groups, c.groups);
        EXPECT_EQ(p.dataRate, c.dataRate);
        EXPECT_EQ(p.interference, "-999.0");
        EXPECT_EQ(p.channels, c.channels);
        EXPECT_EQ(p.fixedTerminal, c.fixed);
        // An existing network lists no standards.
        const NetParam existing = LoadNetParam(Kind(c.kind), d, kExistingNetwork, 0);
        EXPECT_TRUE(existing.standards.empty());
        EXPECT_EQ(existing.selected, -1);
    }
}

TEST(NetParams, ChoosingAStandardCopiesItsBandAndTheKindsOwnValues) {
    NetworkProject project;
    struct Case {
        int32_t kind;
        int index;
        bool applied;
        double lower, bandwidth;
        int32_t perBw;
        double bitRate;
        int32_t subscriber;
    };
    // The standards are written in MHz and kHz and arrive in GHz: 14500 becomes 14.5 and 28000
    // becomes 0.028. Only CDMA is expected to show the 9.6 of its standards; the others stay at
    // 64. With two standards a kind, index 2 is just past the end and -1 is no selection; both are
    // refused and leave the band of the first standard, 0.869, in place.
    const Case cases[] = {
        // Relay networks keep one channel per bandwidth whatever the standard says.
        {kRelay, 1, true, 14.5, 0.028, 1, 64.0, 1},      {kTrunk, 1, true, 0.38, 0.0, 4, 64.0, 1},
        {kCellular, 1, true, 1.805, 0.0002, 8, 64.0, 0}, {kCDMA, 1, true, 0.46, 0.00125, 64, 9.6, 1},
        {kCDMA, 2, false, 0.869, 0.00125, 64, 9.6, 0},   {kCDMA, -1, false, 0.869, 0.00125, 64, 9.6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.index);
        NetworkData d(c.kind);
        d.name = "keep";
        // A relay network starts with 1 here, so the 1 expected afterwards shows that applying the
        // standard did not write over it.
        d.channelsPerBandwidth = c.kind == kRelay ? 1 : d.channelsPerBandwidth;
        EXPECT_EQ(ApplyRadioStandard(Kind(c.kind), c.index, d), c.applied);
        EXPECT_NEAR(d.lowerFreq, c.lower, 1e-12);
        EXPECT_NEAR(d.bandwidth, c.bandwidth, 1e-15);
        EXPECT_EQ(d.channelsPerBandwidth, c.perBw);
        EXPECT_NEAR(d.bitRate, c.bitRate, 1e-12);
        EXPECT_EQ(d.subscriberKind, c.subscriber);
        EXPECT_EQ(d.name, "keep");
    }
}

TEST(NetParams, StoreConvertsToGHzAndKeepsWhatIsNotShown) {
    NetworkProject project;
    // Number, modulation and mFactor have no field in NetParam. They get values that differ from
    // one another, so that the checks at the end can tell whether storing disturbed them.
    NetworkData target(kCDMA);
    target.number = 12;
    target.modulation = 8;
    target.mFactor = 16;
    NetParam p = Fields(kCDMA);
    p.name = "Город";
    p.lower = "1000";
    p.upper = "1001";
    p.duplex = "-80.5";
    // 0.25 MHz in a band of 1 MHz makes the 4 channels expected below.
    p.bandwidth = "0.25";  // MHz
    p.cni = "-3.5";
    p.channelsPerBw = "32";
    p.groups = "3";
    p.dataRate = "14.4";
    p.interference = "-120";
    p.fixedTerminal = true;
    StoreNetParam(Kind(kCDMA), p, target);
    EXPECT_EQ(target.name, "Город");
    EXPECT_NEAR(target.lowerFreq, 1.0, 1e-12);
    EXPECT_NEAR(target.upperFreq, 1.001, 1e-12);
    EXPECT_NEAR(target.duplex, -0.0805, 1e-12);
    EXPECT_NEAR(target.bandwidth, 0.00025, 1e-15);
    EXPECT_EQ(target.cni, -3.5);
    EXPECT_EQ(target.channelsPerBandwidth, 32);
    EXPECT_EQ(target.frequencyGroups, 3);
    EXPECT_EQ(target.bitRate, 14.4);
    EXPECT_EQ(target.externalInterference, -120.0);
    EXPECT_EQ(target.subscriberKind, 1);
    // The guard of a millionth of a GHz keeps an exact division from falling one short.
    EXPECT_EQ(target.channelCount, 4);
    EXPECT_EQ(target.number, 12);
    EXPECT_EQ(target.kind, kCDMA);
    EXPECT_EQ(target.modulation, 8);
    EXPECT_EQ(target.mFactor, 16);

    // A relay network: kHz, and the kind's absent fields are not touched.
    NetworkData relay(kRelay);
    // The relay dialog has neither groups nor a data rate, and their texts are empty. Storing must
    // skip them; reading the empty texts would lose the 5 and the 2048.
    relay.frequencyGroups = 5;
    relay.bitRate = 2048;
    NetParam r = Fields(kRelay);
    // 250 in kHz has to give the same 0.00025 GHz as the 0.25 in MHz above, which checks that the
    // unit follows the kind.
    r.bandwidth = "250";
    r.lower = "1000";
    r.upper = "1001";
    StoreNetParam(Kind(kRelay), r, relay);
    EXPECT_NEAR(relay.bandwidth, 0.00025, 1e-15);
    EXPECT_EQ(relay.channelCount, 4);
    EXPECT_EQ(relay.frequencyGroups, 5);
    EXPECT_EQ(relay.bitRate, 2048.0);
    EXPECT_EQ(relay.subscriberKind, 1);
}

// Loaded and stored back untouched, values with more decimals than the fields show stay exact.
TEST(NetParams, UntouchedFieldsKeepTheirValues) {
    NetworkProject project;
    NetworkData work(kCDMA);
    // One decimal is the usual format here, and 9.25 would be rounded by it. The field therefore
    // has to show as many digits as it takes to read the same number back.
    work.cni = 9.25;
    work.externalInterference = -2.25;
    work.bitRate = 9.65;
    const NetParam p = LoadNetParam(Kind(kCDMA), work, kExistingNetwork, 0);
    EXPECT_EQ(p.cni, "9.25");
    NetworkData back = work;
    // Storing reads every shown field back from its text, so the exact comparisons below hold only
    // if the text itself lost nothing.
    StoreNetParam(Kind(kCDMA), p, back);
    EXPECT_EQ(back.cni, 9.25);
    EXPECT_EQ(back.externalInterference, -2.25);
    EXPECT_EQ(back.bitRate, 9.65);
    // Values the format shows exactly look as they always did.
    work.cni = 9;
    EXPECT_EQ(LoadNetParam(Kind(kCDMA), work, kExistingNetwork, 0).cni, "9.0");
}

// Loading and storing accept a zero bandwidth and give 0 channels, because a standard in memory
// may carry it. Closing the dialog is where it is refused, for all four kinds.
TEST(NetParams, ZeroBandwidthGivesNoChannelsInsteadOfADivisionByZero) {
    NetworkProject project;
    NetworkData trunk(kTrunk);
    ASSERT_TRUE(ApplyRadioStandard(Kind(kTrunk), 1, trunk));  // "ZERO"
    const NetParam p = LoadNetParam(Kind(kTrunk), trunk, kNewNetwork, 1);
    EXPECT_EQ(p.bandwidth, "0.000");
    EXPECT_EQ(p.channels, "0");
    // Starts from the first standard with its 25 kHz, so the zero checked below must have come
    // from the fields.
    NetworkData stored(kTrunk);
    StoreNetParam(Kind(kTrunk), p, stored);
    EXPECT_EQ(stored.bandwidth, 0.0);
    EXPECT_EQ(stored.channelCount, 0);
    for (int32_t kind : {kRelay, kTrunk, kCellular, kCDMA}) {
        NetParam q = Fields(kind);
        q.bandwidth = "0";
        EXPECT_EQ(CheckNetParam(Kind(kind), q, nullptr), "Invalid channel bandwidth") << kind;
    }
}

// The optional separates two results: "0" is a real count for a band or bandwidth that holds no
// channel, while no value means that a text is not a complete number yet and the count on show is
// to be left alone. The case of 55 MHz by 27500 kHz is an exact division, which must give 2 and
// not fall to 1 through rounding.
TEST(NetParams, LiveChannelCount) {
    struct Case {
        int32_t kind;
        const char *lower, *upper, *bandwidth;
        std::optional<std::string> count;
    };
    const Case cases[] = {
        {kRelay, "1000", "1001", "250", "4"},
        {kTrunk, "380", "400", "25", "800"},
        {kCDMA, "869", "894", "1.25", "20"},
        {kRelay, "18000", "18055", "27500", "2"},
        {kRelay, "1000", "1001", "0", "0"},
        {kRelay, "1001", "1000", "250", "0"},  // an upside-down band has no channels
        {kRelay, "1000", "1001", "-5", "0"},
        {kRelay, "1000", "", "250", std::nullopt},  // being typed: the shown count stays
        {kRelay, "1000", "1e", "250", std::nullopt},
        {kRelay, "1000", "1001", "25x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveChannelCount(Kind(c.kind), c.lower, c.upper, c.bandwidth), c.count)
            << c.lower << " " << c.upper << " " << c.bandwidth;
}

TEST(NetParams, ClosingChecksInTheirOrder) {
    NetworkProject project;
    // The taken name belongs to a cellular network while the cases that try it are relay ones, so
    // names are unique across all kinds.
    NetworkProject::Add(kCellular, "Taken", 1);
    struct Case {
        int32_t kind;
        // Pairs of a NetParam member and the text to put there, applied over the valid fields of
        // the kind.
        std::vector<std::pair<std::string NetParam::*, const char*>> set;
        const char* message;
    };
    using P = NetParam;
    // The limits are met from both sides. An upper end of 7450 leaves 25 MHz, less than one 28 MHz
    // channel, while 7453 leaves exactly one. A band of 100 kHz with 25 kHz channels has 4, so 4
    // groups pass and 5 do not. For CDMA the data rate may reach the bandwidth in kHz: 1250 passes
    // at 1.25 MHz and 1300 fails. Cases with several bad fields show which message wins.
    const Case cases[] = {
        {kRelay, {}, ""},
        {kRelay, {{&P::name, "Taken"}}, "Network with the same name already exists"},
        {kRelay, {{&P::name, "taken"}}, ""},  // names compare exactly
        {kRelay, {{&P::name, ""}}, "Network name must not be empty"},
        {kRelay, {{&P::upper, "7425"}}, "Invalid frequency bandwidth"},
        {kRelay, {{&P::upper, "7000"}, {&P::bandwidth, "0"}}, "Invalid frequency bandwidth"},
        {kRelay, {{&P::upper, "7450"}}, "Invalid channel bandwidth"},
        {kRelay, {{&P::upper, "7453"}}, ""},  // exactly one channel of 28 MHz
        {kRelay, {{&P::lower, "1000"}, {&P::upper, "1000.25"}, {&P::bandwidth, "250"}}, ""},
        {kTrunk, {{&P::upper, "380.02"}, {&P::bandwidth, "25"}}, "Invalid channel bandwidth"},
        {kTrunk,
         {{&P::lower, "1000"}, {&P::upper, "1000.1"}, {&P::bandwidth, "25"}, {&P::groups, "5"}},
         "Invalid number of frequency group"},
        {kTrunk, {{&P::lower, "1000"}, {&P::upper, "1000.1"}, {&P::bandwidth, "25"}, {&P::groups, "4"}}, ""},
        {kCellular, {{&P::groups, "126"}}, "Invalid number of frequency group"},
        {kCellular, {{&P::groups, "125"}}, ""},
        {kCDMA, {{&P::bandwidth, "1.25"}, {&P::dataRate, "1300"}}, "Invalid bitrate"},
        {kCDMA, {{&P::bandwidth, "1.25"}, {&P::dataRate, "1250"}}, ""},
        {kCDMA, {{&P::bandwidth, "1.25"}, {&P::dataRate, "1200"}}, ""},
        // The band first, then the bit rate, then the groups.
        {kCDMA, {{&P::upper, "870"}, {&P::dataRate, "4000"}, {&P::groups, "999"}}, "Invalid channel bandwidth"},
        {kCDMA, {{&P::dataRate, "4000"}, {&P::groups, "999"}}, "Invalid bitrate"},
    };
    for (const Case& c : cases) {
        // Fresh fields for each case, so that only the listed changes can cause the message.
        NetParam p = Fields(c.kind);
        for (const auto& [field, value] : c.set) p.*field = value;
        EXPECT_EQ(CheckNetParam(Kind(c.kind), p, nullptr), c.message)
            << c.kind << " " << (c.set.empty() ? "" : c.set[0].second);
    }
}

// The pointer passed to the check names the network being edited and leaves it out of the
// comparison. Without it an unchanged network would clash with itself; with null, as for a new
// network, every name in the list counts.
TEST(NetParams, TheEditedNetworksOwnNameIsNoOtherNetworksName) {
    NetworkProject project;
    TNetwork* a = NetworkProject::Add(kTrunk, "A", 1);
    NetworkProject::Add(kTrunk, "B", 2);
    NetParam p = LoadNetParam(Kind(kTrunk), a->GetData(), kExistingNetwork, 0);
    EXPECT_EQ(CheckNetParam(Kind(kTrunk), p, &a->GetData()), "");
    p.name = "B";
    EXPECT_EQ(CheckNetParam(Kind(kTrunk), p, &a->GetData()), "Network with the same name already exists");
    EXPECT_TRUE(OtherNetworkHasName("A", nullptr));
    EXPECT_FALSE(OtherNetworkHasName("A", &a->GetData()));
}

TEST(NetParams, NetworkNames) {
    struct Case {
        // A std::string and not a plain pointer, because one of the names holds a null character
        // and needs its explicit length of 3.
        std::string name;
        const char* problem;
    };
    const char* empty = "Network name must not be empty";
    const char* chars = "Network name must not contain , / \\ or control characters";
    // Spaces around a name are allowed, but a name of spaces alone counts as empty. The last two
    // cases differ only in the second byte of a two-byte UTF-8 sequence, so the check has to judge
    // decoded characters and not single bytes.
    const Case cases[] = {
        {"Net001", ""},    {"Сеть Москва", ""},  {" lead and trail ", ""}, {"a-b_c.d (2)", ""},
        {"", empty},       {"   ", empty},       {"a,b", chars},           {"a/b", chars},
        {"a\\b", chars},   {"a\tb", chars},      {"a\nb", chars},          {std::string("a\0b", 3), chars},
        {"a\x7f", chars},  {"a\xc2\x85", chars},  // U+0085, a C1 control
        {"\xc2\xa0x", ""},                        // U+00A0, a no-break space, is a character
    };
    for (const Case& c : cases) EXPECT_EQ(NetworkNameProblem(c.name), c.problem) << c.name;
    // Takes a code point, so a letter beyond ASCII is passed as one number and not as its UTF-8
    // bytes.
    EXPECT_TRUE(IsForbiddenInNetworkName(','));
    EXPECT_TRUE(IsForbiddenInNetworkName(0x1b));
    EXPECT_FALSE(IsForbiddenInNetworkName(0x0416));  // a Cyrillic letter
    EXPECT_FALSE(IsForbiddenInNetworkName(' '));
}

TEST(NetworkNumbering, CreationSequence) {
    NetworkProject project;
    gLastNetworkId = 41;  // left from a project before: an empty list starts again from 1
    struct Step {
        int32_t kind;
        bool create;  // false: the dialog was cancelled
        int32_t number;
        const char* name;
        int32_t counterAfter;
    };
    // Preparing only proposes a number; adding the network is what moves the counter. The
    // cancelled second step is offered 2 and leaves the counter at 1, so the third step is offered
    // 2 again.
    const Step steps[] = {
        {kRelay, true, 1, "Net001", 1},
        {kCDMA, false, 2, "Net002", 1},
        {kCDMA, true, 2, "Net002", 2},
        {kTrunk, true, 3, "Net003", 3},
    };
    for (const Step& s : steps) {
        NetworkData d;
        ASSERT_TRUE(PrepareNewNetwork(s.kind, d));
        EXPECT_EQ(d.kind, s.kind);
        EXPECT_EQ(d.number, s.number);
        EXPECT_EQ(d.name, s.name);
        // A cancelled dialog is played by simply not adding the prepared data.
        if (s.create) {
            TNetwork* n = AddNewNetwork(d);
            EXPECT_EQ(gCurrentNetwork, n);
            EXPECT_EQ(gNetworks.back().get(), n);
        }
        EXPECT_EQ(gLastNetworkId, s.counterAfter);
    }
    // Deleting down to one network does not restart the numbering; an empty list does.
    ASSERT_TRUE(RemoveNetwork(gNetworks[0].get()));
    // The list moved up after the first removal, so index 0 is now the second network. The third
    // one remains and the counter stays at 3, which makes the next proposal Net004.
    ASSERT_TRUE(RemoveNetwork(gNetworks[0].get()));
    NetworkData d;
    ASSERT_TRUE(PrepareNewNetwork(kCellular, d));
    EXPECT_EQ(d.name, "Net004");
    ASSERT_TRUE(RemoveNetwork(gNetworks[0].get()));
    EXPECT_EQ(gCurrentNetwork, nullptr);
    ASSERT_TRUE(PrepareNewNetwork(kCellular, d));
    EXPECT_EQ(d.name, "Net001");
    // Preparing with an empty list sets the counter back to 0 by itself, before anything is added.
    EXPECT_EQ(gLastNetworkId, 0);

    // The number is padded to three digits but never cut to them.
    EXPECT_EQ(ProposedNetworkName(7), "Net007");
    EXPECT_EQ(ProposedNetworkName(1000), "Net1000");
}

TEST(NetworkNumbering, ANumberInUseIsSkippedAndTheCounterNeverOverflows) {
    NetworkProject project;
    // A damaged project: its counter lags behind the numbers of its networks.
    NetworkProject::Add(kRelay, "A", 3);
    // With the counter at 2 the candidates 3 and 4 are both taken, so the search must go on to 5.
    // Adding then moves the counter to 5, past the gap.
    NetworkProject::Add(kRelay, "B", 4);
    gLastNetworkId = 2;
    NetworkData d;
    ASSERT_TRUE(PrepareNewNetwork(kRelay, d));
    EXPECT_EQ(d.number, 5);
    EXPECT_EQ(d.name, "Net005");
    AddNewNetwork(d);
    EXPECT_EQ(gLastNetworkId, 5);

    // No number follows the largest one, so preparing fails instead of overflowing. One step below
    // it, the largest number itself can still be given out.
    gLastNetworkId = std::numeric_limits<int32_t>::max();
    EXPECT_FALSE(PrepareNewNetwork(kRelay, d));
    gLastNetworkId = std::numeric_limits<int32_t>::max() - 1;
    ASSERT_TRUE(PrepareNewNetwork(kRelay, d));
    EXPECT_EQ(d.number, std::numeric_limits<int32_t>::max());
}

// When the current network is deleted, the following one becomes current, or the preceding one if
// it was the last. Deleting another network leaves the current one as it is.
TEST(NetworkNumbering, DeletionSuccession) {
    struct Case {
        int count;
        int deleted;
        int current;
        int currentAfter;  // index in the list before the deletion
    };
    const Case cases[] = {
        {3, 0, 0, 1},                // the first while current: the following one
        {3, 2, 2, 1},                // the last while current: the preceding one
        {3, 1, 1, 0}, {3, 1, 2, 2},  // not the current one: the current stays
        {2, 0, 0, 1}, {2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // Built inside the loop, so its destructor empties the list and clears the current network
        // before the next case.
        NetworkProject project;
        // Keeps the addresses in their order before the deletion. The list owns the networks
        // through unique_ptr, so the remaining ones keep their addresses when an entry is erased,
        // and the expected one can be compared by pointer.
        std::vector<TNetwork*> list;
        for (int i = 0; i < c.count; ++i) list.push_back(NetworkProject::Add(kRelay, "N" + std::to_string(i), i + 1));
        gCurrentNetwork = list[c.current];
        ASSERT_TRUE(RemoveNetwork(list[c.deleted]));
        EXPECT_EQ(gCurrentNetwork, list[c.currentAfter]) << c.deleted << " " << c.current;
        EXPECT_EQ(gNetworks.size(), size_t(c.count - 1));
    }
    NetworkProject project;
    TNetwork* only = NetworkProject::Add(kRelay, "only", 1);
    EXPECT_EQ(NetworkSuccessor(only), nullptr);
    // Braces are needed: with parentheses this line would declare a function. The network is not
    // in the list, so removing it must be refused and leave the list as it was.
    TNetwork stray{NetworkData(kRelay)};
    EXPECT_FALSE(RemoveNetwork(&stray));
    EXPECT_EQ(gNetworks.size(), 1u);
}
