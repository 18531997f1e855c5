/*
 * Collects the stations of all networks into one pool, lets lists of pool indexes be rearranged,
 * and reports the level each chosen transmitter produces at each chosen receiver. The lists and
 * BuildEmsReport refer to entries by position, so a pool must keep its order as long as indexes
 * into it are in use. Its entries point to stations and networks they do not own, so the model has
 * to outlive the pool. For each pair the report asks EmsPairSkipped first and calls EmsLevel only
 * for those that remain.
 */
#include "links/ems.h"

#include <algorithm>
#include <functional>
#include <new>

#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "equipment/transceiver.h"
#include "links/nearinterf.h"
#include "links/pathrun.h"
#include "links/reporttext.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "propagation/path.h"
#include "services/texts.h"

std::vector<TRx_info> BuildEmsPool() {
    EquipmentLookupScope lookups;
    std::vector<TRx_info> pool;
    for (const auto& network : gNetworks)
        for (const auto& site : network->Sites())
            for (const auto& station : site->Stations()) {
                const StationData& data = station->GetData();
                // The results of both lookups are dropped on purpose; removing the calls as unused
                // would lose the warnings they raise.
                FindAntenna(data.antenna.model);
                FindTransceiver(data.transceiver.model);
                TRx_info info;
                // The index is taken before the entry is pushed, so it equals the entry's final
                // position.
                info.index = static_cast<int>(pool.size());
                info.station = station.get();
                info.network = network.get();
                info.label = station->GetName() + " (" + site->GetName() + ")";
                info.siteName = site->GetName();
                info.sitePosition = site->GetData().mapPosition;
                info.lo = network->GetChannelLowerEdge(data.transceiver.channel);
                info.hi = network->GetChannelUpperEdge(data.transceiver.channel);
                pool.push_back(std::move(info));
            }
    return pool;
}

// With a positive tolerance, bands of 7.100-7.128 and 7.128-7.156 GHz do not overlap, because
// 7.128 is not below 7.128 less the tolerance. Taking it off the upper edge in both tests keeps
// the result the same when the two stations change roles.
bool EmsBandsOverlap(const TRx_info& r, const TRx_info& t) {
    return t.lo < r.hi - kBandTolerance_GHz && r.lo < t.hi - kBandTolerance_GHz;
}

// Positions are compared rather than sites, so two different sites at one point are skipped too; a
// path between them would have no length.
bool EmsPairSkipped(const TRx_info& r, const TRx_info& t) {
    return r.station == t.station || r.sitePosition == t.sitePosition || !EmsBandsOverlap(r, t);
}

void MoveEmsEntries(std::vector<int>& from, std::vector<int>& to, std::vector<int> highlighted) {
    // Working from the highest position down keeps the remaining positions valid after each erase.
    // From {4, 7, 9, 12} with positions 1 and 3 highlighted, 12 moves first, then 7, which leaves
    // {4, 9}.
    std::sort(highlighted.begin(), highlighted.end(), std::greater<int>());
    // A position given twice would otherwise move a second entry, the one that slid into the gap.
    // Removing duplicates this way relies on the sort above.
    highlighted.erase(std::unique(highlighted.begin(), highlighted.end()), highlighted.end());
    for (int position : highlighted) {
        if (position < 0 || static_cast<size_t>(position) >= from.size()) continue;
        to.push_back(from[static_cast<size_t>(position)]);
        from.erase(from.begin() + position);
    }
}

double EmsLevel(const TRx_info& r, const TRx_info& t) {
    try {
        TPath path(t.station->GetData(), r.station->GetData(), t.sitePosition, r.sitePosition, 0, 0);
        // The path takes its frequency from the current network's plan; a transmitter of another
        // network sends on its own network's channel.
        if (t.network) {
            path.frequency = t.network->GetChannelFrequency(t.station->GetData().transceiver.channel);
            // The wavelength in metres is 0.3 divided by the frequency in GHz, so 6 GHz gives 0.05
            // m. It must change together with the frequency and before the budget; a frequency of
            // 0 gives 0 instead of a division by zero.
            path.wavelength = path.frequency > 0 ? 0.3 / path.frequency : 0.0;
        }
        if (!path.MakeProfile()) ZEL_THROW(tr("Error: Path load"));
        return path.CalcBudget();
    } catch (const std::bad_alloc&) {
        ZEL_THROW(tr("Error: Out of memory"));
    }
}

std::unique_ptr<ZelReport> BuildEmsReport(const std::vector<TRx_info>& pool, const std::vector<int>& receivers,
                                          const std::vector<int>& transmitters, Run& run) {
    EquipmentLookupScope lookups;
    PathWarningsToRun warnings(run);
    auto report = std::make_unique<ZelReport>(tr("Electromagnetic coexistence"), 80);
    ReportLineWriter out(*report, __FILE__);
    // An index outside the pool yields null, and the loops below pass over it without a message.
    auto at = [&](int i) -> const TRx_info* {
        return i >= 0 && static_cast<size_t>(i) < pool.size() ? &pool[static_cast<size_t>(i)] : nullptr;
    };
    try {
        out.Line(tr("Signal level"), 700);
        out.Line(LeftLabel(N_("Receiver"), 10) + LeftLabel(N_("Interferer"), 12) +
                 RightLabel(N_("Frequency range"), 40) + RightLabel(N_("Level"), 8));
        out.Line(std::string(10, ' ') + LeftLabel(N_("Transmitter"), 12) + std::string(28, ' ') +
                     RightLabel(N_("[MHz]"), 8) + RightLabel(N_("[dBm]"), 12),
                 400, true);
        out.Line("");
        for (int ri : receivers) {
            const TRx_info* r = at(ri);
            if (!r) continue;
            out.Line("");
            out.Line(PadLabel(r->station->GetLabel().c_str(), 38) + "    " +
                         StrPrintf("%6.2f-%6.2f", r->lo * 1000, r->hi * 1000),
                     700);
            for (int ti : transmitters) {
                const TRx_info* t = at(ti);
                if (!t || EmsPairSkipped(*r, *t)) continue;
                // The level is computed before its line is added. A path error therefore finds the
                // heading lines still in the report, and that is how the handler below tells it
                // from a failed line.
                const double level = EmsLevel(*r, *t);
                out.Line(std::string(10, ' ') + PadLabel(t->station->GetLabel().c_str(), 38) +
                         StrPrintf("%6.2f-%6.2f%9.1lf", t->lo * 1000, t->hi * 1000, level));
            }
        }
    } catch (const ZelError&) {
        // A line memory could not hold has emptied the report; a path error goes up.
        if (report->Count() == 0) return nullptr;
        throw;
    }
    return report;
}
