/*
 * Turns one link's stations, path and climate settings into outage seconds, availability and a
 * printed report. GatherOutageData copies what is needed from the network, preferences and map
 * into a plain record; MakeOutageModel hands that record to a model, whose construction derives
 * the fade margins and then calculates both directions. Each direction goes through one of three
 * outage functions, which share the rain figure and, for two of them, the diversity step. The
 * report reads the stored results. A direction with a negative margin, or a link without a path
 * profile, stays uncomputed, and the report omits its outage and availability.
 */
#include "links/outage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "equipment/transceiver.h"
#include "links/interference.h"
#include "links/pathrun.h"
#include "links/rain.h"
#include "links/reporttext.h"
#include "map/coords.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "propagation/path.h"
#include "services/preferences.h"
#include "services/texts.h"

// ---- noise, interference and objectives
double ThermalNoise_dBm(double bandwidth_MHz, double noiseFigure_dB) {
    // The 60 dB between Hz and MHz turn -174 into -114. A bandwidth of 28 MHz with a noise figure
    // of 5 dB gives 14.5 - 114 + 5 = -94.5 dBm. The bandwidth must be positive for the logarithm,
    // which GatherOutageData checks.
    return 10 * std::log10(bandwidth_MHz) - 114 + noiseFigure_dB;  // kTB = -174 dBm/Hz + 10 log B_Hz
}

double PowerSum_dBm(double a_dBm, double b_dBm) {
    // Levels are added as powers, not as decibels: -90 and -90 dBm give about -87 dBm, while a
    // level far below the other, such as -200 beside -95, leaves the larger one practically
    // unchanged.
    return 10 * std::log10(std::pow(10.0, a_dBm / 10) + std::pow(10.0, b_dBm / 10));
}

double ThresholdDegradation_dB(double interference_dBm, double noise_dBm) {
    // Gives the same value as PowerSum_dBm(interference, noise) - noise, the form the TOutage
    // constructor uses. Interference equal to the noise raises the floor by about 3 dB.
    return 10 * std::log10(1 + std::pow(10.0, (interference_dBm - noise_dBm) / 10));
}

// The distance is scaled by 0.01 because the rate of 0.002 applies per 100 km: a hop of 50 km gets
// 0.001 + 0.01 = 0.011.
double G826Allocation(double d_km) { return 0.002 * d_km * 0.01 + 0.01; }

double G826ESObjective(double d_km, double r, double T_s) {
    // ITU-T G.826 Table 1, errored-second ratio by bit rate (Mbit/s).
    double esr = 0;
    // Each range includes its lower limit and excludes its upper one, so a rate of exactly 15
    // takes 0.075. Outside 1.5 to 160 the ratio stays 0 and so does the objective. At 155.5 Mbit/s
    // over 50 km a year gives 0.16 * 0.011 * 31536000, about 55503 s.
    if (1.5 <= r && r < 5)
        esr = 0.04;
    else if (5 <= r && r < 15)
        esr = 0.05;
    else if (15 <= r && r < 55)
        esr = 0.075;
    else if (55 <= r && r < 160)
        esr = 0.16;
    return esr * G826Allocation(d_km) * T_s;
}

double G826SESObjective(double d_km, double r, double T_s) {
    // One ratio covers the whole range of rates. Over 50 km a year gives 0.002 * 0.011 * 31536000,
    // about 694 s.
    return 1.5 <= r && r < 3500 ? 0.002 * G826Allocation(d_km) * T_s : 0.0;
}

// ---- diversity
double FrequencyDiversityImprovement(double f_GHz, double separation_MHz, double cfm_dB, double constant,
                                     double length) {
    // The station stores the separation in MHz; the improvement is a ratio df / f in GHz.
    const double df_GHz = separation_MHz / 1000;
    const double fm = f_GHz + df_GHz / 2;
    // With f = 7 GHz, a separation of 56 MHz, a margin of 30 dB, constant 80.45 and length 40, fm
    // is 7.028 and the improvement about 2.28. The constant and the unit of length belong
    // together, so the caller must pass a matching pair.
    const double i = (constant / (fm * length)) * (std::fabs(df_GHz) / fm) * std::pow(10.0, cfm_dB / 10);
    // A zero length or frequency can make the quotient infinite or NaN. Clamping alone would turn
    // infinity into the full 100 and let NaN through, so both are treated as no improvement.
    return std::isfinite(i) ? std::clamp(i, 1.0, 100.0) : 1.0;
}

