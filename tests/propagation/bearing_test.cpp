#include "propagation/bearing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "map/coords.h"
#include "map/maparea.h"
#include "tests/support/proptest.h"
#include "tools/mkdemoarea/demoarea.h"

// The fast bearing is MapBearing's whole degree everywhere, out to 100 km and more in every
// direction, including the points where the rounding is closest to a half.
TEST(FastBearingTest, EqualsTheGeodesicBearing) {
    TestAreaShape shape;
    shape.width = 420;
    shape.height = 420;
    shape.cellLon = 28;  // about 500 m a point: 210 km across
    shape.cellLat = 16;
    TestArea area(shape, [](int, int) { return TestCell(0); });
    for (const Point from : {Point{210, 210}, Point{3, 400}, Point{415, 7}}) {
        const FastBearing fast(from);
        for (int y = 0; y < 420; y += 2)
            for (int x = 0; x < 420; x += 2)
                ASSERT_EQ(fast.To({x, y}), MapBearing(from, {x, y}))
                    << from.x << "," << from.y << " to " << x << "," << y;
    }
}

// Along rows, the degree kept from the cell before gives every cell To's own answer, also next to
// the antenna (where each cell turns the bearing by degrees) and across the rounding margins.
TEST(FastBearingTest, AlongRowsEqualsTo) {
    TestAreaShape shape;
    shape.width = 420;
    shape.height = 420;
    shape.cellLon = 28;
    shape.cellLat = 16;
    TestArea area(shape, [](int, int) { return TestCell(0); });
    for (const Point from : {Point{210, 210}, Point{3, 400}, Point{415, 7}}) {
        const FastBearing fast(from);
        for (int y = 0; y < 420; ++y) {
            const FastBearing::Row row = fast.RowOf(y);
            int hint = 1000;
            for (int x = 0; x < 420; ++x) {
                const FastBearing::Column column = fast.ColumnOf(x);
                ASSERT_EQ(fast.ToAlong({x, y}, row, column, hint), fast.To({x, y}, row, column))
                    << from.x << "," << from.y << " to " << x << "," << y;
            }
        }
    }
}

// A run of a row walked at once gives every cell To's own answer, whatever degree the walk starts
// from and wherever the run begins and ends (the antenna's own cell, due south, across the
// rounding margins).
TEST(FastBearingTest, RunsAlongRowsEqualTo) {
    TestAreaShape shape;
    shape.width = 420;
    shape.height = 420;
    shape.cellLon = 28;
    shape.cellLat = 16;
    TestArea area(shape, [](int, int) { return TestCell(0); });
    struct Run {
        int x0, x1, hint;
    };
    const Run runs[] = {{0, 420, 0}, {0, 420, 1000}, {0, 420, -181}, {205, 216, 179}, {210, 211, 45}, {300, 420, -90}};
    for (const Point from : {Point{210, 210}, Point{3, 400}, Point{415, 7}}) {
        const FastBearing fast(from);
        std::vector<FastBearing::Column> columns;
        for (int x = 0; x < 420; ++x) columns.push_back(fast.ColumnOf(x));
        for (int y = 0; y < 420; ++y) {
            const FastBearing::Row row = fast.RowOf(y);
            for (const Run& run : runs) {
                std::vector<uint16_t> out(static_cast<size_t>(run.x1 - run.x0));
                int hint = run.hint;
                fast.FillAlong(y, row, run.x0, columns.data() + run.x0, run.x1 - run.x0, out.data(), 181, hint);
                for (int x = run.x0; x < run.x1; ++x)
                    ASSERT_EQ(out[static_cast<size_t>(x - run.x0)] - 181,
                              fast.To({x, y}, row, columns[static_cast<size_t>(x)]))
                        << from.x << "," << from.y << " to " << x << "," << y << " from " << run.x0;
            }
        }
    }
}

TEST(FastBearingTest, EqualsTheGeodesicBearingOnTheDemoArea) {
    TempDir dir;
    demoarea::WriteArea(dir.Path());
    OpenMapArea(dir.Path());
    std::mt19937 random(11);
    for (int round = 0; round < 4; ++round) {
        const Point from{static_cast<int>(random() % 1200), static_cast<int>(random() % 1200)};
        const FastBearing fast(from);
        for (int k = 0; k < 40000; ++k) {
            const Point to{static_cast<int>(random() % 1200), static_cast<int>(random() % 1200)};
            ASSERT_EQ(fast.To(to), MapBearing(from, to)) << from.x << "," << from.y << " to " << to.x << "," << to.y;
        }
    }
    CloseMapArea();
}
