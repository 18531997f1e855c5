// Analysis regions: the record, the ".rg0" header written, read and registered, the texts of the
// analysis types, the "Region Info" report, and the resize handles.
#include <gtest/gtest.h>

#include "areas/regions.h"
#include "model/network.h"
#include "model/zellog.h"
#include "platform/error.h"
#include "services/report.h"
#include "tests/support/areatest.h"
#include "tests/support/projtest.h"

TEST(Regions, Defaults) {
    RegionData d;
    EXPECT_EQ(d.name, "new");
    EXPECT_EQ(d.type, -1);
    EXPECT_EQ(d.shown, 0);
    EXPECT_TRUE(d.siteIds.empty());
    EXPECT_EQ(d.rect, Rect{});
    // The state is the constructor's first argument, 3. The type code 5 belongs to the region
    // object and is unrelated to the analysis type in the data, which is still -1 here.
    TRectRegion r(3, d);
    EXPECT_EQ(r.GetTypeCode(), 5);
    EXPECT_EQ(r.GetState(), 3);
    EXPECT_EQ(r.Data()->name, "new");
}

// The header holds left, top, height, width, the number of sites and then their ids. Height comes
// before width: {10, 20, 160, 120} gives 120 - 20 = 100, then 160 - 10 = 150. With no sites the
// count is still written, as 0.
TEST(Regions, HeaderText) {
    RegionData d(Rect{10, 20, 160, 120}, 0);
    d.siteIds = {3, 7};
    EXPECT_EQ(FormatRegionHeader(d), " 10 20 100 150 2 3 7");
    d.siteIds.clear();
    EXPECT_EQ(FormatRegionHeader(d), " 10 20 100 150 0");
}

TEST(Regions, HeaderRead) {
    // Reading adds the sizes back: "10 20 30 60" gives right 10 + 60 = 70 and bottom 20 + 30 = 50.
    // Any whitespace separates the numbers, and text after the last id is ignored. A missing or
    // negative site count is reported as BadRectangle, as is a number too large for 32 bits or a
    // right edge that would pass 2147483647. With a good rectangle but fewer readable ids than the
    // count promises, the status is BadSiteId, and the rectangle and the ids read so far are kept.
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
        // After BadRectangle the header's contents are left unchecked, so the empty rectangles and
        // id lists in those rows are only fillers.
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
    // Set before the save, because the record's network name is taken from the current network.
    gCurrentNetwork = gNetworks.back().get();
    OpenProjectLog(env.ProjectFile("p.log"));
    RegionData d(Rect{10, 20, 160, 120}, 0);
    d.name = "Area 1";
    d.siteIds = {3, 7};
    ASSERT_NO_THROW(SaveRegionHeader(d));
    EXPECT_EQ(ReadFile(env.ProjectFile("Area 1.rg0")), " 10 20 100 150 2 3 7");
    ASSERT_EQ(gProjectLog->Records().size(), 1u);
    const auto& r = static_cast<const TRegTraceRecord&>(*gProjectLog->Records()[0]);
    EXPECT_EQ(r.fileName, "Area 1.rg0");
    EXPECT_EQ(r.networkName, "Net");
    // The record keeps the rectangle as two corners, left-top and right-bottom, not as the sizes
    // written in the file.
    EXPECT_EQ(r.points, (std::vector<Point>{{10, 20}, {160, 120}}));
    EXPECT_EQ(r.siteIds, (std::vector<int32_t>{3, 7}));

    // Joined to the project directory, this name would put the file one level up, in Projects; the
    // last check looks for it there.
    d.name = "../out";
    std::string failure;
    try {
        SaveRegionHeader(d);
    } catch (const ZelError& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, "Fail to create file" + env.ProjectFile("../out.rg0"));
    EXPECT_TRUE(env.prompts.Texts().empty());  // the command shows it
    EXPECT_FALSE(PathExists(env.root.File("Projects/out.rg0")));
    // The network belongs to gNetworks; this plain pointer must not outlast it.
    gCurrentNetwork = nullptr;
}