double CcirSpaceDiversityImprovement(double f_GHz, double s_m, double cfm_dB, double d_km, double dG_dB) {
    // CCIR Rep. 376.
    const double i = 0.0012 * s_m * s_m * f_GHz / d_km * std::pow(10.0, (cfm_dB - dG_dB) / 10);
    return std::isfinite(i) ? std::clamp(i, 1.0, 100.0) : 1.0;
}

double VigantSpaceDiversityImprovement(double f_GHz, double s_m, double cfm_dB, double d_miles, double dG_dB) {
    // The formula takes the spacing in feet (30.48 cm each), so 10 m becomes 32.8 ft.
    const double s_ft = s_m * 100 / 30.48;
    // v is an amplitude ratio, hence the 20; it enters the next line squared, so a gain difference
    // of 3 dB takes 3 dB off the improvement.
    const double v = std::pow(10.0, -dG_dB / 20);
    const double i = 7e-5 * f_GHz * s_ft * s_ft * v * v * std::pow(10.0, cfm_dB / 10) / d_miles;
    return std::isfinite(i) ? std::clamp(i, 1.0, 100.0) : 1.0;
}

namespace {
constexpr double kKmPerMile = 1.609;
constexpr double kFadeSeason_s = 8040000.0;  // Barnett's T0

// Percentage of the year without outage: 31536 s give 99.9 %. The model formulas can yield more
// seconds than a year has at small margins, so the result is held at 0.
double Availability(double outage_s) { return std::max(0.0, (kOutageYear_s - outage_s) * 100 / kOutageYear_s); }

// Common start of the three models, called after their margin check, because it marks the
// direction as computed. The rain percentage is kept apart from the outage and is first subtracted
// in the report.
OutageDirectionResult Start(const OutageDirectionInput& in, const OutageClimate& climate) {
    OutageDirectionResult r;
    r.computed = true;
    r.rainPercent = RainTimePercentage(in.d_km, in.f_GHz, in.polarization, climate.rainZone, in.cfm_dB);
    return r;
}

// The CCIR and Vigant outage: p0 divided by the receiver's diversity improvement, frequency
// diversity before space diversity; `constant` and `length` as FrequencyDiversityImprovement
// takes them, `length` also for the model's space diversity.
using SpaceImprovement = double (*)(double f_GHz, double spacing_m, double cfm_dB, double length,
                                    double gainDifference_dB);
OutageDirectionResult DiversityOutage(const OutageDirectionInput& in, const OutageClimate& climate, double p0,
                                      double constant, double length, SpaceImprovement space) {
    OutageDirectionResult r = Start(in, climate);
    double outage = p0;
    // A value of 0 means the receiver has no such diversity. When both are set, only frequency
    // diversity is applied and the space improvement stays 0. An outage of 630 s with an
    // improvement of 21 becomes 30 s.
    if (in.freqDiversity_MHz != 0) {
        r.frequencyImprovement =
            FrequencyDiversityImprovement(in.f_GHz, in.freqDiversity_MHz, in.cfm_dB, constant, length);
        outage = p0 / r.frequencyImprovement;
    } else if (in.spaceDiversity_m != 0) {
        r.spaceImprovement = space(in.f_GHz, in.spaceDiversity_m, in.cfm_dB, length, in.gainDifference_dB);
        outage = p0 / r.spaceImprovement;
    }
    r.outage_s = outage;
    r.availability = Availability(outage);
    return r;
}
}  // namespace

