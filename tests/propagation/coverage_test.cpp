#include "propagation/coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "map/coords.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "tests/support/proptest.h"

TEST(CoverageGeometry, Table) {
    struct Case {
        double km, cell, step;
        int start, end;
        int n, side, radials;
        double theta;
    } cases[] = {
        {10, 50, 100, 0, 360, 200, 401, 629, 0.573248},
        {10, 50, 100, 300, 60, 200, 401, 210, 0.574163},
        {50, 50, 50, 0, 360, 1000, 2001, 6284, 0.057297},
        {0.5, 50, 50, 0, 360, 10, 21, 63, 5.806452},
        {0.1, 50, 50, 0, 360, 2, 5, 13, 30.0},
    };
    for (const Case& c : cases) {
        const CoverageGeometry g = MakeCoverageGeometry(c.km, c.step, c.start, c.end, c.cell);
        EXPECT_EQ(g.half, c.n) << c.km;
        EXPECT_EQ(g.side, c.side) << c.km;
        EXPECT_EQ(g.radialCount, c.radials) << c.km;
        EXPECT_NEAR(g.angularStep_deg, c.theta, 1e-6) << c.km;
    }
}

// Sweeps that cannot be made are refused before anything is allocated, with the text a dialog shows.
TEST(CoverageGeometry, Refusals) {
    struct Case {
        double km, cell, step;
        int start, end;
        const char* text;
    } cases[] = {
        {0.1, 250, 250, 0, 360, "Distance must be in the range "},  // n = 0: no ring around the centre
        {90, 5, 5, 0, 360, "Distance must be in the range "},       // S = 36001 > 32767
        {1, 50, 2001, 0, 360, "Step must be in the range "},        // asin beyond its domain
        {1, 50, 0, 0, 360, "Step must be in the range "},
        {10, 50, 100, 90, 90, "End angle must differ from Start angle"},
        {10, 50, 100, 360, 0, "End angle must differ from Start angle"},
    };
    for (const Case& c : cases) {
        const std::string text = CheckCoverageGeometry(c.km, c.step, c.start, c.end, c.cell);
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << c.km << " " << c.step << ": " << text;
        EXPECT_THROW(MakeCoverageGeometry(c.km, c.step, c.start, c.end, c.cell), ZelError);
    }
    // The distance message quotes what the dialog and the grid both allow.
    EXPECT_EQ(CheckCoverageGeometry(0.1, 250, 0, 360, 250, 0.1, 90), "Distance must be in the range 0.125 - 90");
    EXPECT_EQ(CheckCoverageGeometry(20, 50, 0, 360, 50), "");
    // A span shorter than one angular step: its two edges.
    EXPECT_EQ(MakeCoverageGeometry(1, 500, 10, 11, 50).radialCount, 2);
}

TEST(CoverageGeometry, CellBearings) {
    const double keepX = gMapPointX, keepY = gMapPointY;
    gMapPointX = gMapPointY = 50;
    struct Case {
        int dx, dy, bearing;
    } cases[] = {{0, -1, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 0, 270}, {-1, -1, 315}, {-1, -1000, 360}, {1, -1, 45}};
    for (const Case& c : cases) EXPECT_EQ(CellBearing(c.dx, c.dy), c.bearing) << c.dx << "," << c.dy;
    gMapPointX = keepX;
    gMapPointY = keepY;
    EXPECT_TRUE(BearingInSector(60, 0, 360));
    EXPECT_TRUE(BearingInSector(300, 60, 300));
    EXPECT_FALSE(BearingInSector(300, 300, 60));  // the edges of a sector through north are outside
    EXPECT_FALSE(BearingInSector(60, 300, 60));
    EXPECT_TRUE(BearingInSector(59, 300, 60));
    EXPECT_TRUE(BearingInSector(360, 300, 60));
}

