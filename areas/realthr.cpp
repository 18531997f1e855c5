/*
 * Turns the traffic served by each sector of a region into the receiver threshold it needs under
 * interference. EstimateRxThreshold drives one TRealThreshold: its Solve checks CDMA loading, sums
 * base_ from the region's grids, fills xloss_ from the coverage files and passes both to
 * SolveThresholds, which works on plain vectors alone. One sector index, counted site by site in
 * the region's order, ties base_, oldThr_, newThr_ and the rows and columns of xloss_ together.
 * Stations are written only after the iteration ends without a throw, and RestoreRxThreshold
 * copies their nominal thresholds back.
 */
#include "areas/realthr.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "areas/cellbearing.h"
#include "areas/cellvalues.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "equipment/lookupscope.h"
#include "map/maparea.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/mappedfile.h"
#include "platform/regularfile.h"
#include "platform/strutil.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "propagation/pathloss.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/report.h"
#include "services/texts.h"

namespace {
constexpr int kMaxPasses = 10;
// Compared with the change of the mean absolute threshold between passes, not with the largest
// change of one sector.
constexpr double kSettled_dB = 0.1;

std::string BadPlanning() { return StrPrintf("%s\n%s", tr("Bad network planning"), tr("Review station parameters")); }

[[noreturn]] void Throw(const std::string& text) { throw ZelError(text, "realthr", __LINE__); }

// Adds two levels as powers: -100 and -100 give -96.99. A term far below the other, such as the
// -999 an empty load starts from, leaves the result practically unchanged.
double PowerSum(double a_dBm, double b_dBm) {
    return 10 * std::log10(std::pow(10, a_dBm / 10) + std::pow(10, b_dBm / 10));
}

// A label right-aligned in a width of characters (a Cyrillic letter is two bytes).
std::string RightAligned(const char* text, size_t width) {
    const size_t n = Utf8Length(text);
    return (n < width ? std::string(width - n, ' ') : std::string()) + text;
}
}  // namespace

// Zero stands for every refusal until the single check at the end. Without CDMA the division is
// integral: 10 channels of 8 in 3 groups give 80 / 3 = 26.
int64_t ThresholdChannelFactor(const NetworkData& n) {
    int64_t factor = 0;
    if (n.frequencyGroups > 0) {
        if (n.kind == kCDMA) {
            const double f = n.channelCount * n.bandwidth * 1000000 / (n.frequencyGroups * n.bitRate);
            // The range is tested before the cast, since converting NaN, infinity or a value
            // beyond int64_t is undefined. One channel of 1.25 MHz in one group at 9600 bit/s
            // gives 130.2, so 130.
            if (std::isfinite(f) && f >= 1 && f < 9e18) factor = static_cast<int64_t>(std::trunc(f));
        } else {
            factor = static_cast<int64_t>(n.channelCount) * n.channelsPerBandwidth / n.frequencyGroups;
        }
    }
    if (factor <= 0) Throw(BadPlanning());
    return factor;
}

// A single channel gives 0, as no other one interferes. With CNI 7 dB, 20 channels, activity 0.4,
// 9600 bit/s in 1.25 MHz and exponent 1 the result is 5.01 x 19 x 0.4 x 0.00768, about 0.29.
double CdmaLoading(const NetworkData& n, int32_t channels, double voiceActivity) {
    const int exponent = n.subscriberKind + 1;
    return std::pow(10, n.cni / 10) * (channels - 1) * voiceActivity *
           std::pow(n.bitRate * 0.000001 / n.bandwidth, exponent);
}

// A load of 0 dBm and a cell of 10 dBm with density 2 over 0.05 km2 give 1 + 10 x 0.1 = 2 mW, so
// 3.01 dBm. Zero density adds nothing.
double AddTrafficLoad(double load, double erp, double density, double area) {
    return 10 * std::log10(std::pow(10, load / 10) + std::pow(10, erp / 10) * density * area);
}

