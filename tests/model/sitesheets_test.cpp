/*
 * Exercises the logic behind the site, station and cell sheets without opening a window. Fields
 * are loaded from a record as text, changed, and stored into a working copy beside the untouched
 * original, so that derived values depend on what really changed. Other tests create sites, add
 * and remove stations or cells, and link stations, then look at the network they left. Networks
 * made through NetworkProject belong to a shared project, and the general site and line options
 * are globals that a test resets after changing them. Many tests also require that no prompt was
 * shown.
 */
#include "model/sitesheets.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "map/maparea.h"
#include "map/maplabel.h"
#include "map/siteicon.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"
#include "services/texts.h"
#include "tests/model/netfixture.h"
#include "tests/model/sheetfixture.h"
#include "tests/support/maptest.h"

// The result lists positions in the network's line list, not line ids, and a link matches
// whichever end it was made from. A 0 on either side means any site and switches the filter off
// altogether: sites 0 and 3 give all three links although two of them do not touch site 3. An
// unknown site such as 7 matches nothing.
TEST(SitePickers, LinksQualifyBetweenTwoSitesEitherWayOrAny) {
    NetworkProject project;
    TNetwork* net = NetworkProject::Add(kRelay, "R", 1);
    PickerNetwork p(*net);
    ASSERT_NE(p.l1, nullptr);
    ASSERT_NE(p.l2, nullptr);
    ASSERT_NE(p.l3, nullptr);
    EXPECT_EQ(p.l2->GetLabel(), "b2(S2)-a2(S1)");
    struct Case {
        int32_t a, b;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {0, 0, {0, 1, 2}}, {1, 0, {0, 1, 2}}, {0, 3, {0, 1, 2}}, {1, 2, {0, 1}}, {2, 1, {0, 1}},
        {1, 3, {2}},       {3, 1, {2}},       {2, 3, {}},        {7, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QualifyingLinks(*net, c.a, c.b), c.positions) << c.a << "," << c.b;
    // A network without links offers nothing, whatever the sites.
    TNetwork* empty = NetworkProject::Add(kRelay, "E", 2);
    EXPECT_TRUE(QualifyingLinks(*empty, 0, 0).empty());
}

namespace {
// Frequencies, bandwidth and duplex are in GHz, while the plan's texts are in MHz. The duplex is
// signed: a negative one puts the R channels below the F channels.
NetworkData RelayPlan(double lower, double upper, double bandwidth, double duplex) {
    NetworkData d(kRelay);
    d.lowerFreq = lower;
    d.upperFreq = upper;
    d.bandwidth = bandwidth;
    d.duplex = duplex;
    return d;
}
}  // namespace

TEST(StationPage, ChannelPlanEntries) {
    struct Case {
        double lower, upper, bandwidth, duplex;
        size_t n;
        const char *firstF, *lastF, *firstR, *lastR;
    };
    const Case cases[] = {
        {7.425, 7.725, 0.028, -0.161, 10, "F1: 7439.000 MHz", "F10: 7691.000 MHz", "R1: 7278.000 MHz",
         "R10: 7530.000 MHz"},
        {7.725, 8.275, 0.02965, -0.31132, 18, "F1: 7739.825 MHz", "F18: 8243.875 MHz", "R1: 7428.505 MHz",
         "R18: 7932.555 MHz"},
        {0.98, 1.02, 0.0002, -0.045, 200, "F1: 980.100 MHz", "F200: 1019.900 MHz", "R1: 935.100 MHz",
         "R200: 974.900 MHz"},
        {0.98, 1.02, 0.0002, 0, 200, "F1: 980.100 MHz", "F200: 1019.900 MHz", "R1: 980.100 MHz", "R200: 1019.900 MHz"},
        {0.98, 1.02, 0, -0.045, 0, nullptr, nullptr, nullptr, nullptr},
        {0.98, 1.02, -0.0002, -0.045, 0, nullptr, nullptr, nullptr, nullptr},
    };
    // The count is the number of whole bandwidths in the band: 0.3 / 0.028 = 10.7 gives 10.
    // Channel k lies at lower + (k - 0.5) x bandwidth, so F1 is 7.425 + 0.014 = 7.439 GHz and R1
    // is 0.161 lower, 7.278. A band that holds exactly 200 channels must list all 200 in spite of
    // floating-point rounding. A zero or negative bandwidth gives an empty plan.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bandwidth);
        TNetwork net(RelayPlan(c.lower, c.upper, c.bandwidth, c.duplex));
        const std::vector<ChannelPlanEntry> plan = ChannelPlan(net);
        ASSERT_EQ(plan.size(), 2 * c.n);
        // An empty plan has no front or back to read, so the loop goes on before touching them.
        if (c.n == 0) continue;
        EXPECT_EQ(plan.front().text, c.firstF);
        EXPECT_EQ(plan[c.n - 1].text, c.lastF);
        EXPECT_EQ(plan[c.n].text, c.firstR);
        EXPECT_EQ(plan.back().text, c.lastR);
        // Entry k < n is channel k + 1, the others -(k - n + 1); a channel finds its entry.
        for (size_t k = 0; k < plan.size(); ++k) {
            // With n = 10, entry 9 is channel 10, entry 10 is channel -1 and entry 19 is channel
            // -10.
            const int32_t expected = k < c.n ? static_cast<int32_t>(k + 1) : -static_cast<int32_t>(k - c.n + 1);
            ASSERT_EQ(plan[k].channel, expected) << k;
            ASSERT_EQ(ChannelPlanIndex(plan, expected), static_cast<int>(k));
        }
        // Channel 0 does not exist and n + 1 lies beyond the band; both must come back as not
        // found so that no wrong entry gets selected.
        EXPECT_EQ(ChannelPlanIndex(plan, 0), -1);
        EXPECT_EQ(ChannelPlanIndex(plan, static_cast<int32_t>(c.n + 1)), -1);
    }
    // A bandwidth of a few hertz read from a file: the list stays of a size one can choose from.
    TNetwork tiny(RelayPlan(0.98, 1.02, 1e-9, 0));
    // 1e-9 GHz is 1 Hz, so the band of 0.04 GHz would hold 40 million channels; each direction is
    // cut off at 4096.
    EXPECT_EQ(ChannelPlan(tiny).size(), 2u * 4096u);
    // The Russian build gives the unit in Russian.
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    TNetwork net(RelayPlan(7.425, 7.725, 0.028, -0.161));
    const std::vector<ChannelPlanEntry> plan = ChannelPlan(net);
    // The unit is put into the texts when the plan is built. Clearing the catalogue before the
    // assertion keeps a failure there from leaving Russian texts to the tests that follow.
    ClearCatalog();
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan.front().text, "F1: 7439.000 МГц");
    EXPECT_EQ(plan.back().text, "R10: 7530.000 МГц");
}