TEST(CoverageGeometry, CentreCells) {
    struct Case {
        double f, cell;
        int value;
    } cases[] = {{0.9, 50, 65}, {1.8, 50, 71}, {0.9, 100, 71}, {0.45, 25, 53}, {0, 50, 1}, {1e4, 1e8, 253}};
    for (const Case& c : cases) EXPECT_EQ(CentreCellLoss(c.f, c.cell), c.value) << c.f << " " << c.cell;
}

namespace {
class TestCoverage : public TCoverageLev {
public:
    using TCoverageLev::TCoverageLev;
    bool Compute(::Run&) override { return true; }
    void Fill(uint8_t v) { grid_.Fill(v); }
};

// A flat 200 x 200 area with a relay station at (100, 100) or near the area's west edge.
class CoverageFrame : public ::testing::Test {
protected:
    CoverageFrame() : area({200, 200, 2.8, 1.6}, [](int, int) { return TestCell(150); }) {}
    CoverageSettings Settings(double km, Point at = {100, 100}) {
        TSite* site = project.AddSite(static_cast<int>(project.Network().GetSiteCount()) + 1, at);
        CoverageSettings s;
        s.station = site->GetStation(0);
        s.maxDistance = km;
        s.step = MapSamplingStep();
        s.baseHeight = 30;
        s.subscriberHeight = 1.5;
        return s;
    }
    // The radius (km) that gives a half side of n, a little over n map steps.
    double Km(int n) const { return (n + 0.1) * MapSamplingStep() / 1000; }
    TestProject project;
    TestArea area;
};
}  // namespace

TEST_F(CoverageFrame, MaskOfCircleSectorAndMapEdge) {
    // A small grid, and one of several bands of rows over one and more threads.
    const struct { int half, threads; } grids[] = {{20, 1}, {20, 8}, {99, 1}, {99, 3}, {99, 8}};
    for (const auto& g : grids) {
        SCOPED_TRACE(testing::Message() << "half " << g.half << ", " << g.threads << " threads");
        CoverageSettings s = Settings(Km(g.half));
        s.startAngle = 300;
        s.endAngle = 60;
        s.threads = g.threads;
        TestCoverage c(s);
        c.BuildMask();
        const int n = c.Half();
        ASSERT_EQ(n, g.half);
        int inside = 0;
        for (int dy = -n; dy <= n; ++dy)
            for (int dx = -n; dx <= n; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const bool inCircle = static_cast<double>(dy * dy) * (gMapPointY * gMapPointY) +
                                          static_cast<double>(dx * dx) * (gMapPointX * gMapPointX) <=
                                      c.Geometry().radius_m * c.Geometry().radius_m;
                const int b = CellBearing(dx, dy);
                const bool expected = inCircle && (b < 60 || b > 300);
                EXPECT_EQ(c.Cell(dx + n, dy + n), expected ? kToCompute : kNoValue) << dx << "," << dy << " b=" << b;
                inside += expected;
            }
        EXPECT_GT(inside, 100);
        EXPECT_EQ(c.Cell(n, 0), kToCompute);    // due north
        EXPECT_EQ(c.Cell(2 * n, n), kNoValue);  // due east, outside the sector
        EXPECT_EQ(c.Cell(0, 0), kNoValue);      // outside the circle
    }

    // At the west edge of the map the cells beyond it are no value.
    TestCoverage edge(Settings(Km(20), {5, 100}));
    edge.BuildMask();
    for (int dx = -19; dx <= 19; ++dx) {
        const uint8_t v = edge.Cell(dx + 20, 20);
        if (dx == 0) continue;
        EXPECT_EQ(v, 5 + dx < 0 ? kNoValue : kToCompute) << dx;
    }
}

