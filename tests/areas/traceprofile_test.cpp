// The trace profile's computations: the samples along a trace, the choice of the serving site,
// the levels against a plain evaluation of every path, and the levels files written and read.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/project.h"
#include "areas/traceplot.h"
#include "areas/traceprofile.h"
#include "areas/traces.h"
#include "equipment/antenna.h"
#include "map/coords.h"
#include "map/palette.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/messages.h"
#include "services/run.h"
#include "tests/support/projtest.h"
#include "tests/support/proptest.h"

namespace {
// A new trace added as the trace mode adds it: a file that cannot be written is shown.
TTrace* AddNewTraceShowing(TNetwork& network, const TraceData& record) {
    // The warnings are collected first and shown after the trace is added, so a file that cannot
    // be written does not prevent the trace from being returned.
    std::vector<std::string> warnings;
    TTrace* trace = AddNewTrace(network, record, warnings);
    for (const std::string& text : warnings) ReportWarning(text, kMbIconExclamation);
    return trace;
}

// A levels file read as the trace window reads it: the question asked through the prompts, and a
// damaged file's problem shown after the reading.
bool AskAsTheWindowDoes() {
    return CurrentPrompts().Show(TraceProfileModel::OtherNodesQuestion(), "Warning...", kMbYesNo | kMbIconQuestion) ==
           kIdYes;
}
void ShowReadProblem(const TraceProfileModel& m) {
    if (!m.readProblem.empty()) ReportWarning(m.readProblem, kMbIconExclamation);
}
}  // namespace

TEST(TraceSampler, Points) {
    const struct {
        const char* what;
        std::vector<Point> nodes;
        std::vector<int32_t> steps;
        std::vector<Point> points;  // empty: only the count is checked
        size_t taken;
        int32_t shown;
    } cases[] = {
        {"negative steps truncate toward zero",
         {{10, 10}, {0, 7}},
         {4},
         {{10, 10}, {8, 10}, {5, 9}, {3, 8}, {0, 7}},
         5,
         4},
        {"the end node is reached", {{0, 0}, {15, 0}}, {11}, {}, 12, 11},
        {"also on a steep segment", {{0, 0}, {1, 5}}, {49}, {}, 50, 49},
        {"a segment of no step takes nothing", {{0, 0}, {20, 0}, {20, 0}, {20, 3}}, {20, 0, 3}, {}, 25, 22},
        {"one node", {{5, 5}}, {}, {}, 0, 0},
        {"no node", {}, {}, {}, 0, 0},
        {"all segments shorter than a step", {{0, 0}, {1, 0}, {2, 0}}, {0, 0}, {}, 0, 0},
    };
    // A segment of n steps takes n + 1 points, both ends included, so inner nodes are taken twice.
    // A segment of 0 steps takes none: {20, 0, 3} gives 21 + 0 + 4 = 25 points.
    for (const auto& c : cases) {
        TraceSampling s;
        SampleTraceSegments(c.nodes, c.steps, s);
        EXPECT_EQ(s.points.size(), c.taken) << c.what;
        if (!c.points.empty()) {
            EXPECT_EQ(s.points, c.points) << c.what;
        }
        if (!s.points.empty()) {
            EXPECT_EQ(s.points.back(), c.nodes.back()) << c.what;
        }
        // The shown count is the number taken less one for each segment, and not below 0. Four
        // nodes make three segments, so 25 becomes 22; three nodes with nothing taken would give
        // -2 and show 0.
        EXPECT_EQ(ShownSampleCount(static_cast<int32_t>(s.points.size()), static_cast<int32_t>(c.nodes.size())),
                  c.shown)
            << c.what;
    }
    // The length is in kilometres and the step in metres: 1000 / 50 = 20. The quotient is
    // truncated, so a slightly shorter segment gets 19.
    EXPECT_EQ(SegmentSteps(1.0, 50), 20);
    EXPECT_EQ(SegmentSteps(0.99999, 50), 19);
    // A step of 0 would divide by zero, and a NaN has no int value, so both count as a segment
    // without steps.
    EXPECT_EQ(SegmentSteps(1.0, 0), 0);
    EXPECT_EQ(SegmentSteps(std::nan(""), 50), 0);
}