void SolveThresholds(const ThresholdSystem& s, std::vector<double>& thresholds, std::vector<ThresholdPass>* passes) {
    const size_t n = s.base.size();
    auto x = [&](size_t to, size_t from) { return s.coupling[to * n + from]; };
    // A sector loaded to 1 or more has no threshold at all.
    if (s.cdma)
        for (size_t k = 0; k < n; ++k)
            if (!(s.loading[k] < 1)) Throw(BadPlanning() + "\n(" + s.labels[k] + ")");
    std::vector<double> erp = s.base;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (x(i, j) == 0) continue;
            // The gain in dB once round the pair: a threshold raises its sector's ERP, that raises
            // the other's interference and threshold, and so back. From 0 dB up the two would
            // drive each other without bound. With CNI 7, bases 20, nominals -110 and couplings
            // -140, d is 14 + 40 - 280 + 220 = -6 and passes; couplings of -137 give 0 and are
            // refused.
            const double d = 2 * s.cni + erp[i] + erp[j] + x(i, j) + x(j, i) - s.nominal[i] - s.nominal[j];
            if (d >= 0)
                Throw(StrPrintf("%s\n(%s - %s)", BadPlanning().c_str(), s.labels[i].c_str(), s.labels[j].c_str()));
        }
    std::vector<double> rx(n), next(n);
    double sum = 0, change = 0;
    int pass = 0;
    do {
        ++pass;
        const double previous = sum;
        sum = 0;
        // Every sector's interference from the loads of the pass before.
        for (size_t j = 0; j < n; ++j) {
            rx[j] = s.external;
            for (size_t k = 0; k < n; ++k)
                if (x(j, k) != 0) rx[j] = PowerSum(rx[j], erp[k] + x(j, k));
            // Nominal less CNI is the noise level the nominal threshold already allows for;
            // interference is added to it as power. Nominal -110 with CNI 7 gives -117, and
            // interference of -117 lifts the threshold to about -107.
            next[j] = PowerSum(s.nominal[j] - s.cni, rx[j]) + s.cni;
            // Loading takes a share of the permitted noise rise: 0.5 raises the threshold by 3.01
            // dB.
            if (s.cdma) next[j] -= 10 * std::log10(1 - s.loading[j]);
        }
        // The ERPs change only after every sector's new threshold is known, so the result does not
        // depend on the sector order. A threshold 1 dB above nominal costs the mobiles 1 dB more
        // ERP.
        for (size_t k = 0; k < n; ++k) {
            // Tested before the pass is handed out, so a failure leaves the caller the values of
            // the previous pass.
            if (!std::isfinite(next[k])) Throw(BadPlanning());
            sum += std::fabs(next[k]);
            erp[k] = s.base[k] + next[k] - s.nominal[k];
        }
        // The first pass is compared with a sum of 0, so thresholds near -100 give a change near
        // 100 and force a second pass. Without sectors the change is 0 and the loop ends after one
        // pass.
        change = n > 0 ? std::fabs(sum - previous) / static_cast<double>(n) : 0;
        thresholds = next;
        // Reaching the pass limit is no error: the last values stand, and the recorded change
        // tells how far they had settled.
        if (passes) passes->push_back({next, change});
    } while (change > kSettled_dB && pass < kMaxPasses);
}

