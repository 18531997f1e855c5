/*
 * Makes an artificial map area from fixed formulas: a surface height and a land code are worked
 * out for a map point, packed into one cell and written out as block files with their index and
 * menu. The vector layers, labels and polygons use the same formulas and the same centres and
 * radii, so they lie over the cells they belong to. WriteArea and WriteLayers don't read each
 * other's output and can run in either order. CheckArea needs a written area: it opens it with the
 * program's map reader and compares what comes back with the formulas.
 */
#include "tools/mkdemoarea/demoarea.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "map/areafiles.h"
#include "map/maparea.h"
#include "platform/error.h"
#include "platform/strutil.h"

namespace demoarea {

// The position of a name is its land code: WriteArea writes the menu in this order and CheckArea
// compares name by index.
const char* const kLandTypeNames[12] = {"Open",   "River", "Lake",   "Canal",    "Swamp", "Forest",
                                        "Meadow", "Park",  "Shrubs", "Suburban", "Urban", "Dense_urban"};

// Each entry is x, y, height, land code. The values are written out rather than computed, so a
// changed formula shows up here, while the comparison with CellAt would follow the change and
// still agree.
const std::vector<Sample> kSamples = {
    {0, 0, 187, kForest},     {600, 600, 198, kOpen},  {660, 540, 202, kDenseUrban}, {180, 760, 174, kUrban},
    {240, 240, 368, kForest}, {440, 1000, 121, kLake}, {940, 520, 453, kForest},     {383, 900, 123, kRiver},
    {400, 900, 135, kCanal},  {684, 520, 205, kPark},  {1000, 500, 236, kOpen},      {1199, 1199, 210, kForest},
};

namespace {
constexpr double kPi = 3.14159265358979323846;

// Local kilometres of a map point: nominally 50 m a point.
double U(int x) { return x / 20.0; }
// y grows to the south, so v counts kilometres from the northern edge. Point (660, 540) becomes u
// 33, v 27, the centre of the larger town.
double V(int y) { return y / 20.0; }

// The river's centre line, km east, at v km south.
double RiverU(double v) { return 22 + 3 * std::sin(2 * kPi * v / 25); }

// Height added by a ridge between two end points. t is the nearest place on that segment; clamping
// it to 0..1 rounds off the ends instead of letting the ridge run on as an endless line. With the
// distance dr the height falls from 240 on the axis to about 88 at 2 km, and reaches the 40 that
// Code takes as forest at about 2.7 km.
double Ridge(double u, double v) {
    const double ax = 40, ay = 6, bx = 54, by = 46;
    double ex = bx - ax, ey = by - ay;
    double t = std::clamp(((u - ax) * ex + (v - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    double dr = std::hypot(u - (ax + t * ex), v - (ay + t * ey));
    return 240 * std::exp(-(dr / 2.0) * (dr / 2.0));
}

// Ground height in metres before rounding, the sum of a plane rising to the east and north, the
// river valley, the ridge, the hills and small waves. At (33, 27) the plane gives 199.5, the waves
// about 2.6 and the rest almost nothing, so Height rounds to the 202 listed in kSamples.
double Surface(double u, double v) {
    double base = 150 + 0.9 * u + 0.6 * (60 - v);
    // The distance to the river is measured east-west, not square to the stream, here and in Code.
    double w = (u - RiverU(v)) / 1.8;
    double valley = -55 * std::exp(-w * w);
    struct Hill {
        double uc, vc, a, s;
    };
    // Centre, added height and the radius at which it has dropped to 1/e: the first hill adds 170
    // at its centre and about 63 at 3 km.
    static const Hill hills[] = {
        {12, 12, 170, 3.0}, {30, 44, 110, 2.5}, {8, 50, 80, 2.0}, {46, 54, 90, 2.2}, {18, 30, 60, 1.5}};
    double hillSum = 0;
    for (const Hill& h : hills)
        hillSum += h.a * std::exp(-((u - h.uc) * (u - h.uc) + (v - h.vc) * (v - h.vc)) / (h.s * h.s));
    // The waves stay within 8 metres either way and depend on the position alone, so repeated
    // calls agree.
    double roughness = 5 * std::sin(0.9 * u + 0.3) * std::cos(1.3 * v) + 3 * std::sin(2.7 * u + 1.1 * v);
    return base + valley + Ridge(u, v) + hillSum + roughness;
}

double Square(double a) { return a * a; }

// The first matching test wins, so the order is part of the map. The town zones are nested discs:
// a point 1 km from (33, 27) passes the dense, urban and suburban limits and is dense only because
// that test comes first. The park must likewise precede the urban disc that surrounds it.
int Code(int x, int y) {
    double u = U(x), v = V(y);
    double r1 = std::hypot(u - 33, v - 27), r2 = std::hypot(u - 9, v - 38);
    // A smooth pattern between -1.5 and 1.5 that spreads forest and shrubs over land no earlier
    // test has claimed.
    double p = std::sin(0.61 * u + 0.4) * std::sin(0.47 * v + 1.3) + 0.5 * std::sin(0.23 * u - 0.31 * v);
    double river = std::abs(u - RiverU(v));
    if (Square((u - 22) / 4) + Square((v - 50) / 2.2) <= 1) return kLake;
    // 0.075 km is 1.5 points to each side, which makes the river about three points wide in a row.
    if (river <= 0.075) return kRiver;
    // The canal is a single row of points, v 45, from the river to u 40. WriteLayers draws its
    // line between the same ends.
    if (y == 900 && RiverU(45) <= u && u <= 40) return kCanal;
    if (r1 <= 1.2) return kDenseUrban;
    if (std::hypot(u - 34.2, v - 26) <= 0.5) return kPark;
    if (r1 <= 2.6 || r2 <= 1.0) return kUrban;
    if (r1 <= 4.2 || r2 <= 2.2) return kSuburban;
    // The swamp ellipse contains the lake's, but the lake was taken above, so only a rim around
    // the water is left.
    if (Square((u - 22) / 5) + Square((v - 50) / 3.2) <= 1) return kSwamp;
    if (Ridge(u, v) >= 40 || (u < 16 && v < 24 && p > -0.3) || p > 0.55) return kForest;
    if (p > 0.35) return kShrubs;
    if (river <= 1.2) return kMeadow;
    return kOpen;
}

// code must be the land code of the same point, since water changes the height: the lake is level
// at 121 whatever the surface says, and the river bed lies 2 lower.
int Height(int x, int y, int code) {
    if (code == kLake) return 121;
    double h = Surface(U(x), V(y));
    if (code == kRiver) h -= 2;
    // Rounds to the nearest metre and keeps the result within kHeightBits; a larger value would
    // spill into the land code when CellAt packs the two.
    return std::clamp(static_cast<int>(std::floor(h + 0.5)), 0, (1 << kHeightBits) - 1);
}

// Takes fractions of a point, which contour crossings and kilometre positions need.
double Lon(double x) { return kOriginLon + kCellLon * x; }
// Latitude falls as y grows, hence the minus.
double Lat(double y) { return kOriginLat - kCellLat * y; }

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches a write that fails only at that
    // moment.
    out.close();
    if (!out) throw ZelError("mkdemoarea: cannot write " + path, __FILE__, __LINE__);
}

// Writes the float's bits lowest byte first, whatever the byte order of the machine: 1.0 gives 00
// 00 80 3F.
void AppendFloat(std::string& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((bits >> (8 * k)) & 0xFF));
}

// A binary vector file: a 4-byte header, then (lon, lat) float records, each polyline after a
// separator record (-999999, 0). Points are given in local km.
struct KmPoint {
    double u, v;
};
class VectorFile {
public:
    VectorFile() : bytes_(4, '\0') {}
    void Polyline(const std::vector<KmPoint>& points) {
        AppendFloat(bytes_, -999999.0f);
        AppendFloat(bytes_, 0.0f);
        // Twenty points to a kilometre, the reverse of U and V.
        for (const KmPoint& p : points) Point(20 * p.u, 20 * p.v);
    }
    // A two-point polyline between map positions (x, y).
    void Segment(double x1, double y1, double x2, double y2) {
        // Each segment starts its own polyline and takes 24 bytes: separator and two points, two
        // floats each.
        AppendFloat(bytes_, -999999.0f);
        AppendFloat(bytes_, 0.0f);
        Point(x1, y1);
        Point(x2, y2);
    }
    const std::string& Bytes() const { return bytes_; }

private:
    void Point(double x, double y) {
        AppendFloat(bytes_, static_cast<float>(Lon(x)));
        AppendFloat(bytes_, static_cast<float>(Lat(y)));
    }
    std::string bytes_;
};

// Contour segments by marching squares over every 4th map point. A corner at or above the level
// counts as above; crossings are interpolated on the cell edges; of the two saddle cases each
// keeps its above corners apart (the first pairing of the usual case table).
struct ContourSegment {
    int level;
    double x1, y1, x2, y2;  // map positions
};
// Walks the sampled grid cell by cell and returns loose segments, not joined lines. The heights
// come from HeightAt, so the level lake and the lowered river bed shape the contours too.
std::vector<ContourSegment> Contours() {
    constexpr int step = 4, n = kSize / step;
    std::vector<int> h(static_cast<size_t>(n) * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) h[static_cast<size_t>(j) * n + i] = HeightAt(i * step, j * step);
    // Corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; edge e joins corner e and
    // corner (e + 1) mod 4. Up to two segments (edge pairs) per case.
    static const int kCases[16][4] = {
        {-1, -1, -1, -1}, {3, 0, -1, -1}, {0, 1, -1, -1}, {3, 1, -1, -1},   {1, 2, -1, -1}, {3, 0, 1, 2},
        {0, 2, -1, -1},   {3, 2, -1, -1}, {2, 3, -1, -1}, {0, 2, -1, -1},   {0, 1, 2, 3},   {1, 2, -1, -1},
        {1, 3, -1, -1},   {0, 1, -1, -1}, {3, 0, -1, -1}, {-1, -1, -1, -1},
    };
    // Column and row offsets of the corners, clockwise from top-left as the case table numbers
    // them.
    static const int kCornerX[4] = {0, 1, 1, 0}, kCornerY[4] = {0, 0, 1, 1};
    std::vector<ContourSegment> out;
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            int c[4];
            for (int k = 0; k < 4; ++k) c[k] = h[static_cast<size_t>(j + kCornerY[k]) * n + i + kCornerX[k]];
            int lo = *std::min_element(c, c + 4), hi = *std::max_element(c, c + 4);
            // Starts at the first multiple of 10 above the lowest corner, because at the lowest
            // corner's own height all four count as above and nothing is crossed. Corners 118,
            // 123, 131, 125 give levels 120 and 130.
            for (int level = (lo / 10 + 1) * 10; level <= hi; level += 10) {
                int mask = 0;
                for (int k = 0; k < 4; ++k)
                    if (c[k] >= level) mask |= 1 << k;
                auto cross = [&](int e, double& x, double& y) {
                    int a = e, b = (e + 1) % 4;
                    // The table names only edges whose ends lie on different sides of the level,
                    // so the divisor is never zero. From 118 to 123, level 120 gives t = 0.4,
                    // which is 1.6 map points along the edge.
                    double t = static_cast<double>(level - c[a]) / (c[b] - c[a]);
                    x = step * (i + kCornerX[a] + t * (kCornerX[b] - kCornerX[a]));
                    y = step * (j + kCornerY[a] + t * (kCornerY[b] - kCornerY[a]));
                };
                // Takes edges in pairs and stops at -1; only the two saddle cases yield a second
                // segment.
                for (int s = 0; s < 4 && kCases[mask][s] >= 0; s += 2) {
                    ContourSegment seg{level, 0, 0, 0, 0};
                    cross(kCases[mask][s], seg.x1, seg.y1);
                    cross(kCases[mask][s + 1], seg.x2, seg.y2);
                    out.push_back(seg);
                }
            }
        }
    }
    return out;
}

// Points of an ellipse in local km; the first point is not repeated at the end.
std::vector<KmPoint> Circle(double uc, double vc, double ru, double rv, int count) {
    std::vector<KmPoint> points;
    for (int k = 0; k < count; ++k) {
        double a = 2 * kPi * k / count;
        points.push_back({uc + ru * std::cos(a), vc + rv * std::sin(a)});
    }
    return points;
}

// Text blocks of the polygon and text-vector files: "<word> <word> <word> N", then N "x y".
void AppendBlock(std::string& out, const std::string& head, const std::vector<KmPoint>& points) {
    // The count on this line must equal the number of coordinate lines that follow.
    out += StrPrintf("%s %zu\n", head.c_str(), points.size());
    for (const KmPoint& p : points) out += StrPrintf("%.2f %.2f\n", Lon(20 * p.u), Lat(20 * p.v));
}

// Takes map points, unlike AppendBlock, which takes kilometres.
std::string LabelLine(int x, int y) { return StrPrintf("%.2f %.2f\n", Lon(x), Lat(y)); }
}  // namespace

