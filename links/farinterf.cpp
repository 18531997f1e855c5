/*
 * Reports, for the two receivers of a link in turn, how strongly other stations on the same
 * channel disturb them. BuildFarInterferenceReport first budgets the wanted path in both
 * directions, then Section lists one receiver: CoChannelStations selects the interferers,
 * PathLevel gives each level, and SumPowers_dBm combines them for the closing line. Path failures
 * and failed report lines both arrive as ZelError, and the number of lines left in the report
 * separates them.
 */
#include "links/farinterf.h"

#include <cmath>
#include <new>
#include <vector>

#include "equipment/lookupscope.h"
#include "links/interference.h"
#include "links/pathrun.h"
#include "links/reporttext.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "propagation/path.h"
#include "services/texts.h"

// An interferer at exactly threshold less cni costs 3.0 dB: with level -100, threshold -75 and cni
// 25 the exponent is 0 and the result is 10 log10(2). One 10 dB weaker costs about 0.4 dB, and a
// very weak one tends to 0.
double FarDegradation_dB(double level, double threshold, double cni) {
    return 10 * std::log10(1 + std::pow(10.0, (level - threshold + cni) / 10));
}

std::string FarInterfererLine(const std::string& label, double level, double wanted, double threshold, double cni) {
    // The second figure is the carrier-to-interference ratio, a plain difference of levels: a
    // wanted -40 dBm against -95 dBm gives 55.0 dB.
    return "     " + PadLabel(label.c_str(), 18) +
           StrPrintf("%10.1lf%6.1lf%10.1lf", level, wanted - level, FarDegradation_dB(level, threshold, cni));
}

std::string FarSumLine(double sum, double wanted, double threshold, double cni) {
    // The width 23 is the 5 blanks plus the 18 of the label in FarInterfererLine, so the sums
    // stand under their columns. The degradation is worked out from the summed level, since
    // degradations do not add: two interferers of 3.0 dB each give about 4.8 dB.
    return RightLabel(N_("Sum"), 23) +
           StrPrintf("%10.1lf%6.1lf%10.1lf", sum, wanted - sum, FarDegradation_dB(sum, threshold, cni));
}

namespace {
Point SiteOf(const TStation* s) { return s->GetSite()->GetData().mapPosition; }

// The received level of a path from a to b; throws when the path cannot be built.
double PathLevel(const StationData& a, const StationData& b, Point pa, Point pb) {
    try {
        TPath path(a, b, pa, pb, 0, 0);
        if (!path.MakeProfile()) ZEL_THROW(tr("Error: Path load"));
        return path.CalcBudget();
    } catch (const std::bad_alloc&) {
        ZEL_THROW(tr("Error: Out of memory"));
    }
}

// The section of receiver r whose wanted transmitter is w.
void Section(ReportLineWriter& out, const TNetwork& network, const TStation* r, const TStation* w, double wanted_dBm) {
    out.Line(r->GetName() + "(" + r->GetSite()->GetName() + ")", 700);
    const double threshold = r->GetData().transceiver.threshold;
    const double cni = network.GetData().cni;
    std::vector<double> levels;
    // The whole site of the receiver is left out, but at the wanted transmitter's site only w
    // itself is; another station there on the same channel counts as an interferer.
    for (const TStation* i : CoChannelStations(network, r->GetSite(), SiteOf(r), w, w->GetData().transceiver.channel)) {
        const double level = PathLevel(i->GetData(), r->GetData(), SiteOf(i), SiteOf(r));
        out.Line(FarInterfererLine(i->GetLabel(), level, wanted_dBm, threshold, cni));
        levels.push_back(level);
    }
    // Without interferers there is no sum line, as SumPowers_dBm would return only its placeholder
    // level.
    if (!levels.empty()) out.Line(FarSumLine(SumPowers_dBm(levels), wanted_dBm, threshold, cni));
}
}  // namespace

std::unique_ptr<ZelReport> BuildFarInterferenceReport(const TLine& link, Run& run) {
    const TStation* first = link.GetStationA();
    const TStation* second = link.GetStationB();
    const TNetwork* network = gCurrentNetwork;
    // These tests must come first, because SiteOf and Section dereference the stations' sites
    // without checking.
    if (!first || !second || !first->GetSite() || !second->GetSite() || !network) return nullptr;
    EquipmentLookupScope lookups;
    PathWarningsToRun warnings(run);
    double wantedSecond = 0, wantedFirst = 0;
    try {
        // One profile serves both directions: the first budget gives the level at the second
        // station, and after Reverse the next gives the level at the first. Both are ready before
        // the report is created.
        TPath path(first->GetData(), second->GetData(), SiteOf(first), SiteOf(second), 0, 0);
        if (!path.MakeProfile()) ZEL_THROW(tr("Error: Path load"));
        wantedSecond = path.CalcBudget();
        path.Reverse();
        wantedFirst = path.CalcBudget();
    } catch (const std::bad_alloc&) {
        ZEL_THROW(tr("Error: Out of memory"));
    }
    auto report = std::make_unique<ZelReport>(tr("Far Interference"), 51);
    ReportLineWriter out(*report, __FILE__);
    try {
        out.Line("");
        out.Line(std::string(tr("Path")) + " " + first->GetName() + " - " + second->GetName() + ": " +
                     tr("Far Interference Report"),
                 700);
        out.Line("");
        out.Line(LeftLabel(N_("Receiver"), 10) + LeftLabel(N_("Interferer"), 12) + RightLabel(N_("Level"), 11) +
                 RightLabel(N_("C/I"), 6) + "  " + tr("Threshold degradation"));
        out.Line(std::string(10, ' ') + LeftLabel(N_("Transmitter"), 12) + RightLabel(N_("[dBm]"), 11) +
                     RightLabel(N_("[dB]"), 6) + RightLabel(N_("[dB]"), 10),
                 400, true);
        // Receiver, wanted transmitter and wanted level must change together: wantedSecond is what
        // the second station receives from the first.
        Section(out, *network, second, first, wantedSecond);
        out.Line("");
        Section(out, *network, first, second, wantedFirst);
    } catch (const ZelError& e) {
        // A line memory could not hold ends the report; a path that could not be built goes up.
        if (report->Count() == 0) return nullptr;
        throw;
    }
    return report;
}