// ---------------------------------------------------------------------------------------------
TRealThreshold::TRealThreshold(Run& run, const TRectRegion& region)
    : run_(run),
      network_(gCurrentNetwork ? *gCurrentNetwork : throw ZelError(tr("Invalid site ID"), "realthr", __LINE__)),
      data_(region.GetData()),
      grid_(RegionGridRect(data_)) {
    if (!FindRegionSites(network_, data_.siteIds, sites_)) Throw(tr("Invalid site ID"));
    for (const TSite* site : sites_) {
        // Index of the site's first sector in sectors_: sites with 3 and 2 sectors start at 0 and
        // 3.
        firstSector_.push_back(static_cast<int>(sectors_.size()));
        for (const auto& st : site->Stations()) sectors_.push_back(st.get());
    }
    const size_t n = sectors_.size();
    // An empty power sum in dBm, low enough to vanish beside any real load; a sector that serves
    // no cell stays near it.
    base_.assign(n, -999.0);
    newThr_.assign(n, 0.0);
    for (const TStation* st : sectors_) oldThr_.push_back(st->GetData().transceiver.threshold);
    factor_ = ThresholdChannelFactor(network_.GetData());
    subscriber_ = CurrentSubscriberTerms();
    // ComputeSectorLoads takes the logarithm of the voice activity, so zero, negative and NaN are
    // refused here.
    if (network_.GetData().kind == kCDMA && !(subscriber_.voiceActivity > 0)) Throw(BadPlanning());
}

// Defined here because the header only declares CellBearings, and destroying bearings_ needs the
// complete type.
TRealThreshold::~TRealThreshold() = default;

// Finds the site, then picks its sector from the cell's bearing and the azimuth of its first
// station. The bearing tables are built on a site's first use and hold the current row, so calls
// change shared state and must not run in parallel.
int TRealThreshold::SectorIndexAt(int32_t siteId, int column, int row) {
    for (size_t s = 0; s < sites_.size(); ++s) {
        const TSite& site = *sites_[s];
        if (site.GetId() != siteId) continue;
        if (site.GetStationCount() == 0) break;
        if (bearings_.size() != sites_.size()) bearings_.resize(sites_.size());
        if (!bearings_[s])
            bearings_[s] = std::make_unique<CellBearings>(site.GetData().mapPosition, grid_.left, grid_.right);
        CellBearings& b = *bearings_[s];
        b.SetRow(grid_.top + row);
        const int k = SectorAtBearing(b.At(grid_.left + column), site.GetStationCount(),
                                      site.GetStation(0)->GetData().antenna.azimuth);
        return firstSector_[s] + k;
    }
    Throw(StrPrintf("%s\n%s", tr("Invalid site ID"), tr("Need to recalculate service area")));
}

// Adds to base_ and then scales it in place, so it may run only once per object. A cancelled run
// leaves base_ partly summed and unscaled.
bool TRealThreshold::ComputeSectorLoads() {
    const int width = grid_.Width(), height = grid_.Height();
    if (width <= 0 || height <= 0) Throw(tr("Region is outside the map area"));
    const uint64_t bytes = RegionGridBytes(width, height);
    MappedFile level, best;
    for (auto [file, extension] : {std::pair{&level, ".rg1"}, std::pair{&best, ".rg3"}}) {
        const std::string path = RegionFilePath(data_.name, extension);
        FileRead read;
        // The size must match the region's grid exactly, because the loop below indexes both files
        // by cell without further checks.
        if (!IsSafeFileName(data_.name) || !file->Open(path, &read) || file->Size() != bytes)
            Throw(FileProblemText(path, read, StrPrintf("%s %s", tr("File was not found..."), path.c_str())));
    }
    std::unique_ptr<region> raster;
    try {
        raster = std::make_unique<region>(grid_.left, grid_.top, width, height, 0);
    } catch (const std::bad_alloc&) {
        Throw(tr("Error: Out of memory"));
    }
    const double cellArea_km2 = gMapPointX * gMapPointY * 0.000001;
    size_t i = 0;
    for (int r = 0; r < height; ++r) {
        if (run_.Step(static_cast<int32_t>(static_cast<int64_t>(r) * 100 / height)) == RunAnswer::Stop) return false;
        for (int c = 0; c < width; ++c, ++i) {
            const int16_t id = GridValueAt(best.Data(), i);
            // No site serves this cell; the loop header still advances i, keeping it in step with
            // row and column.
            if (id == 0) continue;
            const size_t k = static_cast<size_t>(SectorIndexAt(id, c, r));
            const StationData& st = sectors_[k]->GetData();
            const double erp = RequiredMobileErp(oldThr_[k], st.transceiver.power, GridValueAt(level.Data(), i),
                                                 st.rxFeeder.hardwareLoss, st.txFeeder.hardwareLoss, subscriber_);
            const int land = raster->GetLandTypeAt(c, r);
            const double density =
                land >= 0 && land < gLandTypeCount ? gLandTypes[static_cast<size_t>(land)].traffic : 0;
            base_[k] = AddTrafficLoad(base_[k], erp, density, cellArea_km2);
        }
    }
    for (double& b : base_) {
        // Sharing the load among the channels is a subtraction in dB: a factor of 130 takes off
        // 21.1 dB. In CDMA an activity of 0.4 then adds 3.98 dB back.
        b -= 10 * std::log10(static_cast<double>(factor_));
        if (network_.GetData().kind == kCDMA) b -= 10 * std::log10(subscriber_.voiceActivity);
    }
    return true;
}

