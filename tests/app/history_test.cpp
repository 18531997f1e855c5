// The checks of the history window: each kind of result file against its log record and the
// project, the status texts, times and pictures of the rows.
#include "app/history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "model/zellog.h"
#include "tests/support/projtest.h"

namespace {
namespace fs = std::filesystem;

// The sample project open, with a log of its own beside it.
struct HistorySample {
    // env is declared before log and so is built first; log's initialiser needs its path, and
    // swapping the two members would break that.
    HistorySample() : log(env.ProjectFile("p.log")) { BuildSampleProject(); }
    std::string File(const std::string& name) const { return env.ProjectFile(name); }
    // The status text of the only record.
    std::string Status(const TZELLog& l) const {
        // front() needs a record, so each case keeps to one. The text depends on the record's kind
        // as well as on the code.
        EXPECT_EQ(l.Records().size(), 1u);
        const TZELLogRecord& r = *l.Records().front();
        return LogStatusText(r.kind, CheckLogRecord(r, l));
    }
    std::string Status() const { return Status(log); }
    ProjectEnv env;
    TZELLog log;
};

// A coverage file's header as a calculation writes it.
void WriteHeader(const std::string& path, int32_t id, Point centre, double hr, double ht, double km) {
    CoverageHeader h;
    // The body written below has to fit this side: 21 x 21 = 441 bytes.
    h.side = 21;
    h.id = id;
    h.centre = MapPointToGeo(centre);
    h.baseHeight = hr;
    h.subscriberHeight = ht;
    h.maxDistance = km;
    auto bytes = EncodeCoverageHeader(h);
    WriteFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()) + std::string(441, '\x10'));
}

// Each case spoils the file or the log after a matching record has been added, and expects the
// first check that fails. When the centre and Hr are both wrong the coordinates are reported, so
// they rank before the height.
TEST(History, CoverageFiles) {
    struct Case {
        const char* change;
        std::function<void(HistorySample&)> apply;
        const char* status;
    };
    const Case cases[] = {
        {"none", [](HistorySample&) {}, "Ok"},
        {"file deleted", [](HistorySample& s) { fs::remove(s.File("n1s1.lev")); }, "File missed"},
        {"file cut", [](HistorySample& s) { fs::resize_file(s.File("n1s1.lev"), 20); }, "Wrong file format"},
        {"network deleted", [](HistorySample& s) { s.log.DetachNetwork("Net001"); }, "No Network"},
        {"centre",
         [](HistorySample& s) {
             WriteHeader(s.File("n1s1.lev"), 1, {11, 20}, 30, 1.5, 10);
         },
         "Coordinates don't match"},
        {"centre and Hr",
         [](HistorySample& s) {
             WriteHeader(s.File("n1s1.lev"), 1, {11, 20}, 40, 1.5, 10);
         },
         "Coordinates don't match"},
        {"station",
         [](HistorySample& s) {
             WriteHeader(s.File("n1s1.lev"), 2, {10, 20}, 30, 1.5, 10);
         },
         "Station ID doesn't match"},
        {"Hr",
         [](HistorySample& s) {
             // 0.1 is the smallest step that the log's one decimal can hold, and it must already
             // count as a difference.
             WriteHeader(s.File("n1s1.lev"), 1, {10, 20}, 30.1, 1.5, 10);
         },
         "Wrong Hr"},
        {"Ht",
         [](HistorySample& s) {
             WriteHeader(s.File("n1s1.lev"), 1, {10, 20}, 30, 2.0, 10);
         },
         "Wrong Ht"},
        {"range",
         [](HistorySample& s) {
             WriteHeader(s.File("n1s1.lev"), 1, {10, 20}, 30, 1.5, 12);
         },
         "Wrong Distance"},
        {"upper-case file", [](HistorySample& s) { fs::rename(s.File("n1s1.lev"), s.File("N1S1.LEV")); }, "Ok"},
    };
    for (const Case& c : cases) {
        HistorySample s;
        // The log takes the range in metres and the header in kilometres: 10000 here stands
        // against 10 there.
        s.log.AddLosLevRecord(1, {10, 20}, 30, 1.5, 10000, "Net001", "n1s1.lev");
        c.apply(s);
        EXPECT_EQ(s.Status(), c.status) << c.change;
    }
}

