// The Walfish-Ikegami, CCIR and own models on the demo project that every build writes (copied into
// a directory of its own): a coverage of a three-sector GSM site by each, the files, the coverage
// entry, losses that grow with distance, and the entry's report and sector load.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/project.h"
#include "model/network.h"
#include "propagation/ccir.h"
#include "propagation/covobject.h"
#include "propagation/path.h"
#include "propagation/slp3.h"
#include "propagation/walfish.h"
#include "services/report.h"
#include "tests/support/projtest.h"

namespace {
// The mean stored loss near the centre and near the edge of a grid.
void RingMeans(TCoverageLev& model, double& inner, double& outer) {
    const int n = model.Half();
    int innerCount = 0, outerCount = 0;
    inner = outer = 0;
    for (int r = 0; r < model.Side(); ++r)
        for (int c = 0; c < model.Side(); ++c) {
            const uint8_t v = model.Cell(c, r);
            if (v >= 254) continue;
            const int d2 = (c - n) * (c - n) + (r - n) * (r - n);
            if (d2 < n * n / 16) {
                inner += v;
                ++innerCount;
            } else if (d2 > n * n * 9 / 16) {
                outer += v;
                ++outerCount;
            }
        }
    ASSERT_GT(innerCount, 0);
    ASSERT_GT(outerCount, 0);
    inner /= innerCount;
    outer /= outerCount;
}
}  // namespace

TEST(DemoModels, WalfishCcirAndOwnModelOnTheDemoProject) {
    const std::string demo = BuildDir() + "/demo/Projects/demo/demo.pro";
    ASSERT_TRUE(PathExists(demo)) << demo;
    ScopedPathSettings paths;
    ScriptedPrompts prompts;
    ResetProgramDefaults();
    gProgramDir = BuildDir() + "/en";
    TempDir copy;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(demo).parent_path()))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), copy.File(entry.path().filename().string()));
    LoadProject(copy.File("demo.pro"), Size{800, 600});
    ASSERT_TRUE(prompts.shown.empty()) << prompts.shown[0].text;
    TNetwork* gsm = gNetworks[2].get();
    gCurrentNetwork = gsm;
    TSite* site = nullptr;
    for (const auto& s : gsm->Sites())
        if (s->GetStationCount() == 3) site = s.get();
    ASSERT_NE(site, nullptr);
    CoverageSettings s;
    s.site = site;
    s.maxDistance = 5;
    s.step = MapSamplingStep();
    s.baseHeight = site->GetMeanAntennaHeight();
    s.subscriberHeight = gSubscriber.antenna.height;
    s.areaType = kWalfishUrban;
    s.roofHeight = 15;
    s.streetWidth = 20;
    s.buildingGap = 40;
    const std::string level =
        copy.File("n" + std::to_string(gsm->GetData().number) + "s" + std::to_string(site->GetId()) + ".lev");
    QuietRun none;
    double inner, outer;
    {
        TWalfish model(s);
        ASSERT_TRUE(model.Compute(none));
        RingMeans(model, inner, outer);
        EXPECT_LT(inner + 10, outer);
    }
    {
        s.flags = 0x18;
        TMkkr model(s);
        ASSERT_TRUE(model.Compute(none));
        RingMeans(model, inner, outer);
        EXPECT_LT(inner + 5, outer);
    }
    {
        s.flags = 0x06;
        s.step = 150;
        TSLP3 model(s);
        ASSERT_TRUE(model.Compute(none));
        // Near the town site the subscriber stands under the buildings' clutter: diffraction makes up
        // much of the free-space difference there.
        RingMeans(model, inner, outer);
        EXPECT_LT(inner, outer);
    }
    EXPECT_TRUE(PathExists(level));
    EXPECT_EQ(gsm->GetCoverageKind(site->GetId()), 3);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown[0].text;

    // The entry's information report and the sector load of its three sectors.
    TCoverage* coverage = nullptr;
    for (const auto& c : gsm->Coverages())
        if (c->GetOwnerId() == site->GetId()) coverage = c.get();
    ASSERT_NE(coverage, nullptr);
    std::string problem;
    const auto report = BuildCoverageReport(*coverage, *gsm, problem);
    ASSERT_TRUE(report);
    EXPECT_TRUE(problem.empty());
    EXPECT_EQ(report->Lines()[0].text, "Signal");
    SectorLoad load;
    ASSERT_TRUE(ComputeSectorLoad(*coverage, *gsm, load));
    EXPECT_EQ(load.loads.size(), 3u);
    CloseProjectModel();
}