// Row i is the receiving sector and column j the interfering one, whose mobiles are taken to stand
// at their site's position. Entries left at 0 mean no coupling.
void TRealThreshold::ComputeCoupling() {
    const size_t n = sectors_.size();
    xloss_.assign(n * n, 0.0);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(nullptr, &std::fclose);
    CoverageHeader header;
    Rect square;
    std::vector<uint8_t> row;
    const TSite* open = nullptr;
    for (size_t i = 0; i < n; ++i) {
        const TStation& receiver = *sectors_[i];
        const TSite& site = *receiver.GetSite();
        // Sectors of one site are adjacent in sectors_, so its file is opened and its header read
        // once for them all.
        if (&site != open) {
            file.reset();
            const std::string path = CoverageFileName(network_.GetData().number, site.GetId());
            FileRead read;
            file.reset(OpenRegularStream(path, "rb", &read));
            if (!file)
                Throw(FileProblemText(path, read, StrPrintf("%s %s", tr("File was not found..."), path.c_str())));
            if (!ReadCoverageFileHeader(file.get(), header)) Throw(tr("Damaged coverage file"));
            const Point p = site.GetData().mapPosition;
            const int half = (header.side - 1) / 2;
            // Right and bottom lie one past the last cell: a side of 201 reaches from 100 before
            // the site to 101 after it, exclusive.
            square = {p.x - half, p.y - half, p.x - half + header.side, p.y - half + header.side};
            row.assign(static_cast<size_t>(header.side), 0);
            open = &site;
        }
        const StationData& d = receiver.GetData();
        const double gain = receiver.GetAntennaGain();
        const double chainLoss = d.rxFeeder.hardwareLoss + subscriber_.txLoss_dB;
        PatternArray pattern;
        receiver.GetHorizontalPattern(pattern, subscriber_.polarization);
        int decoded = -1;
        for (size_t j = 0; j < n; ++j) {
            if (j == i || sectors_[j]->GetData().transceiver.channel != d.transceiver.channel) continue;
            const Point p = sectors_[j]->GetSite()->GetData().mapPosition;
            if (!square.Contains(p)) continue;
            // Interferers at the same site, or on the same map row, reuse the decoded row.
            if (decoded != p.y - square.top) {
                decoded = p.y - square.top;
                ReadCoverageRow(file.get(), decoded, header.side, row.data());
            }
            const uint8_t b = row[static_cast<size_t>(p.x - square.left)];
            // No loss stored there, or a cell its run never reached: the pair stays uncoupled.
            if (b == 0 || b == 254) continue;
            // In dB, gains less losses: 15 + 0 - 140 - 10 - 3 gives -138.
            xloss_[i * n + j] = gain + subscriber_.gain_dBi - b -
                                HorizontalPatternLoss(site.GetData().mapPosition, p, d.antenna.azimuth, pattern) -
                                chainLoss;
        }
    }
}