int LandCodeAt(int x, int y) { return Code(x, y); }
int HeightAt(int x, int y) { return Height(x, y, Code(x, y)); }
// Land code in the high bits, height in the low kHeightBits. Twelve codes need four bits, so
// kHeightBits can be at most 12 before the 16-bit cast cuts the code.
uint16_t CellAt(int x, int y) {
    int code = Code(x, y);
    return static_cast<uint16_t>((code << kHeightBits) | Height(x, y, code));
}

// Existing files of the same names are replaced; others in the directory stay.
void WriteArea(const std::string& dir) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path d(dir);
    WriteBytes((d / "format").string(), StrPrintf("%d\n%d\n%d\n", kHeightBits, kBlockSize, kBlockSize));
    WriteBytes((d / "projection").string(), "Krassovsky\n\ntmerc\n0 37 0 0\n");
    std::string index = StrPrintf("# demo area: %d x %d blocks of %d x %d points, 2.8 x 1.6 arc-seconds per point\n",
                                  kBlocks, kBlocks, kBlockSize, kBlockSize);
    index += "# name west east south north, arc-seconds\n";
    // The index holds whole arc-seconds, so block size times cell size has to be whole, or the
    // block edges drift from Lon and Lat. At 2.8 by 1.6 per point that means a block size
    // divisible by 5.
    const int blockLon = static_cast<int>(std::lround(kBlockSize * kCellLon));
    const int blockLat = static_cast<int>(std::lround(kBlockSize * kCellLat));
    for (int by = 0; by < kBlocks; ++by)
        for (int bx = 0; bx < kBlocks; ++bx) {
            // Blocks are counted from the north-western corner, row first in the name: b_1_2.blk
            // is in the second row from the north, third column from the west.
            int west = static_cast<int>(kOriginLon) + blockLon * bx,
                north = static_cast<int>(kOriginLat) - blockLat * by;
            index += StrPrintf("b_%d_%d.blk %d %d %d %d\n", by, bx, west, west + blockLon, north - blockLat, north);
        }
    WriteBytes((d / "index").string(), index);

    LandTypeMenu menu;
    for (int code = 0; code < 12; ++code) {
        menu.codes.push_back(code);
        menu.names.push_back(kLandTypeNames[code]);
    }
    if (!WriteLandTypeMenu((d / "menu").string(), menu)) throw ZelError(AreaMessageText(), __FILE__, __LINE__);

    // Each block: kBlockSize columns west to east, each from its southern cell to its northern.
    std::string block(2 * kBlockSize * kBlockSize, '\0');
    for (int by = 0; by < kBlocks; ++by)
        for (int bx = 0; bx < kBlocks; ++bx) {
            // The buffer is reused and filled completely for each block. Column c, row r lands at
            // byte 2 * (c * kBlockSize + kBlockSize - 1 - r), low byte first.
            size_t at = 0;
            for (int c = 0; c < kBlockSize; ++c)
                for (int r = kBlockSize - 1; r >= 0; --r) {
                    uint16_t cell = CellAt(bx * kBlockSize + c, by * kBlockSize + r);
                    block[at++] = static_cast<char>(cell & 0xFF);
                    block[at++] = static_cast<char>(cell >> 8);
                }
            WriteBytes((d / StrPrintf("b_%d_%d.blk", by, bx)).string(), block);
        }
}

