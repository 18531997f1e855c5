#pragma once
// The terrain profile between two ends, end A (the transmitter) and end B (the receiver), sampled
// from the map area at a fixed step, with everything the loss calculations need and leave behind.
// Every propagation, coverage, link and trace calculation builds a TPath, samples it once and asks
// it for losses (the budget half lives in pathloss.cpp).
//
// Units: lengths and heights in metres, frequency in GHz, angles in degrees, losses in dB.
// Sample i lies i x step metres from end A along the straight grid line from point A to point B;
// sample 0 is point A and the last sample point B (up to the rounding of the map points).
//
// Heights are signed whole metres: a height lowered by clutter that the bare raster never had
// can go below zero and must stay negative, not wrap to four thousand million.
//
// After Reverse the heights, land types and diffraction parameters run from the new end A, but
// the points array keeps its order (points[i] then belongs to heights[n - 1 - i]); callers that
// reverse a path read only the per-sample values.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "equipment/antenna.h"
#include "equipment/pattern.h"
#include "model/records.h"
#include "platform/geometry.h"

class ObstacleIndex;
class TSite;
class region;

// Bits of the loss flag word of TPath::CalcLossTo. Free space is always included.
enum LossFlag : int32_t {
    kLossDiffraction = 0x02,
    kLossReflection = 0x04,  // reflection and scattering
    kLossAtmospheric = 0x08,
    kLossLand = 0x10,  // the extra loss of the land type at end B
};

// Marks a sample on which an obstacle stands, in the land-type code that the profile windows read.
inline constexpr int32_t kObstacleLandBit = 0x10;
inline constexpr int kMaxSpecularPoints = 100;

// The sampling step of paths and the cell of coverage grids: the smaller of the map area's two
// metres-per-point scales (0 without an area).
double MapSamplingStep();

// trunc(length_m / step_m) + 1 for a path of that geodesic length; 1 for a step that is not
// positive or a length that is not a positive number; kept below 2^26 samples.
int32_t PathPointCount(double length_m, double step_m);

// The earth bulge at x metres along a path of length_m: trunc(4 (x/1000) ((L - x)/1000) / (51 K))
// whole metres, that is d1 d2 / (12.75 K) with the distances in km (12.75, not 12.74).
double EarthBulge_m(double x_m, double length_m, double kFactor);

// EarthBulge_m along one path: the same whole metres, from a product of the terms, with the
// divisions made only where the bulge lies so close to a whole metre that their rounding counts.
class PathBulge {
public:
    PathBulge(double length_m, double kFactor) : length_(length_m), k_(kFactor), scale_(4 / (51 * kFactor) * 1e-6) {}
    double At(double x_m) const {
        const double approx = x_m * (length_ - x_m) * scale_;
        if (approx >= 0 && approx < 1e6) {
            // Truncated by the integer conversion: std::trunc is a call on the plainest processors.
            const double whole = static_cast<double>(static_cast<int32_t>(approx));
            if (approx - whole > 1e-9 && approx - whole < 1 - 1e-9) return whole;
        }
        return EarthBulge_m(x_m, length_, k_);
    }

private:
    double length_, k_, scale_;
};

// The grid offset of sample i from point A (the sample geometry): with dx = xB - xA, dy = yA - yB
// (north positive), L = |(dx, dy)| (1 when 0) and the unit direction (ux, uy), g = L / (n - 1)
// (0 for n <= 1), the offset is (trunc(i g ux), trunc(-i g uy)).
struct SampleGeometry {
    double ux = 0;
    double uy = 0;
    double g = 0;
    SampleGeometry(Point a, Point b, int32_t pointCount);
    Point Offset(int32_t i) const {
        // -i g uy is -(t uy) to the bit: negation is exact and rounding symmetric.
        const double t = i * g;
        return {static_cast<int>(t * ux), static_cast<int>(-(t * uy))};
    }
    // The index of sample i's cell in a square grid of the given side whose middle cell (half,
    // half) is point A; -1 off the grid.
    ptrdiff_t CellOn(int32_t i, int half, int side) const {
        const Point o = Offset(i);
        const int x = o.x + half, y = o.y + half;
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(side) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(side))
            return -1;
        return static_cast<ptrdiff_t>(y) * side + x;
    }
};

class TPath {
public:
    // Two stations. An antenna height of 0 takes the record's own antenna height; others are whole
    // metres. Samples both antennas' patterns; the frequency is the current network's frequency of
    // end A's channel.
    TPath(const StationData& a, const StationData& b, Point pointA, Point pointB, int heightA, int heightB);
    // A site toward a point: the sector that serves the bearing to point B gives end A its power
    // and antenna height (the rest is station 0's record); the frequency is the middle of the
    // current network's band; no patterns.
    TPath(const TSite& site, const StationData& b, Point pointB, int heightA, int heightB);
    // Two bare points with default records; the heights are taken as given (0 is 0 m).
    TPath(Point pointA, Point pointB, int heightA, int heightB);
    // Makes the path of the site constructor again in place, for the station k that serves point B
    // (-1: none), so that its arrays keep their storage for the next sampling.
    void Retarget(const TSite& site, int k, const StationData& b, Point pointB, int heightA, int heightB);
    // Room for paths of up to that many samples, so that sampling them allocates nothing.
    void Reserve(int32_t samples);

