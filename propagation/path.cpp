/*
 * Turns two ends on the map into a sampled terrain profile and answers geometric questions about
 * it. A constructor or Retarget fixes the ends, antenna heights, step, length and wavelength; one
 * of the Make functions then fills the arrays that the level and clearance queries read. The block
 * variants share SampleBlock, while MakeProfile adds obstacles, clutter, horizon angles and
 * statistics. pointCount ties these together: it sizes the arrays, places end B and makes the
 * length a whole number of steps. The loss calculations work on the same fields and may cut the
 * path to a prefix of its samples.
 */
#include "propagation/path.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "map/coords.h"
#include "map/maparea.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "propagation/pathloss.h"
#include "propagation/warnings.h"
#include "services/preferences.h"
#include "services/texts.h"

namespace {
constexpr int32_t kMaxPathPoints = 1 << 26;

double BandMiddle() {
    if (!gCurrentNetwork) return 0.0;
    const NetworkData& d = gCurrentNetwork->GetData();
    return (d.lowerFreq + d.upperFreq) / 2;
}

// With light at 3e8 m/s, 0.3 over GHz gives metres: 0.9 GHz is 0.333 m. A frequency of 0, as
// without a network, gives 0 instead of a division by zero.
double WavelengthOf(double frequencyGHz) { return frequencyGHz > 0 ? 0.3 / frequencyGHz : 0.0; }
}  // namespace

double MapSamplingStep() { return std::min(gMapPointX, gMapPointY); }

int32_t PathPointCount(double length_m, double step_m) {
    // The comparisons are negated so that a NaN also ends as one sample.
    if (!(step_m > 0) || !(length_m > 0)) return 1;
    const double q = length_m / step_m;
    // Checked before the cast, because converting a double beyond the int32_t range is undefined.
    // A length of 1000 m at a 30 m step gives q = 33.3 and so 34 samples.
    if (!(q < kMaxPathPoints - 1)) return kMaxPathPoints;
    return static_cast<int32_t>(q) + 1;
}

double EarthBulge_m(double x_m, double length_m, double kFactor) {
    // Halfway along 10 km with K = 4/3 this is 4 x 5 x 5 / 68 = 1.47, cut to 1 m.
    return std::trunc(4 * (x_m / 1000) * ((length_m - x_m) / 1000) / (51 * kFactor));
}

SampleGeometry::SampleGeometry(Point a, Point b, int32_t pointCount) {
    // dy is taken from b to a because map y grows southward; Offset negates it again on the way
    // back to map points.
    const double dx = b.x - a.x, dy = a.y - b.y;
    double l = std::sqrt(dx * dx + dy * dy);
    // Coincident points would otherwise divide by zero below.
    if (l == 0) l = 1;
    ux = dx / l;
    uy = dy / l;
    if (dx == 0) uy = dy >= 0 ? 1.0 : -1.0;
    if (dy == 0) ux = dx >= 0 ? 1.0 : -1.0;
    // A path of one sample has no step between samples (the division would be by zero).
    g = pointCount > 1 ? l / (pointCount - 1) : 0.0;
}

// ---------------------------------------------------------------------------------------------
TPath::TPath(const StationData& a, const StationData& b, Point pa, Point pb, int heightA, int heightB)
    : endA(a), endB(b), pointA(pa), pointB(pb) {
    antennaHeightA = heightA == 0 ? a.antenna.height : heightA;
    antennaHeightB = heightB == 0 ? b.antenna.height : heightB;
    // Needs both antenna heights, which enter the distance between the ends, so they are settled
    // first.
    InitLength(antennaHeightA, antennaHeightB);
    SamplePatterns();
    frequency = gCurrentNetwork ? gCurrentNetwork->GetChannelFrequency(endA.transceiver.channel) : 0.0;
    wavelength = WavelengthOf(frequency);
}

TPath::TPath(const TSite& site, const StationData& b, Point pb, int heightA, int heightB) {
    Retarget(site, site.GetSectorAt(pb), b, pb, heightA, heightB);
}

// Only the ends and the scalars change here. The sample arrays still hold the previous path until
// a Make function runs, and the antenna patterns are not refreshed.
void TPath::Retarget(const TSite& site, int k, const StationData& b, Point pb, int heightA, int heightB) {
    endB = b;
    pointA = site.GetData().mapPosition;
    pointB = pb;
    if (const TStation* first = site.GetStation(0))
        endA = first->GetData();
    else
        endA = StationData();
    // Sector k overrides just power and height, so azimuth, downtilt and the rest stay those of
    // station 0. With k = -1 station 0's own power and height stand.
    if (k >= 0) {
        endA.transceiver.power = GetStationPower(site, k);
        endA.antenna.height = GetStationHeight(site, k);
    }
    antennaHeightA = heightA == 0 ? endA.antenna.height : heightA;
    antennaHeightB = heightB == 0 ? b.antenna.height : heightB;
    InitLength(antennaHeightA, antennaHeightB);
    frequency = BandMiddle();
    wavelength = WavelengthOf(frequency);
}

