// Traces: record defaults, ids, and the trace file written and read.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/mapobjects.h"
#include "areas/traces.h"
#include "model/network.h"
#include "tests/support/projtest.h"
#include "tests/support/proptest.h"

TEST(Traces, Defaults) {
    TraceData d;
    EXPECT_EQ(d.name, "Noname");
    EXPECT_EQ(d.visible, 1);
    EXPECT_EQ(d.lossFlags, 2);
    TTraceViewMode m;
    EXPECT_EQ(m, (TTraceViewMode{"Default", 0x0000FF, 0, 2, 1}));
    TTrace t(d);
    EXPECT_EQ(t.GetTypeCode(), 6);
    EXPECT_EQ(t.GetTraceName(), "Noname");
    EXPECT_TRUE(t.IsVisible());
}

TEST(Traces, AssignId) {
    const std::pair<std::vector<int32_t>, int32_t> cases[] = {
        {{}, 1}, {{1, 2, 3}, 4}, {{2, 3}, 1}, {{3, 5}, 2}, {{1}, 2}, {{2, 5}, 1}, {{1, 5}, 6},
    };
    for (const auto& [ids, expected] : cases) {
        TNetwork net{NetworkData(kCellular)};
        for (int32_t id : ids) {
            TraceData d;
            d.id = id;
            net.AddTrace(std::make_unique<TTrace>(d));
        }
        TTrace t{TraceData()};
        t.AssignId(net);
        EXPECT_EQ(t.GetData().id, expected);
    }
}

// The file of a new trace, and reading it (and damaged copies) back.
TEST(Traces, File) {
    ProjectEnv env;
    StartNewProject();
    TraceData d;
    d.name = "Road";
    d.nodes = {{0, 0}, {15, 40}};
    d.siteIds = {4};
    TTrace t(d);
    ASSERT_TRUE(t.WriteHeader());
    const std::string path = env.ProjectFile("Road.trs");
    EXPECT_EQ(ReadFile(path),
              "[HEADER]\nLENGTH= 0\nPOINTSNUM= 1\nLOSSPOINTSNUM= 0\nLOSSFLAGS= 2\n[NODES]\nNUMBER= 2\n"
              "180000 180000\n180150 179600\n[SITES]\nNUMBER= 1\n4\n[DATA]\n0\n");
    const std::string good = ReadFile(path);
    const struct {
        std::string text;
        bool ok;
        std::vector<std::string> warnings;
        std::vector<Point> nodes;
    } cases[] = {
        {good, true, {}, {{0, 0}, {15, 40}}},
        // Line breaks do not matter; a fraction or an exponent is part of the number.
        {"[HEADER] LENGTH= 1.5 POINTSNUM= 3 LOSSPOINTSNUM= 3 LOSSFLAGS= 6 [NODES] NUMBER= 1 1.800109e5 179979.9 "
         "[SITES] NUMBER= 0 [DATA]",
         true,
         {},
         {{1, 2}}},
        // Fractions as the writer keeps them below 100000": truncated, 179995.4 would fall into
        // the next row.
        {"[HEADER] LENGTH= 0 POINTSNUM= 1 LOSSPOINTSNUM= 0 LOSSFLAGS= 2 [NODES] NUMBER= 1 180004.6 179995.4 "
         "[SITES] NUMBER= 0 [DATA] 0",
         true,
         {},
         {{0, 0}}},
        {"[HEADER] LENGTH= 0 POINTSNUM= 1 LOSSPOINTSNUM= 0 LOSSFLAG= 2", false, {"Error reading trace data"}, {}},
        {"[header] LENGTH= 0", false, {"Error reading trace data"}, {}},
        {good.substr(0, 60), false, {"Error reading trace data"}, {}},
        {"[HEADER] LENGTH= x POINTSNUM= 1 LOSSPOINTSNUM= 0 LOSSFLAGS= 2 [NODES] NUMBER= 0 [SITES] NUMBER= 0",
         false,
         {"Error reading trace data"},
         {}},
        {"[HEADER] LENGTH= 0 POINTSNUM= 1 LOSSPOINTSNUM= 0 LOSSFLAGS= 2 [NODES] NUMBER= 99999999 180000 180000",
         false,
         {"Error reading trace data"},
         {}},
        {"[HEADER] LENGTH= 0 POINTSNUM= 1 LOSSPOINTSNUM= 0 LOSSFLAGS= 2 [NODES] NUMBER= -1 [SITES] NUMBER= 0",
         false,
         {"Error reading trace data"},
         {}},
        {"[HEADER] LENGTH= 0 POINTSNUM= 1 LOSSPOINTSNUM= 0 LOSSFLAGS= 2 [NODES] NUMBER= 1 170000 180000 [SITES] "
         "NUMBER= 0",
         false,
         {"Nodes Out"},
         {}},
        {"", false, {"Error reading trace data"}, {}},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.text);
        env.prompts.shown.clear();
        TTrace r{TraceData()};
        r.GetData().name = "Road";
        EXPECT_EQ(r.ReadFile(), c.ok) << c.text;
        EXPECT_EQ(env.prompts.Texts(), c.warnings) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.GetData().nodes, c.nodes);
        }
    }
    TTrace r{TraceData()};
    r.GetData().name = "Road";
    WriteFile(path, cases[1].text);  // loss flags 6, no sites
    ASSERT_TRUE(r.ReadFile());
    EXPECT_EQ(r.GetData().lossFlags, 6);
    EXPECT_TRUE(r.GetData().siteIds.empty());
    // A missing file, or a name that is no file name: false and nothing said.
    env.prompts.shown.clear();
    std::filesystem::remove(path);
    EXPECT_FALSE(r.ReadFile());
    r.GetData().name = "../Road";
    EXPECT_FALSE(r.ReadFile());
    EXPECT_FALSE(r.WriteHeader());
    EXPECT_TRUE(env.prompts.shown.empty());
}