// Sites A, B, C in list order with their totals; the level is the one of the smallest total, the
// earlier site on a tie, and 0 dBm when no site counts.
TEST(TraceSampler, SiteChoice) {
    struct Site {
        bool counts;
        double total;
    };
    const struct {
        std::vector<Site> sites;
        int chosen;  // -1: none
    } cases[] = {
        {{{true, 120}, {true, 110}, {true, 115}}, 1},
        {{{true, 110}, {true, 110}, {true, 130}}, 0},
        {{{false, 0}, {true, 125}, {false, 0}}, 1},
        {{{false, 0}, {false, 0}, {false, 0}}, -1},
    };
    for (const auto& c : cases) {
        // These are the values that stand for "no site": a loss of 1280, which a usable site has
        // to undercut, and the placeholder level 0. If no site counts, both survive the loop.
        double minimum = 1280.0, level = 0.0;
        for (size_t i = 0; i < c.sites.size(); ++i) {
            if (!c.sites[i].counts) continue;
            // The antenna gain differs from site to site so that a tie shows which site won. With
            // two totals of 110 the first gives 40 + 10 + 2 - 110 - 3 = -61, while the second
            // would give -60.
            TakeSmallerLoss(c.sites[i].total, TraceSiteLevel(40, 10 + i, 2, c.sites[i].total, 3), minimum, level);
        }
        const double expected =
            c.chosen < 0 ? 0.0 : 40 + (10 + c.chosen) + 2 - c.sites[static_cast<size_t>(c.chosen)].total - 3;
        EXPECT_EQ(level, expected);
    }
}

TEST(TraceSampler, Resample) {
    auto tens = [](int n) {
        std::vector<float> v;
        for (int k = 0; k < n; ++k) v.push_back(static_cast<float>(10 * k));
        return v;
    };
    std::vector<double> out;
    // The third argument is the distance between two values in samples. Value k sits at sample 4k,
    // the samples between are interpolated, hence 2.5 a sample, and those after sample 36 keep the
    // last value, 90.
    ResampleLevels(tens(10), 40, 4.0, out);
    ASSERT_EQ(out.size(), 40u);
    for (int i = 0; i <= 36; ++i) EXPECT_DOUBLE_EQ(out[static_cast<size_t>(i)], 2.5 * i) << i;
    for (int i = 37; i < 40; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], 90.0) << i;

    // With a fractional distance of 20 / 7 = 2.857 the positions are truncated: 0, 2, 5, 8, 11,
    // 14, 17. The gaps are thus uneven, and sample 3 lies a third of the way from 10 to 20.
    ResampleLevels(tens(7), 20, 20.0 / 7, out);
    const std::pair<int, double> seven[] = {{0, 0},
                                            {1, 5},
                                            {2, 10},
                                            {3, 13.333333333333334},
                                            {4, 16.666666666666668},
                                            {5, 20},
                                            {6, 23.333333333333332},
                                            {8, 30},
                                            {11, 40},
                                            {14, 50},
                                            {17, 60},
                                            {18, 60},
                                            {19, 60}};
    for (auto [i, v] : seven) EXPECT_NEAR(out[static_cast<size_t>(i)], v, 1e-12) << i;

    const std::vector<float> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // With more values than samples, several fall on the same sample and the last one stays.
    // Values 0, 1 and 2 lie at 0, 0.4 and 0.8, so sample 0 ends up with the third value, 3.
    ResampleLevels(ten, 4, 0.4, out);
    EXPECT_EQ(out, (std::vector<double>{3, 5, 8, 10}));

    // A single value has no neighbour to interpolate towards and fills the whole result. The
    // expected value goes through float as well, since -61.3 has no exact float.
    ResampleLevels({-61.3f}, 5, 5.0, out);
    EXPECT_EQ(out, std::vector<double>(5, static_cast<double>(-61.3f)));
    ResampleLevels({}, 3, 1.0, out);
    EXPECT_EQ(out, std::vector<double>(3, 0.0));
    // More values than samples (the own file of a trace that got shorter): the rest are dropped.
    ResampleLevels(ten, 3, 1.0, out);
    EXPECT_EQ(out, (std::vector<double>{1, 2, 3}));
}

