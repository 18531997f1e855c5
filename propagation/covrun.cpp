/*
 * Gathers from a network what a coverage run and a list of results need: the owners, the reasons
 * to refuse or question a run, and which result files can be read. In a relay network the owners
 * are stations, otherwise sites, and CoverageOwner carries one of the two pointers with the other
 * null. Owners and choices borrow their pointers from the network, so they must not outlive it or
 * the objects they refer to.
 */
#include "propagation/covrun.h"

#include "model/network.h"
#include "model/sites.h"
#include "platform/strutil.h"
#include "propagation/levfile.h"
#include "propagation/resultlog.h"
#include "services/texts.h"

// A site without stations adds no owner in a relay network but is still listed in the other kinds.
std::vector<CoverageOwner> CoverageOwners(const TNetwork& network) {
    std::vector<CoverageOwner> owners;
    const bool relay = network.GetData().kind == kRelay;
    for (const auto& site : network.Sites()) {
        if (!relay) {
            owners.push_back({site->GetName(), nullptr, site.get()});
            continue;
        }
        for (const auto& station : site->Stations())
            owners.push_back(
                {station->GetName() + " (" + tr("site") + " " + site->GetName() + ")", station.get(), nullptr});
    }
    return owners;
}

// An empty string means the run may go ahead.
std::string CoverageListsRefusal(const TNetwork& network) {
    if (network.GetData().kind == kRelay) {
        if (!network.GetFirstStation()) return tr("Station list is empty");
    } else if (network.GetSiteCount() == 0) {
        return tr("Site list is empty");
    }
    return {};
}

// The quantity and unit are translated here, so callers pass them marked with N_ and not yet
// translated.
std::string RestrictionQuestion(const char* quantity, double value, const char* unit, bool threeDecimals) {
    return StrPrintf(threeDecimals ? "%s %0.3lf %s\n%s" : "%s %0.1lf %s\n%s", tr(quantity), value, tr(unit),
                     tr("Parameters do not match model restriction. \nProceed anyway?"));
}

std::vector<RangeCheck> HataRangeChecks(const TNetwork& network, double hm) {
    std::vector<RangeCheck> checks;
    // Middle of the band in GHz, shown in MHz. A band of 0.25 to 0.35 gives 0.3, which lies in the
    // gap between 0.2 and 0.4 and is questioned as 300.000; the limits themselves pass.
    const double f = (network.GetData().lowerFreq + network.GetData().upperFreq) / 2;
    if (f < 0.15 || f > 2.0 || (f > 0.2 && f < 0.4))
        checks.push_back({RestrictionQuestion(N_("Frequency"), f * 1000, N_("[MHz]"), true)});
    // Written as a negation so that a NaN height is caught too. The true flag marks this entry
    // apart from the questions, and a frequency question found before it stays in the list.
    if (!(hm > 0)) {
        // The model takes the height's logarithm: a run cannot be made at all.
        checks.push_back({StrPrintf("%s %0.1lf %s\n%s", tr("Subscriber antenna height"), hm, tr("[m]"),
                                    tr("Parameters do not match model restriction.")),
                          true});
        return checks;
    }
    if (hm < 1 || hm > 10)
        checks.push_back({RestrictionQuestion(N_("Subscriber antenna height"), hm, N_("[m]"), false)});
    return checks;
}

double OwnerBaseHeight(const CoverageOwner& owner) {
    if (owner.station) return owner.station->GetData().antenna.height;
    return owner.site ? owner.site->GetMeanAntennaHeight() : 0.0;
}

// A station uses its own channel's frequency; a site uses the middle of the network's band.
double OwnerFrequency(const TNetwork& network, const CoverageOwner& owner) {
    if (owner.station) return network.GetChannelFrequency(owner.station->GetData().transceiver.channel);
    return (network.GetData().lowerFreq + network.GetData().upperFreq) / 2;
}

// Without a site to take it from, the position is a default Point.
Point OwnerPosition(const CoverageOwner& owner) {
    if (owner.station) return owner.station->GetSite() ? owner.station->GetSite()->GetData().mapPosition : Point{};
    return owner.site ? owner.site->GetData().mapPosition : Point{};
}

// Problems are appended to fileProblems without clearing it. A missing file makes its flag false
// but adds no message.
std::vector<CoverageChoice> CoverageChoices(const TNetwork& network, std::vector<std::string>& fileProblems) {
    std::vector<CoverageChoice> choices;
    const bool relay = network.GetData().kind == kRelay;
    for (const auto& c : network.Coverages()) {
        CoverageChoice choice;
        choice.coverage = c.get();
        const int32_t id = c->GetOwnerId();
        if (relay) {
            const TStation* s = network.FindStation(id);
            choice.caption = s ? s->GetName() + " (" + tr("Site") + " " +
                                     (s->GetSite() ? s->GetSite()->GetName() : std::string()) + ")"
                               : StrPrintf("#%d", id);
        } else {
            const TSite* s = network.FindSite(id);
            choice.caption = s ? s->GetName() + " (#" + s->GetIdText() + ")" : StrPrintf("#%d", id);
        }
        CoverageHeader h;
        std::string problem;
        auto readable = [&](const std::string& path) {
            // Each read clears problem first, so a message about the level file is not repeated
            // for the line-of-sight file.
            const bool read = ReadCoverageHeader(path, h, problem) == kCoverageHeaderRead;
            if (!problem.empty()) fileProblems.push_back(problem);
            return read;
        };
        choice.levelReadable = readable(CoverageFileName(network.GetData().number, id));
        choice.losReadable = readable(LosFileName(network.GetData().number, id));
        choices.push_back(std::move(choice));
    }
    return choices;
}

// The type code is checked before the cast. The result points into the region's own data, so
// writing through it changes the region, and it is valid only as long as that data.
uint8_t* RegionShownFlag(TStuff& region) {
    if (region.GetTypeCode() != kRegionType || !region.Data()) return nullptr;
    return &static_cast<RegionData*>(region.Data())->shown;
}
