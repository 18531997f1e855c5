// Reference geodesics on the Krassovsky ellipsoid for tests/data/map/geod_demo_krass.txt (read by
// tests/map/coords_test.cpp) and geod_far_krass.txt (read by tests/map/projection_test.cpp), computed
// with PROJ's geodesic library the way its command-line tool does it (geod -I +ellps=krass -f %.10f
// -F %.6f, and geod for the direct problem): angles pass through radians as they do in the tool, and
// the azimuth at the second point is printed as the back azimuth.
//
//   c++ -std=c++17 -O2 tests/data/tools/geodesics.cpp -o geodesics $(pkg-config --cflags --libs proj)
//   ./geodesics demo > tests/data/map/geod_demo_krass.txt
//   ./geodesics far > tests/data/map/geod_far_krass.txt
#include <geodesic.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr double kDegToRad = 0.017453292519943296;
constexpr double kRadToDeg = 57.295779513082321;

geod_geodesic Krassovsky() {
    geod_geodesic g;
    geod_init(&g, 6378245.0, 1 / 298.3);
    return g;
}

// The tool reads degrees into radians and hands degrees back to the library.
double Through(double deg) { return deg * kDegToRad / kDegToRad; }

// The azimuth at the second point turned into the back azimuth, as the tool prints it.
double BackAzimuth(double azi2) { return (azi2 + (azi2 >= 0 ? -180 : 180)) * kDegToRad * kRadToDeg; }

struct Inverse {
    double azi1, back, metres;
};

Inverse SolveInverse(const geod_geodesic& g, double lon1, double lat1, double lon2, double lat2) {
    double s12 = 0, azi1 = 0, azi2 = 0;
    geod_inverse(&g, Through(lat1), Through(lon1), Through(lat2), Through(lon2), &s12, &azi1, &azi2);
    return {azi1 * kDegToRad * kRadToDeg, BackAzimuth(azi2), s12};
}

// The demo map area: origin 131520" E 198960" N, 2.8" x 1.6" a map point, y growing southward.
constexpr double kOriginLon_s = 131520, kOriginLat_s = 198960, kCellX_s = 2.8, kCellY_s = 1.6;

void Demo() {
    const int pairs[][4] = {
        {600, 600, 601, 600}, {600, 600, 600, 601},   {600, 600, 700, 600},  {600, 600, 500, 600},
        {0, 0, 1199, 1199},   {660, 540, 940, 520},   {940, 520, 660, 540},  {660, 540, 560, 1000},
        {0, 1199, 1199, 0},   {1199, 0, 0, 1199},     {180, 760, 660, 540},  {0, 0, 0, 1199},
        {0, 0, 1199, 0},      {1200, 1200, 0, 0},     {600, 0, 600, 1200},   {0, 600, 1200, 600},
        {300, 900, 301, 899}, {599, 600, 600, 600},   {483, 621, 211, 811},  {980, 317, 184, 136},
        {40, 822, 1125, 592}, {120, 454, 1065, 1099}, {737, 566, 353, 217},  {536, 439, 52, 533},
        {556, 396, 337, 634}, {593, 762, 177, 691},   {794, 1036, 509, 364}, {506, 969, 573, 182},
        {1121, 614, 14, 597}, {1172, 638, 1041, 399}, {847, 867, 590, 882},  {924, 330, 477, 624},
    };
    std::printf(
        "# Geodesics between map points of the demo area (origin 131520\" E 198960\" N, 2.8\" x 1.6\" a point),\n"
        "# computed with PROJ's geodesic library as geod -I +ellps=krass -f %%.10f -F %%.6f does it, on latitude\n"
        "# and longitude in degrees. Computed by tests/data/tools/geodesics.cpp (geodesics demo).\n"
        "# x1 y1 x2 y2 | azimuth at 1 (deg) | back azimuth at 2 (deg) | distance (m)\n");
    const geod_geodesic g = Krassovsky();
    for (const auto& p : pairs) {
        auto lon = [](int x) { return (kOriginLon_s + x * kCellX_s) / 3600; };
        auto lat = [](int y) { return (kOriginLat_s - y * kCellY_s) / 3600; };
        const Inverse r = SolveInverse(g, lon(p[0]), lat(p[1]), lon(p[2]), lat(p[3]));
        std::printf("%d %d %d %d %.10f %.10f %.6f\n", p[0], p[1], p[2], p[3], r.azi1, r.back, r.metres);
    }
}

void Far() {
    const double inverse[][4] = {
        {37, 55, -74, 40.7},
        {37, 55, 37, -55},
        {0, 0, 179.5, 0.5},
        {0, 0, 90, 0},
        {37.5, 55.2, 37.5001, 55.2001},
        {-120, -45, 60, 44.9},
        {10, 89.9, -170, 89.9},
        {151.2, -33.9, -0.1, 51.5},
        {37, 0, 37, 0.000001},
    };
    const double direct[][4] = {
        {37, 55, 45, 100000},
        {37, 55, -135, 2500000},
        {0, 0, 90, 10000000},
        {-74, 40.7, 30, 5500000},
    };
    std::printf(
        "# Geodesics on the Krassovsky ellipsoid computed with PROJ's geodesic library as its tool does it\n"
        "# (geod +ellps=krass -f %%.10f -F %%.6f). Computed by tests/data/tools/geodesics.cpp (geodesics far).\n"
        "# I lon1 lat1 lon2 lat2 | azimuth at 1 | back azimuth at 2 | distance (m)   (geod -I)\n"
        "# D lon1 lat1 azimuth distance | lat2 lon2 back azimuth at 2           (geod)\n");
    const geod_geodesic g = Krassovsky();
    for (const auto& p : inverse) {
        const Inverse r = SolveInverse(g, p[0], p[1], p[2], p[3]);
        std::printf("I %.10f %.10f %.10f %.10f %.10f %.10f %.6f\n", p[0], p[1], p[2], p[3], r.azi1, r.back, r.metres);
    }
    for (const auto& p : direct) {
        geod_geodesicline line;
        geod_lineinit(&line, &g, Through(p[1]), Through(p[0]), Through(p[2]), 0U);
        double lat2 = 0, lon2 = 0, azi2 = 0;
        geod_position(&line, p[3], &lat2, &lon2, &azi2);
        std::printf("D %.10f %.10f %.10f %.6f %.10f %.10f %.10f\n", p[0], p[1], p[2], p[3],
                    lat2 * kDegToRad * kRadToDeg, lon2 * kDegToRad * kRadToDeg, BackAzimuth(azi2));
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "demo") == 0) {
        Demo();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "far") == 0) {
        Far();
        return 0;
    }
    std::fprintf(stderr, "usage: geodesics demo|far\n");
    return 2;
}
