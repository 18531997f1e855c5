/*
 * Covers the way from a projection text to coordinates, and the geodesic calculations beside it.
 * ReadProjectionText writes a text to a file and reads it back as an AreaProjection, whose
 * parameter list and converter the first tests examine; ProjectForward and ProjectInverse then
 * take it from radians to metres and back. The geodesic functions take degrees and work on an
 * ellipsoid that SetupGeodesic sets for the whole program. Tests that change it hold a
 * GeodesicGuard, so that the order of the tests does not matter.
 */
#include "map/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/error.h"
#include "tests/support/maptest.h"

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// The directory lives only as long as this call, so the returned projection must not need its file
// any more.
std::unique_ptr<AreaProjection> ReadProjectionText(const std::string& text) {
    TempDir dir;
    WriteFile(dir.File("projection"), text);
    return ReadAreaProjection(dir.File("projection"));
}

// The difference of two angles in degrees, -180..180.
double AngleDifference(double a, double b) { return std::remainder(a - b, 360.0); }

// Restores the program's geodesic when a test changed it.
class GeodesicGuard {
public:
    // Keeps a copy by value, so later setups cannot change what the destructor puts back, also
    // when a failed assertion leaves the test early.
    GeodesicGuard() : saved_(CurrentGeodesic()) {}
    ~GeodesicGuard() { UseGeodesic(saved_); }

private:
    geod_geodesic saved_;
};
}  // namespace