namespace {
// A run that shows nothing, for the work that needs one.
::Run& Quiet() {
    static QuietRun run;
    return run;
}

// A trace of a project opened in the test environment (10" cells, origin 180000").
struct LevelsFixture {
    LevelsFixture() {
        // The order matters: the network and its trace belong to the new project, and the log is
        // opened before the trace is added, so that its file can be recorded there.
        StartNewProject();
        OpenProjectLog(env.ProjectFile("p.log"));
        gNetworks.push_back(std::make_unique<TNetwork>(NetworkData(kCellular)));
        // gNetworks owns the network. The fixture's net and trace are plain pointers into the
        // project and must not be deleted here.
        net = gNetworks.back().get();
        gCurrentNetwork = net;
        net->GetData().name = "Cells";
        TraceData d;
        d.name = "Road";
        d.nodes = {{0, 0}, {15, 40}};
        d.siteIds = {4, 9};
        // The flags are set in hexadecimal here but appear in decimal in the file: 0x12 is the
        // LOSSFLAGS= 18 that the Written test expects.
        d.lossFlags = 0x12;
        trace = AddNewTraceShowing(*net, d);
    }
    // Builds the text of a trace file from nodes and sites of the caller's choice, without adding
    // a trace or touching the fixture's own. That lets a case describe a file that disagrees with
    // the trace in memory.
    std::string File(std::vector<Point> nodes, std::vector<int32_t> sites, TraceFileParts parts) {
        TraceData d;
        d.nodes = std::move(nodes);
        d.siteIds = std::move(sites);
        return FormatTraceFile(d, parts);
    }
    // A member is constructed before the constructor's body runs, and the body already asks it for
    // the path of the log.
    ProjectEnv env;
    TNetwork* net = nullptr;
    TTrace* trace = nullptr;
};

TraceFileParts Parts(const char* length, const char* lossPoints, const std::string& data) {
    TraceFileParts p;
    p.length = length;
    // The announced number of points is fixed and need not match the data; the cases vary the
    // number of loss points instead.
    p.points = "10";
    p.lossPoints = lossPoints;
    p.data = data;
    return p;
}

std::string Lines(int n, int from = 0) {
    std::string s;
    // The values count downwards, so a value tells its own position: Lines(3) is 0, -1, -2.
    for (int i = 0; i < n; ++i) s += std::to_string(-(from + i)) + "\n";
    return s;
}
}  // namespace

TEST(TraceLevelsFile, Written) {
    LevelsFixture f;
    TraceProfileModel m(*f.trace, f.net);
    // The length and the last level have more digits than the file keeps. Six significant digits
    // are written, so 1.23456789 becomes 1.23457 and -88.123456 becomes -88.1235.
    m.length = 1.23456789;
    m.sampleCount = 3;
    m.levelCount = 3;
    m.levels = {-61.25, -70, -88.123456};
    m.levelsValid = true;
    const std::string text = m.FormatLevelsFile(Quiet());
    EXPECT_EQ(text,
              "[HEADER]\nLENGTH= 1.23457\nPOINTSNUM= 3\nLOSSPOINTSNUM= 3\nLOSSFLAGS= 18\n[NODES]\nNUMBER= 2\n"
              "180000 180000\n180150 179600\n[SITES]\nNUMBER= 2\n4\n9\n[DATA]\n-61.25\n-70\n-88.1235\n");
    TraceData back;
    ASSERT_EQ(ParseTraceFile(text, back), TraceFileStatus::Ok);
    EXPECT_EQ(back.nodes, f.trace->GetData().nodes);
    EXPECT_EQ(back.siteIds, f.trace->GetData().siteIds);
    // Levels that are not valid are left out, although the vector still holds three of them: the
    // count is written as 0 and the data section stays empty, while the number of points remains
    // 3.
    m.levelsValid = false;
    EXPECT_EQ(m.FormatLevelsFile(Quiet()),
              "[HEADER]\nLENGTH= 1.23457\nPOINTSNUM= 3\nLOSSPOINTSNUM= 0\nLOSSFLAGS= 18\n[NODES]\nNUMBER= 2\n"
              "180000 180000\n180150 179600\n[SITES]\nNUMBER= 2\n4\n9\n[DATA]\n");

    // Saved, loaded in place of the prediction and saved again: the same bytes, and no question.
    m.levelsValid = true;
    ASSERT_TRUE(m.SaveLevels(Quiet()));
    const std::string saved = ReadFile(f.env.ProjectFile("Road.trs"));
    EXPECT_EQ(saved, text);
    TraceProfileModel again(*f.trace, f.net);
    // As many samples as the file has values, so the levels are taken over one to one. With the
    // sample count computed from the nodes they would be resampled, and the second save could not
    // equal the first.
    again.sampleCount = 3;
    again.loadPurpose = kLoadReplace;
    ASSERT_TRUE(again.ReadLevelsFile(f.env.ProjectFile("Road.trs"), AskAsTheWindowDoes));
    ASSERT_TRUE(again.SaveLevels(Quiet()));
    EXPECT_EQ(ReadFile(f.env.ProjectFile("Road.trs")), saved);
    EXPECT_TRUE(f.env.prompts.shown.empty());
    // The save is recorded in the log with the trace's network.
    bool recorded = false;
    // Both names have to match in the same record, so an entry for the file under another network
    // would not count.
    for (const auto& r : gProjectLog->Records()) recorded |= r->fileName == "Road.trs" && r->networkName == "Cells";
    EXPECT_TRUE(recorded);

    // Saving under another trace's name writes nothing.
    TraceData other;
    other.name = "Other";
    other.nodes = {{1, 1}, {2, 2}};
    // The other trace lives in a second network: the check for a name in use covers the whole
    // project, not just the network of the trace being saved.
    gNetworks.push_back(std::make_unique<TNetwork>(NetworkData(kCellular)));
    AddNewTraceShowing(*gNetworks.back(), other);
    const std::string otherFile = ReadFile(f.env.ProjectFile("Other.trs"));
    // As the window saves: the refusal shown first, then nothing written.
    const std::string refusal = m.SaveAsRefusal("/home/x/Other.trs");
    if (!refusal.empty()) CurrentPrompts().Show(refusal, "Error", kMbOk | kMbIconExclamation);
    // SaveLevelsAs refuses on its own account without a message, so a caller that skips
    // SaveAsRefusal still cannot overwrite the other trace's file. The single text expected below
    // comes from the box shown above.
    EXPECT_FALSE(m.SaveLevelsAs("/home/x/Other.trs", Quiet()));
    EXPECT_EQ(m.SaveAsRefusal("/home/x/Copy.lev"), "");
    EXPECT_EQ(f.env.prompts.Texts(),
              std::vector<std::string>{"Trace with this name already exists! \nInput another name"});
    EXPECT_EQ(ReadFile(f.env.ProjectFile("Other.trs")), otherFile);
    EXPECT_TRUE(m.SaveLevelsAs("/home/x/Copy.lev", Quiet()));
    EXPECT_EQ(ReadFile(f.env.ProjectFile("Copy.lev")), text);
}

