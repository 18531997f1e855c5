#pragma once
// The synthetic demo map area: 1200 x 1200 points of 2.8" x 1.6" (about 50 m) north-west of
// E 36-32-0 N 55-16-0 on the Krassovsky ellipsoid, in 6 x 6 blocks of 200 x 200 points, with a
// town in a river valley, a forested ridge, a lake with a swamp fringe, an open plain and a
// forested hill; plus the vector-layer, label and land-type polygon files that a project over it
// draws. Everything is computed from map points alone, so the same bytes come out on every run.
#include <cstdint>
#include <string>
#include <vector>

namespace demoarea {

inline constexpr int kHeightBits = 12;
inline constexpr int kBlockSize = 200;  // points per block side
inline constexpr int kBlocks = 6;       // blocks per side
inline constexpr int kSize = kBlockSize * kBlocks;
inline constexpr double kOriginLon = 131520;  // arc-seconds of map point (0, 0)
inline constexpr double kOriginLat = 198960;
inline constexpr double kCellLon = 2.8;  // arc-seconds per point
inline constexpr double kCellLat = 1.6;

enum LandCode : int {
    kOpen = 0,
    kRiver = 1,
    kLake = 2,
    kCanal = 3,
    kSwamp = 4,
    kForest = 5,
    kMeadow = 6,
    kPark = 7,
    kShrubs = 8,
    kSuburban = 9,
    kUrban = 10,
    kDenseUrban = 11,
};
// The names of "menu", by code.
extern const char* const kLandTypeNames[12];

// Land-type code, terrain height (m) and cell of a map point (x east, y south, 0 .. kSize - 1).
int LandCodeAt(int x, int y);
int HeightAt(int x, int y);
uint16_t CellAt(int x, int y);

// Writes "format", "projection", "index", "menu" and the 36 block files into dir (created when
// missing). Throws ZelError when a file cannot be written.
void WriteArea(const std::string& dir);
// Writes the vector-layer, text-label and land-type polygon files into dir.
void WriteLayers(const std::string& dir);
// Opens the area in dir and compares its geometry and sample cells with what WriteArea writes;
// returns the differences (none when the area is right). Leaves no area open.
std::vector<std::string> CheckArea(const std::string& dir);

// A sample point of the area with the height and land type it must have.
struct Sample {
    int x, y;
    int height;  // m, +-1 (the formula's rounding)
    int code;
};
extern const std::vector<Sample> kSamples;

}  // namespace demoarea