// The lines of a text are the ellipsoid, the zone (may be empty), the projection and, optionally,
// four numbers: latitude, longitude and two offsets. The offsets do not appear in the list.
TEST(Projection, ParameterLists) {
    struct Case {
        const char* text;
        std::vector<std::string> list;
    };
    // The order of the entries is compared too. With zone 7, lon_0 comes before proj and is 6 * 7
    // - 3 = 39; for zone 37 of utm it is 6 * 37 - 183 = 39. Without a zone, lon_0 comes from the
    // fourth line and follows proj. A utm text with a fourth line becomes a tmerc with the scale
    // 0.9996 instead of a utm with a zone.
    const Case cases[] = {
        {"Krassovsky\n7\ngauss\n0 39 0 0\n", {"ellps=krass", "lon_0=39.000000", "proj=tmerc", "lat_0=0.000000"}},
        {"WGS-84\n37\nutm\n", {"ellps=WGS84", "zone=37", "proj=utm"}},
        {"WGS-84\n\nutm\n0 39 0 0\n", {"ellps=WGS84", "proj=tmerc", "k=0.999600", "lon_0=39.000000", "lat_0=0.000000"}},
        {"WGS-84\n37\nutm\n0 39 0 0\n",
         {"ellps=WGS84", "lon_0=39.000000", "proj=tmerc", "k=0.999600", "lat_0=0.000000"}},
        {"Krassovsky\n7\ntmerc\n0 39 0 0\n", {"ellps=krass", "lon_0=39.000000", "proj=tmerc", "lat_0=0.000000"}},
        {"Krassovsky\n5\nmercator\n55 37 0 0\n",
         {"ellps=krass", "zone=5", "proj=merc", "lat_ts=55.000000", "lon_0=37.000000"}},
        {"Krassovsky\n\nequidistant\n10 20 0 0\n", {"ellps=krass", "proj=eqc", "lat_ts=10.000000", "lon_0=20.000000"}},
        {"Krassovsky\n\nlambert\n", {"ellps=krass", "proj=cea"}},
        {"Krassovsky\n\nll\n1 2 3 4\n", {"ellps=krass", "proj=ll"}},
        {"Krassovsky\n\ntmerc\n0 37 0 0\n", {"ellps=krass", "proj=tmerc", "lon_0=37.000000", "lat_0=0.000000"}},
        // A zone-numbered transverse Mercator takes its zone's central meridian.
        {"Krassovsky\n7\ngauss\n", {"ellps=krass", "lon_0=39.000000", "proj=tmerc"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AreaProjection> p = ReadProjectionText(c.text);
        EXPECT_EQ(p->parameters, c.list) << c.text;
        // Building the list again from the finished projection must give what reading stored in
        // it.
        EXPECT_EQ(BuildProjectionParameters(*p), c.list) << c.text;
    }
}

TEST(Projection, ForwardValues) {
    struct Case {
        const char* text;
        double lonDeg, latDeg;
        double x, y;
    };
    // The point at 39 degrees lies on the central meridian of zone 37, so its x is exactly the
    // 500000 m that utm adds. The tmerc form of utm in the next row adds nothing, and x is the
    // plain distance from the meridian.
    const Case cases[] = {
        {"Krassovsky\n7\ngauss\n0 39 0 0\n", 40, 55, 63994.083, 6097794.669},
        {"WGS-84\n37\nutm\n", 39, 55, 500000.000, 6094791.421},
        {"WGS-84\n\nutm\n0 39 0 0\n", 40, 55, 63967.423, 6095248.708},
        {"Krassovsky\n\nmercator\n55 37 0 0\n", 38, 55, 63995.192, 4212045.043},
        {"Krassovsky\n\ntmerc\n0 37 0 0\n", 37, 55, 0.000, 6097337.192},
        {"Krassovsky\n7\ngauss\n", 40, 55, 63994.083, 6097794.669},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AreaProjection> p = ReadProjectionText(c.text);
        // Stops here without a converter, since the calls below would have nothing to compute
        // with.
        ASSERT_TRUE(p->converter) << c.text;
        XY xy = ProjectForward(*p, c.lonDeg * kDeg, c.latDeg * kDeg);
        EXPECT_NEAR(xy.x, c.x, 0.001) << c.text;
        EXPECT_NEAR(xy.y, c.y, 0.001) << c.text;
        XY back = ProjectInverse(*p, xy.x, xy.y);
        // 1e-10 radians is about 0.6 mm on the ground, in line with the millimetre allowed
        // forward.
        EXPECT_NEAR(back.x, c.lonDeg * kDeg, 1e-10) << c.text;
        EXPECT_NEAR(back.y, c.latDeg * kDeg, 1e-10) << c.text;
    }
}

TEST(Projection, OffsetsAreRadiansInTheGeographicDomain) {
    // The third number belongs to the longitude and the fourth to the latitude. Forward subtracts
    // them before projecting, so this shifted point lands where 40, 55 lands without offsets;
    // inverse adds them again.
    std::unique_ptr<AreaProjection> p = ReadProjectionText("Krassovsky\n7\ngauss\n0 39 0.01 -0.02\n");
    XY xy = ProjectForward(*p, 40 * kDeg + 0.01, 55 * kDeg - 0.02);
    EXPECT_NEAR(xy.x, 63994.083, 0.001);
    EXPECT_NEAR(xy.y, 6097794.669, 0.001);
    XY back = ProjectInverse(*p, xy.x, xy.y);
    EXPECT_NEAR(back.x, 40 * kDeg + 0.01, 1e-10);
    EXPECT_NEAR(back.y, 55 * kDeg - 0.02, 1e-10);

    std::unique_ptr<AreaProjection> geographic = ReadProjectionText("Krassovsky\n\nll\n");
    EXPECT_FALSE(geographic->converter);
    // Geographic coordinates have no converter; the result is then not finite, which callers can
    // test for.
    EXPECT_FALSE(std::isfinite(ProjectForward(*geographic, 0.5, 0.5).x));
}

TEST(Projection, GeodesicSetupFailuresKeepTheEllipsoid) {
    GeodesicGuard guard;
    SetupGeodesic({"ellps=krass"});
    // A distance stands in for the ellipsoid: if a failed setup changed the axes, it would change
    // as well. It is compared exactly, with no tolerance.
    const double before = GeodesicInverse(37, 55, 38, 55.5).metres;
    struct Case {
        std::vector<std::string> texts;
        const char* message;
    };
    // The texts fail at different stages: first the ellipsoid, then the unit, then the arc, which
    // needs both ends and a usable divisor. A negative n_S counts as no divisor, while del_A=0 has
    // a message of its own.
    const Case cases[] = {
        {{}, "GeoFun error: no arguments in initialization list"},
        {{"ellps=nonsense"}, "GeoFun error: ellipse setup failure"},
        {{"a=-5"}, "GeoFun error: ellipse setup failure"},
        {{"proj=longlat"}, "GeoFun error: ellipse setup failure"},
        {{"ellps=krass#x"}, "GeoFun error: ellipse setup failure"},
        {{"ellps=krass\ta=1"}, "GeoFun error: ellipse setup failure"},
        {{"ellps="}, "GeoFun error: ellipse setup failure"},
        {{"ellps=krass", "units=furlongs"}, "GeoFun error: unknown unit conversion id"},
        {{"ellps=krass", "lat_1=55", "lon_1=37"}, "GeoFun error: incomplete geodesic/arc info"},
        {{"ellps=krass", "lat_1=55", "lat_2=56", "n_A=3", "del_A=0"}, "GeoFun error: del azimuth == 0"},
        {{"ellps=krass", "lat_1=55", "lat_2=56"}, "GeoFun error: no interval divisor selected"},
        {{"ellps=krass", "lat_1=55", "lat_2=56", "n_S=-2"}, "GeoFun error: no interval divisor selected"},
    };
    for (const Case& c : cases) {
        try {
            SetupGeodesic(c.texts);
            // back() must not be called on the empty list of the first case.
            ADD_FAILURE() << "accepted " << (c.texts.empty() ? "" : c.texts.back());
        } catch (const ZelError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Module(), "geofun");
        }
        EXPECT_EQ(GeodesicInverse(37, 55, 38, 55.5).metres, before);
    }
}

TEST(Projection, GeodesicEllipsoids) {
    GeodesicGuard guard;
    const double arc = 6370000 * kDeg;  // one degree of a great circle of the sphere
    // Along the equator of a sphere, one degree is R * pi / 180, about 111177.47 m. Neither the
    // unit nor the arc parameters may change that: results stay in metres with units=km. A leading
    // plus sign is accepted.
    const std::pair<std::vector<std::string>, double> spheres[] = {
        {{"R=6370000"}, arc},
        {{"+R=6370000", "units=km"}, arc},
        {{"R=6370000", "lat_1=55", "lat_2=56", "n_A=3", "del_A=10"}, arc},
        {{"R=6370000", "lat_1=55", "lat_2=56", "del_S=1000"}, arc},
        {{"R=6370000", "lat_1=55", "lat_2=56", "n_S=4"}, arc},
    };
    for (const auto& [texts, metres] : spheres) {
        SetupGeodesic(texts);
        EXPECT_NEAR(GeodesicInverse(10, 0, 11, 0).metres, metres, 1e-6) << texts[0];
    }
    SetupGeodesic({"a=6378245", "rf=298.3"});
    const double krassByAxes = GeodesicInverse(37, 55, 38, 55.5).metres;
    SetupGeodesic({"ellps=krass"});
    EXPECT_DOUBLE_EQ(GeodesicInverse(37, 55, 38, 55.5).metres, krassByAxes);
    SetupGeodesic({"ellps=WGS84"});
    // The two equatorial axes differ by 108 m, which is enough to move this distance of some 85 km
    // by more than a metre.
    EXPECT_GT(std::abs(GeodesicInverse(37, 55, 38, 55.5).metres - krassByAxes), 1.0);
}

// Reference geodesics computed with PROJ's command-line tool (tests/data/map).
TEST(Projection, GeodesicsAgreeWithProjTool) {
    GeodesicGuard guard;
    SetupGeodesic({"ellps=krass"});
    std::ifstream in(SourceDir() + "/tests/data/map/geod_far_krass.txt");
    ASSERT_TRUE(in) << "test data missing";
    std::string line;
    int inverse = 0, direct = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        char kind;
        s >> kind;
        if (kind == 'I') {
            double lon1, lat1, lon2, lat2, az1, backAz2, metres;
            s >> lon1 >> lat1 >> lon2 >> lat2 >> az1 >> backAz2 >> metres;
            GeodesicLine g = GeodesicInverse(lon1, lat1, lon2, lat2);
            EXPECT_NEAR(g.metres, metres, 0.001) << line;
            EXPECT_NEAR(AngleDifference(g.azimuth1, az1), 0, 1e-6) << line;
            // The file gives the azimuth at the end looking back to the start, the function the
            // one looking onwards. Adding 180 turns one into the other, and AngleDifference
            // removes a surplus full turn.
            EXPECT_NEAR(AngleDifference(g.azimuth2 + 180, backAz2), 0, 1e-6) << line;
            ++inverse;
        } else {
            double lon1, lat1, az1, metres, lat2, lon2, backAz2;
            s >> lon1 >> lat1 >> az1 >> metres >> lat2 >> lon2 >> backAz2;
            GeodesicEnd e = GeodesicDirect(lon1, lat1, az1, metres);
            EXPECT_NEAR(e.latDeg, lat2, 1e-9) << line;
            EXPECT_NEAR(AngleDifference(e.lonDeg, lon2), 0, 1e-9) << line;
            EXPECT_NEAR(AngleDifference(e.azimuth + 180, backAz2), 0, 1e-6) << line;
            ++direct;
        }
    }
    // Without these counts, a file that is empty or cut short would pass.
    EXPECT_GE(inverse, 9);
    EXPECT_GE(direct, 4);
}
