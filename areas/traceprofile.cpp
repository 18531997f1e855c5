/*
 * Samples a trace along its nodes and fills the model behind the profile chart, either by
 * calculation or from a trace file. CalcLevels cuts the segments into points; pass 0 reads
 * terrain, land type and distance at each, and any other pass computes for each the level of the
 * site with the smallest loss. The file methods write those levels or read them back, with
 * loadPurpose deciding whether they become the trace's own, replace its levels or are kept beside
 * them for comparison. Readers of the levels go through HasLevel, which combines levelsValid,
 * levelCount and minimumLoss, so these must change together.
 */
#include "areas/traceprofile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "areas/traces.h"
#include "equipment/antenna.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "platform/clocale.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "propagation/bearing.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "propagation/warnings.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
// More samples than a trace across any map area can have.
constexpr double kMaxSamples = 1 << 26;
// The smallest total loss of a sample before any site gave one.
constexpr double kNoSiteLoss_dB = 1280.0;

// One site of a level run: what its stations give every sample, computed once.
struct SiteRun {
    // Points into the network without owning the site, so the network has to keep it for the whole
    // run.
    const TSite* site = nullptr;
    int stations = 0;
    int azimuth0 = 0;
    PatternArray composite{};
    // These vectors and azimuth hold one entry per station, in station order, so the sector number
    // found for a bearing indexes them all.
    std::vector<double> power, gain, txLoss;
    std::vector<int> azimuth;
    std::unique_ptr<FastBearing> bearing;
};

// The sites of a trace in its list order, looked up in the network; a missing site or one
// without stations takes no part.
std::vector<SiteRun> PrepareSites(const std::vector<int32_t>& ids, const TNetwork* network) {
    std::vector<SiteRun> runs;
    for (int32_t id : ids) {
        const TSite* site = network ? network->FindSite(id) : nullptr;
        // Skipping a site without stations also makes the later GetStation(0) valid. A null
        // network leaves the list empty.
        if (!site || site->GetStationCount() == 0) continue;
        SiteRun r;
        r.site = site;
        r.stations = site->GetStationCount();
        r.azimuth0 = site->GetStation(0)->GetData().antenna.azimuth;
        site->GetCompositePattern(r.composite, gSubscriber.antenna.polarization);
        for (int k = 0; k < r.stations; ++k) {
            r.power.push_back(GetStationPower(*site, k));
            r.gain.push_back(site->GetStationAntennaGain(k));
            r.txLoss.push_back(GetStationTxHardwareLoss(*site, k));
            r.azimuth.push_back(site->GetStation(k)->GetData().antenna.azimuth);
        }
        r.bearing = std::make_unique<FastBearing>(site->GetData().mapPosition);
        runs.push_back(std::move(r));
    }
    return runs;
}

// The samples of the longest path from a site of the run to a point of the trace (the farthest
// point of a segment from a site is one of its ends), with room for the antenna heights.
int32_t LongestPath(const std::vector<SiteRun>& sites, const std::vector<Point>& nodes, double step) {
    double longest = 0;
    for (const SiteRun& s : sites)
        for (Point n : nodes) longest = std::max(longest, MapDistance(s.site->GetData().mapPosition, n));
    // Distances are in km and the step in metres, hence the factor 1000; a further 1 % and 8
    // points are added as a margin.
    return PathPointCount(longest * 1000 * 1.01, step) + 8;
}

std::vector<int32_t> SegmentStepsOf(const std::vector<Point>& nodes, double step) {
    std::vector<int32_t> steps;
    // Yields one entry per pair of neighbouring nodes, 0 for a pair on the same spot, so that the
    // position in the list stays the segment's number.
    for (size_t j = 0; j + 1 < nodes.size(); ++j)
        steps.push_back(SegmentSteps(MapDistance(nodes[j], nodes[j + 1]), step));
    return steps;
}
}  // namespace

int32_t SegmentSteps(double d_km, double step_m) {
    // The negated tests turn away NaN along with zero and negative values.
    if (!(step_m > 0) || !(d_km > 0)) return 0;
    const double v = d_km * 1000 / step_m;
    // Only whole steps count: 1.23 km at 50 m is 24.6 and gives 24. The upper limit keeps the cast
    // within int32_t for an enormous or infinite quotient.
    return v < kMaxSamples ? static_cast<int32_t>(v) : static_cast<int32_t>(kMaxSamples);
}

