// The demo project that every build writes: it opens with no message from the English
// program's directory, holds what the demo promises, and writes back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/prjsave.h"
#include "app/project.h"
#include "areas/regions.h"
#include "areas/traces.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "tests/support/projtest.h"

TEST(DemoProject, OpensWithoutMessages) {
    const std::string demo = BuildDir() + "/demo";
    const std::string original = demo + "/Projects/demo/demo.pro";
    ASSERT_TRUE(PathExists(original)) << original;
    // Opened as a copy of its own: closing a project writes its log, and a test writes nothing
    // into the build.
    TempDir copy;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(original).parent_path()))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), copy.File(entry.path().filename().string()));
    const std::string path = copy.File("demo.pro");
    ScopedPathSettings paths;
    ScriptedPrompts prompts;
    ResetProgramDefaults();
    gProgramDir = BuildDir() + "/en";
    LoadProject(path, Size{1600, 1000});
    EXPECT_TRUE(prompts.shown.empty()) << (prompts.shown.empty() ? "" : prompts.shown[0].text);
    EXPECT_EQ(WriteProjectFile(), ReadFile(path));

    ASSERT_EQ(gNetworks.size(), 4u);
    for (int kind = 0; kind < 4; ++kind) {
        const TNetwork& n = *gNetworks[static_cast<size_t>(kind)];
        EXPECT_EQ(n.GetData().kind, kind);
        EXPECT_GE(n.GetSiteCount(), 3);
        for (const auto& site : n.Sites()) EXPECT_GE(site->GetStationCount(), 1);
    }
    EXPECT_EQ(gNetworks[0]->GetLineCount(), 4);
    EXPECT_EQ(gNetworks[0]->GetSite(0)->GetStationCount(), 3);  // the town's three hops
    for (const auto& line : gNetworks[0]->Lines()) {
        EXPECT_EQ(line->GetStationA()->GetData().transceiver.channel,
                  -line->GetStationB()->GetData().transceiver.channel);
    }
    EXPECT_EQ(gObstacles.size(), 3u);
    EXPECT_EQ(gNetworks[2]->GetTraceCount(), 1);
    EXPECT_EQ(gNetworks[3]->GetRegionCount(), 1);
    EXPECT_EQ(gCurrentNetwork, gNetworks[2].get());
    EXPECT_TRUE(std::filesystem::equivalent(GetDirectory(DirKind::Map), demo + "/map"));
    ASSERT_NE(gProjectLog, nullptr);
    // The log holds the region's header and the level files of the CDMA sites, whose coverages
    // are hidden.
    EXPECT_EQ(gProjectLog->Records().size(), 1u + static_cast<size_t>(gNetworks[3]->GetSiteCount()));
    for (const auto& site : gNetworks[3]->Sites()) EXPECT_EQ(gNetworks[3]->GetCoverageKind(site->GetId()), 0);
    // The demo's land types carry their radio properties.
    int forest = -1;
    for (int i = 0; i < gLandTypeCount; ++i)
        if (gLandTypes[static_cast<size_t>(i)].name == "Forest") forest = i;
    ASSERT_GE(forest, 0);
    EXPECT_EQ(gLandTypes[static_cast<size_t>(forest)].extraHeight, 18);
    CloseProjectModel();
    gVectorLayers.clear();
    gTextLayers.clear();
    ResetProgramDefaults();
}
