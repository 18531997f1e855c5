/*
 * Turns the traffic of an analysis region into a load for each sector, a count of frequency
 * channels and a printable report. Compute checks the parameters, clears the tables and hands over
 * to one of two allocations, LoadByMaxSignal or LoadByRandom; it calls neither
 * DistributeSubscribers nor CountChannels itself. Loads and channel counts share one flat layout
 * of twelve sectors a site, and Availability and MakeReport read them afterwards. MakeReport
 * yields a report only after a Compute that succeeded. The free functions hold the arithmetic:
 * blocking formulas, law weights and roundings.
 */
#include "areas/stationload.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "areas/celltraffic.h"
#include "areas/regions.h"
#include "equipment/lookupscope.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/clocale.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "services/texts.h"

namespace {
// The most cells a run takes on (a region of 16384 x 16384 points).
constexpr int64_t kMaxCells = int64_t{1} << 28;

// Only marked for translation here; Compute passes it through tr() when it warns. The trailing
// space belongs to the msgid.
const char* const kCalculationError = N_("Error: frequency channels calculation ");

// The channels of a sector load run in O(n); a load beyond this many subscribers is refused.
constexpr double kMaxSubscribersOfLoad = 2147483648.0;  // 2^31

// The uniform law takes any sigma, even NaN. The other laws divide by it, so it must be finite and
// above zero.
bool SoundSigma(int law, float sigma) { return law == kLawUniform || (std::isfinite(sigma) && sigma > 0); }
}  // namespace

// bsNumber is not set and stays 0, so the caller must choose the number of sites before a run:
// with 0 a TSectorLoad takes none into account.
ChannelCalcParams FirstRunChannelParams() {
    ChannelCalcParams p;
    p.subscribers = 1000;
    p.loadPerSubscriber_Erl = 0.05f;
    p.bsIndex = 0;
    p.probability = 0.98f;
    p.densitySource = kDensityLaws;
    p.allocation = kAllocateMaxSignal;
    p.trafficModel = kModelEngset;
    p.lawX = p.lawY = kLawUniform;
    p.sigmaX_km = p.sigmaY_km = 10.0f;
    p.rotation_deg = 0;
    p.xPlus_km = p.xMinus_km = p.yPlus_km = p.yMinus_km = 1000.0f;
    return p;
}

// MakeReport prints these names without tr(). An unknown model gives an empty string, not null, so
// the result can go straight to a formatter.
const char* TrafficModelName(int32_t model) {
    switch (model) {
        case kModelEngset: return "Энгсетта";
        case kModelErlangB: return "Эрланга B";
        default: return "";
    }
}

const char* LawName(int32_t law) {
    switch (law) {
        case kLawUniform: return N_("Uniform");
        case kLawNormal: return N_("Normal");
        case kLawRayleigh: return N_("Rayleigh");
        default: return "";
    }
}

// Both recursions run on the reciprocal of the blocking: 1/B(n) = 1 + (n / A) / B(n-1) and
// 1/E(n) = 1 + n / ((N - n) b) / E(n-1). Each step then waits on one multiplication and one
// addition, not on a division; the sums only grow, so nothing is lost to cancellation.
int ErlangBChannels(int N, double e, double P) {
    // Example: N = 20, e = 0.05, P = 0.98 give A = 1 and a target blocking of 0.02. The reciprocal
    // runs 2, 5, 16, 65, and 1/65 = 0.015 is the first at or below the target, so the answer is 4.
    const double A = N * e;
    const double target = 1 - P;
    double inverse = 1.0;
    for (int n = 1;; ++n) {
        inverse = 1 + n / A * inverse;
        // The second test ends the loop before ++n could overflow. With N = 0 the reciprocal
        // becomes infinite at once, its inverse is 0, and the result is 1.
        if (1 / inverse <= target || n == std::numeric_limits<int>::max()) return n;
    }
}