void SampleTraceSegments(const std::vector<Point>& nodes, const std::vector<int32_t>& steps, TraceSampling& out) {
    out.points.clear();
    out.segment.clear();
    out.last.clear();
    size_t taken = 0;
    // Adds up the points first, so that the three parallel lists are allocated once.
    for (size_t j = 0; j + 1 < nodes.size() && j < steps.size(); ++j)
        if (steps[j] > 0) taken += static_cast<size_t>(steps[j]) + 1;
    out.points.reserve(taken);
    out.segment.reserve(taken);
    out.last.reserve(taken);
    for (size_t j = 0; j + 1 < nodes.size() && j < steps.size(); ++j) {
        const int64_t v = steps[j];
        if (v <= 0) continue;  // no sample, and no division by 0
        const Point a = nodes[j], b = nodes[j + 1];
        // The differences are taken in 64 bits, because the distance between two int coordinates,
        // and its product with i, can exceed 32 bits.
        const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
        // Both ends are included, so a segment of v steps gives v + 1 points and an inner node
        // between two sampled segments appears twice. From (0, 0) to (10, 5) in 4 steps the points
        // are (0, 0), (2, 1), (5, 2), (7, 3) and (10, 5).
        for (int64_t i = 0; i <= v; ++i) {
            // The exact quotient truncated toward zero: the last point is the end node itself.
            out.points.push_back({static_cast<int>(a.x + i * dx / v), static_cast<int>(a.y + i * dy / v)});
            out.segment.push_back(static_cast<int32_t>(j));
            out.last.push_back(i == v ? 1 : 0);
        }
    }
}

int32_t ShownSampleCount(int32_t taken, int32_t nodes) {
    // When every segment has samples, this is the sum of their steps: three nodes with 10 and 20
    // steps give 11 + 21 = 32 points, and 32 - 3 + 1 = 30. Skipped segments could push the result
    // below zero, hence the lower limit.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(taken) - nodes + 1, 0, taken));
}

// Value k lands on sample trunc(k x f), the samples between two values are interpolated, and those
// after the last repeat it. The values -80 and -90 on 6 samples with f = 3 give -80, -83.3, -86.7,
// -90, -90, -90. Without values all samples stay 0.
void ResampleLevels(const std::vector<float>& values, int32_t sampleCount, double f, std::vector<double>& levels) {
    levels.assign(static_cast<size_t>(std::max(sampleCount, 0)), 0.0);
    if (sampleCount <= 0) return;
    double prev = 0;
    int64_t last = 0;
    for (size_t k = 0; k < values.size(); ++k) {
        const double v = values[k];
        const double at = std::trunc(static_cast<double>(k) * f);
        if (!(at >= 0) || at >= sampleCount) break;  // no sample left for this value
        // With f below 1 several values can land on the same sample and the last of them stays.
        // The loop below is then empty, so n - last is never a divisor of 0.
        const int64_t n = static_cast<int64_t>(at);
        for (int64_t i = last + 1; i < n; ++i)
            levels[static_cast<size_t>(i)] =
                prev + static_cast<double>(i - last) * (v - prev) / static_cast<double>(n - last);
        levels[static_cast<size_t>(n)] = v;
        prev = v;
        last = n;
    }
    for (int64_t i = last + 1; i < sampleCount; ++i) levels[static_cast<size_t>(i)] = prev;
}

double TraceSiteLevel(double power, double gain, double subscriberGain, double total, double patternLoss) {
    // The antenna pattern's loss lowers the level but is no part of total, by which the sites are
    // compared. Power 40, gains 15 and 0, a total of 125 and a pattern loss of 4 give -74.
    return power + gain + subscriberGain - total - patternLoss;
}

bool TakeSmallerLoss(double total, double level, double& minimumLoss, double& sampleLevel) {
    // The site is chosen by loss and not by level, so a stronger transmitter with more loss does
    // not win. On equal losses the earlier site stays, and a NaN loss is never taken.
    if (!(total < minimumLoss)) return false;
    minimumLoss = total;
    sampleLevel = level;
    return true;
}