OutageDirectionResult OutageCCIR(const OutageDirectionInput& in, const OutageClimate& climate) {
    // Written as a negated comparison so that a NaN margin is rejected along with negative ones. A
    // margin of exactly 0 is still computed. The empty result has computed false, which the report
    // tests.
    if (!(in.cfm_dB >= 0)) return {};
    // P = K Q f^B d^C 10^(-F/10) over the year.
    const double p0 = std::pow(10.0, -in.cfm_dB / 10) * climate.climateKQ * std::pow(in.f_GHz, climate.fExp) *
                      std::pow(in.d_km, climate.dExp) * kOutageYear_s;
    return DiversityOutage(in, climate, p0, 80.45, in.d_km, CcirSpaceDiversityImprovement);
}

OutageDirectionResult OutageVigant(const OutageDirectionInput& in, const OutageClimate& climate) {
    if (!(in.cfm_dB >= 0)) return {};
    // Both the outage formula and the two diversity improvements of this model work in miles, so
    // the converted length is passed on instead of d_km.
    const double d_miles = in.d_km / kKmPerMile;
    // Barnett: 2.5e-6 C f D^3 10^(-F/10) over the fade season.
    const double p0 = in.f_GHz * 0.25 * climate.climateC * kFadeSeason_s * 1e-5 * d_miles * d_miles * d_miles *
                      std::pow(10.0, -in.cfm_dB / 10);
    return DiversityOutage(in, climate, p0, 50.0, d_miles, VigantSpaceDiversityImprovement);
}

OutageDirectionResult OutageANT(const OutageDirectionInput& in, const OutageClimate& climate) {
    if (!(in.cfm_dB >= 0)) return {};
    OutageDirectionResult r = Start(in, climate);
    constexpr double kSignature = 40.0;        // K_s
    constexpr double kReferenceDelay = 30.43;  // tau_r
    // Here p0 is a plain fraction before the fade margin is applied, unlike the p0 of the two
    // other models, which is already in seconds.
    r.p0 = climate.climateKQ * std::pow(in.f_GHz, climate.fExp) * std::pow(in.d_km, climate.dExp);
    r.eta = 1 - std::exp(-0.2 * std::pow(r.p0, 0.75));  // multipath activity (P.530)
    r.tauM_ns = 0.7 * std::pow(0.02 * in.d_km, 1.3);    // mean echo delay, 0.7 (d/50)^1.3
    const int m = climate.modulationLevels;
    const double rate = climate.bitRate_Mbps;
    // No dispersive term without modulation; a bit rate of 0 is the limit of an endless symbol.
    if (m > 1 && rate > 0) {
        // Symbol duration in ns: log10(m) / log10(2) is the number of bits per symbol, so 16
        // levels at 155.5 Mbit/s give 4000 / 155.5 = 25.7 ns. One level would give 0 bits and a
        // division by zero in pd, which the condition above prevents.
        r.ts_ns = 1000 * std::log10(m) / (std::log10(2.0) * rate);
        r.pd = r.eta * kSignature * (r.tauM_ns / r.ts_ns) * (r.tauM_ns / r.ts_ns) / kReferenceDelay;
    }
    r.pf = std::pow(10.0, -in.cfm_dB / 10) * r.p0;
    // The dispersive and the flat-fading parts are both fractions of time, so they are added
    // before the conversion to seconds. The diversity inputs are not used in this model.
    r.outage_s = (r.pd + r.pf) * kOutageYear_s;
    r.availability = Availability(r.outage_s);
    return r;
}

int ModulationIndexOfCode(int code) {
    int i = 0;
    // The codes do not follow the list order, so the position has to be searched: code 0 is at
    // index 0, code 6 at index 1 and code 5 at index 7.
    for (const ModulationEntry& e : kModulationEntries) {
        if (e.code == code) return i;
        ++i;
    }
    return -1;
}