TPath::TPath(Point pa, Point pb, int heightA, int heightB) : pointA(pa), pointB(pb) {
    antennaHeightA = heightA;
    antennaHeightB = heightB;
    InitLength(antennaHeightA, antennaHeightB);
    frequency = BandMiddle();
    wavelength = WavelengthOf(frequency);
}

void TPath::InitLength(double heightA, double heightB) {
    step = MapSamplingStep();
    length = MapDistanceAtHeights(pointA, pointB, heightA, heightB) * 1000;
    pointCount = PathPointCount(length, step);
    // The length is cut back to the last whole step so that sample pointCount - 1 lies exactly at
    // its end: 1000 m at 30 m becomes 990 m. Without a map area the step is 0, leaving one sample
    // and length 0.
    length = (pointCount - 1) * step;
}

void TPath::SamplePatterns() {
    antennaA = FindAntenna(endA.antenna.model);
    antennaB = FindAntenna(endB.antenna.model);
    const bool copolar = IsCoPolar(endA.antenna.polarization, endB.antenna.polarization);
    // The polarization match selects A's patterns only; B's are read as co-polar, so a mismatch is
    // not counted at both ends.
    antennaA.GetPattern(horizontalA, kHorizontalPlane, copolar);
    antennaA.GetPattern(verticalA, kVerticalPlane, copolar);
    antennaB.GetPattern(horizontalB, kHorizontalPlane, true);
    antennaB.GetPattern(verticalB, kVerticalPlane, true);
}

void TPath::Reserve(int32_t samples) {
    const size_t n = static_cast<size_t>(std::clamp(samples, 1, kMaxPathPoints));
    heights.reserve(n);
    landTypes.reserve(n);
    obstacles.reserve(n);
    points.reserve(n);
    nu.reserve(n);
    reflectionCandidates.reserve(n);
    mask_.reserve(n);
    scratch_.reserve(n);
}