TEST(History, CoverageNumbersAgreeToTheLogsDecimal) {
    // What the log file keeps ("%0.1lf") read back must still match the file it stands for:
    // 30.25 m prints as "30.2", and 16.1 km x 1000 is 16100.000000000002.
    const struct { double hr, km; } cases[] = {{30.25, 10}, {30, 16.1}, {1.05, 0.3}};
    // 1.05 goes the other way from 30.25: its double lies just above 1.05, so it prints as "1.1".
    for (const auto& c : cases) {
        HistorySample s;
        WriteHeader(s.File("n1s1.lev"), 1, {10, 20}, c.hr, 1.5, c.km);
        s.log.AddLosLevRecord(1, {10, 20}, c.hr, 1.5, c.km * 1000, "Net001", "n1s1.lev");
        ASSERT_TRUE(s.log.Save());
        TZELLog reloaded(s.File("p.log"));
        reloaded.Load();
        EXPECT_EQ(s.Status(reloaded), "Ok") << c.hr << " " << c.km;
        EXPECT_EQ(s.Status(), "Ok");
    }
}

// A header id that differs from the record's is reported as a site's in Cells, while the same
// fault in Net001 is a station's.
TEST(History, CoverageOfASiteInACellularNetwork) {
    HistorySample s;
    WriteHeader(s.File("n2s1.lev"), 1, {40, 40}, 30, 1.5, 10);
    s.log.AddLosLevRecord(1, {40, 40}, 30, 1.5, 10000, "Cells", "n2s1.lev");
    EXPECT_EQ(s.Status(), "Ok");
    WriteHeader(s.File("n2s1.lev"), 9, {40, 40}, 30, 1.5, 10);
    EXPECT_EQ(s.Status(), "Site ID doesn't match");
    // A second sample, because Status expects a log with one record.
    HistorySample t;
    WriteHeader(t.File("n2s9.lev"), 9, {40, 40}, 30, 1.5, 10);
    t.log.AddLosLevRecord(9, {40, 40}, 30, 1.5, 10000, "Cells", "n2s9.lev");
    EXPECT_EQ(t.Status(), "Site ID doesn't match");  // the ids agree, but no site bears it
}

// A missing file outranks a missing network, and an unknown site outranks a wrong list: id 9 is
// absent from the record too, yet the site is what is reported.
TEST(History, RegionFiles) {
    struct Case {
        const char* change;
        std::function<void(HistorySample&)> apply;
        std::vector<int32_t> recordIds;
        Rect recordRect;
        const char* status;
    };
    // The file's rectangle is a corner and two extents, the vertical one first: 30 30 15 20 is
    // this rectangle, as 45 - 30 = 15 and 50 - 30 = 20. After it come the count of ids and the
    // ids.
    const Rect centre{30, 30, 50, 45};
    const Case cases[] = {
        {"none", [](HistorySample&) {}, {1, 2}, centre, "Ok"},
        {"record rectangle", [](HistorySample&) {}, {1, 2}, {31, 30, 50, 45}, "Coordinates don't match"},
        {"file lists 9",
         [](HistorySample& s) { WriteFile(s.File("Centre.rg0"), " 30 30 15 20 3 1 2 9"); },
         {1, 2},
         centre,
         "Site ID doesn't match"},
        {"record ids {1}", [](HistorySample&) {}, {1}, centre, "Wrong Sites List"},
        {"bad rectangle",
         [](HistorySample& s) { WriteFile(s.File("Centre.rg0"), " 30 30 x"); },
         {1, 2},
         centre,
         "Wrong file format"},
        {"bad id after good ones",
         [](HistorySample& s) { WriteFile(s.File("Centre.rg0"), " 30 30 15 20 3 1 2 y"); },
         {1, 2},
         centre,
         "Wrong file format"},
        {"file and network deleted",
         [](HistorySample& s) {
             fs::remove(s.File("Centre.rg0"));
             s.log.DetachNetwork("Cells");
         },
         {1, 2},
         centre,
         "File missed"},
        {"network deleted", [](HistorySample& s) { s.log.DetachNetwork("Cells"); }, {1, 2}, centre, "No Network"},
    };
    for (const Case& c : cases) {
        HistorySample s;
        s.log.AddRegionRecord(c.recordIds, c.recordRect, "Cells", "Centre.rg0");
        c.apply(s);
        EXPECT_EQ(s.Status(), c.status) << c.change;
    }
    // A damaged log line can give a region record a single point.
    HistorySample s;
    // AddTraceRecord takes a free list of points, so it can make the one-point record that
    // AddRegionRecord, with its whole rectangle, cannot.
    s.log.AddTraceRecord({1, 2}, {{30, 30}}, "Cells", "Centre.rg0");
    EXPECT_EQ(s.Status(), "Coordinates don't match");
}

