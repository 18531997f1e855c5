// Near interference: the product bands and the touch rule, the sites offered, and the report of a
// site with three links on a 28 MHz plan (no map: bands only).
#include "links/nearinterf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/links/linktest.h"
#include "tests/support/oracle.h"
#include "tests/support/testutil.h"

namespace {
// Checks near interference, where mixing products of a site's transmitters fall into the receive
// bands of its links. Channel turns a signed channel number into its band in GHz, and the first
// tests use it to check product bands and the touch rule on bare numbers. NearTest then builds a
// site with three linked stations and follows them from the item list through the hits to the
// printed report. No map area is set up, since bands alone decide the result.
Band Channel(int c) {
    // Negative numbers lie in the upper half of the plan, 0.154 higher: channel 1 starts at 7.100
    // and channel -1 at 7.254.
    const double lo = 7.1 + (std::abs(c) - 1) * 0.028 + (c < 0 ? 0.154 : 0.0);
    // Computed from the channel number, not as lo plus the width, so the two edges round
    // independently. The touch rule has to cope with such last-digit differences.
    return {lo, std::abs(c) * 0.028 + 7.1 + (c < 0 ? 0.154 : 0.0)};
}
}  // namespace

TEST(Intermodulation, TouchRule) {
    const Band ch1{7.100, 7.128};
    struct Case {
        Band product;
        bool reported;
    } cases[] = {
        {{7.044, 7.128}, false},  // meets the upper edge
        {{7.072, 7.156}, true},   // contains the band
        {{7.110, 7.120}, true},   // inside
        {{7.128, 7.240}, false}, {{7.000, 7.100}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(BandTouches(c.product, ch1), c.reported) << c.product.lo;
    // 2f1 - f2 of channels 2 and 4 computes its upper edge a rounding step above 7.128 in doubles;
    // it only meets channel 1 and is not reported.
    const Band f1 = Channel(2), f2 = Channel(4);
    // The lower edge takes f2 at its top and the upper edge takes f2 at its bottom: 2*7.128 -
    // 7.212 = 7.044 and 2*7.156 - 7.184 = 7.128.
    const Band p = ImProductBand(ImProduct::k2F1MinusF2, f1, f2);
    EXPECT_NEAR(p.lo, 7.044, 1e-12);
    EXPECT_NEAR(p.hi, 7.128, 1e-12);
    // Exactly 0.0 is the result when the product does not touch the receive band.
    EXPECT_EQ(IntermodulationTest(ImProduct::k2F1MinusF2, Channel(1), f1, f2), 0.0);
}

TEST(Intermodulation, Products) {
    // The data file numbers the products from 1 in this order, so reordering the array would pair
    // its rows with the wrong formulas.
    const ImProduct products[] = {ImProduct::k2F1MinusF2, ImProduct::k3F1Minus2F2, ImProduct::kF1MinusF2PlusF3,
                                  ImProduct::k2F1Minus2F2PlusF3, ImProduct::k3F1MinusF2MinusF3};
    for (const OracleRow& r : ReadOracleFile("tests/data/links/intermodulation.txt")) {
        const ImProduct product = products[static_cast<size_t>(r["product"]) - 1];
        const Band f1 = Channel(static_cast<int>(r["ch1"])), f2 = Channel(static_cast<int>(r["ch2"]));
        // A third channel of 0 marks a product of two signals, and the empty band stands in its
        // place.
        const Band f3 = r["ch3"] != 0 ? Channel(static_cast<int>(r["ch3"])) : Band{};
        const Band receive{r["rx_lo_MHz"] / 1000, r["rx_hi_MHz"] / 1000};
        const Band band = ImProductBand(product, f1, f2, f3);
        EXPECT_EQ(ImOrder(product), r["order"]) << r.name;
        EXPECT_NEAR(band.lo * 1000, r["lo_MHz"], r["tol_MHz"]) << r.name;
        EXPECT_NEAR(band.hi * 1000, r["hi_MHz"], r["tol_MHz"]) << r.name;
        EXPECT_NEAR(IntermodulationTest(product, receive, f1, f2, f3) * 1000, r["value_MHz"], r["tol_MHz"]) << r.name;
    }
}

namespace {
// Site "Hill" holds S1, S2, S3 on channels 1, 2, 3, linked to P1, P2, P3 on other sites.
class NearTest : public ::testing::Test {
protected:
    // Station i sends on channel i and its partner on -i, so each partner receives in the lower
    // half of the plan and the Hill stations in the upper. Only S1 gets an explicit model, which
    // the report test expects beside its name.
    NearTest() {
        hill = project.Site(1, "Hill", {10, 10});
        s1 = project.Station(hill, 1, "S1", 1);
        s1->GetData().transceiver.model = "TRX-A";
        s2 = project.Station(hill, 2, "S2", 2);
        s3 = project.Station(hill, 3, "S3", 3);
        const char* names[] = {"P1", "P2", "P3"};
        TStation* near[] = {s1, s2, s3};
        for (int i = 0; i < 3; ++i) {
            TSite* far = project.Site(10 + i, std::string("Far") + names[i], {100, 10 + 20 * i});
            project.Link(near[i], project.Station(far, 10 + i, names[i], -(i + 1)));
        }
    }
    LinkProject project;
    TSite* hill;
    TStation *s1, *s2, *s3;
};
}  // namespace

TEST_F(NearTest, HitsPerStation) {
    const std::vector<NI_Item> items = NearInterferenceItems(project.Network(), *hill);
    ASSERT_EQ(items.size(), 3u);
    struct Hit {
        std::vector<size_t> tx;
        double mhz;
        int order;
    };
    struct Case {
        // Index of the station under test. Its own transmitter is in none of the expected hits,
        // which leaves two signals to mix.
        size_t d;
        // Hits in the partner's receive band, then in the station's own. For S1, 2*7142 - 7170 =
        // 7114 and 3*7142 - 2*7170 = 7086. The second centre lies outside 7100 to 7128, but its
        // band, 7016 to 7156, covers the channel.
        std::vector<Hit> band1, band2;
    } cases[] = {
        {0, {{{1, 2}, 7114.0, 3}, {{1, 2}, 7086.0, 5}}, {{{2, 1}, 7226.0, 5}}},
        {1, {}, {{{2, 0}, 7282.0, 5}}},
        {2, {{{1, 0}, 7170.0, 3}, {{1, 0}, 7198.0, 5}}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Hit>* expected[] = {&c.band1, &c.band2};
        // Must stay in the order of band1 and band2 above.
        const Band bands[] = {items[c.d].partnerReceive, items[c.d].receive};
        for (int k = 0; k < 2; ++k) {
            const auto hits = FindIntermodulation(items, c.d, bands[k]);
            // Stops here on a different count, since the loop below indexes both lists.
            ASSERT_EQ(hits.size(), expected[k]->size()) << c.d << " band " << k;
            for (size_t h = 0; h < hits.size(); ++h) {
                EXPECT_EQ(hits[h].transmitters, (*expected[k])[h].tx);
                EXPECT_NEAR(hits[h].f_GHz * 1000, (*expected[k])[h].mhz, 1e-6);
                EXPECT_EQ(hits[h].order, (*expected[k])[h].order);
            }
        }
    }
}

TEST_F(NearTest, ReportLayout) {
    const auto report = BuildNearInterferenceReport("Hill", NearInterferenceItems(project.Network(), *hill));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Title(), "Near Interference");
    const std::vector<std::string> lines = ReportTexts(*report);
    // Guards the fixed indices up to 13 used below.
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[1], "Site Hill: Near Interference Report");
    EXPECT_EQ(report->Lines()[1].weight, 700);
    EXPECT_EQ(lines[3], "Transceiver                 Ftx [MHz]               Frx [MHz]");
    EXPECT_TRUE(report->Lines()[3].underline);
    EXPECT_EQ(lines[4], "S1 (TRX-A)            7100.000 -  7128.000    7254.000 -  7282.000");
    EXPECT_EQ(lines[8], "                               Path:S1 - P1");
    EXPECT_TRUE(report->Lines()[8].underline);
    EXPECT_EQ(lines[9], "Interfered Rx:        P1                   IM freq.       IM order");
    EXPECT_EQ(lines[10], "Tx: S2,S3                                  7114.000         3");
    EXPECT_EQ(lines[11], "Tx: S2,S3                                  7086.000         5");
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[13], "Interfered Rx:        S1                   IM freq.       IM order");
    // S2's first band has no product.
    const auto s2 = std::find(lines.begin(), lines.end(), "                               Path:S2 - P2");
    // The iterator is dereferenced next, so a missing heading must end the test.
    ASSERT_NE(s2, lines.end());
    EXPECT_EQ(*(s2 + 2), "None");
}

TEST_F(NearTest, SitesOffered) {
    EXPECT_EQ(NearInterferenceSites(project.Network()), std::vector<TSite*>{hill});
    // An unlinked station neither counts nor transmits.
    project.Station(hill, 50, "S4", 4);
    // The site now has four stations, but only the linked ones become items.
    EXPECT_EQ(NearInterferenceItems(project.Network(), *hill).size(), 3u);
    // Leaves two linked stations out of four, and the site is no longer offered: three linked ones
    // qualified, two do not.
    project.Network().RemoveLine(s3->GetLink());
    EXPECT_TRUE(NearInterferenceSites(project.Network()).empty());
}
