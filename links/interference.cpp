/*
 * Adds up interference powers and picks the stations that share a channel near a receiver.
 * StationInterference combines both for end B of a path, turning each failure into a warning and
 * the placeholder level instead of an exception.
 */
#include "links/interference.h"

#include <cmath>
#include <new>

#include "equipment/lookupscope.h"
#include "links/pathrun.h"
#include "map/coords.h"
#include "model/network.h"
#include "model/sites.h"
#include "propagation/path.h"
#include "services/preferences.h"
#include "services/texts.h"

namespace {
constexpr double kLn10 = 2.302585092994046;
}

double SumPowers_dBm(const std::vector<double>& levels_dBm) {
    double sum = 0;
    // Levels are added as powers: exp(ln 10 * L / 10) equals 10^(L/10). Two levels of -90 dBm give
    // 2e-9, which is about -87 dBm.
    for (double level : levels_dBm) sum += std::exp(kLn10 * level * 0.1);
    // The test for 0 keeps log10 from returning minus infinity for an empty list.
    return sum == 0 ? kNoInterference_dBm : 10 * std::log10(sum);
}

std::vector<const TStation*> CoChannelStations(const TNetwork& network, const TSite* skipSite, Point centre,
                                               const TStation* skipStation, int64_t channel) {
    std::vector<const TStation*> out;
    for (const auto& site : network.Sites()) {
        if (site.get() == skipSite) continue;
        if (MapDistance(centre, site->GetData().mapPosition) > gPreferences.maxDistance) continue;
        for (const auto& station : site->Stations()) {
            if (station.get() == skipStation) continue;
            if (station->GetData().transceiver.channel == channel) out.push_back(station.get());
        }
    }
    return out;
}

double StationInterference(const TPath& path, Run& run) {
    EquipmentLookupScope lookups;
    PathWarningsToRun warnings(run);
    const TNetwork* network = gCurrentNetwork;
    // The station itself is needed here, since its site and its link partner are asked for below.
    const TStation* receiver = network ? network->FindStation(path.endB.id) : nullptr;
    if (!receiver) {
        warnings.Warn(N_("Error: Station not found"));
        return kNoInterference_dBm;
    }
    // The partner transmits on -c toward the receiver; a receiver without a link skips nobody.
    const int64_t partnerChannel = -static_cast<int64_t>(path.endB.transceiver.channel);
    const std::vector<const TStation*> interferers =
        CoChannelStations(*network, receiver->GetSite(), path.pointB, receiver->GetLinkedStation(), partnerChannel);
    std::vector<double> levels;
    levels.reserve(interferers.size());
    for (const TStation* interferer : interferers) {
        try {
            TPath p(interferer->GetData(), path.endB, interferer->GetSite()->GetData().mapPosition, path.pointB, 0, 0);
            if (!p.MakeProfile()) {
                warnings.Warn(N_("Error: Path load"));
                // One failed path discards the levels already gathered, because a partial sum
                // would understate the interference.
                return kNoInterference_dBm;
            }
            levels.push_back(p.CalcBudget());
        } catch (const std::bad_alloc&) {
            warnings.Warn(N_("Error: Out of memory"));
            return kNoInterference_dBm;
        }
    }
    return SumPowers_dBm(levels);
}