// Only the nodes that the file lists are compared with the record's three points: one matching
// node passes, and a file with none goes on to the sites. Site 7 is unknown and also unrecorded,
// and the unknown site is what is reported; site 2 exists but is not in the record.
TEST(History, TraceFiles) {
    // The texts built on this go on from [NODES] with the node count. The node 180050 179950 is
    // the record's first point, {5, 5}; 180060 179950 in second place is not its {50, 50}.
    const std::string head = "[HEADER]\nLENGTH= 0\nPOINTSNUM= 1\nLOSSPOINTSNUM= 0\nLOSSFLAGS= 2\n[NODES]\n";
    const struct {
        const char* change;
        std::string text;  // "" the file as the sample wrote it
        std::vector<int32_t> recordIds;
        const char* status;
    } cases[] = {
        {"as written", "", {1}, "Ok"},
        {"nodes with fractions", head + "NUMBER= 1\n180050.4 179949.6\n[SITES]\nNUMBER= 1\n1\n", {1}, "Ok"},
        {"first token", "[HEAD]\n", {1}, "Wrong file format"},
        {"a node moved",
         head + "NUMBER= 2\n180050 179950\n180060 179950\n[SITES]\nNUMBER= 0\n",
         {1},
         "Coordinates don't match"},
        {"a node off the area",
         head + "NUMBER= 1\n170000 179950\n[SITES]\nNUMBER= 0\n",
         {1},
         "Coordinates don't match"},
        {"a token missing", head + "NUMBER= 2\n180050 179950\n", {1}, "Wrong file format"},
        {"no such site", head + "NUMBER= 0\n[SITES]\nNUMBER= 1\n7\n", {1}, "Site ID doesn't match"},
        {"site not recorded", head + "NUMBER= 0\n[SITES]\nNUMBER= 1\n2\n", {1}, "Wrong Sites List"},
    };
    for (const auto& c : cases) {
        HistorySample s;
        if (!c.text.empty()) WriteFile(s.File("Route.trs"), c.text);
        s.log.AddTraceRecord(c.recordIds, {{5, 5}, {50, 50}, {90, 60}}, "Cells", "Route.trs");
        EXPECT_EQ(s.Status(), c.status) << c.change;
    }
}

TEST(History, OtherRegionResultsAreCheckedForTheirFileAndNetwork) {
    const struct {
        bool file, network;
        const char* status;
    } cases[] = {{true, true, "Ok"}, {false, true, "File missed"}, {true, false, "No Network"}};
    for (const auto& c : cases) {
        HistorySample s;
        // 64 zero bytes are accepted as Centre.rg1, so the format of such a file is not checked,
        // unlike that of Centre.rg0.
        if (c.file) WriteFile(s.File("Centre.rg1"), std::string(64, '\0'));
        s.log.AddRegionRecord({1, 2}, {30, 30, 50, 45}, "Cells", "Centre.rg1");
        if (!c.network) s.log.DetachNetwork("Cells");
        EXPECT_EQ(s.Status(), c.status);
    }
    // A name that leads out of the project directory is never opened.
    HistorySample s;
    // The file is there in the directory above, so the status comes from its name and not from a
    // failed look-up.
    WriteFile(s.env.root.File("Projects/x.rg1"), "x");
    s.log.AddRegionRecord({1}, {30, 30, 50, 45}, "Cells", "../x.rg1");
    EXPECT_EQ(s.Status(), "File missed");
}

