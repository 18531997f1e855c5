/*
 * Finds the intermodulation products of one site's transmitters that land in a receive band, and
 * prints them. Sites with enough linked stations are picked from the network, one site's linked
 * stations become items holding channel bands in GHz, and the report runs the search twice per
 * item: for the partner's receiver and for the station's own. The search forms each product's band
 * from the transmitter band edges and tests it against the receive band. Transmitters are
 * identified by their index in the item vector, so the vector must keep its order between search
 * and report.
 */
#include "links/nearinterf.h"

#include <array>
#include <new>

#include "links/reporttext.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "services/texts.h"

bool BandTouches(const Band& p, const Band& r) {
    const double e = kBandTolerance_GHz;
    auto inside = [&](double x) { return r.lo + e < x && x < r.hi - e; };
    // The third test catches a product that covers the whole receive band and so has no edge
    // inside it. For a receive band of 7.0 to 7.1, a product of 6.9 to 7.2 passes only here, while
    // one of 6.9 to 7.0 merely meets the edge and fails all three.
    return inside(p.lo) || inside(p.hi) || (p.lo < r.lo - e && p.hi > r.hi + e);
}

namespace {
// The coefficients of f1, f2, f3 in each product.
std::array<int, 3> Coefficients(ImProduct product) {
    switch (product) {
        case ImProduct::k2F1MinusF2: return {2, -1, 0};
        case ImProduct::k3F1Minus2F2: return {3, -2, 0};
        case ImProduct::kF1MinusF2PlusF3: return {1, -1, 1};
        case ImProduct::k2F1Minus2F2PlusF3: return {2, -2, 1};
        case ImProduct::k3F1MinusF2MinusF3: break;
    }
    // The last product breaks out of the switch to this return, so the function ends with a value
    // on each path.
    return {3, -1, -1};
}
}  // namespace

int ImOrder(ImProduct product) {
    const std::array<int, 3> a = Coefficients(product);
    int order = 0;
    // The order is the sum of the coefficients' magnitudes: {3, -2, 0} gives 5 and {1, -1, 1}
    // gives 3.
    for (int c : a) order += c < 0 ? -c : c;
    return order;
}

Band ImProductBand(ImProduct product, const Band& f1, const Band& f2, const Band& f3) {
    const std::array<int, 3> a = Coefficients(product);
    const Band* f[3] = {&f1, &f2, &f3};
    Band out;
    for (int i = 0; i < 3; ++i) {
        if (a[i] == 0) continue;
        // A negative coefficient takes the opposite edge. With f1 = 7.0..7.1 and f2 = 7.2..7.3,
        // 2f1 - f2 runs from 14.0 - 7.3 = 6.7 to 14.2 - 7.2 = 7.0; without the swap it would come
        // out too narrow, 6.8 to 6.9.
        out.lo += a[i] * (a[i] > 0 ? f[i]->lo : f[i]->hi);
        out.hi += a[i] * (a[i] > 0 ? f[i]->hi : f[i]->lo);
    }
    return out;
}

double IntermodulationTest(ImProduct product, const Band& receive, const Band& f1, const Band& f2, const Band& f3) {
    // The band decides whether there is a hit and the centre frequency is only what gets reported,
    // so that frequency may itself lie outside the receive band. FindIntermodulation reads 0.0 as
    // "no hit".
    if (!BandTouches(ImProductBand(product, f1, f2, f3), receive)) return 0.0;
    const std::array<int, 3> a = Coefficients(product);
    return a[0] * f1.Centre() + a[1] * f2.Centre() + a[2] * f3.Centre();
}

std::vector<IntermodulationHit> FindIntermodulation(const std::vector<NI_Item>& items, size_t excluded,
                                                    const Band& receive) {
    std::vector<IntermodulationHit> hits;
    const size_t n = items.size();
    auto test = [&](ImProduct product, std::vector<size_t> tx) {
        const Band& f1 = items[tx[0]].transmit;
        const Band& f2 = items[tx[1]].transmit;
        // A pair has no third transmitter; the empty band takes its place and is ignored, because
        // both pair products have coefficient 0 for f3.
        const Band f3 = tx.size() > 2 ? items[tx[2]].transmit : Band{};
        const double f = IntermodulationTest(product, receive, f1, f2, f3);
        if (f != 0.0) hits.push_back({std::move(tx), f, ImOrder(product)});
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            // The order within a pair matters, since 2f1 - f2 and 2f2 - f1 are different
            // frequencies. With three items and one excluded, two ordered pairs remain, which
            // makes four tests and no triple.
            if (i == excluded || j == excluded || i == j) continue;
            test(ImProduct::k2F1MinusF2, {i, j});
            test(ImProduct::k3F1Minus2F2, {i, j});
        }
    for (size_t j = 0; j < n; ++j)
        for (size_t k = 0; k < n; ++k)
            for (size_t l = 0; l < n; ++l) {
                if (j == excluded || k == excluded || l == excluded || j == k || j == l || k == l) continue;
                test(ImProduct::kF1MinusF2PlusF3, {j, k, l});
                test(ImProduct::k2F1Minus2F2PlusF3, {j, k, l});
                test(ImProduct::k3F1MinusF2MinusF3, {j, k, l});
            }
    return hits;
}