// ---- gathering
OutageLinkData GatherOutageData(const TLine& link, Run& run) {
    const TStation* a = link.GetStationA();
    const TStation* b = link.GetStationB();
    // Pointers are tested before the first dereference below, the current network included,
    // because channel frequencies and bandwidth come from that global and not from the link.
    if (!a || !b || !a->GetSite() || !b->GetSite() || !gCurrentNetwork) ZEL_THROW(tr("Error: Station not found"));
    const NetworkData& net = gCurrentNetwork->GetData();
    // Rejects zero, negative and NaN bandwidths before the noise formula takes their logarithm.
    if (!(net.bandwidth > 0)) ZEL_THROW(tr("Invalid channel bandwidth"));
    // Lives until the function returns, so it spans the antenna and transceiver lookups below.
    EquipmentLookupScope lookups;
    const StationData& sa = a->GetData();
    const StationData& sb = b->GetData();
    const Point pa = a->GetSite()->GetData().mapPosition;
    const Point pb = b->GetSite()->GetData().mapPosition;

    OutageLinkData d;
    d.nameA = sa.name;
    d.nameB = sb.name;
    const GeoPoint ga = MapPointToGeo(pa), gb = MapPointToGeo(pb);
    d.longitudeA = FormatLongitude(ga);
    d.latitudeA = FormatLatitude(ga);
    d.longitudeB = FormatLongitude(gb);
    d.latitudeB = FormatLatitude(gb);
    // Main and diversity gain come from the same lookup, so a record built here gives the models a
    // gain difference of 0.
    d.gainA = d.diversityGainA = FindAntennaGain(sa.antenna.model);
    d.gainB = d.diversityGainB = FindAntennaGain(sb.antenna.model);
    d.noiseFigure_dB = FindTransceiver(sb.transceiver.model).noiseFigure;
    d.fA_GHz = gCurrentNetwork->GetChannelFrequency(sa.transceiver.channel);
    d.fB_GHz = gCurrentNetwork->GetChannelFrequency(sb.transceiver.channel);
    d.powerA_dBm = sa.transceiver.power;
    d.powerB_dBm = sb.transceiver.power;
    d.thresholdA_dBm = sa.transceiver.threshold;
    d.thresholdB_dBm = sb.transceiver.threshold;
    d.heightA_m = sa.antenna.height;
    d.heightB_m = sb.antenna.height;
    d.azimuthA = sa.antenna.azimuth;
    d.azimuthB = sb.antenna.azimuth;
    d.downtiltA = sa.antenna.downtilt;
    d.downtiltB = sb.antenna.downtilt;
    d.polarizationA = sa.antenna.polarization;
    d.polarizationB = sb.antenna.polarization;
    d.spaceDiversityA_m = static_cast<float>(sa.antenna.spaceDiversity);
    d.spaceDiversityB_m = static_cast<float>(sb.antenna.spaceDiversity);
    d.freqDiversityA_MHz = static_cast<float>(sa.antenna.frequencyDiversity);
    d.freqDiversityB_MHz = static_cast<float>(sb.antenna.frequencyDiversity);
    // Uses the antenna heights already stored in d, so it must stay after those two assignments.
    d.d_km = MapDistanceAtHeights(pa, pb, d.heightA_m, d.heightB_m);
    d.bandwidth_MHz = net.bandwidth * 1000;
    d.externalInterference_dB = net.externalInterference;
    d.climate.climateKQ = gPreferences.climateKQ;
    d.climate.climateC = gPreferences.climateC;
    d.climate.fExp = gPreferences.frequencyExponent;
    d.climate.dExp = gPreferences.distanceExponent;
    d.climate.rainZone = gPreferences.rainZone;
    d.climate.temperature_C = gPreferences.temperature;
    d.climate.modulationLevels = net.mFactor;
    d.climate.bitRate_Mbps = gPreferences.bitRate;
    // Declared ahead of the path so that it is in place while the profile, budgets and
    // interference are computed.
    PathWarningsToRun warnings(run);
    try {
        TPath path(sa, sb, pa, pb, 0, 0);
        // When no profile can be made, valid stays false and signals and losses keep their zeros.
        // The record is still returned, because the report can show the stations and objectives
        // without a path.
        if (path.MakeProfile()) {
            d.captionAB = path.GetTitle();
            // The loss is read after CalcBudget has run for the current direction; the same order
            // is kept after the reversal.
            d.signalAB_dBm = path.CalcBudget();
            d.lossAB_dB = path.totalLoss;
            // Interference is summed for the path's present direction, so this is the level at B.
            // The external level is a further power contribution, which the default of -999 makes
            // negligible.
            d.interferenceB_dBm = PowerSum_dBm(StationInterference(path, run), d.externalInterference_dB);
            d.valid = true;
            // Turning the one sampled path round gives the values for B to A without sampling the
            // terrain again. What follows must stay behind this call, and what belongs to A to B
            // before it.
            path.Reverse();
            d.captionBA = path.GetTitle();
            d.signalBA_dBm = path.CalcBudget();
            d.lossBA_dB = path.totalLoss;
            d.interferenceA_dBm = PowerSum_dBm(StationInterference(path, run), d.externalInterference_dB);
        }
    } catch (const std::bad_alloc&) {
        // Memory can run out after valid was set, with the second direction half filled, so the
        // flag is withdrawn here. Other exceptions pass on to the caller.
        d.valid = false;
    }
    return d;
}