// Needs no written area, because the contours are computed from the formulas again.
void WriteLayers(const std::string& dir) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path d(dir);
    auto write = [&d](const char* name, const std::string& bytes) { WriteBytes((d / name).string(), bytes); };

    VectorFile rivers;
    // The river is drawn in two parts that leave out the lake, which spans v 47.8 to 52.2 on its
    // axis.
    std::vector<KmPoint> upper, lower;
    for (int k = 0; k <= 191; ++k) upper.push_back({RiverU(0.25 * k), 0.25 * k});    // v 0 .. 47.75
    for (int k = 209; k <= 239; ++k) lower.push_back({RiverU(0.25 * k), 0.25 * k});  // v 52.25 .. 59.75
    rivers.Polyline(upper);
    rivers.Polyline(lower);
    write("31410000.bin", rivers.Bytes());

    VectorFile canals;
    canals.Polyline({{RiverU(45), 45}, {40, 45}});
    write("31431000.bin", canals.Bytes());

    VectorFile power;
    power.Polyline({{0.5, 58}, {15, 45}, {33, 27}, {59.5, 20}});
    write("51320000.bin", power.Bytes());

    VectorFile railways;
    // 59.95 km is map point 1199.
    railways.Polyline({{0, 31}, {20, 29.5}, {33, 27.8}, {45, 22}, {59.95, 18}});
    write("61111000.bin", railways.Bytes());

    VectorFile improved;
    improved.Polyline({{31, 0}, {32, 15}, {33, 27}, {35, 40}, {38, 59.95}});
    write("61220000.bin", improved.Bytes());

    VectorFile highways;  // also the forest cuttings' file
    // The roads meet at (33, 27), and this one starts at the smaller town, (9, 38).
    highways.Polyline({{9, 38}, {16, 34}, {25, 30}, {33, 27}});
    highways.Polyline({{33, 27}, {50, 36}, {59.95, 40}});
    write("71610000.bin", highways.Bytes());

    VectorFile dirt;
    dirt.Polyline({{3, 5}, {10, 14}, {14, 22}});
    dirt.Polyline({{44, 10}, {48, 25}, {52, 44}});
    write("61310000.bin", dirt.Bytes());

    VectorFile borders;
    borders.Polyline({{0, 12}, {20, 15}, {40, 9}, {59.95, 11}});
    write("81200000.bin", borders.Bytes());

    VectorFile indexContours, mainContours;
    std::string supplementary;
    for (const ContourSegment& s : Contours()) {
        // The order matters, as multiples of 100 are multiples of 20 too: 300 goes to the index
        // contours, 320 to the main ones, 310 to the supplementary text.
        if (s.level % 100 == 0) {
            indexContours.Segment(s.x1, s.y1, s.x2, s.y2);
        } else if (s.level % 20 == 0) {
            mainContours.Segment(s.x1, s.y1, s.x2, s.y2);
        } else {
            supplementary += StrPrintf("CNT %d 0 2\n", s.level);
            supplementary += StrPrintf("%.2f %.2f\n%.2f %.2f\n", Lon(s.x1), Lat(s.y1), Lon(s.x2), Lat(s.y2));
        }
    }
    write("21100000.bin", indexContours.Bytes());
    write("21200000.bin", mainContours.Bytes());
    write("21300000", supplementary);

    // A label is a name line followed by its position; these two stand at the centres of the town
    // discs in Code.
    write("41110000.txt", "# demo towns\nDemogorsk\n" + LabelLine(660, 540));
    write("41200000.txt", "# demo urban-type settlements\nRechnoy\n" + LabelLine(180, 760));
    write("42100000.txt", "# demo rural settlements\nLesnoe\n" + LabelLine(160, 240) + "Ozerki\n" +
                              LabelLine(540, 1060) + "Gorki\n" + LabelLine(880, 600));
    write("43100000.txt", "# demo holiday settlements\nDachnoe\n" + LabelLine(300, 920));

    // Polygons of land types for the printout, named like the land types.
    std::string lake, dense, urban, suburban, park;
    // Centres and radii repeat those in Code and must change with them. The discs here are whole,
    // so the urban polygon also covers the dense core.
    AppendBlock(lake, "POLY 0 0", Circle(22, 50, 4, 2.2, 72));
    AppendBlock(dense, "POLY 0 0", Circle(33, 27, 1.2, 1.2, 36));
    AppendBlock(urban, "POLY 0 0", Circle(33, 27, 2.6, 2.6, 36));
    AppendBlock(urban, "POLY 0 0", Circle(9, 38, 1.0, 1.0, 36));
    AppendBlock(suburban, "POLY 0 0", Circle(33, 27, 4.2, 4.2, 36));
    AppendBlock(suburban, "POLY 0 0", Circle(9, 38, 2.2, 2.2, 36));
    AppendBlock(park, "POLY 0 0", Circle(34.2, 26, 0.5, 0.5, 36));
    write("Lake", lake);
    write("Dense_urban", dense);
    write("Urban", urban);
    write("Suburban", suburban);
    write("Park", park);
}