// The edges span both directions of the duplex pair: -0.045 widens 0.98-1.02 downwards to
// 0.935-1.02, and +0.1 widens it upwards to 0.98-1.12. Each edge outside the record's band gives a
// warning of its own. T1 covers 0.90-0.95, so 0.935 fits and 1.02 does not, which makes one
// warning; with +0.1 both edges miss and the same text appears twice.
TEST(StationPage, BandEdgesAndTransceiverWarnings) {
    SheetEquipment equipment;
    struct Case {
        double lower, upper, duplex;
        double edge1_MHz, edge2_MHz;  // 0: not checked
        const char* model;
        double power, threshold;
        std::vector<std::string> warnings;
    };
    const std::string band = "Invalid Transceiver bandwidth";
    const std::string power = "TRx power does not match database settings";
    const std::string threshold = "TRx threshold does not match database settings";
    // The fifth row exceeds both limits by 0.0009 and draws no warning for them, so a small
    // tolerance applies; the sixth exceeds them by 1 and gets both. The warnings come in a fixed
    // order: band, power, threshold.
    const Case cases[] = {
        {0.98, 1.02, -0.045, 935, 1020, "T1", 30, -105, {band}},
        {0.98, 1.02, 0.1, 980, 1120, "T1", 30, -105, {band, band}},
        {0.98, 1.02, 0, 980, 1020, "T2", 30, -105, {band, band}},
        {7.425, 7.725, -0.161, 7264, 7725, "Default", 28, -100, {}},
        {0.98, 1.02, -0.045, 0, 0, "T1", 30.0009, -105.0009, {band}},
        {0.98, 1.02, -0.045, 0, 0, "T1", 31, -106, {band, power, threshold}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.duplex));
        const NetworkData net = RelayPlan(c.lower, c.upper, 0.028, c.duplex);
        if (c.edge1_MHz != 0) {
            const BandEdges edges = TransceiverBandEdges(net);
            EXPECT_NEAR(edges.lower_GHz * 1000, c.edge1_MHz, 1e-6);
            EXPECT_NEAR(edges.upper_GHz * 1000, c.edge2_MHz, 1e-6);
        }
        StationData s;
        s.transceiver.model = c.model;
        s.transceiver.power = c.power;
        s.transceiver.threshold = c.threshold;
        std::vector<std::string> warnings;
        // From a station of the Default transceiver at its default settings.
        for (const char* w : TransceiverWarnings(s, StationData(), net, CheckedTransceiver(ListTrxDatabase(), c.model)))
            warnings.push_back(w);
        EXPECT_EQ(warnings, c.warnings);
    }
}