// ---- the models
TOutage::TOutage(OutageModelKind kind, OutageLinkData data) : kind_(kind), data_(std::move(data)) {
    // The parameter has been moved from, so the values are read from the member.
    const OutageLinkData& d = data_;
    // Each margin pairs a signal with the threshold of the station that receives it: A to B uses
    // B's. A signal of -45 dBm over a threshold of -75 dBm leaves 30 dB.
    tfmAB = d.signalAB_dBm - d.thresholdB_dBm;
    tfmBA = d.signalBA_dBm - d.thresholdA_dBm;
    noise_dBm = ThermalNoise_dBm(d.bandwidth_MHz, d.noiseFigure_dB);
    // One noise figure serves both receivers, so the two ends differ by their interference alone.
    // Noise and interference both at -95 dBm give -92 dBm, a degradation of 3 dB.
    niB = PowerSum_dBm(noise_dBm, d.interferenceB_dBm);
    degradationB = niB - noise_dBm;
    niA = PowerSum_dBm(noise_dBm, d.interferenceA_dBm);
    degradationA = niA - noise_dBm;
}

void TOutage::Calculate(Run& run) {
    const OutageLinkData& d = data_;
    // Without a path the signals are zeros, and margins made from them would look real. Leaving
    // here keeps both directions marked as not computed.
    if (!d.valid) {
        run.Warn(tr("Error: Path load"));
        return;
    }
    // The degradation at the receiving end is taken off the thermal margin: 30 dB less 3 dB leaves
    // 27 dB.
    cfmAB = tfmAB - degradationB;
    cfmBA = tfmBA - degradationA;
    OutageDirectionInput in;
    in.d_km = d.d_km;
    in.f_GHz = d.fA_GHz;
    in.polarization = d.polarizationA;
    in.cfm_dB = cfmAB;
    // Diversity belongs to the receiving station, so the direction from A takes B's values, and
    // the second direction takes A's.
    in.freqDiversity_MHz = d.freqDiversityB_MHz;
    in.spaceDiversity_m = d.spaceDiversityB_m;
    in.gainDifference_dB = d.gainA - d.diversityGainA;
    ab = Direction(in);
    // The input is reused for B to A. Only the distance carries over; each other field has to be
    // set again, or the first direction's value would slip in.
    in.f_GHz = d.fB_GHz;
    in.polarization = d.polarizationB;
    in.cfm_dB = cfmBA;
    in.freqDiversity_MHz = d.freqDiversityA_MHz;
    in.spaceDiversity_m = d.spaceDiversityA_m;
    in.gainDifference_dB = d.gainB - d.diversityGainB;
    ba = Direction(in);
    // The link works when both directions do, so their outages are added: 31536 s each way gives
    // 99.8 %. With a negative margin on either side the value stays 0 and the report leaves it
    // out.
    if (cfmAB >= 0 && cfmBA >= 0)
        twoWayAvailability = (kOutageYear_s - ab.outage_s - ba.outage_s) * 100 / kOutageYear_s;
}