TEST(TraceLevelsFile, Read) {
    const Point n1{0, 0}, n2{15, 40}, n3{30, 60};
    struct Case {
        const char* what;
        // Each case makes its file from a fresh fixture, gives the answers for the question in
        // order, and checks the model after the reading. The last field lists the texts of the
        // boxes expected, so an unexpected question fails the case too.
        std::function<std::string(LevelsFixture&)> file;
        int purpose;
        std::vector<int> answers;
        std::function<void(TraceProfileModel&, LevelsFixture&, bool)> check;
        std::vector<std::string> boxes;
    };
    const std::string question =
        "Some NODES in file do not match the current trace NODES!\nWould you like to continue loading?";
    const Case cases[] = {
        {"the placeholder as the own file: no levels, they were never computed",
         [](LevelsFixture& f) { return ReadFile(f.env.ProjectFile("Road.trs")); },
         kLoadOwnFile,
         {},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_FALSE(ok);
             EXPECT_FALSE(m.levelsValid);
             ASSERT_GT(m.sampleCount, 0);
             EXPECT_EQ(m.levels, (std::vector<double>{1, 2}));
             EXPECT_EQ(m.levelCount, 0);
             EXPECT_FALSE(m.HasLevel(0));
             // A fresh model computes its length from the nodes. Equality shows that the length in
             // the placeholder file was not taken over.
             TraceProfileModel fresh(m.Trace(), m.Network());
             EXPECT_EQ(m.length, fresh.length);
         },
         {}},
        {"an own file saved before any calculation: no levels either",
         [&](LevelsFixture& f) {
             return f.File({n1, n2}, {4, 9}, Parts("2.5", "0", ""));
         },
         kLoadOwnFile,
         {},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_FALSE(ok);
             EXPECT_EQ(m.levelCount, 0);
         },
         {}},
        {"other nodes, answered No",
         [&](LevelsFixture& f) {
             return f.File({n1, n3}, {7}, Parts("2.5", "3", Lines(3)));
         },
         kLoadReplace,
         {kIdNo},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             // The answer No has to leave both the model and the trace alone. The trace matters
             // most here, since the sites of the file would replace its own after a Yes.
             EXPECT_FALSE(ok);
             EXPECT_EQ(m.levelCount, 0);
             TraceProfileModel fresh(m.Trace(), m.Network());
             EXPECT_EQ(m.length, fresh.length);
             EXPECT_EQ(m.sampleCount, fresh.sampleCount);
             EXPECT_EQ(m.Trace().GetData().siteIds, (std::vector<int32_t>{4, 9}));
         },
         {question}},
        {"other nodes, answered Yes",
         [&](LevelsFixture& f) {
             return f.File({n1, n3}, {7}, Parts("2.5", "3", Lines(3)));
         },
         kLoadReplace,
         {kIdYes},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_TRUE(ok);
             // Reading in place of the prediction writes into the trace itself: it takes over the
             // file's site list, since the levels now shown belong to those sites.
             EXPECT_EQ(m.Trace().GetData().siteIds, (std::vector<int32_t>{7}));
             EXPECT_EQ(m.levelCount, m.sampleCount);
             EXPECT_TRUE(m.levelsValid);
             ASSERT_EQ(m.levels.size(), static_cast<size_t>(m.sampleCount));
             // The three values 0, -1 and -2 are spread over the samples of the trace, and the
             // last one fills the end.
             EXPECT_EQ(m.levels.back(), -2.0);
         },
         {question}},
        {"a node more: asked once",
         [&](LevelsFixture& f) {
             return f.File({n1, n2, n3}, {}, Parts("2.5", "2", Lines(2)));
         },
         kLoadCompare,
         {kIdYes},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_TRUE(ok);
             // A comparison keeps the file's values as they are, without resampling them to the
             // trace, and stays apart from the levels of the model.
             EXPECT_EQ(m.comparison, (std::vector<double>{0, -1}));
         },
         {question}},
        {"a node fewer: asked too",
         [&](LevelsFixture& f) { return f.File({n1}, {}, Parts("2.5", "2", Lines(2))); },
         kLoadCompare,
         {kIdNo},
         [](TraceProfileModel&, LevelsFixture&, bool ok) { EXPECT_FALSE(ok); },
         {question}},
        {"a misspelt key after the length",
         [](LevelsFixture&) {
             return std::string("[HEADER]\nLENGTH= 7.5\nPOINTSNUM= 1\nLOSSPOINTSNUM= 0\nLOSSFLAG= 2\n");
         },
         kLoadReplace,
         {},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_FALSE(ok);
             // The header is applied while it is read, so the length that came before the bad key
             // stays in the model although the reading fails. A caller cannot take false to mean
             // that nothing changed.
             EXPECT_EQ(m.length, 7.5);
         },
         {"Error reading trace data"}},
        {"a length of 0 leaves the length",
         [&](LevelsFixture& f) {
             return f.File({n1, n2}, {4, 9}, Parts("0", "10", Lines(10)));
         },
         kLoadReplace,
         {},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_TRUE(ok);
             TraceProfileModel fresh(m.Trace(), m.Network());
             // A length of 0 is ignored in favour of the computed one, but the levels of the same
             // file are still loaded.
             EXPECT_EQ(m.length, fresh.length);
             EXPECT_TRUE(m.levelsValid);
             EXPECT_EQ(m.levelCount, m.sampleCount);
         },
         {}},
        {"fewer values than announced",
         [&](LevelsFixture& f) {
             return f.File({n1, n2}, {}, Parts("2", "100", Lines(10)));
         },
         kLoadCompare,
         {},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_TRUE(ok);
             // The count comes from the values found, 10, and not from the 100 announced, so
             // nothing reads past the end of the comparison.
             EXPECT_EQ(m.fileLevelCount, 10);
             EXPECT_EQ(m.comparison.size(), 10u);
         },
         {}},
        {"no values at all",
         [&](LevelsFixture& f) {
             return f.File({n1, n2}, {}, Parts("2", "5", ""));
         },
         kLoadReplace,
         {},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_FALSE(ok);
             // A file that announces values but holds none counts as a failure, and the levels
             // from before the reading stay in place.
             EXPECT_EQ(m.levels, (std::vector<double>{1, 2}));
             EXPECT_FALSE(m.levelsValid);
         },
         {}},
        {"a value that is no number ends them",
         [&](LevelsFixture& f) {
             return f.File({n1, n2}, {}, Parts("2", "4", "-1\n-2\nnan\n-4\n"));
         },
         kLoadCompare,
         {},
         [](TraceProfileModel& m, LevelsFixture&, bool ok) {
             EXPECT_TRUE(ok);
             // The values before the nan are kept and those after it are dropped, even though -4
             // is a proper number. Skipping the bad line instead would shift -4 to the wrong
             // position.
             EXPECT_EQ(m.comparison, (std::vector<double>{-1, -2}));
         },
         {}},
    };
    for (const Case& c : cases) {
        // A new project for each case, as a reading may change the trace's sites and leave files
        // behind.
        LevelsFixture f;
        TraceProfileModel m(*f.trace, f.net);
        // Two marker values that no case's file holds as 1, 2. Cases that must not load anything
        // check that they are still there.
        m.levels = {1, 2};
        m.loadPurpose = c.purpose;
        const std::string path = f.env.ProjectFile(c.purpose == kLoadOwnFile ? "Road.trs" : "levels.trs");
        // The text is built before WriteFile is entered, so the first case can read Road.trs and
        // write the same content back to it.
        WriteFile(path, c.file(f));
        for (int a : c.answers) f.env.prompts.Answer(a);
        f.env.prompts.shown.clear();
        // For the own file the result is taken from levelsValid, so that both ways of loading give
        // the checks one answer to test.
        const bool ok = c.purpose == kLoadOwnFile ? (m.LoadOwnFile(AskAsTheWindowDoes), m.levelsValid)
                                                  : m.ReadLevelsFile(path, AskAsTheWindowDoes);
        // The reading itself only stores its problem. It is shown here, before the boxes are
        // compared, as the window does it.
        ShowReadProblem(m);
        SCOPED_TRACE(c.what);
        c.check(m, f, ok);
        EXPECT_EQ(f.env.prompts.Texts(), c.boxes);
    }
}

