/*
 * Turns a relay link, or a path sampled elsewhere, into the figures of a budget, prints them as a
 * fixed-width report, and separately points a link's antennas. Both constructors work in two
 * steps: TakeEnds copies what depends on the stations, the map and the current network, then
 * TakePath copies what the path calculation yields. A failure between the two therefore leaves the
 * path's figures at zero while the ends are filled in. MakeReport only formats the stored members,
 * so it can run long after the path is gone. AlignLinkAntennas uses none of these figures and
 * writes straight into the station data.
 */
#include "links/budget.h"

#include <cmath>
#include <new>

#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "links/pathrun.h"
#include "links/reporttext.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "propagation/path.h"
#include "services/texts.h"

namespace {
const StationData& DataOf(const TStation* s) { return s->GetData(); }
Point PositionOf(const TStation* s) { return s->GetSite()->GetData().mapPosition; }

// The mask turns the land type into a valid table index without a range test. This works only
// while kMaxLandTypes is a power of two and gLandTypes has at least that many entries.
int ExtraHeightAt(Point p) {
    return gLandTypes[static_cast<size_t>(GetLandTypeAt(p) & (kMaxLandTypes - 1))].extraHeight;
}
}  // namespace

// Each station is tested before its site is asked for. PositionOf and the constructor from a link
// dereference both without a test, so this must hold before either is used.
bool LinkIsComplete(const TLine& link) {
    const TStation* a = link.GetStationA();
    const TStation* b = link.GetStationB();
    return a && b && a->GetSite() && b->GetSite();
}

// The argument order sets the direction of the budget: power comes from a, the threshold from b.
// Swapping the stations without their points would mix two directions.
void TPathLosses::TakeEnds(const StationData& a, const StationData& b, Point pa, Point pb) {
    transmitter = a;
    receiver = b;
    transmitterPoint = pa;
    power_dBm = a.transceiver.power;
    threshold_dBm = b.transceiver.threshold;
    // Without a current network the modulation becomes 1, which MakeReport prints as "N/A".
    modulation = gCurrentNetwork ? gCurrentNetwork->GetData().mFactor : 1;
    const GeoPoint ga = MapPointToGeo(pa), gb = MapPointToGeo(pb);
    longitudeA = FormatLongitude(ga);
    latitudeA = FormatLatitude(ga);
    longitudeB = FormatLongitude(gb);
    latitudeB = FormatLatitude(gb);
    // Terrain and land types are read only while gAreaView is set; otherwise the four heights keep
    // their initial zeros.
    if (gAreaView) {
        groundA_m = static_cast<int>(GetTerrainHeight(pa));
        groundB_m = static_cast<int>(GetTerrainHeight(pb));
        extraA_m = ExtraHeightAt(pa);
        extraB_m = ExtraHeightAt(pb);
    }
    gainA_dBi = FindAntennaGain(a.antenna.model);
    gainB_dBi = FindAntennaGain(b.antenna.model);
}

// CalcBudget runs before the copying so that the losses stored below belong to the signal it
// returns.
void TPathLosses::TakePath(TPath& path) {
    signal_dBm = path.CalcBudget();
    title = path.GetTitle();
    length_m = path.length;
    frequency_GHz = path.frequency;
    freeSpace_dB = path.freeSpaceLoss;
    diffraction_dB = path.diffractionLoss;
    reflection_dB = path.reflectionLoss;
    scattering_dB = path.scatteringLoss;
    atmospheric_dB = path.atmosphericLoss;
    extraLoss_dB = path.landLoss;
    hardware_dB = path.hardwareLoss;
    antennaOrientation_dB = path.antennaLoss;
    sum_dB = path.totalLoss;
}

