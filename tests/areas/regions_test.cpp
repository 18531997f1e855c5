// Analysis regions: the record's defaults and the ".rg0" header written, read and registered.
#include <gtest/gtest.h>

#include "areas/regions.h"
#include "model/network.h"
#include "model/zellog.h"
#include "tests/support/projtest.h"

TEST(Regions, Defaults) {
    RegionData d;
    EXPECT_EQ(d.name, "new");
    EXPECT_EQ(d.type, -1);
    EXPECT_EQ(d.shown, 0);
    EXPECT_TRUE(d.siteIds.empty());
    EXPECT_EQ(d.rect, Rect{});
    TRectRegion r(3, d);
    EXPECT_EQ(r.GetTypeCode(), 5);
    EXPECT_EQ(r.GetState(), 3);
    EXPECT_EQ(r.Data()->name, "new");
}

TEST(Regions, HeaderText) {
    RegionData d(Rect{10, 20, 160, 120}, 0);
    d.siteIds = {3, 7};
    EXPECT_EQ(FormatRegionHeader(d), " 10 20 100 150 2 3 7");
    d.siteIds.clear();
    EXPECT_EQ(FormatRegionHeader(d), " 10 20 100 150 0");
}

TEST(Regions, HeaderRead) {
    const struct {
        const char* text;
        RegionHeaderStatus status;
        Rect rect;
        std::vector<int32_t> ids;
    } cases[] = {
        {" 10 20 30 60 2 3 5", RegionHeaderStatus::Ok, {10, 20, 70, 50}, {3, 5}},
        {"10\n20\t30 60 0 trailing", RegionHeaderStatus::Ok, {10, 20, 70, 50}, {}},
        {"10 20 30 60", RegionHeaderStatus::BadRectangle, {}, {}},
        {"10 20 x", RegionHeaderStatus::BadRectangle, {}, {}},
        {"10 20 30 60 -2", RegionHeaderStatus::BadRectangle, {}, {}},
        {"10 20 30 99999999999 0", RegionHeaderStatus::BadRectangle, {}, {}},
        {"2147483647 0 0 1 0", RegionHeaderStatus::BadRectangle, {}, {}},
        {"10 20 30 60 3 1 2", RegionHeaderStatus::BadSiteId, {10, 20, 70, 50}, {1, 2}},
        {"10 20 30 60 1 y", RegionHeaderStatus::BadSiteId, {10, 20, 70, 50}, {}},
        {"10 20 30 60 2000000000 1", RegionHeaderStatus::BadSiteId, {10, 20, 70, 50}, {1}},
        {"", RegionHeaderStatus::BadRectangle, {}, {}},
    };
    for (const auto& c : cases) {
        RegionHeader h;
        EXPECT_EQ(ParseRegionHeader(c.text, h), c.status) << c.text;
        if (c.status == RegionHeaderStatus::BadRectangle) continue;
        EXPECT_EQ(h.rect, c.rect);
        EXPECT_EQ(h.siteIds, c.ids);
    }
}

// The header is written into the project directory and registered in the log with the current
// network's name; a name that cannot be a file name is refused.
TEST(Regions, WriteHeader) {
    ProjectEnv env;
    NetworkData n(kCDMA);
    n.name = "Net";
    gNetworks.push_back(std::make_unique<TNetwork>(n));
    gCurrentNetwork = gNetworks.back().get();
    OpenProjectLog(env.ProjectFile("p.log"));
    RegionData d(Rect{10, 20, 160, 120}, 0);
    d.name = "Area 1";
    d.siteIds = {3, 7};
    ASSERT_TRUE(WriteRegionHeader(d));
    EXPECT_EQ(ReadFile(env.ProjectFile("Area 1.rg0")), " 10 20 100 150 2 3 7");
    ASSERT_EQ(gProjectLog->Records().size(), 1u);
    const auto& r = static_cast<const TRegTraceRecord&>(*gProjectLog->Records()[0]);
    EXPECT_EQ(r.fileName, "Area 1.rg0");
    EXPECT_EQ(r.networkName, "Net");
    EXPECT_EQ(r.points, (std::vector<Point>{{10, 20}, {160, 120}}));
    EXPECT_EQ(r.siteIds, (std::vector<int32_t>{3, 7}));

    d.name = "../out";
    EXPECT_FALSE(WriteRegionHeader(d));
    EXPECT_EQ(env.prompts.Texts(), std::vector<std::string>{"Fail to create file" + env.ProjectFile("../out.rg0")});
    EXPECT_FALSE(PathExists(env.root.File("Projects/out.rg0")));
    gCurrentNetwork = nullptr;
}