// Returns one text for each mismatch found, empty when all agree. It opens the area in the
// program's global map state and closes it at the end; if opening throws a ZelError, that is the
// only problem returned.
std::vector<std::string> CheckArea(const std::string& dir) {
    std::vector<std::string> problems;
    auto expect = [&problems](bool ok, const std::string& what) {
        if (!ok) problems.push_back(what);
    };
    try {
        OpenMapArea(dir);
    } catch (const ZelError& e) {
        return {std::string("the area does not open: ") + e.what()};
    }
    expect(gHeightBits == kHeightBits, "height bits");
    expect(gBlockWidth == kBlockSize && gBlockHeight == kBlockSize, "block size");
    expect(gAreaWidth == kSize && gAreaHeight == kSize, "area size");
    expect(gBlocksX == kBlocks && gBlocksY == kBlocks && gAreaBlockCount == kBlocks * kBlocks, "block counts");
    expect(gAreaOriginLon == kOriginLon && gAreaOriginLat == kOriginLat, "origin");
    expect(std::abs(gMapCellX - kCellLon) < 1e-12 && std::abs(gMapCellY - kCellLat) < 1e-12, "cell size");
    expect(std::abs(gMapPointX - 49.774) < 0.001 && std::abs(gMapPointY - 49.478) < 0.001,
           StrPrintf("metres per point %.4f x %.4f", gMapPointX, gMapPointY));
    expect(gLandTypeCount == 12, "land type count");
    // The second limit keeps the index valid when fewer land types were read than expected.
    for (int code = 0; code < 12 && code < gLandTypeCount; ++code)
        expect(gLandTypes[static_cast<size_t>(code)].name == kLandTypeNames[code],
               StrPrintf("name of land type %d", code));
    for (const Sample& s : kSamples) {
        int h = static_cast<int>(gAreaView->ReadHeight(s.x, s.y)),
            code = static_cast<int>(gAreaView->ReadLandType(s.x, s.y));
        // A height may be off by one, but the land code must match exactly.
        expect(std::abs(h - s.height) <= 1 && code == s.code,
               StrPrintf("sample (%d,%d): height %d code %d, wanted %d and %d", s.x, s.y, h, code, s.height, s.code));
    }
    for (int y = 0; y < kSize; y += 7)
        for (int x = 0; x < kSize; x += 3)
            if (gAreaView->ReadCell(x, y) != CellAt(x, y)) {
                // Only the first differing cell is reported: setting y to kSize ends the outer
                // loop as well, so a wrong cell layout doesn't flood the list.
                problems.push_back(StrPrintf("cell (%d,%d) differs", x, y));
                y = kSize;
                break;
            }
    CloseMapArea();
    return problems;
}

}  // namespace demoarea