TOutageCCIR::TOutageCCIR(OutageLinkData data, Run& run) : TOutage(OutageModelKind::CCIR, std::move(data)) {
    // Called from the subclass because Direction is pure virtual: while the base constructor runs,
    // the call could not reach this class's override. The two other models do the same.
    Calculate(run);
}
OutageDirectionResult TOutageCCIR::Direction(const OutageDirectionInput& in) const {
    return OutageCCIR(in, Data().climate);
}

TOutageVigant::TOutageVigant(OutageLinkData data, Run& run) : TOutage(OutageModelKind::Vigant, std::move(data)) {
    Calculate(run);
}
OutageDirectionResult TOutageVigant::Direction(const OutageDirectionInput& in) const {
    return OutageVigant(in, Data().climate);
}

TOutageANT::TOutageANT(OutageLinkData data, Run& run) : TOutage(OutageModelKind::ANT, std::move(data)) {
    Calculate(run);
}
OutageDirectionResult TOutageANT::Direction(const OutageDirectionInput& in) const {
    return OutageANT(in, Data().climate);
}

std::unique_ptr<TOutage> MakeOutageModel(OutageModelKind kind, OutageLinkData data, Run& run) {
    switch (kind) {
        case OutageModelKind::CCIR: return std::make_unique<TOutageCCIR>(std::move(data), run);
        case OutageModelKind::Vigant: return std::make_unique<TOutageVigant>(std::move(data), run);
        case OutageModelKind::ANT: break;
    }
    // ANT breaks out of the switch to this line, so the function returns a model on each path. The
    // object comes back already calculated.
    return std::make_unique<TOutageANT>(std::move(data), run);
}

