// The coverage runs on the demo project that every build writes (copied into a directory of its own,
// so that the runs' files stay out of the build): a Hata coverage of a three-sector GSM site and
// a line-of-sight coverage of a relay station, with the demo's antennas and land types, their
// files and log records, the selection's lists and the drawing of both.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/project.h"
#include "map/palette.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/zellog.h"
#include "propagation/covdraw.h"
#include "propagation/covrun.h"
#include "propagation/hata.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "tests/support/projtest.h"

TEST(DemoCoverage, HataAndLineOfSightOnTheDemoProject) {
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
    ASSERT_NE(gProjectLog, nullptr);
    const size_t records = gProjectLog->Records().size();

    // GSM: the first site with three sectors.
    TNetwork* gsm = gNetworks[2].get();
    gCurrentNetwork = gsm;
    TSite* site = nullptr;
    for (const auto& s : gsm->Sites())
        if (s->GetStationCount() == 3) site = s.get();
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(HataRangeChecks(*gsm, gSubscriber.antenna.height).empty());
    CoverageSettings s;
    s.site = site;
    s.maxDistance = 6;
    s.step = MapSamplingStep();
    s.baseHeight = site->GetMeanAntennaHeight();
    s.subscriberHeight = gSubscriber.antenna.height;
    s.areaType = kHataUrban;
    THata hata(s);
    QuietRun none;
    ASSERT_TRUE(hata.Compute(none));
    const std::string level =
        copy.File("n" + std::to_string(gsm->GetData().number) + "s" + std::to_string(site->GetId()) + ".lev");
    EXPECT_TRUE(PathExists(level));
    EXPECT_EQ(gsm->GetCoverageKind(site->GetId()), 3);
    // Losses grow with distance: the mean over the inner ring is below the mean over the outer.
    const int n = hata.Half();
    double inner = 0, outer = 0;
    int innerCount = 0, outerCount = 0;
    for (int r = 0; r < hata.Side(); ++r)
        for (int c = 0; c < hata.Side(); ++c) {
            const uint8_t v = hata.Cell(c, r);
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
    EXPECT_LT(inner / innerCount + 10, outer / outerCount);
    std::vector<std::string> fileProblems;
    const std::vector<CoverageChoice> choices = CoverageChoices(*gsm, fileProblems);
    ASSERT_FALSE(choices.empty());
    EXPECT_TRUE(fileProblems.empty());
    EXPECT_TRUE(choices.back().levelReadable);

    // The level coverage drawn around the site at zoom 0: bands over most of its square.
    gMapPalette->Build();
    const Point centre = site->GetData().mapPosition;
    gAreaView->zoom = 0;
    gAreaView->view = {centre.x - 100, centre.y - 100, centre.x + 100, centre.y + 100};
    MapDib layer(200, 200);
    DrawCoverages(layer, {0, 0, 200, 200});
    int banded = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int v = layer.At(x, y);
            banded += v >= gPaletteSignalBase && v < gPaletteSignalBase + 7;
        }
    EXPECT_GT(banded, 200 * 200 * 9 / 10);

    // Relay: line of sight of the first station, shown as "not line of sight".
    TNetwork* relay = gNetworks[0].get();
    gCurrentNetwork = relay;
    TStation* station = relay->GetFirstStation();
    ASSERT_NE(station, nullptr);
    CoverageSettings l;
    l.station = station;
    l.maxDistance = 8;
    l.step = 3 * MapSamplingStep();
    l.baseHeight = station->GetData().antenna.height;
    l.subscriberHeight = gSubscriber.antenna.height;
    l.flags = 2;
    TLOS los(l);
    ASSERT_EQ(los.Compute(none), 1);
    EXPECT_EQ(relay->GetCoverageKind(station->GetId()), 2);
    EXPECT_EQ(gProjectLog->Records().size(), records + 2);
    const Point at = station->GetSite()->GetData().mapPosition;
    gAreaView->view = {at.x - 100, at.y - 100, at.x + 100, at.y + 100};
    MapDib losLayer(200, 200);
    DrawCoverages(losLayer, {0, 0, 200, 200});
    int hidden = 0, visible = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            hidden += losLayer.At(x, y) == gPaletteLosBase + 1;
            visible += losLayer.At(x, y) == gPaletteLosBase;
        }
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(visible, 0);  // kind 2 paints the hidden cells only
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown[0].text;

    gAreaView->view = {};
    ForgetCoverageDrawingCache();
    CloseProjectModel();
    gVectorLayers.clear();
    gTextLayers.clear();
    ResetProgramDefaults();
}
