// Traces: record defaults, ids, and the trace file written and read.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/mapobjects.h"
#include "areas/traces.h"
#include "model/network.h"
#include "services/messages.h"
#include "tests/support/projtest.h"
#include "tests/support/proptest.h"

namespace {
// A new trace added as the trace mode adds it: a file that cannot be written is shown.
TTrace* AddNewTraceShowing(TNetwork& network, const TraceData& record) {
    std::vector<std::string> warnings;
    TTrace* trace = AddNewTrace(network, record, warnings);
    for (const std::string& text : warnings) ReportWarning(text, kMbIconExclamation);
    return trace;
}
// The warnings of a trace edit shown, as the dialog shows them.
void ShowAll(const std::vector<std::string>& warnings) {
    for (const std::string& text : warnings) ReportWarning(text, kMbIconExclamation);
}
}  // namespace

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
        std::string problem;
        EXPECT_EQ(r.ReadFile(problem), c.ok) << c.text;
        EXPECT_EQ(problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{problem}, c.warnings)
            << c.text;
        EXPECT_TRUE(env.prompts.Texts().empty()) << c.text;  // the reader's caller shows it
        if (c.ok) {
            EXPECT_EQ(r.GetData().nodes, c.nodes);
        }
    }
    TTrace r{TraceData()};
    r.GetData().name = "Road";
    WriteFile(path, cases[1].text);  // loss flags 6, no sites
    std::string problem;
    ASSERT_TRUE(r.ReadFile(problem));
    EXPECT_EQ(r.GetData().lossFlags, 6);
    EXPECT_TRUE(r.GetData().siteIds.empty());
    // A missing file, or a name that is no file name: false and nothing said.
    env.prompts.shown.clear();
    std::filesystem::remove(path);
    EXPECT_FALSE(r.ReadFile(problem));
    EXPECT_EQ(problem, "");
    r.GetData().name = "../Road";
    EXPECT_FALSE(r.ReadFile(problem));
    EXPECT_EQ(problem, "");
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

namespace {
// Two networks: "N1" with traces A and B, "N2" with C; the project directory also holds X.trs and
// Noname.trs of no trace; every trace file is recorded in the log.
struct EditFixture {
    EditFixture() {
        StartNewProject();
        OpenProjectLog(env.ProjectFile("p.log"));
        for (const char* n : {"N1", "N2"}) {
            NetworkData d(kCellular);
            d.name = n;
            gNetworks.push_back(std::make_unique<TNetwork>(d));
        }
        gCurrentNetwork = gNetworks[0].get();
        for (auto [net, name] : {std::pair{0, "A"}, std::pair{0, "B"}, std::pair{1, "C"}}) {
            TraceData d;
            d.name = name;
            d.nodes = {{1, 2}, {30, 40}};
            d.siteIds = {4};
            TTrace* t = AddNewTraceShowing(*gNetworks[static_cast<size_t>(net)], d);
            gProjectLog->AddTraceRecord(d.siteIds, d.nodes, gNetworks[static_cast<size_t>(net)]->GetData().name,
                                        std::string(name) + ".trs");
            traces[name[0] - 'A'] = t;
        }
        WriteFile(env.ProjectFile("X.trs"), "not a trace\n");
        WriteFile(env.ProjectFile("Noname.trs"), "someone's\n");
    }
    std::vector<std::string> LoggedFiles(const std::string& network) const {
        std::vector<std::string> files;
        for (const auto& r : gProjectLog->Records())
            if (r->networkName == network) files.push_back(r->fileName);
        return files;
    }
    ProjectEnv env;
    TTrace* traces[3] = {};
};

TraceEdit Edit(const char* name, std::vector<int32_t> sites = {4}, int32_t flags = 2) {
    TraceEdit e;
    e.name = name;
    e.siteIds = std::move(sites);
    e.lossFlags = flags;
    return e;
}
}  // namespace

// The names the dialog refuses, for a new trace and for trace A.
TEST(TraceEdits, Names) {
    EditFixture f;
    const struct {
        const char* name;
        const TStuff* edited;
        TraceNameProblem problem;
    } cases[] = {
        {"", nullptr, TraceNameProblem::BadFormat},      {"a/b", nullptr, TraceNameProblem::BadFormat},
        {"..", nullptr, TraceNameProblem::BadFormat},    {"B", nullptr, TraceNameProblem::Duplicate},
        {"C", nullptr, TraceNameProblem::Duplicate},     {"X", nullptr, TraceNameProblem::None},
        {"A", f.traces[0], TraceNameProblem::None},      {"B", f.traces[0], TraceNameProblem::Duplicate},
        {"C", f.traces[0], TraceNameProblem::Duplicate},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckTraceName(c.name, c.edited), c.problem) << c.name;
}