TEST_F(CoverageFrame, FillGapsRingOrder) {
    TestCoverage c(Settings(Km(2)));
    ASSERT_EQ(c.Side(), 5);
    // Ring 1 all 100, ring 2 to compute but its top middle 120.
    c.Fill(kToCompute);
    for (int r = 1; r <= 3; ++r)
        for (int col = 1; col <= 3; ++col) c.Cell(col, r) = 100;
    c.Cell(2, 0) = 120;
    c.FillGaps();
    EXPECT_EQ(c.Cell(0, 0), 103);
    EXPECT_EQ(c.Cell(1, 0), 110);
    EXPECT_EQ(c.Cell(2, 0), 120);
    EXPECT_EQ(c.Cell(3, 0), 110);
    EXPECT_EQ(c.Cell(4, 0), 103);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(c.Cell(0, r), 100);
        EXPECT_EQ(c.Cell(4, r), 100);
    }
    for (int col = 0; col <= 4; ++col) EXPECT_EQ(c.Cell(col, 4), 100);

    // Only the top middle of ring 1 known: the top row takes it, the rest stays to compute.
    c.Fill(kToCompute);
    c.Cell(2, 1) = 90;
    c.FillGaps();
    for (int col = 0; col <= 4; ++col) EXPECT_EQ(c.Cell(col, 0), 90) << col;
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(c.Cell(0, r), kToCompute);
        EXPECT_EQ(c.Cell(4, r), kToCompute);
    }
    // Cells of no value are neither filled nor counted.
    c.Fill(kNoValue);
    c.Cell(2, 1) = 90;
    c.Cell(2, 0) = kToCompute;
    c.Cell(1, 0) = kNoValue;
    c.FillGaps();
    EXPECT_EQ(c.Cell(2, 0), 90);
    EXPECT_EQ(c.Cell(1, 0), kNoValue);
}

TEST_F(CoverageFrame, CutSectorLeavesTheSweptPart) {
    struct Case {
        int start, end;
        double at;
        int keptBearing, cutBearing;
    } cases[] = {
        {0, 360, 100, 50, 200},
        {300, 60, 350, 320, 30},  // before north: the rest 351..360 and 0..59 goes
        {300, 60, 370, 5, 30},    // after north: 0..9 was swept and stays, 10..60 goes
    };
    for (const Case& c : cases) {
        CoverageSettings s = Settings(Km(30));
        s.startAngle = c.start;
        s.endAngle = c.end;
        TestCoverage cov(s);
        cov.Fill(100);
        cov.CutSector(c.at);
        const int n = cov.Half();
        bool sawKept = false, sawCut = false;
        for (int dy = -n; dy <= n; ++dy)
            for (int dx = -n; dx <= n; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const int b = CellBearing(dx, dy);
                if (b == c.keptBearing) {
                    EXPECT_EQ(cov.Cell(dx + n, dy + n), 100) << c.at << " b=" << b;
                    sawKept = true;
                }
                if (b == c.cutBearing) {
                    EXPECT_EQ(cov.Cell(dx + n, dy + n), kNoValue) << c.at << " b=" << b;
                    sawCut = true;
                }
            }
        EXPECT_TRUE(sawKept && sawCut);
    }
}