// ---------------------------------------------------------------------------------------------
TraceProfileModel::TraceProfileModel(TTrace& trace, TNetwork* network) : trace_(trace), network_(network) {
    // Gives the model a length and a sample count before any calculation. The model keeps a
    // reference to the trace, which must outlive it.
    ComputeLength();
}

void TraceProfileModel::ComputeLength() {
    step = MapSamplingStep();
    const std::vector<Point>& nodes = trace_.GetData().nodes;
    length = 0;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) length += MapDistance(nodes[i], nodes[i + 1]);
    // Counts the nodes plus the steps of the whole length, so 3 nodes on 1.5 km at 50 m give 33.
    // CalcLevels replaces this by the count from the points it takes, which is 30 if the segments
    // divide evenly.
    sampleCount = static_cast<int32_t>(std::min<int64_t>(
        static_cast<int64_t>(nodes.size()) + SegmentSteps(length, step), static_cast<int64_t>(kMaxSamples)));
}

bool TraceProfileModel::HasLevel(size_t i) const {
    // The arrays may be longer than the number of samples shown, so the index is checked against
    // both levelCount and the array.
    if (!levelsValid || i >= static_cast<size_t>(std::max(levelCount, 0)) || i >= levels.size()) return false;
    // The smallest loss a site gave there; the starting 1280 when none gave one.
    return i >= minimumLoss.size() || minimumLoss[i] < kNoSiteLoss_dB;
}

std::vector<double> TraceProfileModel::NodeDistances() const {
    const std::vector<Point>& nodes = trace_.GetData().nodes;
    std::vector<double> d;
    double sum = 0;
    // Gives one running sum per node, starting with 0 for the first, as NodeMarks expects them.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) sum += MapDistance(nodes[i - 1], nodes[i]);
        d.push_back(sum);
    }
    return d;
}