// Example: N = 20, e = 0.05, P = 0.98 give beta = 0.0526 and m = 1. The reciprocal runs 2, 5.22,
// 18.5, 88.9; at n = 4 the congestion is 0.011, so 1 - E = 0.989 reaches P and 4 is returned.
int EngsetChannels(int N, double e, double P) {
    if (N <= 0) return 1;
    const double beta = e / (1 - e);
    // The whole part of the offered traffic is the least answer allowed. The recursion must still
    // start at 1, since each step needs the one before; m only holds back the return.
    const int m = std::max(1, static_cast<int>(std::trunc(N * e)));
    double inverse = 1.0;
    // Stopping below N keeps N - n at 1 or more, so the divisor cannot reach zero. With N channels
    // every source has its own, hence the fallback.
    for (int n = 1; n < N; ++n) {
        inverse = 1 + n / ((N - n) * beta) * inverse;
        if (n >= m && 1 - 1 / inverse >= P) return n;
    }
    return N;
}

// The square is formed in double because an int square overflows from a = 46341. The weight is the
// same for a and -a and highest at a = 0.
double NormalDensity(int a, double s) {
    const double a2 = static_cast<double>(a) * a;
    return std::exp(-a2 / (2 * s * s)) * 0.3989422804014327 / s;
}

// One-sided, unlike the normal law: the origin and everything behind it weigh nothing, and the
// peak lies at a = s.
double RayleighDensity(int a, double s) {
    if (a < 1) return 0.0;
    const double a2 = static_cast<double>(a) * a;
    return std::exp(-a2 / (2 * s * s)) * a / (s * s);
}

// Divided as doubles, since an integer division would drop the remainder before the rounding up: 9
// channels at 8 per bandwidth need 2, and 8 need 1.
int FrequencyChannels(int trafficChannels, int channelsPerBandwidth) {
    return static_cast<int>(std::ceil(static_cast<double>(trafficChannels) / channelsPerBandwidth));
}

// Example with e = 0.05: a load summed to 0.9999999999 gives 19.999999998, which the factor lifts
// past 20, so 20 subscribers; a load of 0.99 gives 19.8 and stays at 19.
int64_t SubscribersOfLoad(double load, double e) { return static_cast<int64_t>(std::trunc(load / e * (1 + 1e-9))); }

// ---------------------------------------------------------------------------------------------
TSectorLoad::TSectorLoad(const RegionData& region, const ChannelCalcParams& params, const TNetwork& network, Run& run)
    : region_(region), params_(params), network_(network), run_(run) {
    // The cells of the region on the map area (its result grids hold the whole rectangle).
    const Rect r = RegionAreaPart(region_);
    // Cell row 0, column 0 of the run is this map point. An empty intersection with the map area
    // becomes a zero size, which ParametersAreSound refuses.
    origin_ = {r.left, r.top};
    width_ = std::max(0, r.Width());
    height_ = std::max(0, r.Height());
    // Limited while still a size_t, before narrowing to int. load_ and channels_ have room for
    // kMaxLoadSites sites, so later sites of the region are left out.
    const int sites = static_cast<int>(std::min<size_t>(region_.siteIds.size(), kMaxLoadSites));
    stationCount_ = std::clamp(params_.bsNumber, 0, sites);
    // Written back to the run's own copy, so params_ and stationCount_ agree; the caller's
    // parameters are untouched.
    params_.bsNumber = stationCount_;
}

// offered_ is not reset here; DistributeSubscribers does that when it starts its sum.
void TSectorLoad::ClearLoads() {
    load_.fill(0.0);
    channels_.fill(0);
    unserved_ = 0;
}