// The own file of 20 levels on a trace of 25 samples: the last level fills the samples after it.
TEST(TraceLevelsFile, OwnFileShorterThanTheTrace) {
    LevelsFixture f;
    TraceProfileModel probe(*f.trace, f.net);
    // The number of samples depends on the map's distance and sampling step, so a trace of 25
    // samples is searched for by moving its end node. The model sees the changed nodes of the
    // trace, and ComputeLength derives the count from them again. The bound ends the search if no
    // length fits.
    for (int x = 1; x < 100 && probe.sampleCount != 25; ++x) {
        f.trace->GetData().nodes = {{0, 0}, {x, 0}};
        probe.ComputeLength();
    }
    ASSERT_EQ(probe.sampleCount, 25);
    // The file carries the same nodes as the trace, so the reading asks nothing.
    WriteFile(f.env.ProjectFile("Road.trs"), f.File(f.trace->GetData().nodes, {}, Parts("1", "20", Lines(20))));
    TraceProfileModel m(*f.trace, f.net);
    m.LoadOwnFile(AskAsTheWindowDoes);
    EXPECT_TRUE(m.levelsValid);
    ASSERT_EQ(m.levels.size(), 25u);
    // The values are not stretched over the 25 samples: sample i takes value i up to 19, and
    // samples 20 to 24 repeat -19. Resampling is for files from elsewhere, whose spacing may
    // differ.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(m.levels[static_cast<size_t>(i)], -std::min(i, 19)) << i;
}