void TraceProfileModel::CalcLevels(int pass, Run& run) {
    step = MapSamplingStep();
    const TraceData& data = trace_.GetData();
    const std::vector<Point>& nodes = data.nodes;
    TraceSampling sampling;
    SampleTraceSegments(nodes, SegmentStepsOf(nodes, step), sampling);
    const int32_t taken = static_cast<int32_t>(sampling.points.size());
    // The arrays hold every point taken; the count of the samples shown is below it.
    const size_t size = static_cast<size_t>(std::max(taken, 1));
    // One index serves the whole call. The path further down keeps a pointer to it, so it has to
    // be declared first and thus be destroyed last.
    const ObstacleIndex obstacles;
    if (pass == 0) {
        heights.assign(size, 0);
        extraHeights.assign(size, 0);
        colours.assign(size, 0);
        distances.assign(size, 0.0f);
        // The distance along the trace at which the current segment starts.
        float D = 0;
        for (int32_t r = 0; r < taken; ++r) {
            const Point p = sampling.points[static_cast<size_t>(r)];
            const Point a = nodes[static_cast<size_t>(sampling.segment[static_cast<size_t>(r)])];
            heights[static_cast<size_t>(r)] = static_cast<int32_t>(GetTerrainHeight(p));
            // Measured from the segment's first node and added to the segments before it: 1.5 km
            // into the second segment after a first one of 2 km gives 3.5.
            distances[static_cast<size_t>(r)] = static_cast<float>(MapDistance(a, p) + D);
            const int code = GetLandTypeAt(p);
            // A code outside the table yields no land type, and the sample then gets no extra
            // height.
            const LandType* land = code >= 0 && code < kMaxLandTypes ? &gLandTypes[static_cast<size_t>(code)] : nullptr;
            colours[static_cast<size_t>(r)] = obstacles.At(p) ? kObstacleColour : GetLandTypeColor(code, 128);
            extraHeights[static_cast<size_t>(r)] = land ? land->extraHeight : 0;
            // Moves the start on only at a segment's end node, after that sample's own distance is
            // stored.
            if (sampling.last[static_cast<size_t>(r)]) D = distances[static_cast<size_t>(r)];
        }
        sampleCount = levelCount = ShownSampleCount(taken, static_cast<int32_t>(nodes.size()));
        profileDone = true;
        return;
    }
    // The starting loss doubles as the mark for a sample that no site reached, which HasLevel
    // tests later; a total of 1280 or more is therefore never taken.
    minimumLoss.assign(size, kNoSiteLoss_dB);
    levels.assign(size, 0.0);
    largestLevel = 0;
    {
        // One box for each kind of trouble the paths meet, after the run, not one per sample.
        const WarningsToRun warnings(run);
        std::vector<SiteRun> sites = PrepareSites(data.siteIds, network_);
        const double subscriberGain = FindAntenna(gSubscriber.antenna.model).gain;
        const double subscriberLoss = gSubscriber.rxFeeder.hardwareLoss;
        const int32_t flags = data.lossFlags;
        std::unique_ptr<TPath> path;
        // Site by site over every sample: a site's paths to neighbouring samples run over nearly the
        // same map cells, which then come from the cache. For each sample the sites still take their
        // turns in the trace's order, so the smallest loss is chosen as sample by sample.
        const int64_t steps = static_cast<int64_t>(taken) * static_cast<int64_t>(std::max<size_t>(sites.size(), 1));
        run.Open(N_("Calculation"), 0, static_cast<int32_t>(std::min<int64_t>(steps, INT32_MAX)));
        int64_t done = 0;
        for (SiteRun& s : sites) {
            // The progress counter advances in the loop header, so samples left by a continue are
            // counted too.
            for (int32_t r = 0; r < taken; ++r, ++done) {
                run.Step(static_cast<int32_t>(std::min<int64_t>(done, INT32_MAX)));
                const Point p = sampling.points[static_cast<size_t>(r)];
                const int b = s.bearing->To(p);
                const int k = SectorAtBearing(b, s.stations, s.azimuth0);
                // A negative sector means that no station of this site serves the bearing.
                if (k < 0) continue;
                // The path is built at the first sample that needs one and then retargeted. Its
                // room is reserved for the longest path of all the sites, since the same object
                // serves them all.
                if (!path) {
                    path = std::make_unique<TPath>(*s.site, gSubscriber, p, 0, 0);
                    path->obstacleIndex = &obstacles;
                    path->Reserve(LongestPath(sites, nodes, step));
                }
                path->Retarget(*s.site, k, gSubscriber, p, 0, 0);
                // A sample next to the site has no profile to speak of: the site does not count there.
                if (path->pointCount < 3 || !path->MakeProfile(false)) continue;
                const double L = path->CalcLossTo(p, flags);
                // The feeder and hardware losses at both ends belong to the loss by which the
                // sites are compared: 120 on the path, 3 at the station and 2 at the subscriber
                // make 125.
                const double total = L + s.txLoss[static_cast<size_t>(k)] + subscriberLoss;
                const double patternLoss =
                    HorizontalPatternLossAtBearing(b, s.azimuth[static_cast<size_t>(k)], s.composite);
                const double candidate = TraceSiteLevel(s.power[static_cast<size_t>(k)], s.gain[static_cast<size_t>(k)],
                                                        subscriberGain, total, patternLoss);
                if (TakeSmallerLoss(total, candidate, minimumLoss[static_cast<size_t>(r)],
                                    levels[static_cast<size_t>(r)])) {
                    // Levels are compared by size without sign or decimals, so -104.7 counts as
                    // 104.
                    const double magnitude = std::fabs(std::trunc(levels[static_cast<size_t>(r)]));
                    if (magnitude >= largestLevel) largestLevel = magnitude;
                }
            }
        }
        run.Step(static_cast<int32_t>(std::min<int64_t>(steps, INT32_MAX)));
        run.Close();
    }
    sampleCount = levelCount = ShownSampleCount(taken, static_cast<int32_t>(nodes.size()));
    // Set even if no site took part; the untouched starting losses then make HasLevel refuse each
    // sample.
    levelsValid = true;
}

