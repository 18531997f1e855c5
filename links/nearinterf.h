#pragma once
// Near interference: the third- and fifth-order intermodulation products that the transmitters
// of one relay site generate, tested against the band in which the far end of each link
// receives and the band in which the site's own station receives. Bands only; no level.
#include <memory>
#include <string>
#include <vector>

#include "services/report.h"

class TNetwork;
class TSite;
class TStation;

// Band edges are sums of doubles: edges that only meet can land a rounding step apart. Every
// strict comparison of band edges keeps this distance (1 Hz).
inline constexpr double kBandTolerance_GHz = 1e-9;

struct Band {
    double lo = 0;  // GHz
    double hi = 0;
    double Centre() const { return (lo + hi) / 2; }
};

// A product band touches a receive band when its lower edge lies strictly inside it, or its
// upper edge does, or it starts strictly below and ends strictly above (edges that only meet do
// not count).
bool BandTouches(const Band& product, const Band& receive);

// The five products of the transmitter bands f1, f2, f3.
enum class ImProduct { k2F1MinusF2, k3F1Minus2F2, kF1MinusF2PlusF3, k2F1Minus2F2PlusF3, k3F1MinusF2MinusF3 };
int ImOrder(ImProduct product);  // 3 or 5
// The product band: each edge takes the transmitter edges that make it lowest (highest).
Band ImProductBand(ImProduct product, const Band& f1, const Band& f2, const Band& f3 = {});
// The product frequency at the band centres (GHz) when the product band touches the receive
// band, else 0.
double IntermodulationTest(ImProduct product, const Band& receive, const Band& f1, const Band& f2, const Band& f3 = {});

// One linked station of the site.
struct NI_Item {
    const TStation* partner = nullptr;
    std::string partnerName;
    std::string name;
    Band receive;         // the partner's channel, on which the station receives
    Band transmit;        // the station's own channel
    Band partnerReceive;  // where the partner receives (normally the station's own channel)
    std::string transceiver;
};

// One product found: the transmitters (in the order f1, f2[, f3]), the frequency and the order.
struct IntermodulationHit {
    std::vector<size_t> transmitters;  // indexes into the items
    double f_GHz = 0;
    int order = 3;
};
// The products of every transmitter but the one excluded that fall into the receive band: for
// every ordered pair (i, j) 2f1 - f2 then 3f1 - 2f2; then for every ordered triple f1 - f2 + f3,
// 2f1 - 2f2 + f3 and 3f1 - f2 - f3.
std::vector<IntermodulationHit> FindIntermodulation(const std::vector<NI_Item>& items, size_t excluded,
                                                    const Band& receive);

// The sites the analysis can take: those with at least three linked stations, in network order.
std::vector<TSite*> NearInterferenceSites(const TNetwork& network);
// The items of a site's linked stations, in the site's order.
std::vector<NI_Item> NearInterferenceItems(const TNetwork& network, const TSite& site);
// The report "Near Interference" of 60 columns; null when a line could not be added.
std::unique_ptr<ZelReport> BuildNearInterferenceReport(const std::string& siteName, const std::vector<NI_Item>& items);