// The stepped walk, R = 1000 m on a 50 m cell with a 250 m step over a radial of 21 samples due east.
TEST_F(CoverageFrame, SteppedWalkInterpolates) {
    CoverageSettings s = Settings(Km(20));
    s.step = 250;
    TestCoverage c(s);
    const int n = c.Half();
    RadialPath radial;
    radial.pointCount = 21;
    radial.end = {c.Centre().x + 20, c.Centre().y};
    const double r = c.Geometry().radius_m;
    auto row = [&](int i) -> uint8_t& { return c.Cell(n + i, n); };
    std::vector<int> asked;
    auto loss = [&](int32_t a, double) {
        asked.push_back(a);
        return a == 20 ? 150.0 : (a == 14 ? 140.0 : 100.0);
    };
    // Only samples 20, 14, 9 and 4 are computed; 15..19 lie between 140 and 150.
    c.Fill(kToCompute);
    c.SteppedWalk(radial, loss);
    EXPECT_EQ(asked, (std::vector<int>{20, 14, 9, 4}));
    const int between[] = {142, 143, 145, 147, 148};
    for (int j = 15; j <= 19; ++j) EXPECT_EQ(row(j), between[j - 15]) << j;
    EXPECT_NEAR(r, 1000, 60);
    // A sample whose cell already holds 200 is not computed and anchors the next interpolation.
    c.Fill(kToCompute);
    row(14) = 200;
    asked.clear();
    c.SteppedWalk(radial, loss);
    EXPECT_EQ(asked, (std::vector<int>{20, 9, 4}));
    for (int j = 15; j <= 19; ++j) EXPECT_EQ(row(j), kToCompute) << j;
    for (int j = 10; j <= 13; ++j)
        EXPECT_EQ(row(j), static_cast<int>(std::trunc(100 + (200 - 100) * (j - 9) / 5.0 + 0.5))) << j;
    // An anchor of no value spreads nothing toward 255, and no-value cells stay.
    c.Fill(kToCompute);
    row(14) = kNoValue;
    row(12) = kNoValue;
    c.SteppedWalk(radial, loss);
    EXPECT_EQ(row(12), kNoValue);
    for (int j : {10, 11, 13}) EXPECT_EQ(row(j), 100) << j;
}

TEST_F(CoverageFrame, StoreLossClipsAndCountsNegatives) {
    TestCoverage c(Settings(Km(2)));
    struct Case {
        double loss;
        int stored;
    } cases[] = {{120.9, 120}, {253.5, 253}, {254, 253}, {300, 253}, {-3, 1}, {0.5, 0}, {std::nan(""), 253}};
    for (const Case& k : cases) {
        c.StoreLoss(0, k.loss);
        EXPECT_EQ(c.Cells().Data()[0], k.stored) << k.loss;
    }
    EXPECT_EQ(c.NegativeLossCount(), 1);
}

TEST_F(CoverageFrame, SaveRegistersOnlyAGoodFile) {
    TestCoverage c(Settings(Km(3)));
    c.BuildMask();
    c.FillCentreCells();
    QuietRun none;
    ASSERT_TRUE(c.SaveAndRegister(none));
    const std::string path = project.File("n2s10.lev");
    ASSERT_TRUE(PathExists(path));
    ASSERT_EQ(project.Registrations().size(), 1u);
    EXPECT_EQ(project.Registrations()[0].id, 10);
    EXPECT_EQ(project.Registrations()[0].centre, (Point{100, 100}));
    EXPECT_EQ(project.Registrations()[0].file, "n2s10.lev");
    EXPECT_EQ(project.Registrations()[0].network, "Net");
    EXPECT_NEAR(project.Registrations()[0].radius, Km(3) * 1000, 1e-9);
    EXPECT_EQ(project.Network().GetCoverageKind(10), 3);
    CoverageHeader h;
    std::string problem;
    ASSERT_EQ(ReadCoverageHeader(path, h, problem), 0);
    EXPECT_EQ(h.side, c.Side());
    EXPECT_EQ(h.id, 10);
    EXPECT_EQ(GeoToMapPoint(h.centre, true), (Point{100, 100}));

    // A project directory that cannot take the file: "Fail to create file", nothing registered.
    gProjectDir = project.File("gone");
    TestCoverage d(Settings(Km(3), {50, 50}));
    d.BuildMask();
    EXPECT_FALSE(d.SaveAndRegister(none));
    EXPECT_EQ(project.Registrations().size(), 1u);
    EXPECT_EQ(project.Network().GetCoverageKind(20), -1);
    ASSERT_FALSE(none.Warnings().empty());
    EXPECT_EQ(none.Warnings().back().rfind("Fail to create file", 0), 0u);
    EXPECT_TRUE(project.prompts.shown.empty());
}