// A code that does not apply to the record's kind reads as Ok: kLogSiteList for coverage, kLogHr
// for regions and traces. The texts are C strings, so EXPECT_STREQ compares their characters, not
// their addresses.
TEST(History, StatusTextsByKind) {
    EXPECT_STREQ(LogStatusText(kLosLevRecord, kLogFileMissed), "File missed");
    EXPECT_STREQ(LogStatusText(kLosLevRecord, kLogFileFormat), "Wrong file format");
    EXPECT_STREQ(LogStatusText(kLosLevRecord, kLogSiteList), "Ok");
    EXPECT_STREQ(LogStatusText(kRegTraceRecord, kLogHr), "Ok");
    EXPECT_STREQ(LogStatusText(kRegTraceRecord, kLogSiteList), "Wrong Sites List");
    EXPECT_STREQ(LogStatusText(kRegTraceRecord, 5), "Ok");
}

// The times are seconds from the start of 1970, printed without a time zone shift and with the day
// padded to two places. 2208988800 is past 2147483647, the largest signed 32-bit value, so it
// needs the 64-bit type.
TEST(History, TimesAndPictures) {
    const struct {
        int64_t time;
        const char* text;
    } times[] = {
        {1772719620, "Thu Mar  5 14:07:00 2026"},
        {1798675200, "Thu Dec 31 00:00:00 2026"},
        {2208988800, "Sun Jan  1 00:00:00 2040"},
        {0, "Thu Jan  1 00:00:00 1970"},
    };
    for (const auto& t : times) EXPECT_EQ(LogTimeText(t.time), t.text);
    const struct {
        const char* name;
        int image;
    } images[] = {
        {"n1s2.lev", kLogImageCoverage}, {"n1s2.los", kLogImageLineOfSight}, {"Route.trs", kLogImageTrace},
        {"Centre.rg3", kLogImageRegion}, {"a.txt", kLogImageNone},           {"n1s2.LEV", kLogImageNone},
        {"noext", kLogImageNone},
    };
    // The extension decides the picture, and here its case counts: n1s2.LEV gets none, although
    // CheckLogRecord finds N1S1.LEV on disk.
    for (const auto& i : images) EXPECT_EQ(LogRecordImage(i.name), i.image) << i.name;
}

TEST(History, RowsFollowTheLog) {
    HistorySample s;
    // The clock is fixed before the records are added, so that the time they get is known.
    s.log.clock = [] { return std::time_t{1772719620}; };
    s.log.AddLosLevRecord(1, {10, 20}, 30, 1.5, 10000, "Net001", "n1s1.lev");
    s.log.AddTraceRecord({1}, {{5, 5}, {50, 50}, {90, 60}}, "Cells", "Route.trs");
    const std::vector<HistoryRow> rows = BuildHistoryRows(s.log);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, s.File("n1s1.lev"));
    EXPECT_EQ(rows[0].network, "Net001");
    EXPECT_EQ(rows[0].status, "Ok");
    EXPECT_EQ(rows[0].image, kLogImageCoverage);
    EXPECT_EQ(rows[1].title, s.File("Route.trs"));
    EXPECT_EQ(rows[1].image, kLogImageTrace);
    // LogTimeOf turns the clock's value into the log's time, so the expected text takes that step
    // too instead of being a literal.
    EXPECT_EQ(rows[1].time, LogTimeText(LogTimeOf(1772719620)));
}
}  // namespace