TEST(Regions, CaptionsAndReportTexts) {
    const struct {
        int32_t type;
        const char *caption, *report;
    } cases[] = {
        {1, "Handoff", "Handoff zones"},
        {2, "C/(N+I)", "C/(N+I)"},
        {3, "Actual Mobile ERP", "Actual mobile ERP"},
        {4, "Traffic Chanel Power", "Traffic channel power"},
        {5, "Service", "Service zones"},
        {6, "Link Balance", "Link Balance"},
        {0, "", ""},
        {-1, "", ""},
        {7, "", ""},
    };
    // Types outside 1 to 6 must give an empty string and not a null pointer, which EXPECT_STREQ
    // tells apart.
    for (const auto& c : cases) {
        EXPECT_STREQ(RegionResultCaption(c.type), c.caption) << c.type;
        EXPECT_STREQ(RegionReportText(c.type), c.report) << c.type;
    }
}

TEST(Regions, InfoReport) {
    RegionProject p;
    p.project.AddSite(3, {10, 10})->GetData().name = "Hill";
    p.project.AddSite(7, {20, 10})->GetData().name = "Vale";
    RegionData d(Rect{0, 0, 5, 5}, kAnalysisCI);
    d.name = "North";
    d.siteIds = {3, 7};
    // Flattens the report to its texts, marking lines of weight 700 with " [b]" so that one
    // comparison covers wording and boldness.
    auto lines = [](const ZelReport& r) {
        std::vector<std::string> out;
        for (const Report_Item& i : r.Lines()) out.push_back(i.text + (i.weight == 700 ? " [b]" : ""));
        return out;
    };
    auto report = BuildRegionReport(d, &p.Network());
    EXPECT_EQ(report->Title(), "Region Info");
    EXPECT_EQ(report->LineWidth(), 43);
    EXPECT_EQ(lines(*report), (std::vector<std::string>{"", "Region \"North\" [b]", "C/(N+I) for stations: [b]", "",
                                                        "  Station: Hill (#3)", "  Station: Vale (#7)"}));
    // A site deleted since, and a type without a text.
    p.Network().RemoveSite(p.Network().FindSite(7));
    // Without a report text the words "for stations:" go too, leaving one bold space. The missing
    // site keeps its line, with an empty name and its number.
    d.type = kAnalysisNone;
    EXPECT_EQ(
        lines(*BuildRegionReport(d, &p.Network())),
        (std::vector<std::string>{"", "Region \"North\" [b]", " [b]", "", "  Station: Hill (#3)", "  Station:  (#7)"}));
}

// The handles of a region at (100, 100)-(200, 160) at zoom 0 from the map's origin.
TEST(Regions, HandlesAndHit) {
    RegionProject p;
    gAreaView->zoom = 0;
    gAreaView->view = {0, 0, 300, 300};
    TRectRegion& r = p.AddRegion("R", {100, 100, 200, 160}, {});
    // Handles are numbered down the left side (0 to 2), then top and bottom (3, 4), then down the
    // right side (5 to 7). Opposite handles share a cursor. They are 5 points deep, so x = 104
    // hits the left one and 105 does not. Right and bottom edges are exclusive: 199 is inside, 200
    // is outside.
    const struct {
        Point p;
        int handle, cursor;
        bool inside;
    } cases[] = {
        {{104, 130}, 1, 1343, true}, {{105, 130}, -1, 0, true},   {{199, 130}, 6, 1343, true},
        {{150, 100}, 3, 1344, true}, {{150, 159}, 4, 1344, true}, {{100, 100}, 0, 1345, true},
        {{199, 100}, 5, 1346, true}, {{100, 159}, 2, 1346, true}, {{199, 159}, 7, 1345, true},
        {{200, 130}, -1, 0, false},  {{150, 160}, -1, 0, false},  {{99, 130}, -1, 0, false},
    };
    for (const auto& c : cases) {
        // Starts at a value that is no handle, so a miss has to store -1 itself.
        int handle = 99;
        EXPECT_EQ(r.HitHandle(c.p, handle), c.cursor) << c.p.x << "," << c.p.y;
        EXPECT_EQ(handle, c.handle) << c.p.x << "," << c.p.y;
        EXPECT_EQ(r.HitTest(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    // The first rectangle is the left side's strip, which HitHandle numbers 1; it stops 5 points
    // short of each corner.
    EXPECT_EQ(r.Handles()[0], (Rect{100, 105, 105, 155}));
    gAreaView->view = {};
}