// Only what the user changed is checked: settings left as they were say nothing, whatever the
// record says of them now; without a record (a damaged one) nothing is checked.
TEST(StationPage, TransceiverWarningsOfWhatChanged) {
    SheetEquipment equipment;
    const NetworkData net = RelayPlan(0.98, 1.02, 0.028, -0.045);  // T1's band misses its upper edge
    StationData before;
    before.transceiver.model = "T1";
    before.transceiver.power = 35;        // over T1's 30 dBm
    before.transceiver.threshold = -110;  // under T1's -105 dBm
    const std::optional<TransceiverEntry> t1 = CheckedTransceiver(ListTrxDatabase(), "T1");
    // The table below copies this record into most of its rows; an empty one would mean no check
    // at all and make the expected warnings impossible.
    ASSERT_TRUE(t1);
    const std::string power = "TRx power does not match database settings";
    const std::string threshold = "TRx threshold does not match database settings";
    const struct Case {
        const char* what;
        const char* model;
        double power, threshold;
        std::optional<TransceiverEntry> record;
        std::vector<std::string> warnings;
    } cases[] = {
        {"nothing", "T1", 35, -110, t1, {}},
        {"the power", "T1", 36, -110, t1, {power}},
        {"the threshold", "T1", 35, -111, t1, {threshold}},
        {"a power that fits", "T1", 30, -110, t1, {}},
        {"the model",
         "T2",
         35,
         -110,
         CheckedTransceiver(ListTrxDatabase(), "T2"),
         {"Invalid Transceiver bandwidth", "Invalid Transceiver bandwidth", power, threshold}},
        {"no record", "T1", 36, -111, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        StationData s = before;
        s.transceiver.model = c.model;
        s.transceiver.power = c.power;
        s.transceiver.threshold = c.threshold;
        std::vector<std::string> warnings;
        for (const char* w : TransceiverWarnings(s, before, net, c.record)) warnings.push_back(w);
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

// The record checked against, from a database as a sheet read it: the first record of the name;
// the Default figures (without a name) for a name the database lacks; none when the first record
// of the name is damaged.
TEST(StationPage, TheCheckedTransceiverRecord) {
    SdbListing<TransceiverEntry> db;
    TransceiverEntry t1{"T1", 0.9, 0.95, 30, -105, 0};
    TransceiverEntry t2{"T2", 1.1, 1.2, 30, -105, 0};
    db.records = {TransceiverEntry(), t1, t2, {"Twice", 1, 2, 40, -90, 0}};
    db.places = {0, 1, 3, 5};
    SdbDamage broken, twice;
    broken.index = 2;
    broken.name = "Broken";
    twice.index = 4;
    twice.name = "Twice";
    db.damaged = {broken, twice};
    TransceiverEntry absent;
    absent.name.clear();
    const struct Case {
        const char* model;
        std::optional<TransceiverEntry> record;
    } cases[] = {
        {"T1", t1}, {"T2", t2}, {"Gone", absent}, {"Broken", std::nullopt}, {"Twice", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckedTransceiver(db, c.model), c.record) << c.model;
}

// StoreStationFields gets the stored record and a separate working copy. It compares the fields
// with the first and writes to the second, so both must start out equal. Each block below varies
// one group of fields and leaves the others as they were loaded.
TEST(StationPage, FieldsIntoTheRecord) {
    SheetEquipment equipment;
    TNetwork net(RelayPlan(7.425, 7.725, 0.028, -0.161));
    StationData stored;
    stored.name = "North";
    stored.transceiver.channel = 2;
    stored.transceiver.threshold = -100;
    stored.transceiver.realThreshold = -96.5;
    stored.txFeeder = {"W1", 50, 1.2, 3.45};
    stored.rxFeeder = {"Gone", 50, 1.2, 3.45};
    stored.antenna.polarization = 2;
    StationFields shown = LoadStationFields(stored);
    shown.rxWaveguide = std::nullopt;  // "Gone" is not in the database: nothing is chosen
    EXPECT_EQ(shown.threshold, "-100.000");
    EXPECT_EQ(shown.height, "30.0");
    EXPECT_TRUE(shown.horizontal);

    // The relay channel: by the plan's entry, or kept when none is chosen; the partner channel
    // of an unlinked station is minus the channel.
    struct ChannelCase {
        std::optional<int32_t> chosen;
        int32_t storedChannel, channel, partner;
    };
    // The third case has no chosen entry because channel 14 lies beyond the plan's 10 channels; it
    // must survive the store rather than become some channel of the list.
    const ChannelCase channels[] = {{2, 2, 2, -2}, {-3, 2, -3, 3}, {std::nullopt, 14, 14, -14}};
    for (const ChannelCase& c : channels) {
        StationData record = stored;
        record.transceiver.channel = c.storedChannel;
        StationFields f = LoadStationFields(record);
        f.channel = c.chosen;
        StationData work = record;
        StoreStationFields(StationPageKind::Relay, f, net.GetData(), record, work);
        EXPECT_EQ(work.transceiver.channel, c.channel);
        EXPECT_EQ(work.transceiver.receiveChannel, c.partner);
    }

    // Untouched fields leave the record as it was, except what the page derives: the stored
    // horizontal 2 becomes 1, the partner channel follows the channel.
    StationData work = stored;
    StoreStationFields(StationPageKind::Relay, shown, net.GetData(), stored, work);
    // The expected record starts as a copy of the stored one, so comparing whole records also
    // catches a field that changed without being named here.
    StationData expected = stored;
    expected.antenna.polarization = 1;
    expected.transceiver.receiveChannel = -2;
    EXPECT_EQ(work, expected);

    // The estimated real threshold stays unless the threshold changes.
    struct ThresholdCase {
        const char* text;
        double threshold, real;
    };
    // The real threshold of -96.5 belongs to the stored -100. The text -100.000 is the same value
    // and keeps it, while -102 resets it to -102, since an estimate made for another threshold no
    // longer holds.
    const ThresholdCase thresholds[] = {{"-100.000", -100, -96.5}, {"-102", -102, -102}, {"-110.000", -110, -110}};
    for (const ThresholdCase& c : thresholds) {
        for (StationPageKind kind : {StationPageKind::Relay, StationPageKind::Cell, StationPageKind::CDMA}) {
            StationFields f = shown;
            f.threshold = c.text;
            StationData w = stored;
            StoreStationFields(kind, f, net.GetData(), stored, w);
            EXPECT_EQ(w.transceiver.threshold, c.threshold) << c.text;
            EXPECT_EQ(w.transceiver.realThreshold, c.real) << c.text;
        }
    }

    // Feeders: length x 0.01 x loss per 100 m + other loss; no waveguide chosen keeps the loss.
    struct FeederCase {
        const char* length;
        const char* other;
        std::optional<std::string> model;
        double loss;
        const char* storedModel;
    };
    // W1 loses 4.5 dB per 100 m: 50 m give 50 x 0.01 x 4.5 = 2.25, plus 1.2 makes 3.45 dB. Without
    // a chosen waveguide the loss per length is unknown, so even a typed length of 500 leaves the
    // stored 3.45. The Default waveguide adds nothing, so just the other loss of 2 remains.
    const FeederCase feeders[] = {
        {"50", "1.2", "W1", 3.45, "W1"},          {"0", "1.2", "W1", 1.2, "W1"},
        {"1000", "0", "W1", 45.0, "W1"},          {"50", "1.2", std::nullopt, 3.45, "Gone"},
        {"500", "0", std::nullopt, 3.45, "Gone"}, {"10", "2", "Default", 2.0, "Default"},
    };
    for (const FeederCase& c : feeders) {
        StationFields f = shown;
        f.txLength = c.length;
        f.txOther = c.other;
        f.txWaveguide = c.model;
        f.rxWaveguide = std::nullopt;
        StationData record = stored;
        // The stored model is one the database lacks, so the expected model shows whether the
        // choice replaced it or it was kept.
        record.txFeeder.model = "Gone";
        StationData w = record;
        StoreStationFields(StationPageKind::Relay, f, net.GetData(), record, w);
        EXPECT_NEAR(w.txFeeder.hardwareLoss, c.loss, 1e-12) << c.length << " " << c.other;
        EXPECT_EQ(w.txFeeder.model, c.storedModel);
        EXPECT_EQ(w.rxFeeder, stored.rxFeeder);  // kept whole: nothing chosen, nothing typed
    }

    // Cells: the group is the channel, channels per bandwidth are the network's, the partner
    // channel is left alone.
    NetworkData cellular(kCellular);
    cellular.channelsPerBandwidth = 8;
    StationData cell = stored;
    cell.transceiver.channelsPerBandwidth = 5;
    cell.transceiver.receiveChannel = 77;
    // On a cell page the group text becomes the channel, and the network's 8 replaces the stored
    // 5. The receive channel 77 and the name are not this page's fields, so the stored values stay
    // even though a name is present in the fields.
    StationFields f = LoadStationFields(cell);
    f.group = "3";
    f.name = "ignored";
    StationData w = cell;
    StoreStationFields(StationPageKind::Cell, f, cellular, cell, w);
    EXPECT_EQ(w.transceiver.channel, 3);
    EXPECT_EQ(w.transceiver.channelsPerBandwidth, 8);
    EXPECT_EQ(w.transceiver.receiveChannel, 77);
    EXPECT_EQ(w.name, "North");
}

// The text is read as scanf reads %d: leading blanks and a sign are accepted, and reading stops at
// the first character that is no digit, so 12abc is 12. Text without a number takes the default,
// here 64, and is accepted. A number must lie in 1 to 1000, and one too large for an int is
// refused instead of wrapping round into the range.
TEST(CdmaCell, ChannelsPerBandwidthAsPercentDReadsThem) {
    struct Case {
        const char* text;
        bool accepted;
        int32_t value;
    };
    const Case cases[] = {
        {"", true, 64},
        {"abc", true, 64},
        {"8", true, 8},
        {"12abc", true, 12},
        {" 16", true, 16},
        {"+5", true, 5},
        {"-", true, 64},
        {"1000", true, 1000},
        {"0", false, 0},
        {"-3", false, 0},
        {"1001", false, 0},
        {"99999999999", false, 0},
        {"-99999999999", false, 0},
    };
    for (const Case& c : cases) {
        // The value is compared just for accepted texts, as the test makes no demand on it after a
        // refusal.
        int32_t value = -1;
        EXPECT_EQ(ReadChannelsPerBandwidth(c.text, 64, value), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(ChannelsPerBandwidthMessage(), "Channels per BW must be in the range 1 - 1000");
    // Into the record: two cells keep their own values; the network's when the field is empty.
    NetworkData cdma(kCDMA);
    cdma.channelsPerBandwidth = 64;
    // Each cell starts from a plain record, so the last pair shows that an emptied field takes the
    // network's 64 and not the cell's own value.
    for (auto [text, expected] : {std::pair<const char*, int32_t>{"8", 8}, {"16", 16}, {"", 64}}) {
        StationData cell;
        StationFields f = LoadStationFields(cell);
        f.channelsPerBw = text;
        StationData w = cell;
        StoreStationFields(StationPageKind::CDMA, f, cdma, cell, w);
        EXPECT_EQ(w.transceiver.channelsPerBandwidth, expected) << text;
    }
}

// A new CDMA cell counts its network's channels per bandwidth, not the plain record's 1: the
// first cell of a new site and the cells of a site that had none. Copies of cell 1 copy its stored
// value, and stored cells keep theirs; cellular and trunk cells take the network's value on their
// page, as before.
TEST(CdmaCell, NewCellsCountTheNetworksChannelsPerBandwidth) {
    ScriptedPrompts prompts;
    NetworkProject project;
    struct Case {
        const char* what;
        int32_t kind;
        std::vector<int32_t> stored;  // the site's cells before (none: a new site)
        int cells;                    // the cells after ResizeCells (0: CreateSite)
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"a new CDMA site", kCDMA, {}, 0, {64}},
        {"a new cellular site", kCellular, {}, 0, {1}},
        {"a CDMA site without cells", kCDMA, {}, 2, {64, 64}},
        {"copies of a new CDMA site's cell 1", kCDMA, {64}, 3, {64, 64, 64}},
        {"stored values are kept and copied", kCDMA, {1, 32}, 3, {1, 32, 1}},
        {"a chosen value is copied", kCDMA, {16}, 2, {16, 16}},
    };
    int32_t number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNetwork* net = NetworkProject::Add(c.kind, "N", number++);
        // The network's value has to be set before the site or its cells are made, because a new
        // cell takes it over at that moment. The cellular row has 64 here as well and still
        // expects 1.
        net->GetData().channelsPerBandwidth = 64;
        TSite* site = nullptr;
        if (c.cells == 0) {
            site = CreateSite(*net, {1, 1});
        } else {
            std::vector<StationSpec> cells;
            for (size_t i = 0; i < c.stored.size(); ++i)
                cells.push_back({static_cast<int32_t>(i + 1), "Cell#" + std::to_string(i + 1)});
            site = AddTestSite(*net, 1, "S", cells);
            for (size_t i = 0; i < c.stored.size(); ++i)
                site->GetStation(static_cast<int>(i))->GetData().transceiver.channelsPerBandwidth = c.stored[i];
            // Copies come from cell 1, not from the last cell: the stored values 1 and 32 resized
            // to three cells give 1, 32, 1.
            EXPECT_TRUE(ResizeCells(*site, c.cells));
        }
        std::vector<int32_t> values;
        for (const auto& cell : site->Stations()) values.push_back(cell->GetData().transceiver.channelsPerBandwidth);
        EXPECT_EQ(values, c.expected);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// The start cell, counted from 1, keeps the given azimuth, and the others follow in steps of 360 /
// cells in the order of their positions. With 3 cells, start 2 and azimuth 100, cell 1 gets 100 -
// 120 = -20, that is 340, and cell 3 gets 220. A start outside the site wraps round: -1 of 3 cells
// is cell 2. An azimuth of exactly 360 stays 360 and does not become 0.
TEST(CellSheet, SpreadTargetsByPosition) {
    struct Case {
        int cells, start, azimuth;
        std::vector<int> result;
    };
    const Case cases[] = {
        {6, 1, 30, {30, 90, 150, 210, 270, 330}},
        {2, 1, 250, {250, 70}},
        {3, 2, 100, {340, 100, 220}},
        {5, 1, 0, {0, 72, 144, 216, 288}},
        {12, 3, 45, {345, 15, 45, 75, 105, 135, 165, 195, 225, 255, 285, 315}},
        {4, 1, 360, {360, 90, 180, 270}},
        {3, 1, 100, {100, 220, 340}},
        {3, 1, -30, {330, 90, 210}},  // a file's azimuth out of range is brought into 0..359
        {3, 1, 725, {5, 125, 245}},
        {3, -1, 0, {240, 0, 120}},  // any start names a cell
        {1, 1, 17, {17}},
        {0, 1, 17, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadTargets(c.cells, c.start, c.azimuth), c.result)
            << c.cells << " " << c.start << " " << c.azimuth;
    // CellCountIndex gives the position in the list of offered counts. Five is not offered, so -1
    // means that nothing can be selected.
    EXPECT_EQ(CellCountIndex(5), -1);
    EXPECT_EQ(CellCountIndex(6), 4);
    EXPECT_EQ(CellCountIndex(12), 5);
}

TEST(SiteSheets, NewSitesAndIds) {
    ScriptedPrompts prompts;
    NetworkProject project;
    TNetwork* relay = NetworkProject::Add(kRelay, "R", 1);
    AddTestSite(*relay, 7, "Seven", {{12, "x"}, {3, "y"}});
    AddTestSite(*relay, 2, "Two", {{5, "z"}});
    gSiteGeneralOptions.label.angle = 90;
    gSiteGeneralOptions.icon.kind = 3;
    TSite* site = CreateSite(*relay, {40, 50});
    // The new id is one above the highest site id, 7, even though smaller ones are free. Stations
    // follow the same rule over the whole network: the highest is 12, so the new one is 13.
    EXPECT_EQ(site->GetId(), 8);
    EXPECT_EQ(site->GetName(), "Site#8");
    // The label takes its angle and look from the general options, but its text from the new
    // site's name.
    EXPECT_EQ(site->GetData().label.text, "Site#8");
    EXPECT_EQ(site->GetData().label.angle, 90);
    EXPECT_EQ(site->GetData().icon.kind, 3);
    EXPECT_EQ(site->GetData().mapPosition, (Point{40, 50}));
    ASSERT_EQ(site->GetStationCount(), 1);
    StationData station;
    station.id = 13;
    station.name = "Station#13";
    // Comparing the whole record shows that a new relay station has nothing but defaults apart
    // from its id and name.
    EXPECT_EQ(site->GetStation(0)->GetData(), station);
    // The options are global; the angle and icon set above would otherwise show up in sites made
    // by later tests.
    gSiteGeneralOptions = SiteGeneralOptions();

    // The other kinds start with cell 1.
    for (int32_t kind : {kTrunk, kCellular, kCDMA}) {
        TNetwork* net = NetworkProject::Add(kind, "N" + std::to_string(kind), 2 + kind);
        TSite* s = CreateSite(*net, {1, 1});
        EXPECT_EQ(s->GetName(), "Site#1");
        ASSERT_EQ(s->GetStationCount(), 1);
        EXPECT_EQ(s->GetStation(0)->GetName(), "Cell#1");
        // Cells are numbered within their site, unlike relay stations, whose ids run through the
        // network.
        EXPECT_EQ(s->GetStation(0)->GetId(), 1);
    }

    // Ids from files at the top of int32: the smallest positive free id instead of an overflow.
    TNetwork* full = NetworkProject::Add(kRelay, "F", 9);
    AddTestSite(*full, INT32_MAX, "Top", {{INT32_MAX, "t"}, {1, "one"}});
    AddTestSite(*full, 1, "One", {{2, "two"}});
    // One above INT32_MAX would overflow, so the search goes upwards from 1 instead. Site id 1 is
    // taken, which gives 2; station ids 1 and 2 are taken, which gives 3. DuplicateSite must use
    // the same rule for the copy and its stations.
    EXPECT_EQ(full->NewSiteId(), 2);
    EXPECT_EQ(full->NewStationId(), 3);
    TSite* dup = full->DuplicateSite(1);
    EXPECT_EQ(dup->GetId(), 2);
    EXPECT_EQ(dup->GetStation(0)->GetId(), 3);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(RelaySheet, NewAndDeleteStations) {
    ScriptedPrompts prompts;
    NetworkProject project;
    TNetwork* net = NetworkProject::Add(kRelay, "R", 1);
    TSite* far = AddTestSite(*net, 1, "Far", {{30, "f"}});
    std::vector<StationSpec> nine;
    for (int32_t i = 1; i <= 9; ++i) nine.push_back({i, "s" + std::to_string(i)});
    TSite* site = AddTestSite(*net, 2, "Near", nine);
    site->GetStation(0)->GetData().antenna.height = 55;
    // Nine stations take a tenth, copied from station 0 as it is stored; ten take no more.
    EXPECT_EQ(NewStationRefusal(*site), nullptr);
    TStation* tenth = AddRelayStation(*site, *net);
    ASSERT_NE(tenth, nullptr);
    // The highest station id is 30, at the other site, so the tenth station becomes 31 and not 10.
    EXPECT_EQ(tenth->GetId(), 31);
    EXPECT_EQ(tenth->GetName(), "Station#31");
    EXPECT_EQ(tenth->GetData().antenna.height, 55);
    // A refusal is a text to show the user, and null means that the action is allowed.
    // AddRelayStation applies the limit itself too and returns null, so it holds even for a caller
    // that did not ask first.
    EXPECT_STREQ(NewStationRefusal(*site), "Too many stations");
    EXPECT_EQ(AddRelayStation(*site, *net), nullptr);
    EXPECT_EQ(site->GetStationCount(), 10);

    // A linked station with a coverage entry goes with its link and its entry; the far station
    // stays, unlinked, with the receive channel it had.
    TStation* linked = site->GetStation(4);
    // The channels are set before linking, because connecting copies each station's channel into
    // the other's receive channel. That is where the far station's -7 comes from.
    far->GetStation(0)->GetData().transceiver.channel = 7;
    linked->GetData().transceiver.channel = -7;
    ASSERT_NE(ConnectStations(*net, linked, far->GetStation(0)), nullptr);
    net->AddCoverage(linked->GetId(), 1);
    net->AddCoverage(far->GetStation(0)->GetId(), 1);
    // This destroys the station at position 4, whose id is 5. The pointer linked is invalid from
    // here on, so the checks below use the id. The entry of far station 30 must stay, as coverage
    // is dropped by id and not for the whole site.
    EXPECT_TRUE(RemoveRelayStation(*site, *net, 4));
    EXPECT_EQ(net->GetLineCount(), 0);
    EXPECT_EQ(far->GetStation(0)->GetLink(), nullptr);
    EXPECT_EQ(far->GetStation(0)->GetData().transceiver.receiveChannel, -7);
    EXPECT_EQ(net->GetCoverageKind(5), -1);
    EXPECT_EQ(net->GetCoverageKind(30), 1);
    EXPECT_EQ(site->GetStationCount(), 9);
    // Nine stations remain at positions 0 to 8, so 9 is one past the end.
    EXPECT_FALSE(RemoveRelayStation(*site, *net, 9));  // no such position

    // The last station stays; a site from a file without stations takes a default one.
    TSite* single = AddTestSite(*net, 3, "Single", {{40, "only"}});
    EXPECT_STREQ(DeleteStationRefusal(*single), "Can not delete the only station");
    // The removal refuses on its own as well, so a relay site with one station cannot end up empty
    // through this function.
    EXPECT_FALSE(RemoveRelayStation(*single, *net, 0));
    EXPECT_EQ(single->GetStationCount(), 1);
    TSite* bare = AddTestSite(*net, 4, "Bare", {});
    TStation* first = AddRelayStation(*bare, *net);
    ASSERT_NE(first, nullptr);
    // There is no station 0 to copy from, so the record is a default one. The id is still unique
    // in the network: 40 is the highest, hence 41.
    EXPECT_EQ(first->GetId(), 41);
    EXPECT_EQ(first->GetData().antenna, AntennaData());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(CellSheet, ResizeCellsCopiesCellOneAndDropsTheLast) {
    ScriptedPrompts prompts;
    NetworkProject project;
    TNetwork* net = NetworkProject::Add(kCellular, "C", 1);
    TSite* site = AddTestSite(*net, 1, "Hill", {{1, "Cell#1"}, {2, "Cell#2"}, {3, "Cell#3"}});
    site->GetStation(0)->GetData().antenna.azimuth = 30;
    site->GetStation(0)->GetData().antenna.model = "Yagi";
    site->GetStation(1)->GetData().antenna.height = 12;
    // False means that the count already matched and nothing was touched.
    EXPECT_FALSE(ResizeCells(*site, 3));
    EXPECT_TRUE(ResizeCells(*site, 6));
    ASSERT_EQ(site->GetStationCount(), 6);
    for (int i = 3; i < 6; ++i) {
        const StationData& d = site->GetStation(i)->GetData();
        EXPECT_EQ(d.id, i + 1);
        EXPECT_EQ(d.name, "Cell#" + std::to_string(i + 1));
        // The copy takes over the new cell's id and name, so the comparison requires all other
        // fields, such as azimuth 30 and model Yagi, to equal those of cell 1.
        StationData copy = site->GetStation(0)->GetData();
        copy.id = d.id;
        copy.name = d.name;
        EXPECT_EQ(d, copy);
    }
    // Shrinking drops cells from the end. Cell 2 survives with its own height of 12, which shows
    // that the remaining cells are not rewritten.
    EXPECT_TRUE(ResizeCells(*site, 2));
    ASSERT_EQ(site->GetStationCount(), 2);
    EXPECT_EQ(site->GetStation(1)->GetData().antenna.height, 12);
    // A site without cells takes default ones.
    TSite* bare = AddTestSite(*net, 2, "Bare", {});
    EXPECT_TRUE(ResizeCells(*bare, 2));
    EXPECT_EQ(bare->GetStation(1)->GetData().antenna, AntennaData());
    EXPECT_TRUE(prompts.shown.empty());
}

// The label follows the name as long as both had the same text, that is, until the user gives the
// label a text of its own. Top differs from the previous name Hill and is therefore kept when the
// site is renamed to Dale.
TEST(SitePage, NameAndLabel) {
    struct Case {
        const char *label, *previous, *typed;
        bool typedByUser;
        const char* labelAfter;
    };
    const Case cases[] = {
        {"Hill", "Hill", "Dale", true, "Dale"},
        {"Top", "Hill", "Dale", true, "Top"},
        {"Hill", "Hill", "Hill", false, "Hill"},
    };
    for (const Case& c : cases) {
        SiteData work;
        work.name = c.previous;
        work.label.text = c.label;
        std::string previous = c.previous;
        StoreSiteName(work, previous, c.typed, c.typedByUser);
        EXPECT_EQ(work.name, c.typed);
        EXPECT_EQ(work.label.text, c.labelAfter) << c.label << " " << c.typed;
    }
}

TEST(SitePage, PositionsAreReadOnlyInsideTheArea) {
    DemoAreaOpen area;
    ScriptedPrompts prompts;
    // The size belongs to the open area, so it is read after the area has been opened.
    const int w = gAreaWidth, h = gAreaHeight;
    // Untouched texts keep the point, also on the area's east and south edges.
    for (Point p : {Point{0, 0}, Point{w, h}, Point{w, 17}, Point{123, h}, Point{w / 3, h / 7}}) {
        SiteData site;
        site.mapPosition = p;
        const SiteFields shown = LoadSiteFields(site);
        // The start value lies outside any area, so a read that succeeds without setting the point
        // would be noticed.
        Point read{-1, -1};
        // Texts equal to those shown return the original point itself and are not parsed. The
        // shown text is rounded, so parsing it could shift a site by a point each time its page is
        // stored.
        EXPECT_EQ(ReadSitePosition(shown, shown.longitude, shown.latitude, p, read), PositionFault::None);
        EXPECT_EQ(read, p);
        // Typed anew, the same texts name a point of the area.
        EXPECT_EQ(ReadSitePosition(SiteFields{}, shown.longitude, shown.latitude, p, read), PositionFault::None);
        EXPECT_LE(std::abs(read.x - p.x), 1);
        EXPECT_LE(std::abs(read.y - p.y), 1);
    }
    SiteData site;
    site.mapPosition = {w / 2, h / 2};
    const SiteFields shown = LoadSiteFields(site);
    Point read{-1, -1};
    // Each fault names the field to correct. In both cases read keeps its (-1, -1), so a caller
    // can rely on its point being untouched after a fault.
    EXPECT_EQ(ReadSitePosition(shown, "E 30-0-0", shown.latitude, site.mapPosition, read), PositionFault::Longitude);
    EXPECT_EQ(ReadSitePosition(shown, shown.longitude, "N 50-0-0", site.mapPosition, read), PositionFault::Latitude);
    EXPECT_EQ(read, (Point{-1, -1}));
    EXPECT_TRUE(prompts.shown.empty());
}

namespace {
// Turns each drawing operation into one line, such as 2:(60,50)(77,33)[0,0,0,0]Hill. Two canvases
// can then be compared as string lists, and a failure prints readable text. The comparison covers
// the kind, points, rectangle and text of each operation, and their order.
std::vector<std::string> Summary(const RecordingCanvas& canvas) {
    std::vector<std::string> out;
    for (const auto& op : canvas.ops) {
        std::string s = std::to_string(static_cast<int>(op.kind)) + ":";
        for (Point p : op.points) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        s += "[" + std::to_string(op.rect.left) + "," + std::to_string(op.rect.top) + "," +
             std::to_string(op.rect.right) + "," + std::to_string(op.rect.bottom) + "]" + op.text;
        out.push_back(s);
    }
    return out;
}
}  // namespace

TEST(SitePage, PreviewOfSymbolAndLabel) {
    struct Case {
        int angle, length;
        bool shown;
        Point anchor;
    };
    // Angles run clockwise from straight up. For 45 degrees and length 25 the offset is 25 x 0.707
    // = 17.7, cut to 17, so from (60, 50) the anchor is (77, 33). At 180 degrees and length 30 it
    // lies straight below, at (60, 80).
    const Case cases[] = {{45, 25, true, {77, 33}},  {0, 25, true, {60, 25}},   {90, 25, true, {85, 50}},
                          {180, 30, true, {60, 80}}, {270, 10, true, {50, 50}}, {45, 25, false, {}}};
    const Point centre{60, 50};
    // The symbol is 13 pixels wide and starts 6 pixels before the centre: 60 - 6 = 54, 54 + 13 =
    // 67.
    const Rect square{54, 44, 67, 57};
    for (const Case& c : cases) {
        SiteData site;
        site.label.text = "Hill";
        site.label.angle = c.angle;
        site.label.length = c.length;
        site.label.visible = c.shown ? 1 : 0;
        RecordingCanvas drawn;
        PaintSitePreview(drawn, centre, site);
        RecordingCanvas expected;
        // The order matters, since later drawing covers earlier: the connector starts at the
        // centre and the symbol must hide that end, while the label comes on top. With a hidden
        // label the connector goes too and the symbol alone remains.
        if (c.shown) DrawLabelConnector(expected, site.label, centre, c.anchor);
        DrawSiteIcon(expected, square, site.icon, kSiteIconCategory, 0);
        if (c.shown) DrawLabel(expected, site.label, c.anchor);
        EXPECT_EQ(Summary(drawn), Summary(expected)) << c.angle << " " << c.length;
        EXPECT_EQ(drawn.Texts().empty(), !c.shown);
    }
}

TEST(Connections, CandidatesAndTheLinkMade) {
    ScriptedPrompts prompts;
    NetworkProject project;
    TNetwork* net = NetworkProject::Add(kRelay, "R", 1);
    TSite* s1 = AddTestSite(*net, 1, "S1", {{1, "a1"}, {2, "a2"}});
    TSite* s2 = AddTestSite(*net, 2, "S2", {{3, "b1"}, {4, "b2"}});
    AddTestSite(*net, 3, "S3", {{5, "c1"}});
    ASSERT_NE(net->AddLine(3, 5, LineData()), nullptr);
    TStation* a1 = StationNamed(s1, "a1");
    TStation* b2 = StationNamed(s2, "b2");
    a1->GetData().transceiver.channel = 4;
    b2->GetData().transceiver.channel = -6;
    // Candidates are unlinked stations of the other sites in the network. The station a2 shares
    // the site, and b1 and c1 are linked to each other, so b2 is the sole one left.
    EXPECT_EQ(ConnectCandidates(*a1, *net), std::vector<TStation*>{b2});
    gLineGeneral.width = 3;
    TLine* line = ConnectStations(*net, a1, b2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetData().label.text, "a1-b2");
    // The general line options are copied into the new link, which is why the width was set before
    // connecting; the label text is made from the two station names.
    EXPECT_EQ(line->GetData().width, 3);
    EXPECT_EQ(line->GetStationA(), a1);
    EXPECT_EQ(a1->GetData().transceiver.receiveChannel, -6);
    EXPECT_EQ(b2->GetData().transceiver.receiveChannel, 4);
    EXPECT_EQ(net->GetLineCount(), 2);
    // Nothing is left to offer: a2 belongs to the same site and the other stations have their
    // links.
    EXPECT_TRUE(ConnectCandidates(*a1, *net).empty());
    EXPECT_EQ(ConnectStations(*net, a1, StationNamed(s1, "a2")), nullptr);  // a1 is linked
    gLineGeneral = LineData();
    // A station of another network is never linked into this one.
    TNetwork* other = NetworkProject::Add(kRelay, "O", 2);
    TSite* foreign = AddTestSite(*other, 1, "X", {{9, "x1"}});
    // Both ways of making a link must refuse a station of another network, and refuse before
    // anything is attached. The checks after them confirm that the line count is unchanged and the
    // foreign station has no link.
    EXPECT_EQ(ConnectStations(*net, StationNamed(s1, "a2"), foreign->GetStation(0)), nullptr);
    EXPECT_EQ(net->AddLine(foreign->GetStation(0), StationNamed(s1, "a2"), LineData()), nullptr);
    EXPECT_EQ(net->GetLineCount(), 2);
    EXPECT_EQ(foreign->GetStation(0)->GetLink(), nullptr);
    // A site alone in its network offers nothing.
    EXPECT_TRUE(ConnectCandidates(*foreign->GetStation(0), *other).empty());
    // The sheet's network is the site's own.
    gCurrentNetwork = net;
    // The site belongs to the other network while the current one is net, so the site's own
    // network takes precedence. The current network serves just when there is no site.
    EXPECT_EQ(SheetNetwork(foreign), other);
    EXPECT_EQ(SheetNetwork(nullptr), net);
    EXPECT_TRUE(prompts.shown.empty());
}