// ---- the report
namespace {
// Takes the untranslated text and translates it before padding, so the width applies to the text
// as printed. Callers pass N_ labels, not ones that went through tr.
std::string Labelled(const char* label, size_t width) { return PadLabel(tr(label), width); }

// "%-37s: %6.2lf %s"
std::string MarginLine(const char* label, double value, const char* unit) {
    return Labelled(label, 37) + StrPrintf(": %6.2lf %s", value, tr(unit));
}

// The hop's length, its two ends and the climate.
void AddHopLines(ReportLineWriter& w, const OutageLinkData& d, bool vigant) {
    w.Line(Labelled(N_("Path Length"), 12) + StrPrintf(": %9.1lf %s", d.d_km, tr("[km]")));
    w.Line("");
    // Holds references into the record, which outlives this function's loop, and lets both ends
    // share one layout.
    struct End {
        const std::string& name;
        const std::string& lon;
        const std::string& lat;
        double height;
        int azimuth;
        float gain;
        int downtilt;
    };
    const End ends[2] = {{d.nameA, d.longitudeA, d.latitudeA, d.heightA_m, d.azimuthA, d.gainA, d.downtiltA},
                         {d.nameB, d.longitudeB, d.latitudeB, d.heightB_m, d.azimuthB, d.gainB, d.downtiltB}};
    for (const End& e : ends) {
        w.Line(PadLabel(e.name.c_str(), 10) + " " + PadLabel(e.lon.c_str(), 12) + "   " + RightAligned(e.lat, 12));
        w.Line(Labelled(N_("Antenna"), 7) + ":");
        w.Line("     " + Labelled(N_("Height"), 9) + StrPrintf(": %6.1f  %s        ", e.height, tr("[m]")) +
               Labelled(N_("Azimuth"), 8) + StrPrintf(": %4d", e.azimuth));
        w.Line("     " + Labelled(N_("Gain"), 9) +
               StrPrintf(": %6.1f %s       ", static_cast<double>(e.gain), tr("[dBi]")) + Labelled(N_("Downtilt"), 8) +
               StrPrintf(": %4d", e.downtilt));
        w.Line("");
    }
    // The zone indexes the table of letters, so it is forced into 0..14 before use.
    const int zone = std::clamp(d.climate.rainZone, 0, 14);
    w.Line(Labelled(N_("Rain zone"), 12) + StrPrintf(": %9c           ", kRainZoneLetters[zone]) +
           Labelled(N_("Average temp"), 14) + StrPrintf(": %6d C", d.climate.temperature_C));
    w.Line(Labelled(N_("Kf"), 12) + StrPrintf(": %9.1lf           ", d.climate.fExp) + Labelled(N_("Kd"), 14) +
           StrPrintf(": %6.1lf", d.climate.dExp));
    // Shows the factor the model really multiplies by: C for Vigant, K*Q for the two others.
    if (vigant)
        w.Line(Labelled(N_("C"), 12) + StrPrintf(": %13.6e", d.climate.climateC));
    else
        w.Line(Labelled(N_("K*Q"), 12) + StrPrintf(": %13.6e", d.climate.climateKQ));
    w.Line("");
}

// What the report shows of one direction of the hop.
struct OutageDirectionLines {
    const std::string& tx;
    const std::string& rx;
    double f;
    double power;
    double threshold;
    double signal;
    double loss;
    double tfm;
    double cfm;
    float freqDiversity;
    float spaceDiversity;
    const OutageDirectionResult& result;
};

void AddDirectionLines(ReportLineWriter& w, const OutageDirectionLines& x, const OutageLinkData& d,
                       OutageModelKind kind) {
    const bool ccir = kind == OutageModelKind::CCIR;
    const bool vigant = kind == OutageModelKind::Vigant;
    const bool ant = kind == OutageModelKind::ANT;
    const int m = d.climate.modulationLevels;
    w.Line(Labelled(N_("Transmitter"), 10) + ": " + PadLabel(x.tx.c_str(), 10), 700);
    w.Line(Labelled(N_("Receiver"), 10) + ": " + PadLabel(x.rx.c_str(), 10), 700);
    if (!ccir) w.Line("");
    const std::string frequency = Labelled(N_("Frequency"), 12) +
                                  StrPrintf(": %9.3lf %s     ", x.f * 1000, tr("[MHz]")) +
                                  Labelled(N_("Modulation"), 14);
    // One level means no modulation, the same case in which the ANT model skips its dispersive
    // part.
    w.Line(m == 1 ? frequency + ":   " + tr("N/A") : frequency + StrPrintf(": %6d QAM", m));
    w.Line(Labelled(N_("Power"), 12) + StrPrintf(": %9.1lf %s     ", x.power, tr("[dBm]")) +
           Labelled(N_("Threshold"), 14) + StrPrintf(": %6.1lf %s", x.threshold, tr("[dBm]")));
    w.Line("");
    // Without a path there is no signal, margin or outage to show.
    if (!d.valid) return;
    w.Line(MarginLine(N_("Signal"), x.signal, N_("[dBm]")));
    w.Line(MarginLine(N_("Propagation Loss"), x.loss, N_("[dB]")));
    w.Line(MarginLine(N_("Thermal fade margin"), x.tfm, N_("[dB]")));
    if (!ant) w.Line(MarginLine(N_("Cumulative FM"), x.cfm, N_("[dB]")));
    // Frequency diversity is asked first, in the order DiversityOutage uses, so the label matches
    // the improvement that was applied. ANT calculates no improvement and gets the label without a
    // number.
    const char* diversity = x.freqDiversity != 0    ? N_("Frequency diversity improvement")
                            : x.spaceDiversity != 0 ? N_("Space diversity improvement")
                                                    : nullptr;
    if (!diversity)
        w.Line("");
    else if (ant)
        w.Line(Labelled(diversity, 37));
    else
        w.Line(Labelled(diversity, 37) +
               StrPrintf(": %6.2lf", x.freqDiversity != 0 ? x.result.frequencyImprovement : x.result.spaceImprovement));
    if (!vigant) w.Line("");
    if (!x.result.computed) {
        w.Line(tr(ant ? N_("Negative TFM. Review the path planning.") : N_("Negative CFM. Review the path planning.")),
               700);
    } else {
        w.Line(Labelled(N_("Outage"), 37) + StrPrintf(": %10.2lf %s", x.result.outage_s, tr("Sec/Yr.")));
        w.Line(Labelled(N_("Availability (without rain)"), 37) + StrPrintf(": %10.4lf %%", x.result.availability));
        // Rain is subtracted as percentage points: 99.94 % with 0.01 % of rain time prints 99.93
        // %.
        w.Line(Labelled(N_("Availability (with rain)"), 37) +
               StrPrintf(": %10.4lf %%", x.result.availability - x.result.rainPercent));
    }
    w.Line("");
}

// The G.826 objectives depend on the hop's length and bit rate only, so they stand also when the
// path could not be built.
void AddObjectiveLines(ReportLineWriter& w, const OutageLinkData& d) {
    const double r = d.climate.bitRate_Mbps;
    w.Line(Labelled(N_("Objectives:  G.826"), 20) + StrPrintf(": %0.1f %s", r, tr("Mbit/s")));
    // From 160 Mbit/s on the table has no errored-second ratio, so the line is dropped instead of
    // showing 0. Both objectives are printed at twice the single value: 50 km at 155.5 Mbit/s
    // shows about 111007 s here and 1388 s below.
    if (r < 160) w.Line(StrPrintf("ES : %10.2lf %s", 2 * G826ESObjective(d.d_km, r), tr("Sec/Yr.")));
    w.Line(StrPrintf("SES: %10.2lf %s", 2 * G826SESObjective(d.d_km, r), tr("Sec/Yr.")));
}
}  // namespace