TEST(TraceEdits, Renames) {
    {  // a new trace "X" over a foreign X.trs: the placeholder replaces it, Noname.trs is not touched
        EditFixture f;
        TraceData d;
        d.nodes = {{0, 0}, {10, 10}};
        ApplyTraceEdit(d, Edit("X"));
        AddNewTraceShowing(*gNetworks[0], d);
        EXPECT_EQ(ReadFile(f.env.ProjectFile("X.trs")), FormatTraceHeader(d));
        EXPECT_EQ(ReadFile(f.env.ProjectFile("Noname.trs")), "someone's\n");
    }
    {  // A keeps its name: its file is written again, nothing moves
        EditFixture f;
        const std::string before = ReadFile(f.env.ProjectFile("A.trs"));
        ShowAll(ApplyTraceEdit(*f.traces[0], *gNetworks[0], Edit("A")));
        EXPECT_EQ(ReadFile(f.env.ProjectFile("A.trs")), before);
        EXPECT_EQ(f.LoggedFiles("N1"), (std::vector<std::string>{"A.trs", "B.trs"}));
    }
    for (const char* target : {"X", "Z"}) {  // A renamed over a foreign file, and to a free name
        EditFixture f;
        const std::string before = ReadFile(f.env.ProjectFile("A.trs"));
        ShowAll(ApplyTraceEdit(*f.traces[0], *gNetworks[0], Edit(target)));
        EXPECT_EQ(ReadFile(f.env.ProjectFile(std::string(target) + ".trs")), before) << target;
        EXPECT_FALSE(PathExists(f.env.ProjectFile("A.trs"))) << target;
        EXPECT_EQ(f.LoggedFiles("N1"), (std::vector<std::string>{std::string(target) + ".trs", "B.trs"})) << target;
        EXPECT_EQ(f.LoggedFiles("N2"), std::vector<std::string>{"C.trs"});
    }
    {  // renamed while another network's trace of the old name reads the file: the file stays
        EditFixture f;
        TraceData d;
        d.name = "A";
        d.nodes = {{1, 2}, {30, 40}};
        gNetworks[1]->AddTrace(std::make_unique<TTrace>(d));
        ShowAll(ApplyTraceEdit(*f.traces[0], *gNetworks[0], Edit("Z")));
        EXPECT_TRUE(PathExists(f.env.ProjectFile("A.trs")));
        EXPECT_TRUE(PathExists(f.env.ProjectFile("Z.trs")));
    }
    {  // a trace whose file is gone gets one under its new name
        EditFixture f;
        std::filesystem::remove(f.env.ProjectFile("B.trs"));
        ShowAll(ApplyTraceEdit(*f.traces[1], *gNetworks[0], Edit("Q")));
        EXPECT_EQ(ReadFile(f.env.ProjectFile("Q.trs")), FormatTraceHeader(f.traces[1]->GetData()));
    }
}

// New sites and flags of a trace whose file holds levels are kept through a save and reopen, and
// the levels stay as they were.
TEST(TraceEdits, SurviveReopening) {
    EditFixture f;
    TraceFileParts levels;
    levels.length = "2.5";
    levels.points = "3";
    levels.lossPoints = "3";
    levels.data = "-61.25\n-70\n-88.1235\n";
    WriteFile(f.env.ProjectFile("A.trs"), FormatTraceFile(f.traces[0]->GetData(), levels));
    ShowAll(ApplyTraceEdit(*f.traces[0], *gNetworks[0], Edit("A", {7, 4}, 6)));
    ASSERT_TRUE(SaveProject(f.env.Path()));
    CloseProjectModel();
    LoadProject(f.env.Path(), Size{});
    const TTrace* back = static_cast<const TTrace*>(gNetworks.at(0)->FindTraceByName("A"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetData().siteIds, (std::vector<int32_t>{7, 4}));
    EXPECT_EQ(back->GetData().lossFlags, 6);
    TraceFileParts read;
    ASSERT_TRUE(ReadTraceFileParts(ReadFile(f.env.ProjectFile("A.trs")), read));
    EXPECT_EQ(read, levels);
}

// A file that cannot be written is said, and the trace is still made.
TEST(TraceEdits, UnwritableFile) {
    EditFixture f;
    std::filesystem::create_directory(f.env.ProjectFile("W.trs"));  // a directory in the way
    TraceData d;
    d.name = "W";
    d.nodes = {{0, 0}, {10, 10}};
    f.env.prompts.shown.clear();
    EXPECT_NE(AddNewTraceShowing(*gNetworks[0], d), nullptr);
    EXPECT_EQ(gNetworks[0]->GetTraceCount(), 3);
    ASSERT_EQ(f.env.prompts.shown.size(), 1u);
    EXPECT_EQ(f.env.prompts.shown[0].caption, "Warning");
}

TEST(TraceEdits, Report) {
    ProjectEnv env;
    StartNewProject();
    TNetwork net{NetworkData(kCellular)};
    TestSite(net, 4, "Tower", {5, 5});
    TraceData d;
    d.name = "Road";
    d.nodes = {{10, 20}, {30, 40}};
    d.siteIds = {4, 8};
    TTrace t(d);
    auto report = BuildTraceReport(t, &net);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Title(), "Trace Information");
    EXPECT_EQ(report->LineWidth(), 30);
    const std::vector<Report_Item> expected = {
        {""}, {"Trace ", 700},        {"     Road"},      {"Sites List: ", 700}, {"     Tower"}, {""}, {"Nodes", 700},
        {""}, {"   Nodes Number: 2"}, {"      1: 10 20"}, {"      2: 30 40"},
    };
    EXPECT_EQ(report->Lines(), expected);
}

// The trace is hit within five pixels of its line, not when hidden, never with one node.
TEST(TraceEdits, HitTest) {
    ProjectEnv env;
    StartNewProject();
    gAreaView->zoom = 0;
    gAreaView->view = {};
    TraceData d;
    d.nodes = {{10, 10}, {50, 10}};
    TTrace t(d);
    const Point at = MapPointToScreen({30, 10}, 0);
    EXPECT_TRUE(t.HitTest(at));
    EXPECT_TRUE(t.HitTest({at.x, at.y + 4}));
    EXPECT_FALSE(t.HitTest({at.x, at.y + 6}));
    t.GetData().visible = 0;
    EXPECT_FALSE(t.HitTest(at));
    t.GetData().visible = 1;
    t.GetData().nodes = {{30, 10}};
    EXPECT_FALSE(t.HitTest(at));
}