bool TPath::Allocate(bool full) {
    try {
        const size_t n = static_cast<size_t>(std::max(pointCount, 1));
        // assign both resizes and clears, and within the capacity set by Reserve it allocates
        // nothing.
        heights.assign(n, 0);
        landTypes.assign(n, 0);
        obstacles.assign(n, 0);
        points.assign(n, Point{});
        if (full) {
            nu.assign(n, -1.0);
            // Only interior samples can reflect, hence at most n - 2 candidates.
            reflectionCandidates.assign(n > 2 ? n - 2 : 0, 0);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int TPath::MakeProfile(bool angles) {
    const int32_t n = pointCount;
    if (n < 3) {
        PathWarning(N_("Path too short"));
        return 0;
    }
    if (!Allocate(true)) return 0;
    const SampleGeometry geometry(pointA, pointB, n);
    const double k = gPreferences.kFactor;
    const PathBulge bulge(length, k);
    const int top = static_cast<int>(std::trunc(std::max(antennaHeightA, antennaHeightB)));
    plotMaximum = 500;
    std::array<int32_t, kMaxLandTypes> clutter;
    for (size_t c = 0; c < clutter.size(); ++c) clutter[c] = gLandTypes[c].extraHeight;
    // An index without a single obstacle needs no look-up.
    const bool lookUp = !obstacleIndex || !obstacleIndex->Empty();
    for (int32_t i = 0; i < n; ++i) {
        const Point o = geometry.Offset(i);
        points[i] = {pointA.x + o.x, pointA.y + o.y};
        const uint16_t cell = gAreaView->ReadCell(points[i].x, points[i].y);  // height and land type at once
        landTypes[i] = static_cast<int32_t>(static_cast<unsigned>(cell & gLandTypeMask) >> gHeightBits);
        heights[i] = static_cast<int32_t>(std::trunc(bulge.At(i * step) + static_cast<unsigned>(cell & gHeightMask)));
        // A caller's index takes precedence over the general search; when that index is empty,
        // neither is consulted.
        const TObstacle* obstacle =
            !lookUp ? nullptr : (obstacleIndex ? obstacleIndex->At(points[i]) : FindObstacleAt(points[i]));
        if (obstacle) {
            obstacles[i] = 1;
            heights[i] += obstacle->GetData().height;
        } else if (1 < i && i < n - 2) {
            // The two samples at each end get no clutter, so an antenna there stands on bare
            // ground: with n = 10 only samples 2 to 7 are raised. An obstacle replaces the clutter
            // instead of standing on top of it.
            heights[i] += clutter[static_cast<size_t>(landTypes[i] & (kMaxLandTypes - 1))];
        }
        if (angles) {
            const long long v = static_cast<long long>(top) + heights[i];
            // Rounds up to the next multiple of 500 strictly above v: 640 gives 1000, and exactly
            // 500 also gives 1000.
            if (v >= plotMaximum) plotMaximum = static_cast<int32_t>((v / 500 + 1) * 500);
        }
    }
    // A subscriber standing on a roof stands on its land type's clutter.
    if (gPreferences.subscriberOnRoof) {
        // Restores the clutter that the loop left out at this end. ClutterHeightAt returns 0 over
        // an obstacle, whose height is already included.
        if (endA.id == -1) {
            heights[0] += ClutterHeightAt(0);
            heights[1] += ClutterHeightAt(1);
        }
        if (endB.id == -1) {
            heights[n - 1] += ClutterHeightAt(n - 1);
            heights[n - 2] += ClutterHeightAt(n - 2);
        }
    }
    if (!angles) {
        largestNu = -1.0;
        return 1;
    }
    // Horizon angles, positive looking down: each end starts from the straight line to the other
    // end's antenna, (a - b) / L seen from A and (b - a) / L seen from B, so the lower end looks up
    // along it; an interior sample above that line lowers the angle further.
    const double a = LevelA(), b = LevelB();
    double eA = (a - b) / length, eB = (b - a) / length;
    for (int32_t i = 1; i <= n - 2; ++i) {
        // Slopes are compared first and only the smallest is turned into an angle. With a = 150, b
        // = 100 and L = 1000 the start is 0.05; a sample of 148 at 200 m gives 0.01 and lowers the
        // horizon from 3 to 1 degree after rounding.
        const double tA = (a - heights[i]) / (i * step);
        const double tB = (b - heights[i]) / ((n - 1 - i) * step);
        eA = std::min(eA, tA);
        eB = std::min(eB, tB);
    }
    elevationA = RoundedAtan_deg(eA);
    elevationB = RoundedAtan_deg(eB);
    // Statistics.
    int64_t sum = 0;
    double squares = 0;
    for (int32_t i = 0; i < n; ++i) {
        sum += heights[i];
        // The product is formed in 64 bits, since the square of a height above 46340 overflows
        // int32_t.
        squares += static_cast<double>(static_cast<int64_t>(heights[i]) * heights[i]);
    }
    const double s = static_cast<double>(sum);
    const double variance = (squares - s * s / n) / (n - 1);
    // Rounding can leave the variance of a flat profile slightly below 0, which the square root
    // must not see.
    heightDeviation = static_cast<int32_t>(std::trunc(std::sqrt(std::max(0.0, variance))));
    meanHeight = static_cast<int32_t>(sum / n);
    largestNu = -1.0;
    return 1;
}

// Writes into arrays that Allocate has already sized to pointCount. Obstacles and clutter play no
// part here.
void TPath::SampleBlock(const region& block, int centre) {
    const SampleGeometry geometry(pointA, pointB, pointCount);
    const double k = gPreferences.kFactor;
    const int w = block.GetWidth(), h = block.GetHeight();
    for (int32_t i = 0; i < pointCount; ++i) {
        const Point o = geometry.Offset(i);
        points[i] = {pointA.x + o.x, pointA.y + o.y};
        const int x = o.x + centre, y = o.y + centre;
        int height = 0, land = 0;
        if (x >= 0 && x < w && y >= 0 && y < h) {
            height = block.GetHeightAt(x, y);
            land = block.GetLandTypeAt(x, y);
        }
        landTypes[i] = land;
        // A sample off the block has height 0 but still receives the earth bulge.
        heights[i] = static_cast<int32_t>(std::trunc(EarthBulge_m(i * step, length, k) + height));
    }
}

int TPath::MakeBlockProfile(const region& block, int centre) {
    if (!Allocate(true)) return 0;
    SampleBlock(block, centre);
    largestNu = -1.0;
    return 1;
}

int TPath::MakeBlockHeightProfile(const region& block, int centre) {
    // nu is neither sized nor reset on this route, so the diffraction and reflection calculations
    // should follow MakeBlockProfile or MakeProfile instead.
    if (!Allocate(false)) return 0;
    SampleBlock(block, centre);
    return 1;
}

void TPath::Reverse() {
    std::swap(endA, endB);
    std::swap(pointA, pointB);
    std::swap(antennaHeightA, antennaHeightB);
    std::swap(elevationA, elevationB);
    // Has to follow the swap, because the patterns are looked up from the records now at each end.
    // The frequency likewise moves to the new end A's channel, even if a constructor had set it to
    // the middle of the band.
    SamplePatterns();
    frequency = gCurrentNetwork ? gCurrentNetwork->GetChannelFrequency(endA.transceiver.channel) : 0.0;
    wavelength = WavelengthOf(frequency);
    // The arrays turn over in full, not just their first pointCount samples, so this expects a
    // path that CalcLossTo has not shortened.
    std::reverse(heights.begin(), heights.end());
    std::reverse(landTypes.begin(), landTypes.end());
    std::reverse(obstacles.begin(), obstacles.end());
    std::reverse(nu.begin(), nu.end());
}

std::string TPath::GetTitle() const { return std::string(tr("Path")) + ": " + endA.name + "-" + endB.name; }

int TPath::HeightAt(double distance) const {
    if (heights.empty()) return 0;
    const double q = distance / step + 0.5;
    const long long last = static_cast<long long>(heights.size()) - 1;
    // The range is tested before the cast: past the end gives the last sample, while a negative or
    // NaN q gives sample 0. At a 30 m step, 110 m gives q = 4.17 and sample 4.
    const long long i = q >= 0 && q < static_cast<double>(last + 1) ? static_cast<long long>(q) : (q >= 0 ? last : 0);
    return heights[static_cast<size_t>(i)];
}

double TPath::EarthBulge(double x) const { return EarthBulge_m(x, length, gPreferences.kFactor); }

double TPath::LevelA() const { return (heights.empty() ? 0 : heights.front()) + antennaHeightA; }

double TPath::LevelB() const {
    if (heights.empty()) return antennaHeightB;
    // End B is found through pointCount, not the end of the array, because CalcLossTo may have cut
    // the path to a prefix.
    const size_t last =
        static_cast<size_t>(std::clamp<int32_t>(pointCount, 1, static_cast<int32_t>(heights.size())) - 1);
    return heights[last] + antennaHeightB;
}

double TPath::ClearanceAt(double x) const {
    const double a = LevelA(), b = LevelB();
    // Negative means the terrain lies below the line. With a = 150, b = 100, L = 1000 and a height
    // of 120 at 500 m, it is -30 + 25 = -5.
    return (HeightAt(x) - a) - (b - a) * x / length;
}

double TPath::FresnelRadiusAt(double x) const {
    if (!(0 < x && x < length)) return 0.0;
    // The factor 0.5 makes this the first Fresnel radius over the square root of 2, so that
    // clearance divided by it is the knife-edge parameter nu, as NuProfile computes it.
    return std::sqrt(0.5 * wavelength * x * (length - x) / length);
}

double TPath::ClearanceRatioAt(double x) const {
    // Matches the -1 that NuProfile stores at both ends, and avoids dividing by a zero radius.
    if (!(0 < x && x < length)) return -1.0;
    return ClearanceAt(x) / FresnelRadiusAt(x);
}

int32_t TPath::ClutterHeightAt(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= landTypes.size()) return 0;
    if (static_cast<size_t>(i) < obstacles.size() && obstacles[static_cast<size_t>(i)]) return 0;
    return gLandTypes[static_cast<size_t>(landTypes[static_cast<size_t>(i)] & (kMaxLandTypes - 1))].extraHeight;
}

int32_t TPath::LandTypeWithObstacleBit(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= landTypes.size()) return 0;
    const bool obstacle = static_cast<size_t>(i) < obstacles.size() && obstacles[static_cast<size_t>(i)];
    return landTypes[static_cast<size_t>(i)] | (obstacle ? kObstacleLandBit : 0);
}

// ---------------------------------------------------------------------------------------------
double GetStationPower(const TSite& site, int i) {
    const TStation* s = site.GetStation(i);
    // The 0 for a missing station is a real level in dBm, 1 mW, so it cannot be told from a
    // station set to 0.
    return s ? s->GetData().transceiver.power : 0.0;
}

double GetStationHeight(const TSite& site, int i) {
    const TStation* s = site.GetStation(i);
    // In Retarget a 0 from here puts end A's antenna at ground level unless the caller gives a
    // height.
    return s ? s->GetData().antenna.height : 0.0;
}

double GetStationTxHardwareLoss(const TSite& site, int i) {
    const TStation* s = site.GetStation(i);
    return s ? s->GetData().txFeeder.hardwareLoss : 0.0;
}