// Written and read back, every node is in its own cell again: on a fine map (0.8" cells, where
// whole arc-seconds are more than half a cell) and south of 27.8 degrees (where coordinates have
// fewer than six integer digits and keep a fraction).
TEST(Traces, NodesComeBackToTheirCells) {
    TestAreaShape fine;
    fine.width = fine.height = 100;
    fine.cellLon = fine.cellLat = 0.8;
    fine.lon0 = fine.lat0 = 180000;
    TestAreaShape south;
    south.width = south.height = 100;
    south.lon0 = 72000;
    south.lat0 = 90000;
    for (const TestAreaShape& shape : {fine, south}) {
        TestArea area(shape, [](int, int) { return TestCell(0); });
        TraceData d;
        for (int i = 0; i < 100; ++i) d.nodes.push_back({i, (i * 37) % 100});
        d.nodes.push_back({100, 100});  // the far corner stays inside
        TraceData back;
        ASSERT_EQ(ParseTraceFile(FormatTraceHeader(d), back), TraceFileStatus::Ok) << shape.cellLon;
        EXPECT_EQ(back.nodes, d.nodes) << shape.cellLon;
    }
}

// Deleting a trace deletes its file, but not while a trace of the same name in another network
// still reads it.
TEST(Traces, RemovingATraceKeepsAFileAnotherNetworkReads) {
    ProjectEnv env;
    StartNewProject();
    TStuff* traces[2] = {};
    for (TStuff*& t : traces) {
        gNetworks.push_back(std::make_unique<TNetwork>(NetworkData(kCellular)));
        TraceData d;
        d.name = "Route";
        d.nodes = {{0, 0}, {15, 40}};
        auto trace = std::make_unique<TTrace>(d);
        ASSERT_TRUE(trace->WriteHeader());
        t = trace.get();
        gNetworks.back()->AddTrace(std::move(trace));
    }
    const std::string file = env.ProjectFile("Route.trs");
    EXPECT_TRUE(AnyNetworkHasTrace("Route"));
    ASSERT_TRUE(RemoveTrace(*gNetworks[0], traces[0]));
    EXPECT_TRUE(PathExists(file));
    ASSERT_TRUE(RemoveTrace(*gNetworks[1], traces[1]));
    EXPECT_FALSE(PathExists(file));
    EXPECT_FALSE(AnyNetworkHasTrace("Route"));
    gNetworks.clear();
}