    // Sampling (once, after construction). MakeProfile reads the map area with obstacles,
    // clutter, horizon angles and statistics; "Path too short" and 0 below 3 samples. Without
    // angles, the horizon angles and the statistics (which only the budget and the profile windows
    // read) are left as they were.
    int MakeProfile(bool angles = true);
    // From a raster block with point A at cell (centre, centre): terrain + earth bulge and the land
    // type only. A sample outside the block reads as an empty cell.
    int MakeBlockProfile(const region& block, int centre);
    // The same without the diffraction and reflection arrays (line of sight).
    int MakeBlockHeightProfile(const region& block, int centre);

    void Reverse();
    std::string GetTitle() const;  // "Path: A-B"

    // Profile queries (distances in metres from end A).
    int HeightAt(double distance_m) const;  // the nearest sample (clamped into the profile)
    double EarthBulge(double x_m) const;
    double ClearanceAt(double x_m) const;       // terrain above the line between the antenna tops
    double FresnelRadiusAt(double x_m) const;   // sqrt(0.5 lambda x (L - x) / L), 0 at the ends
    double ClearanceRatioAt(double x_m) const;  // clearance / radius; -1 at the ends

    // The absolute antenna levels: heights[0] + antenna height A, heights[n - 1] + antenna height B.
    double LevelA() const;
    double LevelB() const;
    // The clutter height that a sample stands under: its land type's extra height, none where an
    // obstacle stands (the obstacle takes the clutter's place).
    int32_t ClutterHeightAt(int32_t i) const;
    // The land-type code of a sample with kObstacleLandBit added where an obstacle stands.
    int32_t LandTypeWithObstacleBit(int32_t i) const;

    // ---- the loss budget (pathloss.cpp)
    double FreeSpaceLoss(double distance_m) const;
    double LandLossAt(Point p) const;
    double HorizontalAntennaLoss() const;
    double VerticalAntennaLoss() const;
    double DiffractionLoss();
    double ReflectionLoss();
    double ScatteringLoss() const;
    double CalcBudget();
    double CalcLossTo(Point to, int32_t flags);

    // Helpers of the dominant-edge diffraction and of the reflection.
    double NuProfile(int i0, double h0, int i1, double h1);
    void FindMaxNu(int i0, int i1, double& nu, int& index) const;
    void ObstacleSize(int& edge, double& top, int& first, int& last, int i0, double h0, int i1, double h1);
    double EdgeNu(int i, double height, int i0, double h0, int i1, double h1) const;
    double DiffractionRecursive(int i0, double h0, int i1, double h1);
    int FindReflectionCandidates();

    // ---- fields, read directly by the calculations that use a path
    StationData endA;
    StationData endB;
    Point pointA;
    Point pointB;
    double antennaHeightA = 0;
    double antennaHeightB = 0;
    double frequency = 0;   // GHz
    double elevationA = 0;  // horizon angles, whole degrees, positive below the horizontal
    double elevationB = 0;
    double totalLoss = 0;
    double freeSpaceLoss = 0;
    double diffractionLoss = 0;
    double reflectionLoss = 0;
    double scatteringLoss = 0;
    double landLoss = 0;
    double atmosphericLoss = 0;
    double antennaLoss = 0;
    double hardwareLoss = 0;
    double length = 0;  // a whole number of steps
    int32_t plotMaximum = 500;
    int32_t meanHeight = 0;
    int32_t heightDeviation = 0;
    double step = 0;
    std::vector<int32_t> heights;    // terrain + earth bulge + obstacle or clutter
    std::vector<int32_t> landTypes;  // the map's land-type codes, as stored
    std::vector<uint8_t> obstacles;  // 1 where an obstacle stands (MakeProfile only)
    int32_t specularCount = 0;
    std::array<int32_t, kMaxSpecularPoints> specularPoints{};
    int32_t pointCount = 0;
    std::vector<double> nu;  // per-sample diffraction parameters
    std::vector<int32_t> reflectionCandidates;
    std::vector<Point> points;
    double receivedLevel = 0;  // dBm
    double wavelength = 0;     // m
    double largestNu = -1.0;
    double scatteringResult = 0.0;
    int32_t lossFlags = -1;
    Antenna_Data antennaA;
    Antenna_Data antennaB;
    // Where MakeProfile finds the obstacles (null: FindObstacleAt), for runs that sample many paths.
    const ObstacleIndex* obstacleIndex = nullptr;
    PatternArray horizontalA{};
    PatternArray horizontalB{};
    PatternArray verticalA{};
    PatternArray verticalB{};

private:
    void InitLength(double heightA, double heightB);
    void SamplePatterns();
    bool Allocate(bool full);
    void SampleBlock(const region& block, int centre);

    // Working state of one DiffractionLoss call: the edge mask and the edge counter. The mask's
    // storage is kept between calls so that a coverage walk does not allocate per cell.
    std::vector<uint16_t> mask_;
    int32_t edgeCount_ = 0;
    std::vector<double> scratch_;  // the slopes seen from end B (reflection candidates)
};

// Station i of a site: transmit power (dBm), antenna height (m), transmitter hardware loss (dB);
// 0 for an index outside the site.
double GetStationPower(const TSite& site, int i);
double GetStationHeight(const TSite& site, int i);
double GetStationTxHardwareLoss(const TSite& site, int i);