// Gives no warning itself; Compute does. The checks guard the divisions and table indices of the
// later steps, so a new formula or larger table needs its condition here.
bool TSectorLoad::ParametersAreSound() const {
    const ChannelCalcParams& p = params_;
    const float e = p.loadPerSubscriber_Erl;
    if (!std::isfinite(e) || e <= 0) return false;
    // Engset divides by 1 - e, so one source must offer less than 1 Erl. Erlang B uses only the
    // product N e and has no such limit.
    if (p.trafficModel == kModelEngset && e >= 1) return false;
    if (!std::isfinite(p.probability) || p.probability >= 1) return false;
    if (p.densitySource == kDensityLaws && (!SoundSigma(p.lawX, p.sigmaX_km) || !SoundSigma(p.lawY, p.sigmaY_km)))
        return false;
    if (network_.GetData().channelsPerBandwidth < 1) return false;
    // Multiplied in 64 bits, as the product of two int sizes can exceed 32 bits.
    if (width_ <= 0 || height_ <= 0 || static_cast<int64_t>(width_) * height_ > kMaxCells) return false;
    // Sector loads are kept for 12 sectors a site.
    for (int i = 0; i < stationCount_; ++i)
        if (const TSite* site = network_.FindSite(region_.siteIds[static_cast<size_t>(i)]))
            if (site->GetStationCount() > kMaxLoadSectors) return false;
    return true;
}

bool TSectorLoad::Compute() {
    // Every site's antennas are looked up in both passes: read from the database once.
    const EquipmentLookupScope lookups;
    // Reset first, so that a failed rerun cannot leave MakeReport describing the earlier results.
    computed_ = false;
    ClearLoads();
    bool ok = false;
    if (ParametersAreSound()) {
        const bool laws = params_.densitySource == kDensityLaws;
        try {
            ok = params_.allocation == kAllocateRandom ? LoadByRandom(laws, params_.trafficModel)
                                                       : LoadByMaxSignal(laws, params_.trafficModel);
        } catch (const std::bad_alloc&) {
            run_.Close();
            run_.Warn(tr("Error: Out of memory"));
            ok = false;
        }
    }
    // Callers must go by this result: a failed run may leave some loads in the tables, and
    // SectorLoad and Channels return them without looking at computed_.
    if (!ok) {
        run_.Warn(tr(kCalculationError));
        return false;
    }
    computed_ = true;
    return true;
}

// Fills the grid with each cell's traffic and keeps the sum in offered_, which Availability needs
// for land types under random allocation. If the traffic cannot be prepared, offered_ stays 0.
bool TSectorLoad::DistributeSubscribers(Grid<double>& cells, bool laws) {
    cells.Assign(width_, height_, 0.0);
    offered_ = 0;
    CellTraffic traffic(params_, origin_, width_, height_, laws);
    if (!traffic.Prepare()) return false;
    for (int r = 0; r < height_; ++r) {
        double* row = cells.Row(r);
        for (int c = 0; c < width_; ++c) {
            const double t = traffic.At(r, c);
            row[c] = t;
            offered_ += t;
        }
    }
    return true;
}

bool TSectorLoad::CountChannels(int model) {
    channels_.fill(0);
    if (model != kModelEngset && model != kModelErlangB) {
        run_.Warn(tr("Internal error. Unknown law."));
        // An unknown model warns but is not reported as a failure: the loads stand and all channel
        // counts are 0.
        return true;
    }
    // The widened float, 0.0500000007 for 0.05f, must also be what the loads were built on. A load
    // of 50 Erl from 1000 x 0.05 exactly would divide to 999.999985, too far off for
    // SubscribersOfLoad to lift, and count 999.
    const double e = params_.loadPerSubscriber_Erl;
    const double P = params_.probability;
    const int C = network_.GetData().channelsPerBandwidth;
    // All sectors are checked before the first is counted, so a refusal leaves every channel count
    // at 0.
    for (int i = 0; i < stationCount_; ++i)
        for (int j = 0; j < kMaxLoadSectors; ++j) {
            const double L = load_[Index(i, j)];
            if (L / e >= kMaxSubscribersOfLoad) return false;
        }
    for (int i = 0; i < stationCount_; ++i)
        for (int j = 0; j < kMaxLoadSectors; ++j) {
            const double L = load_[Index(i, j)];
            // Written as a negation so that NaN is skipped as well as zero. A positive load below
            // one subscriber's gives N = 0 and still gets one traffic channel from either formula.
            if (!(L > 0)) continue;
            const int N = static_cast<int>(SubscribersOfLoad(L, e));
            const int n = model == kModelEngset ? EngsetChannels(N, e, P) : ErlangBChannels(N, e, P);
            channels_[Index(i, j)] = FrequencyChannels(n, C);
        }
    return true;
}