bool TRealThreshold::Solve() {
    // Each sector's antenna read from its database once, not for every use.
    EquipmentLookupScope equipment;
    run_.Open(N_("Preparing data..."), 0, 100);
    CloseOnExit closing{run_};
    ThresholdSystem s;
    const NetworkData& net = network_.GetData();
    s.cdma = net.kind == kCDMA;
    s.cni = net.cni;
    s.external = net.externalInterference;
    for (const TStation* st : sectors_) {
        s.labels.push_back(st->GetLabel());
        if (s.cdma) {
            s.loading.push_back(
                CdmaLoading(net, st->GetData().transceiver.channelsPerBandwidth, subscriber_.voiceActivity));
            // Checked before any work: a sector loaded to 1 or more has no threshold.
            if (!(s.loading.back() < 1)) Throw(BadPlanning() + "\n(" + s.labels.back() + ")");
        }
    }
    if (!ComputeSectorLoads()) return false;
    ComputeCoupling();
    run_.SetCaption(tr("Evaluate Threshold"));
    s.base = base_;
    s.nominal = oldThr_;
    s.coupling = xloss_;
    std::vector<double> thresholds = newThr_;
    try {
        SolveThresholds(s, thresholds);
    } catch (const ZelError&) {
        // A failure before the first pass ends leaves the zeros set by the constructor.
        newThr_ = thresholds;  // the report shows the values reached
        throw;
    }
    newThr_ = thresholds;
    for (size_t k = 0; k < sectors_.size(); ++k) sectors_[k]->GetData().transceiver.realThreshold = newThr_[k];
    return true;
}

std::unique_ptr<ZelReport> TRealThreshold::MakeReport() const {
    auto report = std::make_unique<ZelReport>(tr("Real Threshold"), 60);
    ReportLineWriter out(*report, "realthr");
    out.Line("");
    out.Line(StrPrintf("%s \"%s\": %s", tr("Region"), data_.name.c_str(), tr("Evaluation of Real threshold")), 700);
    out.Line("");
    out.Line(std::string(tr("Station")) + RightAligned(tr("Threshold"), 39) + " (" + tr("previous") + ")", 700);
    out.Line("");
    for (size_t k = 0; k < sectors_.size(); ++k) {
        const TStation& st = *sectors_[k];
        out.Line(StrPrintf("%s %s(%s #%2d): %10.3lf  %10.3lf", tr("Site"),
                           PadLabel(st.GetSite()->GetName().c_str(), 16).c_str(), tr("Sector"), st.GetId() + 1,
                           newThr_[k], oldThr_[k]));
    }
    return report;
}

// The constructor stands outside the try, so its errors reach the caller. An error inside Solve
// becomes a warning and the report is still made; only cancelling or a failing report gives null.
std::unique_ptr<ZelReport> EstimateRxThreshold(Run& run, const TRectRegion& region) {
    TRealThreshold estimate(run, region);
    try {
        if (!estimate.Solve()) return nullptr;
    } catch (const ZelError& e) {
        run.Close();
        run.Warn(e.what());
    } catch (const std::bad_alloc&) {
        run.Close();
        run.Warn(tr("Error: Out of memory"));
    }
    try {
        return estimate.MakeReport();
    } catch (const ZelError&) {
        return nullptr;  // the report said why
    }
}

// Sites before a missing one stay restored when it returns false. An empty site list gives true,
// even without a network.
bool RestoreRxThreshold(const TRectRegion& region) {
    for (int32_t id : region.GetData().siteIds) {
        TSite* site = gCurrentNetwork ? gCurrentNetwork->FindSite(id) : nullptr;
        if (!site) return false;
        for (const auto& st : site->Stations())
            st->GetData().transceiver.realThreshold = st->GetData().transceiver.threshold;
    }
    return true;
}