namespace {
// The level of every sample as the plain reading of the prediction computes it: a new path from
// each site to the sample, its sector by the geodesic bearing, the obstacles searched one by one.
void PlainLevels(const TTrace& trace, const TNetwork& net, std::vector<double>& levels, std::vector<double>& minimum) {
    TraceSampling s;
    std::vector<int32_t> steps;
    const auto& nodes = trace.GetData().nodes;
    for (size_t j = 0; j + 1 < nodes.size(); ++j)
        steps.push_back(SegmentSteps(MapDistance(nodes[j], nodes[j + 1]), MapSamplingStep()));
    SampleTraceSegments(nodes, steps, s);
    levels.assign(s.points.size(), 0.0);
    // Starts from the same "not reached" values as the model, so samples without a site can be
    // compared as well.
    minimum.assign(s.points.size(), 1280.0);
    const double gSub = FindAntenna(gSubscriber.antenna.model).gain;
    for (size_t r = 0; r < s.points.size(); ++r)
        for (int32_t id : trace.GetData().siteIds) {
            const TSite* site = net.FindSite(id);
            // An id that no longer leads to a site, or a site without stations, is passed over
            // without ending the search for the sample.
            if (!site || site->GetStationCount() == 0) continue;
            const int k = site->GetSectorAt(s.points[r]);
            TPath path(*site, gSubscriber, s.points[r], 0, 0);
            // A path of fewer than three points has nothing between its ends, which happens for
            // samples at or right beside the site. Such a site does not serve the sample.
            if (path.pointCount < 3) continue;
            path.MakeProfile();
            // The hardware losses of both ends are part of the total that decides between the
            // sites. They are therefore already inside T and must not be subtracted again in the
            // level below.
            const double T = path.CalcLossTo(s.points[r], trace.GetData().lossFlags) +
                             GetStationTxHardwareLoss(*site, k) + gSubscriber.rxFeeder.hardwareLoss;
            PatternArray composite{};
            site->GetCompositePattern(composite, gSubscriber.antenna.polarization);
            const double level = GetStationPower(*site, k) + site->GetStationAntennaGain(k) + gSub - T -
                                 HorizontalPatternLoss(site->GetData().mapPosition, s.points[r],
                                                       site->GetStation(k)->GetData().antenna.azimuth, composite);
            // Strictly smaller, so that on a tie the earlier site in the trace's list keeps the
            // sample.
            if (T < minimum[r]) {
                minimum[r] = T;
                levels[r] = level;
            }
        }
}
}  // namespace