// The share of the traffic that reached a sector. Under maximal signal it is served against served
// plus unserved: 45 Erl served and 5 unserved give 0.9. Under random allocation it is measured
// against the traffic offered. With no traffic at all it is 1, which also avoids dividing by zero.
double TSectorLoad::Availability() const {
    double total = 0;
    for (int i = 0; i < stationCount_; ++i)
        for (int j = 0; j < kMaxLoadSectors; ++j) total += load_[Index(i, j)];
    if (params_.allocation == kAllocateRandom) {
        // The traffic the region was offered: subscribers x load with the laws, the cells' sum with
        // the land types (which ignore the subscribers).
        const double offered = params_.densitySource == kDensityLaws
                                   ? params_.subscribers * static_cast<double>(params_.loadPerSubscriber_Erl)
                                   : offered_;
        return offered > 0 ? total / offered : 1.0;
    }
    const double T = total + unserved_;
    return T > 0 ? total / T : 1.0;
}

// Returns null without a successful Compute, or when a line cannot be added. Sites are looked up
// again here, so the network must still be alive.
std::unique_ptr<ZelReport> TSectorLoad::MakeReport() const {
    if (!computed_) return nullptr;
    ScopedCNumbers numbers;
    const ChannelCalcParams& p = params_;
    auto report = std::make_unique<ZelReport>(tr("Results of calculation of number of BS frequency channels"), 65);
    try {
        // Throwing lets a refused line leave from any depth; the handler at the end turns it into
        // a null result and the partial report is released.
        auto line = [&](std::string text, int32_t weight = 400, bool italic = false, bool underline = false) {
            if (!report->AddLine(std::move(text), weight, italic, underline))
                throw ZelError(tr("Error: Out of memory"), "stationload", __LINE__);
        };
        auto labelled = [&](const char* label, const std::string& value) { line(PadLabel(label, 50) + ": " + value); };
        line("");
        line(StrPrintf("%s \"%s\"", tr("Region"), region_.name.c_str()), 700);
        line("");
        labelled(tr("Subscribers"), StrPrintf("%d", p.subscribers));
        labelled(tr(" Subscriber load "), StrPrintf("%.3f", static_cast<double>(p.loadPerSubscriber_Erl)));
        labelled(tr("BS number"), StrPrintf("%d", stationCount_));
        labelled(tr("Probability of an establishment of connection"),
                 StrPrintf("%.3f", static_cast<double>(p.probability)));
        labelled(tr("Channels per bandwidth"), StrPrintf("%d", network_.GetData().channelsPerBandwidth));
        line("");
        labelled("Формула для расчета числа каналов", TrafficModelName(p.trafficModel));
        line("");
        line(p.allocation == kAllocateRandom ? tr("Full random allocation strategy")
                                             : tr("Maximal signal allocation strategy"));
        line("");
        line(StrPrintf("%s:", tr("Subscribers distribution law")), 400, true);
        // The laws, their origin, spread and truncation are printed only when the laws spread the
        // traffic.
        if (p.densitySource != kDensityLaws) {
            line(tr("By terrain types"));
        } else {
            line(StrPrintf("%5c: %s", 'X', tr(LawName(p.lawX))));
            line(StrPrintf("%5c: %s", 'Y', tr(LawName(p.lawY))));
            line("");
            line(StrPrintf("%s:", tr("Origin coordinates")), 400, true);
            const GeoPoint origin = MapPointToGeo(p.origin);
            line(StrPrintf("    %s: %s", tr("Latitude"), FormatLatitude(origin).c_str()));
            line(StrPrintf("    %s: %s", tr("Longitude"), FormatLongitude(origin).c_str()));
            line("");
            line(StrPrintf("%s %s:", tr("StdDev"), tr("[km]")), 400, true);
            line(StrPrintf("    %s f(x): %4.1f       %s f(y): %4.1f", tr("for"), static_cast<double>(p.sigmaX_km),
                           tr("for"), static_cast<double>(p.sigmaY_km)));
            line("");
            // "и" is the same in both builds.
            line(std::string(tr("Truncation parameters of laws")) + " f(x) и f(y) " + tr("[km]") + ":", 400, true);
            // Each distance cut at the region's edge on its side (before the rotation).
            const double k = (gMapPointX + gMapPointY) * 0.5 * 0.001;
            // k is kilometres per map point, the mean of both axes. With k = 0.1, an area from x =
            // 0 of width 500 and an origin at 200, the right edge is 30 km away: a truncation of
            // 1000 prints as 30.0, one of 20 as 20.0. The parameters themselves are not changed.
            const double xPlus = std::min<double>(p.xPlus_km, (origin_.x + width_ - p.origin.x) * k);
            const double xMinus = std::min<double>(p.xMinus_km, (p.origin.x - origin_.x) * k);
            const double yPlus = std::min<double>(p.yPlus_km, (origin_.y + height_ - p.origin.y) * k);
            const double yMinus = std::min<double>(p.yMinus_km, (p.origin.y - origin_.y) * k);
            line(StrPrintf("x+: %4.1f  x-: %4.1f  y+: %4.1f  y-: %4.1f,", xPlus, xMinus, yPlus, yMinus));
            line("");
            line(StrPrintf("%s %s: %3d ", tr("axis X orientation angle"), tr("[degr.]"), p.rotation_deg));
        }
        line("");
        line(StrPrintf("%s  %s  %s  %s", tr("BS ID"), tr("Sector Load [Erl]"), tr("Subscribers"),
                       tr("Frequency channel number")),
             400, false, true);
        const double e = p.loadPerSubscriber_Erl;
        double totalLoad = 0, totalSubscribers = 0;
        long long totalChannels = 0;
        for (int i = 0; i < stationCount_; ++i) {
            line("");
            const TSite* site = network_.FindSite(region_.siteIds[static_cast<size_t>(i)]);
            // A site no longer found leaves only its blank line and adds nothing to the totals
            // below.
            if (!site) continue;
            line(StrPrintf(" %s: %s", "", site->GetName().c_str()), 700);
            // Bounded again although Compute checked it, because the network is held by reference
            // and may have changed since.
            const int stations = std::min(site->GetStationCount(), kMaxLoadSectors);
            for (int j = 0; j < stations; ++j) {
                const double load = load_[Index(i, j)];
                const int channels = channels_[Index(i, j)];
                // The subscribers are printed rounded, whereas CountChannels truncates them: 19.8
                // shows as 20 but is counted as 19.
                line(StrPrintf(" %02d: %16.3f %17.0f %15d", j + 1, load, load / e, channels));
                totalLoad += load;
                totalSubscribers += load / e;
                totalChannels += channels;
            }
        }
        // Underlined spaces draw the rule above the totals.
        line(std::string(63, ' '), 400, false, true);
        line(StrPrintf(" %s: %13.3f %17.0f %15lld", tr("Total"), totalLoad, totalSubscribers, totalChannels));
        line("");
        const double availability = Availability();
        labelled(tr(" Probability of territorial availability "), StrPrintf("%.3f", availability));
        // The chance of being served at all times the chance of getting a connection: 0.9 x 0.98 =
        // 0.882.
        labelled(tr("System efficiency"), StrPrintf("%.3f", availability * static_cast<double>(p.probability)));
    } catch (const ZelError&) {
        return nullptr;
    }
    return report;
}