TPathLosses::TPathLosses(const TLine& link, bool forward, Run& run) {
    // Both scope objects are created before TakeEnds, because that already looks up the antenna
    // gains, and they stay alive until the path has been budgeted.
    EquipmentLookupScope lookups;
    PathWarningsToRun warnings(run);
    // Here a and b follow the requested direction, while the path below is built in link order.
    // With forward false, a is the link's second station, so its power is paired with the first
    // station's threshold.
    const TStation* a = forward ? link.GetStationA() : link.GetStationB();
    const TStation* b = forward ? link.GetStationB() : link.GetStationA();
    TakeEnds(DataOf(a), DataOf(b), PositionOf(a), PositionOf(b));
    try {
        // The terrain between the two sites is one profile, sampled from the first station's site:
        // the reverse direction reverses it, as the outage, interference and profile windows do, so
        // that every report shows one level for one direction.
        const TStation* first = link.GetStationA();
        const TStation* second = link.GetStationB();
        TPath path(DataOf(first), DataOf(second), PositionOf(first), PositionOf(second), 0, 0);
        if (!path.MakeProfile()) {
            warnings.Warn(N_("Error: Path load"));
            return;
        }
        // The reversal has to come before TakePath, otherwise the signal of the forward direction
        // would appear beside the ends of the reverse one.
        if (!forward) path.Reverse();
        TakePath(path);
    } catch (const std::bad_alloc&) {
        warnings.Warn(N_("Error: Out of memory"));
    }
}

// The path must already hold its profile, since MakeProfile is not called here. Its own ends are
// used as they stand, so a path reversed by the caller gives the budget of the reversed direction.
TPathLosses::TPathLosses(TPath& path, Run& run) {
    EquipmentLookupScope lookups;
    PathWarningsToRun warnings(run);
    TakeEnds(path.endA, path.endB, path.pointA, path.pointB);
    TakePath(path);
}

