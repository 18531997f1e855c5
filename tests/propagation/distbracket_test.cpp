// The bracket of the geodesic distances from a sweep's centre: it holds the geodesic solver's own
// result for every point of the square, on several ellipsoids, latitudes and cell sizes, and it is
// narrow (the arc over its chord, about c^3 / 24 rho^2).
#include "propagation/distbracket.h"

#include <gtest/gtest.h>

#include <cmath>

#include "map/coords.h"
#include "map/projection.h"
#include "tests/support/proptest.h"

namespace {
double GeodesicMetres(Point from, Point to) {
    const GeoPoint a = MapPointToGeo(from), b = MapPointToGeo(to);
    return GeodesicInverse(a.x / 3600.0, a.y / 3600.0, b.x / 3600.0, b.y / 3600.0).metres;
}

// Puts an ellipsoid in use for the life of the object.
class EllipsoidInUse {
public:
    EllipsoidInUse(double a, double f) : saved_(CurrentGeodesic()) {
        geod_geodesic g;
        geod_init(&g, a, f);
        UseGeodesic(g);
    }
    ~EllipsoidInUse() { UseGeodesic(saved_); }

private:
    geod_geodesic saved_;
};
}  // namespace

TEST(GeodesicBracket, HoldsTheSolversDistance) {
    const struct Case {
        const char* name;
        double a, f;
        double lat0;  // arc-seconds of the area's north edge
        double lon0;
        double cellLon, cellLat;  // arc-seconds
        int half;
    } cases[] = {
        {"Krassovsky, 55 N, 50 m cells", 6378245, 1 / 298.3, 198960, 131520, 2.8, 1.6, 60},
        {"Krassovsky, 55 N, 1 km cells, 100 km", 6378245, 1 / 298.3, 198960, 131520, 56, 32, 100},
        {"WGS 84, equator", 6378137, 1 / 298.257223563, 1800, -600, 30, 30, 80},
        {"WGS 84, 80 S, across the antimeridian", 6378137, 1 / 298.257223563, -288000, 647000, 120, 20, 90},
        {"sphere, 70 N", 6371000, 0, 252000, 36000, 60, 20, 90},
        {"WGS 84, beside the pole", 6378137, 1 / 298.257223563, 323000, 0, 200, 5, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAreaShape shape;
        shape.width = 4;
        shape.height = 4;
        shape.lat0 = c.lat0;
        shape.lon0 = c.lon0;
        shape.cellLon = c.cellLon;
        shape.cellLat = c.cellLat;
        TestArea area(shape, [](int, int) { return TestCell(100); });
        EllipsoidInUse ellipsoid(c.a, c.f);
        const double e2 = c.f * (2 - c.f), rho = c.a * (1 - e2);
        const Point centre{2, 2};
        GeodesicBracket bracket;
        bracket.Prepare(centre, c.half);
        int bracketed = 0;
        for (int dy = -c.half; dy <= c.half; dy += 3)
            for (int dx = -c.half; dx <= c.half; ++dx) {
                const Point p{centre.x + dx, centre.y + dy};
                double lo = -1, hi = -1;
                if (!bracket.Bracket(p, lo, hi)) continue;
                ++bracketed;
                const double s = dx == 0 && dy == 0 ? 0.0 : GeodesicMetres(centre, p);
                ASSERT_LE(lo, s) << dx << "," << dy;
                ASSERT_GE(hi, s) << dx << "," << dy;
                EXPECT_LT(hi - lo, 3e-6 + s * s * s / (20 * rho * rho)) << dx << "," << dy;
            }
        EXPECT_GT(bracketed, c.half * c.half / 2);
    }
}

TEST(GeodesicBracket, RefusesWhatItCannotBracket) {
    TestArea area(TestAreaShape{4, 4, 2.8, 1.6, 131520, 198960}, [](int, int) { return TestCell(100); });
    GeodesicBracket bracket;
    bracket.Prepare({2, 2}, 10);
    double lo = -1, hi = -1;
    // Outside the square.
    EXPECT_FALSE(bracket.Bracket({13, 2}, lo, hi));
    EXPECT_FALSE(bracket.Bracket({2, -9}, lo, hi));
    // The centre itself: MapDistance's 0.
    ASSERT_TRUE(bracket.Bracket({2, 2}, lo, hi));
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
    // Rows beyond the pole are left to the solver (which has no number for them); the rows before
    // it are bracketed.
    {
        TestAreaShape polar;
        polar.width = polar.height = 4;
        polar.lat0 = 90 * 3600 - 30;  // 30" south of the pole
        polar.cellLat = 20;
        TestArea area(polar, [](int, int) { return TestCell(100); });
        GeodesicBracket nearPole;
        nearPole.Prepare({2, 2}, 8);
        EXPECT_FALSE(nearPole.Bracket({3, -2}, lo, hi));  // 40" north of the area's edge: beyond the pole
        EXPECT_TRUE(std::isnan(GeodesicMetres({2, 2}, {3, -2})));
        ASSERT_TRUE(nearPole.Bracket({3, -1}, lo, hi));  // 20" north of it, 10" before the pole
        const double s = GeodesicMetres({2, 2}, {3, -1});
        EXPECT_LE(lo, s);
        EXPECT_GE(hi, s);
    }
    // A strongly flattened ellipsoid is left to the solver.
    {
        EllipsoidInUse flat(6378137, 0.05);
        GeodesicBracket refused;
        refused.Prepare({2, 2}, 10);
        EXPECT_FALSE(refused.Bracket({5, 5}, lo, hi));
    }
    // Without an area nothing is bracketed.
    CloseMapArea();
    GeodesicBracket closed;
    closed.Prepare({2, 2}, 10);
    EXPECT_FALSE(closed.Bracket({5, 5}, lo, hi));
}