TEST_F(CoverageFrame, MergeKeepsTheLargerOldGrid) {
    CoverageSettings s = Settings(Km(2));
    s.append = 1;
    TestCoverage c(s);
    // The previous result around the same centre: side 9, every cell 50.
    CoverageHeader old;
    old.side = 9;
    old.id = c.ObjectId();
    old.centre = MapPointToGeo(c.Centre());
    old.maxDistance = Km(4);
    const std::vector<uint8_t> oldGrid(81, 50);
    WriteFile(project.File("n2s10.lev"), EncodeLevelFile(old, oldGrid.data()));
    c.Fill(60);
    QuietRun run;
    c.MergeWithPrevious(run);
    ASSERT_EQ(c.Side(), 9);
    for (int r = 0; r < 9; ++r)
        for (int col = 0; col < 9; ++col) {
            const bool inner = r >= 2 && r <= 6 && col >= 2 && col <= 6;
            EXPECT_EQ(c.Cell(col, r), inner ? 60 : 50) << col << "," << r;
        }
    EXPECT_NEAR(c.HeaderDistance(), Km(4), 1e-12);
    EXPECT_TRUE(run.Warnings().empty());

    // A previous result around another centre (the site moved) is not pasted.
    old.centre.x += 100;
    WriteFile(project.File("n2s10.lev"), EncodeLevelFile(old, oldGrid.data()));
    TestCoverage moved(s);
    moved.Fill(60);
    moved.MergeWithPrevious(run);
    EXPECT_EQ(moved.Side(), 5);
    ASSERT_EQ(run.Warnings().size(), 1u);
    EXPECT_EQ(run.Warnings()[0], "Damaged coverage file");
    EXPECT_TRUE(project.prompts.shown.empty());
}

// A previous file costs what it really holds: a huge square with few stored cells, or with cells
// only off the map area, merges into a grid no larger than those cells on the area need; rows the
// file cannot hold make it damaged, said once.
TEST_F(CoverageFrame, MergeCostsWhatThePreviousFileHolds) {
    CoverageSettings s = Settings(Km(2));
    s.append = 1;
    const int n = (kMaxCoverageSide - 1) / 2;  // the old file's centre cell
    struct Case {
        const char* name;
        std::vector<StoredRun> rows;
        size_t cutTo;         // bytes kept of the file, 0: all
        int side;             // of the merged grid
        const char* warning;  // nullptr: none
    } cases[] = {
        {"no stored cells", {}, 0, 5, nullptr},
        {"one cell 7 east, 3 north", {{n - 3, n + 7, "\x28"}}, 0, 15, nullptr},
        {"runs off the area", {{n + 5000, n - 2, "\x28\x28\x28"}, {n, n - 9000, "\x28"}}, 0, 5, nullptr},
        {"rows beyond the file", {{n - 1, 0, ""}, {n + 1, 0, ""}, {n + 2, n, "\x28"}}, 0, 5, "Damaged coverage file"},
        {"cut inside its row table", {}, kCoverageHeaderSize + 4000, 5, "Damaged coverage file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        project.prompts.shown.clear();
        TestCoverage c(s);
        std::string file = SparseLevelFile(MapPointToGeo(c.Centre()), c.ObjectId(), k.rows);
        if (k.cutTo) file.resize(k.cutTo);
        WriteFile(project.File("n2s10.lev"), file);
        c.Fill(60);
        QuietRun run;
        const size_t before = HeapBytesInUse();
        c.MergeWithPrevious(run);
        EXPECT_LE(HeapBytesInUse(), before + (16u << 20));
        ASSERT_EQ(c.Side(), k.side);
        const int h = c.Half();
        EXPECT_EQ(c.Cell(h, h), 60);
        if (k.side == 15) {
            EXPECT_EQ(c.Cell(h + 7, h - 3), 40);
            EXPECT_EQ(c.Cell(h + 6, h - 3), kNoValue);
        }
        if (k.warning) {
            ASSERT_EQ(run.Warnings().size(), 1u);
            EXPECT_EQ(run.Warnings()[0], k.warning);
        } else {
            EXPECT_TRUE(run.Warnings().empty());
        }
        EXPECT_TRUE(project.prompts.shown.empty());
    }
}