std::unique_ptr<ZelReport> TOutage::MakeReport() const {
    const OutageLinkData& d = data_;
    const bool ccir = kind_ == OutageModelKind::CCIR;
    const bool vigant = kind_ == OutageModelKind::Vigant;
    const char* title = ccir ? N_("Outage (CCIR)") : vigant ? N_("Outage (Vigant&Barnett)") : N_("Outage (ANT)");
    const char* heading = ccir     ? N_("Outage time, CCIR")
                          : vigant ? N_("Outage time, Vigant & Barnett")
                                   : N_("Outage time, ANT");
    // Created outside the try block: a ZelError while adding lines gives a null report, whereas a
    // failed allocation here reaches the caller.
    auto report = std::make_unique<ZelReport>(tr(title), 62);
    ReportLineWriter w(*report, __FILE__);
    try {
        w.Line("");
        w.Line(d.captionAB + ": " + tr(heading), 700);
        w.Line("");
        AddHopLines(w, d, vigant);
        // Each row crosses the two ends: names, frequency and power of the transmitter with
        // threshold and diversity of the receiver. The values must follow the member order of
        // OutageDirectionLines.
        const OutageDirectionLines directions[2] = {
            {d.nameA, d.nameB, d.fA_GHz, d.powerA_dBm, d.thresholdB_dBm, d.signalAB_dBm, d.lossAB_dB, tfmAB, cfmAB,
             d.freqDiversityB_MHz, d.spaceDiversityB_m, ab},
            {d.nameB, d.nameA, d.fB_GHz, d.powerB_dBm, d.thresholdA_dBm, d.signalBA_dBm, d.lossBA_dB, tfmBA, cfmBA,
             d.freqDiversityA_MHz, d.spaceDiversityA_m, ba},
        };
        for (const OutageDirectionLines& x : directions) AddDirectionLines(w, x, d, kind_);
        for (int i = ccir ? 2 : 1; i > 0; --i) w.Line("");
        const std::string rule(60, '-');
        // The two-way figure is set only when both margins are non-negative; the test keeps its
        // initial 0 from being printed as a result.
        if (d.valid && ab.computed && ba.computed) {
            w.Line(rule);
            w.Line(Labelled(N_("Availability (two way without rain)"), 37) +
                   StrPrintf(": %10.4lf %%", twoWayAvailability));
            w.Line(Labelled(N_("Availability (two way with rain)"), 37) +
                   StrPrintf(":  %10.4lf %%", twoWayAvailability - ab.rainPercent - ba.rainPercent));
        }
        w.Line(rule);
        w.Line("");
        AddObjectiveLines(w, d);
    } catch (const ZelError&) {
        return nullptr;
    }
    return report;
}