std::unique_ptr<ZelReport> TPathLosses::MakeReport() const {
    std::unique_ptr<ZelReport> report;
    try {
        report = std::make_unique<ZelReport>(tr("Link budget"), 60);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ReportLineWriter w(*report, __FILE__);
    // Texts are translated first and padded afterwards, so that the column width applies to the
    // translated word.
    auto label = [](const char* text, size_t width) { return PadLabel(tr(text), width); };
    // A land type's clutter height beside the ground's, signed ("(+15)", "(-5)").
    auto height = [&](int ground, int extra, const char* number) {
        std::string line = label(N_("Height"), 10) + ": " + StrPrintf(number, ground);
        // A ground height of 120 with an extra height of 15 gives "120(+15)"; an extra height of 0
        // adds no bracket.
        if (extra != 0) line += StrPrintf("(%+d)", extra);
        return line + " " + tr("[m]");
    };
    try {
        w.Line("");
        w.Line(StrPrintf("%s: %s", tr("Link budget"), title.c_str()), 700);
        w.Line("");
        w.Line(label(N_("Transmitter"), 10) + ": " + PadLabel(transmitter.name.c_str(), 10) + " " +
               PadLabel(longitudeA.c_str(), 12) + "   " + RightAligned(latitudeA, 12));
        w.Line(height(groundA_m, extraA_m, "%d"));
        w.Line(label(N_("Receiver"), 10) + ": " + PadLabel(receiver.name.c_str(), 10) + " " +
               PadLabel(longitudeB.c_str(), 12) + "   " + RightAligned(latitudeB, 12));
        w.Line(height(groundB_m, extraB_m, "%4d"));
        w.Line("");
        w.Line(label(N_("Path Length"), 11) + StrPrintf(": %9.1lf %s      ", length_m * 0.001, tr("[km]")) +
               label(N_("Signal"), 13) + StrPrintf(": %6.1lf %s", signal_dBm, tr("[dBm]")));
        const std::string frequency = label(N_("Frequency"), 11) +
                                      StrPrintf(": %9.3lf %s     ", frequency_GHz * 1000, tr("[MHz]")) +
                                      label(N_("Modulation"), 13);
        w.Line(modulation == 1 ? frequency + ":   " + tr("N/A") : frequency + StrPrintf(": %6d QAM", modulation));
        w.Line(label(N_("Power"), 11) + StrPrintf(": %9.1lf %s     ", power_dBm, tr("[dBm]")) +
               label(N_("Threshold"), 13) + StrPrintf(": %6.1lf %s", threshold_dBm, tr("[dBm]")));
        w.Line("");
        w.Line(label(N_("Tx"), 4) + " " + tr("Antenna") + ":                    " + label(N_("Rx"), 3) + " " +
               tr("Antenna") + ":");
        w.Line("   " + label(N_("Model"), 8) + ":" + RightAligned(transmitter.antenna.model, 17));
        // The receiver's half is appended to the line written just before, so each Append must
        // directly follow its Line. The transmitter's half takes 3 + 8 + 1 + 17 = 29 characters
        // when the texts fit their widths, which is short of the 35 passed here.
        w.Append(label(N_("Model"), 8) + ":" + RightAligned(receiver.antenna.model, 14), 35);
        w.Line("   " + label(N_("Gain"), 8) + StrPrintf(":%12.1f ", gainA_dBi) + label(N_("[dBi]"), 4));
        w.Append(label(N_("Gain"), 8) + StrPrintf(":%9.1f ", gainB_dBi) + label(N_("[dBi]"), 4), 35);
        w.Line("   " + label(N_("Height"), 8) + StrPrintf(":%12.1lf ", transmitter.antenna.height) +
               label(N_("[m]"), 3));
        w.Append(label(N_("Height"), 8) + StrPrintf(":%9.1lf ", receiver.antenna.height) + label(N_("[m]"), 3), 35);
        w.Line(tr("Losses"), 700);
        // The rows print in this order. Reflection and scattering share one row, so a new loss
        // term needs either a row of its own or a place in an existing one, or the rows no longer
        // account for the sum.
        const struct {
            const char* label;
            double value;
        } rows[] = {
            {N_("Free Space"), freeSpace_dB},
            {N_("Diffraction"), diffraction_dB},
            {N_("Reflection"), reflection_dB + scattering_dB},
            {N_("Atmospheric"), atmospheric_dB},
            {N_("Antenna orientation"), antennaOrientation_dB},
            {N_("Hardware"), hardware_dB},
            {N_("Extra loss"), extraLoss_dB},
        };
        // A loss that rounds to nothing shows as 0.00, not as -0.00.
        auto shown = [](double v) { return std::fabs(v) < 0.005 ? 0.0 : v; };
        for (const auto& row : rows)
            w.Line("    " + label(row.label, 25) + StrPrintf(":  %6.2lf %s", shown(row.value), tr("[dB]")));
        w.Line("");
        // The sum is the path's own total and is not added up from the printed rows. Rounding can
        // make them differ in the last digit: two losses of 0.014 print as 0.01 each, their sum
        // 0.028 as 0.03.
        w.Line("    " + label(N_("Sum"), 25) + StrPrintf(":  %6.2lf %s", sum_dB, tr("[dB]")));
    } catch (const ZelError&) {
        return nullptr;
    }
    return report;
}

// The azimuths are written into the station data before the path is built from that same data, so
// the path sees the new directions. An end that was not chosen keeps both its azimuth and its
// downtilt, although its data still enters the path.
void AlignLinkAntennas(TLine& link, AlignEnds ends, Run& run) {
    if (!LinkIsComplete(link)) return;
    TStation* a = link.GetStationA();
    TStation* b = link.GetStationB();
    const Point pa = PositionOf(a), pb = PositionOf(b);
    // One turn is added to a negative bearing: -90 becomes 270, while 0 stays 0.
    auto wrap = [](int bearing) { return bearing < 0 ? bearing + 360 : bearing; };
    const bool first = ends == kAlignBoth || ends == kAlignFirst;
    const bool second = ends == kAlignBoth || ends == kAlignSecond;
    if (first) a->GetData().antenna.azimuth = wrap(MapBearing(pa, pb));
    if (second) b->GetData().antenna.azimuth = wrap(MapBearing(pb, pa));
    EquipmentLookupScope lookups;
    PathWarningsToRun warnings(run);
    try {
        TPath path(a->GetData(), b->GetData(), pa, pb, 0, 0);
        if (!path.MakeProfile()) {
            warnings.Warn(N_("Error: Path load"));
            return;
        }
        // The cast cuts any fraction toward zero: 1.8 becomes 1 and -1.8 becomes -1.
        if (first) a->GetData().antenna.downtilt = static_cast<int32_t>(path.elevationA);
        if (second) b->GetData().antenna.downtilt = static_cast<int32_t>(path.elevationB);
    } catch (const std::bad_alloc&) {
        warnings.Warn(N_("Error: Out of memory"));
    }
}