// On rolling terrain with obstacles, three-sector sites and a site on the trace itself, every
// sample's level is the plain evaluation's to the last bit, for every loss flag; no box is shown.
TEST(TraceLevels, EqualThePlainEvaluation) {
    TestArea area({}, [](int x, int y) {
        return TestCell(static_cast<int>(150 + 60 * std::sin(x / 9.0) * std::cos(y / 13.0)), (x / 30 + y / 40) % 4);
    });
    gLandTypes[1].extraHeight = 12;
    TestProject project(kCellular);
    ScriptedPrompts prompts;
    for (int id : {3, 5}) {
        TSite* s = project.AddSite(id, {20 + 40 * (id - 3), 150 - 30 * (id - 3)}, {0, 120, 240});
        // The sectors of a site get different power and feeder loss, so choosing the wrong sector
        // changes the level and is noticed.
        s->GetStation(1)->GetData().transceiver.power = 40;
        s->GetStation(2)->GetData().txFeeder.hardwareLoss = 2.5;
    }
    project.AddSite(7, {60, 60}, {45});
    for (auto [id, at] : {std::pair{1, Point{70, 80}}, std::pair{2, Point{120, 100}}, std::pair{3, Point{71, 80}}}) {
        ObstacleData o = NewObstacleData(at);
        o.id = id;
        o.length = 300;
        o.width = 200;
        o.height = 40;
        gObstacles.push_back(std::make_unique<TObstacle>(o));
    }
    TraceData d;
    d.name = "Route";
    d.nodes = {{10, 20}, {60, 60}, {180, 140}, {150, 30}};
    // Site 99 does not exist and has to be skipped. Site 7 stands exactly on the trace's second
    // node, where its own path is too short to count.
    d.siteIds = {3, 99, 5, 7};
    TTrace& trace = *AddNewTraceShowing(project.Network(), d);
    for (int32_t flags : {0x02, 0x06, 0x1E, 0x00}) {
        trace.GetData().lossFlags = flags;
        TraceProfileModel m(trace, &project.Network());
        m.CalcLevels(1, Quiet());
        std::vector<double> levels, minimum;
        PlainLevels(trace, project.Network(), levels, minimum);
        // The model keeps a level for each point taken, including the repeated inner nodes, not
        // just for the shown ones. Without this check the loop below could read past the shorter
        // vector.
        ASSERT_EQ(m.levels.size(), levels.size());
        for (size_t r = 0; r < levels.size(); ++r) {
            // An exact comparison of doubles. A change in the order of the additions in CalcLevels
            // can alter the last bit and fail here even if the formula stays the same.
            ASSERT_EQ(m.levels[r], levels[r]) << "flags " << flags << " sample " << r;
            ASSERT_EQ(m.minimumLoss[r], minimum[r]) << "flags " << flags << " sample " << r;
        }
        EXPECT_TRUE(m.levelsValid);
        // Four nodes make three segments, so three points fewer are shown than were taken.
        EXPECT_EQ(m.levelCount, static_cast<int32_t>(levels.size()) - 4 + 1);
        // Every sample is served (the one on site 7 by the other sites).
        EXPECT_EQ(std::count(levels.begin(), levels.end(), 0.0), 0) << flags;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// Levels that were never computed have no level: the samples of a trace that no site reaches (a
// trace without sites, a site next to the trace that is its only one) and every sample before the
// calculation. The level read-out says so; the computed samples read their level.
TEST(TraceLevels, SamplesWithoutLevel) {
    TestArea area({}, [](int, int) { return TestCell(100); });
    TestProject project(kCellular);
    ScriptedPrompts prompts;
    project.AddSite(3, {40, 20}, {0});
    const struct {
        const char* what;
        std::vector<int32_t> sites;
        bool anyLevel, everyLevel;
    } cases[] = {
        {"no sites", {}, false, false},
        {"a site next to the trace's first node", {3}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TraceData d;
        d.name = "T";
        // The trace starts one cell from the site, so the path to its first sample is too short to
        // count, while the samples further along are reached.
        d.nodes = {{40, 21}, {140, 21}};
        d.siteIds = c.sites;
        TTrace& trace = *AddNewTraceShowing(project.Network(), d);
        TraceProfileModel m(trace, &project.Network());
        EXPECT_FALSE(m.HasLevel(0));
        EXPECT_EQ(LevelReadoutAt(m, 0, 100), "Level: not computed");
        m.CalcLevels(1, Quiet());
        // levelsValid says that the calculation has run, not that it found a level. It is true
        // even for the trace without sites, so whoever reads a level has to ask HasLevel for the
        // sample too.
        ASSERT_TRUE(m.levelsValid);
        ASSERT_GT(m.levelCount, 10);
        int with = 0;
        for (int32_t i = 0; i < m.levelCount; ++i) {
            const bool has = m.HasLevel(static_cast<size_t>(i));
            with += has;
            // A sample without a level keeps the placeholder 0 that the file writes for it.
            if (!has) {
                EXPECT_EQ(m.levels[static_cast<size_t>(i)], 0.0) << i;
            }
        }
        EXPECT_EQ(with > 0, c.anyLevel);
        EXPECT_EQ(with == m.levelCount, c.everyLevel);
        EXPECT_FALSE(m.HasLevel(0));  // the sample at the site
        EXPECT_EQ(LevelReadoutAt(m, 0, 100), "Level: not computed");
        if (c.anyLevel) {
            const int32_t last = m.levelCount - 1;
            ASSERT_TRUE(m.HasLevel(static_cast<size_t>(last)));
            // The last two arguments are the column and the number of columns: column 99 of 100 is
            // the last one and reads the last sample. Column 101 is limited to it instead of
            // reading beyond the levels.
            EXPECT_EQ(LevelReadoutAt(m, 99, 100), LevelReadout(true, m.levels[static_cast<size_t>(last)]));
            EXPECT_EQ(LevelReadoutAt(m, 101, 100), LevelReadoutAt(m, 99, 100));  // past the last column
        }
    }
    EXPECT_EQ(LevelReadout(true, -85.25), "Level: -85.2 [dBm]");
    EXPECT_EQ(LevelReadout(false, 0), "Level: not computed");
    EXPECT_TRUE(prompts.shown.empty());
}

// The terrain pass: heights, land colours, obstacles in magenta, clutter heights and distances.
TEST(TraceLevels, Profile) {
    // The height of a cell contains its x, so a height taken from the wrong cell shows at once.
    // The land type changes at x = 50, which lies on the trace between 10 and 90.
    TestArea area({}, [](int x, int) { return TestCell(100 + x, x < 50 ? 1 : 0); });
    gLandTypes[1].extraHeight = 12;
    gMapPalette->Build();
    TestProject project(kCellular);
    ObstacleData o = NewObstacleData({30, 10});
    o.length = 50;
    o.width = 50;
    gObstacles.push_back(std::make_unique<TObstacle>(o));
    TraceData d;
    d.nodes = {{10, 10}, {90, 10}};
    TTrace& trace = *AddNewTraceShowing(project.Network(), d);
    TraceProfileModel m(trace, &project.Network());
    // With 0 as the first argument this test looks at the terrain alone; the trace has no sites.
    // The level tests above pass 1.
    m.CalcLevels(0, Quiet());
    EXPECT_TRUE(m.profileDone);
    // The end point adds one to the steps. With a single segment the model shows one sample fewer
    // than it takes, yet it stores the terrain for the end point too.
    const int32_t taken = SegmentSteps(MapDistance({10, 10}, {90, 10}), MapSamplingStep()) + 1;
    EXPECT_EQ(m.sampleCount, taken - 1);
    ASSERT_GE(m.heights.size(), static_cast<size_t>(taken));
    TraceSampling s;
    SampleTraceSegments(d.nodes, {taken - 1}, s);
    for (int32_t r = 0; r < taken; ++r) {
        const Point p = s.points[static_cast<size_t>(r)];
        EXPECT_EQ(m.heights[static_cast<size_t>(r)], 100 + p.x) << r;
        EXPECT_EQ(m.extraHeights[static_cast<size_t>(r)], p.x < 50 ? 12 : 0) << r;
        EXPECT_EQ(m.colours[static_cast<size_t>(r)],
                  FindObstacleAt(p) ? kObstacleColour : GetLandTypeColor(p.x < 50 ? 1 : 0, 128))
            << r;
        EXPECT_NEAR(m.distances[static_cast<size_t>(r)], MapDistance({10, 10}, p), 1e-5) << r;
    }
    // Makes sure that the obstacle really covers a sample. Otherwise the loop above would pass
    // without having compared the obstacle colour once.
    EXPECT_NE(std::count(m.colours.begin(), m.colours.end(), kObstacleColour), 0);
}