std::string TraceProfileModel::FormatLevelsFile(Run& run) const {
    ScopedCNumbers numbers;
    // Without valid levels the file announces 0 values, which ReadLevelsText takes as never
    // computed when the trace's own file is loaded.
    const int32_t written =
        levelsValid
            ? static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::max(levelCount, 0)), levels.size()))
            : 0;
    TraceFileParts parts;
    parts.length = StrPrintf("%g", length);
    parts.points = StrPrintf("%d", sampleCount);
    parts.lossPoints = StrPrintf("%d", written);
    // Empties the section first, so that it holds nothing but the lines appended below.
    parts.data.clear();
    run.Open(N_("Calculation"), 0, sampleCount);
    for (int32_t i = 0; i < written; ++i) {
        parts.data += StrPrintf("%g\n", levels[static_cast<size_t>(i)]);
        run.Step(i);
    }
    run.Step(sampleCount);
    run.Close();
    return FormatTraceFile(trace_.GetData(), parts);
}

bool TraceProfileModel::WriteLevelsFile(const std::string& fileName, Run& run) {
    const std::string text = FormatLevelsFile(run);
    if (!IsSafeFileName(fileName)) return false;
    // A ZelError from writing becomes a warning on the run and a false result; other exceptions
    // pass through to the caller.
    try {
        SafeWriteFile(GetFilePath(DirKind::Project, fileName), text);
        return true;
    } catch (const ZelError& e) {
        run.Warn(e.what());
        return false;
    }
}

bool TraceProfileModel::SaveLevels(Run& run) {
    const TraceData& d = trace_.GetData();
    // The log gets its record only once the file has been written.
    if (!WriteLevelsFile(d.name + ".trs", run)) return false;
    if (gProjectLog)
        gProjectLog->AddTraceRecord(d.siteIds, d.nodes, network_ ? network_->GetData().name : std::string(),
                                    d.name + ".trs");
    return true;
}

std::string TraceProfileModel::SaveAsRefusal(const std::string& chosenPath) const {
    namespace fs = std::filesystem;
    const fs::path chosen(chosenPath);
    // Only the name without directory and extension is compared, against the traces of all
    // networks. This trace itself is left out, so it may be saved under its own name.
    const std::string fileName = chosen.filename().string(), base = chosen.stem().string();
    // The file of another trace would take this trace's nodes and sites in place of its own.
    bool other = !IsSafeFileName(fileName);
    for (const auto& n : gNetworks)
        for (const auto& t : n->Traces())
            if (t.get() != &trace_ && t->Data() && t->Data()->name == base) other = true;
    return other ? tr("Trace with this name already exists! \nInput another name") : std::string();
}

bool TraceProfileModel::SaveLevelsAs(const std::string& chosenPath, Run& run) {
    if (!SaveAsRefusal(chosenPath).empty()) return false;
    // Only the file name of the chosen path is used; the file goes to the project directory.
    // Unlike SaveLevels, this adds no log record.
    return WriteLevelsFile(std::filesystem::path(chosenPath).filename().string(), run);
}

void TraceProfileModel::LoadOwnFile(const OtherNodesAnswer& goOn) {
    readProblem.clear();
    const std::string& name = trace_.GetTraceName();
    if (!IsSafeFileName(name) || !FileExists(TraceFilePath(name))) return;
    // The purpose must be set before reading, because ReadLevelsText chooses by it what to keep.
    loadPurpose = kLoadOwnFile;
    levelsValid = ReadLevelsFile(TraceFilePath(name), goOn);
}

bool TraceProfileModel::ReadLevelsFile(const std::string& path, const OtherNodesAnswer& goOn) {
    readProblem.clear();
    std::string text;
    if (const FileRead read = ReadFileBytes(path, text); read != TextReadStatus::Ok) {
        // A missing file is no problem to report: the result is false and readProblem stays empty.
        if (!read.Missing()) readProblem = FileProblemText(path, read);
        return false;
    }
    return ReadLevelsText(text, goOn);
}

std::string TraceProfileModel::OtherNodesQuestion() {
    return tr("Some NODES in file do not match the current trace NODES!\nWould you like to continue loading?");
}