namespace {
int LinkedStationCount(const TSite& site) {
    int n = 0;
    for (const auto& s : site.Stations())
        if (s->GetLinkedStation()) ++n;
    return n;
}

Band ChannelBand(const TNetwork& network, int32_t channel) {
    return {network.GetChannelLowerEdge(channel), network.GetChannelUpperEdge(channel)};
}
}  // namespace

std::vector<TSite*> NearInterferenceSites(const TNetwork& network) {
    std::vector<TSite*> sites;
    // Three is the smallest useful count: one station's own transmitter is excluded from its
    // search, and a product needs two others.
    for (const auto& site : network.Sites())
        if (LinkedStationCount(*site) >= 3) sites.push_back(site.get());
    return sites;
}

std::vector<NI_Item> NearInterferenceItems(const TNetwork& network, const TSite& site) {
    std::vector<NI_Item> items;
    for (const auto& station : site.Stations()) {
        const TStation* partner = station->GetLinkedStation();
        // Stations without a link get no item, so an item's index can differ from the station's
        // position in the site.
        if (!partner) continue;
        NI_Item item;
        item.partner = partner;
        item.partnerName = partner->GetName();
        item.name = station->GetName();
        item.receive = ChannelBand(network, station->GetData().transceiver.receiveChannel);
        item.transmit = ChannelBand(network, station->GetData().transceiver.channel);
        // Where the partner receives: the channel it took from this station when linked.
        item.partnerReceive = ChannelBand(network, partner->GetData().transceiver.receiveChannel);
        item.transceiver = station->GetData().transceiver.model;
        items.push_back(std::move(item));
    }
    return items;
}

std::unique_ptr<ZelReport> BuildNearInterferenceReport(const std::string& siteName, const std::vector<NI_Item>& items) {
    std::unique_ptr<ZelReport> report;
    try {
        report = std::make_unique<ZelReport>(tr("Near Interference"), 60);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ReportLineWriter w(*report, __FILE__);
    auto mhz = [](double ghz) { return ghz * 1000; };
    // Prints the hits for one receiver. Item d's own transmitter is left out of the search, and
    // the indexes in each hit are turned back into station names through the same items vector.
    auto section = [&](size_t d, const std::string& receiver, const Band& receive) {
        w.Line(LeftLabel(N_("Interfered Rx: "), 22) + PadLabel(receiver.c_str(), 18) + RightLabel(N_("IM freq."), 11) +
               RightLabel(N_("IM order"), 15));
        const std::vector<IntermodulationHit> hits = FindIntermodulation(items, d, receive);
        for (const IntermodulationHit& hit : hits) {
            std::string names;
            for (size_t t : hit.transmitters) names += (names.empty() ? "" : ",") + items[t].name;
            w.Line(std::string(tr("Tx")) + ": " + names);
            w.Append(StrPrintf("%21.3lf%10d", mhz(hit.f_GHz), hit.order), 30);
        }
        if (hits.empty()) w.Line(tr("None"));
        w.Line("");
    };
    try {
        w.Line("");
        w.Line(StrPrintf("%s %s: %s", tr("Site"), siteName.c_str(), tr("Near Interference Report")), 700);
        w.Line("");
        w.Line(LeftLabel(N_("Transceiver"), 28) + LeftLabel(N_("Ftx [MHz]"), 24) + tr("Frx [MHz]"), 400, true);
        for (const NI_Item& item : items) {
            w.Line(item.name + " (" + item.transceiver + ")");
            w.Append(StrPrintf("%10.3lf -%10.3lf  %10.3lf -%10.3lf", mhz(item.transmit.lo), mhz(item.transmit.hi),
                               mhz(item.receive.lo), mhz(item.receive.hi)),
                     20);
        }
        w.Line("");
        for (size_t d = 0; d < items.size(); ++d) {
            const NI_Item& item = items[d];
            w.Line(RightLabel(N_("Path"), 35) + ":" + item.name + " - " + item.partnerName, 400, true);
            // Both searches exclude the same transmitter d: at the partner it is the wanted
            // signal, and at the station itself it belongs to the receiving station.
            section(d, item.partnerName, item.partnerReceive);
            section(d, item.name, item.receive);
        }
    } catch (const ZelError&) {
        return nullptr;
    }
    return report;
}
