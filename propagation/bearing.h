#pragma once
// The whole-degree geodesic bearing from one map point to many, fast: the coverage drawing, the
// region analyses, the station load and the trace levels each ask one per cell, millions of times.
#include <cstdint>

#include "platform/geometry.h"

// The whole-degree geodesic bearing from one map point to many: MapBearing's answer, computed with
// the normal-section azimuth on the area's ellipsoid (which differs from the geodesic's by less
// than 1e-5 degree within a few hundred kilometres) and the geodesic itself wherever the rounding
// could go either way.
class FastBearing {
public:
    explicit FastBearing(Point from);
    int To(Point to) const { return To(to, RowOf(to.y), ColumnOf(to.x)); }

    // The terms of a map row and a map column, for many points of the same rows and columns.
    struct Row {
        double nCosLat = 0;  // prime vertical radius x cos(latitude)
        double dz = 0;       // the polar coordinate's difference to the first point
    };
    struct Column {
        double cosDLon = 0;
        double sinDLon = 0;
    };
    Row RowOf(int y) const;
    Column ColumnOf(int x) const;
    int To(Point to, const Row& row, const Column& column) const;
    // To's answer for points met one after another (the cells of a row): the whole degree of the
    // last answer (kept in hint) and its two neighbours are tried first with a test that needs no
    // arctangent. Start hint at any value.
    int ToAlong(Point to, const Row& row, const Column& column, int& hint) const;
    // ToAlong's answers for the points (x0 + k, y), k < count, of one row (row is RowOf(y),
    // columns[k] is ColumnOf(x0 + k)), each stored as answer + offset.
    void FillAlong(int y, const Row& row, int x0, const Column* columns, int count, uint16_t* out, int offset,
                   int& hint) const;

private:
    // The direction to the point, seen in the antenna's east and north.
    void Direction(const Row& row, const Column& column, double& east, double& north) const {
        const double dx = row.nCosLat * column.cosDLon - x1_;
        east = row.nCosLat * column.sinDLon;
        north = -sinLat1_ * dx + cosLat1_ * row.dz;
    }
    int FromDirection(Point to, double east, double north) const;

    Point from_;
    double sinLat1_ = 0, cosLat1_ = 0, x1_ = 0, z1_ = 0;  // the antenna in the frame turned to its meridian
    double e2_ = 0, a_ = 0;
};