// Reads the sections in a fixed order and returns whether levels were obtained. On false,
// readProblem tells the cases apart: it has a text for a malformed file and is empty when the user
// declined or there were no levels.
bool TraceProfileModel::ReadLevelsText(std::string_view text, const OtherNodesAnswer& goOn) {
    readProblem.clear();
    TraceTokens t(text);
    auto bad = [this] {
        readProblem = tr("Error reading trace data");
        return false;
    };
    double fileLength = 0;
    int32_t points = 0, count = 0;
    std::string_view token;
    if (!t.Key("[HEADER]") || !t.Key("LENGTH=") || !t.Real(fileLength)) return bad();
    // A length that is no distance (the placeholder's 0) would leave the plot without a scale.
    if (std::isfinite(fileLength) && fileLength > 0) length = fileLength;
    if (!t.Key("POINTSNUM=") || !t.Int(points)) return bad();
    if (!t.Key("LOSSPOINTSNUM=") || !t.Int(count)) return bad();
    // Kept apart because count is read again for the nodes and the sites. A negative number is
    // taken as 0.
    const int32_t announced = std::max(count, 0);
    if (!t.Key("LOSSFLAGS=") || !t.Next(token)) return bad();
    if (!t.Key("[NODES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0) return bad();
    const std::vector<Point>& nodes = trace_.GetData().nodes;
    bool asked = false;
    // Asks at most once per file. Either answer restores the trace's own length in place of the
    // file's; declining also leaves levelCount at 0 and ends the reading.
    auto ask = [&] {
        asked = true;
        if (!goOn()) {
            sampleCount = levelCount = 0;
            ComputeLength();
            return false;
        }
        ComputeLength();
        return true;
    };
    for (int32_t i = 0; i < count; ++i) {
        Point p;
        bool outside = false;
        if (!t.Node(p, outside)) return bad();
        const bool same = !outside && static_cast<size_t>(i) < nodes.size() && nodes[static_cast<size_t>(i)] == p;
        if (!same && !asked && !ask()) return false;
    }
    // A file whose nodes all match but which has fewer of them than the trace is a mismatch too.
    if (static_cast<size_t>(count) < nodes.size() && !asked && !ask()) return false;
    // For the own file, the length and the sample count come from the trace's nodes and not from
    // the header.
    if (loadPurpose == kLoadOwnFile) ComputeLength();
    if (!t.Key("[SITES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0) return bad();
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!t.Int(id)) return bad();
        if (loadPurpose == kLoadReplace) ids.push_back(id);
    }
    // The list replaces the trace's sites only after every id has been read, so an unreadable id
    // leaves them as they were.
    if (loadPurpose == kLoadReplace) trace_.GetData().siteIds = std::move(ids);
    if (!t.Key("[DATA]")) return bad();
    // A file that holds no levels (a new trace's, whose data section has only the placeholder 0, or
    // one saved before any calculation) gives the own file no levels: they were never computed.
    if (loadPurpose == kLoadOwnFile && announced == 0) {
        fileLevelCount = 0;
        return false;
    }
    // The values as they come, up to the count announced (the samples for the own file), ending at
    // the first token that is no finite number.
    const int64_t wanted = loadPurpose == kLoadOwnFile ? std::max(sampleCount, 0) : announced;
    std::vector<float> values;
    for (int64_t i = 0; i < wanted; ++i) {
        double v = 0;
        if (!t.Real(v) || !std::isfinite(v)) break;
        values.push_back(static_cast<float>(v));
    }
    switch (loadPurpose) {
        // A comparison leaves the trace's own levels and their validity untouched.
        case kLoadCompare:
            fileLevelCount = static_cast<int32_t>(values.size());
            comparison.assign(values.begin(), values.end());
            return fileLevelCount != 0;
        case kLoadReplace:
            if (values.empty()) return false;
            fileLevelCount = static_cast<int32_t>(values.size());
            // The file's values are stretched over the trace: 100 values for 300 samples give f =
            // 3, so the last value lands on sample 297 and is repeated on 298 and 299. The check
            // for an empty list above also prevents a division by 0.
            ResampleLevels(values, sampleCount, static_cast<double>(sampleCount) / fileLevelCount, levels);
            levelCount = sampleCount;
            minimumLoss.clear();  // every loaded level counts
            levelsValid = true;
            return true;
        default:
            fileLevelCount = sampleCount;
            // The own file's values go one to one onto the samples. With 30 values for 33 samples,
            // the last three repeat the 30th value.
            ResampleLevels(values, sampleCount, 1.0, levels);
            levelCount = sampleCount;
            // With no losses stored, HasLevel accepts every loaded sample. LoadOwnFile sets
            // levelsValid from the result returned here.
            minimumLoss.clear();
            return fileLevelCount != 0;
    }
}
