// The log of created files: its lines, its operations and its loading.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "areas/regions.h"
#include "areas/traces.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/zellog.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "tests/support/projtest.h"

namespace {
// An area whose map point (0, 1) is E 37-30-0.00 N 55-45-20.50 (cells of 0.5"), a network
// "Net001" with a coverage entry of owner 2, the region "reg1" and the trace "Route", and a log
// file in a directory of its own.
class LogEnv {
public:
    LogEnv() {
        WriteFile(dir.File("format"), "12\n200\n200\n");
        WriteFile(dir.File("projection"), "Krassovsky\n\nll\n");
        WriteFile(dir.File("index"), "A 135000 135100 200621 200721\n");
        WriteFile(dir.File("menu"), "0 Open\n");
        WriteFile(dir.File("A"), std::string(80000, '\0'));
        OpenMapArea(dir.Path());
        NetworkData d(kRelay);
        d.name = "Net001";
        gNetworks.push_back(std::make_unique<TNetwork>(d));
        TNetwork& n = *gNetworks.back();
        n.AddCoverage(2, 0);
        RegionData r;
        r.name = "reg1";
        n.AddRegion(std::make_unique<TRectRegion>(0, r));
        TraceData t;
        t.name = "Route";
        n.AddTrace(std::make_unique<TTrace>(t));
    }
    ~LogEnv() {
        gNetworks.clear();
        CloseMapArea();
        if (hadTz)
            setenv("TZ", tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void UseTimeZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    std::string Path() const { return dir.File("p.log"); }
    std::string Text() const { return ReadFile(Path()); }

    TempDir dir;
    ScriptedPrompts prompts;
    WarningsShownThroughPrompts shownAtOnce;
    bool hadTz = std::getenv("TZ") != nullptr;
    std::string tz = hadTz ? std::getenv("TZ") : "";
};

// A moment given by its local date and time in the current time zone.
std::time_t LocalMoment(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::vector<std::string> Lines(const std::string& text) { return TextLines(text); }
}  // namespace

TEST(ProjectLog, RecordLines) {
    LogEnv env;
    env.UseTimeZone("UTC0");
    TZELLog log(env.Path());
    log.clock = [] { return LocalMoment(2026, 3, 5, 14, 7); };
    log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    log.clock = [] { return LocalMoment(2026, 12, 31, 0, 0); };
    log.AddRegionRecord({3, 5}, Rect{0, 1, 120, 162}, "Net001", "reg1.rg1");
    EXPECT_EQ(env.Text(),
              "Records: 2\r\n"
              "3.5.126 (14:7)        Net001 1      n1s2.lev  30.0 1.5 10000.0 2 XY:{E 37-30-0.00} {N 55-45-20.50}\r\n"
              "12.31.126 (0:0)        Net001 2      reg1.rg1 Sites:(2)3, 5, XY:(2){E 37-30-0.00} {N 55-45-20.50}, "
              "{E 37-31-0.00} {N 55-44-0.00}, \r\n");
    // Read back: the same records, times to the minute.
    TZELLog back(env.Path());
    back.Load();
    ASSERT_EQ(back.Records().size(), 2u);
    const auto& k1 = static_cast<const TLosLevLogRecord&>(*back.Records()[0]);
    EXPECT_EQ(k1.centre, (Point{0, 1}));
    EXPECT_EQ(k1.distance, 10000.0);
    EXPECT_EQ(k1.time, log.Records()[0]->time);
    const auto& k2 = static_cast<const TRegTraceRecord&>(*back.Records()[1]);
    EXPECT_EQ(k2.points, (std::vector<Point>{{0, 1}, {120, 162}}));
    EXPECT_EQ(k2.siteIds, (std::vector<int32_t>{3, 5}));
}

TEST(ProjectLog, EmptyLog) {
    LogEnv env;
    TZELLog log(env.Path());
    EXPECT_TRUE(log.Save());
    EXPECT_EQ(env.Text(), "Records: 0\r\n");
}

// Local wall-clock time with summer time, and times beyond 2038.
TEST(ProjectLog, Times) {
    LogEnv env;
    env.UseTimeZone("Europe/Berlin");
    TZELLog log(env.Path());
    log.clock = [] { return LocalMoment(2026, 7, 1, 12, 0); };
    log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    log.clock = [] { return LocalMoment(2040, 1, 1, 0, 0); };
    log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.los");
    const std::vector<std::string> lines = Lines(env.Text());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 15), "7.1.126 (12:0) ");
    EXPECT_EQ(lines[2].substr(0, 14), "1.1.140 (0:0) ");
}

// Add or update by file, network and kind; rename all matches; remove the first.
TEST(ProjectLog, Operations) {
    LogEnv env;
    TZELLog log(env.Path());
    int64_t now = 1000000;
    log.clock = [&] { return static_cast<std::time_t>(now); };
    log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    now += 3600;
    log.AddLosLevRecord(2, {5, 5}, 40, 2, 20000, "Net001", "n1s2.lev");
    ASSERT_EQ(log.Records().size(), 1u);
    const auto& r = static_cast<const TLosLevLogRecord&>(*log.Records()[0]);
    EXPECT_EQ(r.hr, 40);
    EXPECT_EQ(r.centre, (Point{5, 5}));
    EXPECT_EQ(r.time, LogTimeOf(1000000));  // the first time is kept
    log.AddTraceRecord({1}, {{1, 1}, {2, 2}}, "Net001", "n1s2.lev");
    EXPECT_EQ(log.Records().size(), 2u);  // another kind: its own record
    EXPECT_EQ(log.Records()[1]->kind, kRegTraceRecord);

    log.RenameRecordFile("n1s2.lev", "x.lev", "Net001");
    EXPECT_EQ(log.Records()[0]->fileName, "x.lev");
    EXPECT_EQ(log.Records()[1]->fileName, "x.lev");
    log.RemoveRecord("x.lev", "Net001");
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0]->kind, kRegTraceRecord);
    EXPECT_EQ(Lines(env.Text())[0], "Records: 1");

    gNetworks[0]->GetData().name = "Renamed";
    log.RenameNetwork("Net001", "Renamed");
    EXPECT_EQ(log.Records()[0]->networkName, "Renamed");
    EXPECT_EQ(log.NetworkOf(*log.Records()[0]), gNetworks[0].get());
}

// A deleted network's records stay in memory but are no longer written.
TEST(ProjectLog, DetachedNetwork) {
    LogEnv env;
    NetworkData other(kRelay);
    other.name = "Other";
    gNetworks.push_back(std::make_unique<TNetwork>(other));
    gNetworks.back()->AddCoverage(7, 0);
    TZELLog log(env.Path());
    log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    log.AddLosLevRecord(7, {0, 1}, 30, 1.5, 10000, "Other", "n2s7.lev");
    log.DetachNetwork("Other");
    EXPECT_EQ(log.Records().size(), 2u);
    EXPECT_EQ(log.NetworkOf(*log.Records()[1]), nullptr);
    EXPECT_EQ(Lines(env.Text())[0], "Records: 2");  // DetachNetwork itself does not save
    EXPECT_TRUE(log.Save());
    EXPECT_EQ(Lines(env.Text())[0], "Records: 1");
    TZELLog back(env.Path());
    back.Load();
    ASSERT_EQ(back.Records().size(), 1u);
    EXPECT_EQ(back.Records()[0]->networkName, "Net001");
    // A record of a network that does not exist is kept in memory only.
    log.AddLosLevRecord(1, {0, 0}, 1, 1, 1, "Nowhere", "n9s1.lev");
    EXPECT_TRUE(log.Records().back()->detached);
    EXPECT_EQ(Lines(env.Text())[0], "Records: 1");
}

// Loading takes every record, also of a result, a network or a file that is gone (the history
// window says which), and writes nothing: the file stays as it was, also when the log goes.
TEST(ProjectLog, LoadKeepsEveryRecordAndWritesNothing) {
    LogEnv env;
    {
        TZELLog log(env.Path());
        log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");  // entry of owner 2
        log.AddLosLevRecord(3, {0, 1}, 30, 1.5, 10000, "Net001", "n1s3.lev");  // no entry
        log.AddRegionRecord({1}, Rect{0, 0, 5, 5}, "Net001", "reg1.rg1");      // region exists
        log.AddRegionRecord({1}, Rect{0, 0, 5, 5}, "Net001", "gone.rg0");      // region deleted
        log.AddTraceRecord({1}, {{1, 1}}, "Net001", "Route.trs");              // trace exists
        log.AddTraceRecord({1}, {{1, 1}}, "Net001", "Lost.trs");               // trace deleted
    }
    // A network renamed in a session whose project was not saved: its records stay too.
    gNetworks[0]->GetData().name = "Renamed";
    const std::string before = env.Text();
    ASSERT_EQ(Lines(before)[0], "Records: 6");
    {
        TZELLog log(env.Path());
        log.Load();
        ASSERT_EQ(log.Records().size(), 6u);
        const char* const files[] = {"n1s2.lev", "n1s3.lev", "reg1.rg1", "gone.rg0", "Route.trs", "Lost.trs"};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(log.Records()[i]->fileName, files[i]);
            EXPECT_EQ(log.Records()[i]->networkName, "Net001");
            EXPECT_EQ(log.NetworkOf(*log.Records()[i]), nullptr);
        }
        EXPECT_EQ(log.Text(), before);
        EXPECT_FALSE(log.Unsaved());
        std::filesystem::remove(env.Path());  // whatever is written from here on shows
    }
    EXPECT_FALSE(PathExists(env.Path()));
    EXPECT_TRUE(env.prompts.shown.empty());
}

// Names with blanks (the name checks allow them) and names of 13 characters or more read back
// whole: the network part is matched against the project's networks, longest first, and each
// kind's tail is read from the right.
TEST(ProjectLog, NamesWithBlanksReadBack) {
    LogEnv env;
    env.UseTimeZone("UTC0");
    const char* const networks[] = {"IS 95", "IS", "Long network name", "Long network name 2", "A  B", "x 1 y"};
    for (const char* name : networks) {
        NetworkData d(kCDMA);
        d.name = name;
        gNetworks.push_back(std::make_unique<TNetwork>(d));
    }
    struct Case {
        const char* network;
        int kind;
        const char* file;
    };
    const Case cases[] = {
        {"IS 95", kRegTraceRecord, "Down town.rg0"},
        {"IS 95", kRegTraceRecord, "Route 1.trs"},
        {"IS 95", kLosLevRecord, "n2s1.lev"},
        {"IS", kLosLevRecord, "n3s1.lev"},
        {"IS", kRegTraceRecord, "Route 1 2 XY:{.trs"},
        {"Long network name", kRegTraceRecord, "A region named long.rg2"},
        {"Long network name 2", kLosLevRecord, "n5s2 2 1.los"},
        {"Long network name 2", kRegTraceRecord, "Sites:(1)x.rg1"},
        {"A  B", kRegTraceRecord, "2 .trs"},
        {"IS", kLosLevRecord, "a XY:{b.lev"},
        {"x 1 y", kLosLevRecord, "a b c d e f g h i j.lev"},
        {"Net001", kRegTraceRecord, "tmprgn.rg0"},
        {"Gone", kRegTraceRecord, "Down town.rg3"},  // a network the project lacks: its one word
    };
    std::string written = StrPrintf("Records: %d\r\n", static_cast<int>(std::size(cases) + 1)), unreadable;
    {
        TZELLog log("");
        log.clock = [] { return LocalMoment(2026, 3, 5, 14, 7); };
        int k = 0;
        for (const Case& c : cases) {
            ++k;
            if (c.kind == kLosLevRecord)
                log.AddLosLevRecord(k, {0, k}, 30.5, 1.5, 1000.0 * k, c.network, c.file);
            else
                log.AddTraceRecord({k, 7}, {{0, 1}, {k, k + 1}}, c.network, c.file);
        }
        for (const auto& r : log.Records()) written += FormatLogRecord(*r) + "\r\n";
        // A network with a blank that the project lacks cannot be told from the file name: the
        // line is kept as it stands.
        log.AddTraceRecord({1}, {{0, 1}}, "Gone net", "Down town.rg4");
        unreadable = FormatLogRecord(*log.Records().back());
        written += unreadable + "\r\n";
    }
    // Written as the format gives it: names padded on their left to 13 columns.
    EXPECT_EQ(Lines(written)[1].substr(0, 51), "3.5.126 (14:7)         IS 95 2 Down town.rg0 Sites:");
    EXPECT_EQ(Lines(written)[3].substr(0, 55), "3.5.126 (14:7)         IS 95 1      n2s1.lev  30.5 1.5 ");
    WriteFile(env.Path(), written);
    TZELLog back(env.Path());
    back.Load();
    EXPECT_EQ(back.UnreadLines(), std::vector<std::string>{unreadable});
    ASSERT_EQ(back.Records().size(), std::size(cases));
    int k = 0;
    for (const Case& c : cases) {
        const TZELLogRecord& r = *back.Records()[static_cast<size_t>(k++)];
        EXPECT_EQ(r.networkName, c.network) << c.file;
        EXPECT_EQ(r.fileName, c.file) << c.network;
        ASSERT_EQ(r.kind, c.kind) << c.file;
        if (c.kind == kLosLevRecord) {
            const auto& l = static_cast<const TLosLevLogRecord&>(r);
            EXPECT_EQ(l.id, k) << c.file;
            EXPECT_EQ(l.centre, (Point{0, k})) << c.file;
            EXPECT_EQ(l.distance, 1000.0 * k) << c.file;
        } else {
            const auto& t = static_cast<const TRegTraceRecord&>(r);
            EXPECT_EQ(t.siteIds, (std::vector<int32_t>{k, 7})) << c.file;
            EXPECT_EQ(t.points, (std::vector<Point>{{0, 1}, {k, k + 1}})) << c.file;
        }
    }
    EXPECT_EQ(back.Text(), written);
}

// A line that does not read is kept as it stood, in its place, and written back unchanged; the
// records around it change as usual. A bad count leaves the log empty and the file alone, also
// when records are made.
TEST(ProjectLog, DamagedAndLongLines) {
    LogEnv env;
    gNetworks[0]->GetData().name = "Network_Number_1";
    gNetworks[0]->GetRegion(0)->Data()->name = "Downtown_north";
    {
        TZELLog log(env.Path());
        log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Network_Number_1", "n1s2.lev");
        log.AddRegionRecord({1}, Rect{0, 0, 5, 5}, "Network_Number_1", "Downtown_north.rg1");
    }
    std::vector<std::string> lines = Lines(env.Text());
    ASSERT_EQ(lines.size(), 3u);
    const std::string good = lines[1], region = lines[2];
    const std::string cut = good.substr(0, 30), other = "3.5.126 (14:7)  Network_Number_1 7 x.lev 1 2 3";
    WriteFile(env.Path(), "Records: 3\r\n" + good + "\r\n" + cut + "\r\n" + region + "\r\n" + other + "\r\n");
    const std::string damaged = env.Text();
    {
        TZELLog log(env.Path());
        log.Load();
        ASSERT_EQ(log.Records().size(), 2u);
        EXPECT_EQ(log.Records()[0]->networkName, "Network_Number_1");
        EXPECT_EQ(log.Records()[1]->fileName, "Downtown_north.rg1");
        EXPECT_EQ(log.UnreadLines(), (std::vector<std::string>{cut, other}));
        EXPECT_EQ(env.Text(), damaged);  // loading writes nothing
        // The next change writes the kept lines where they stood, the count counting them.
        log.RemoveRecord("n1s2.lev", "Network_Number_1");
        EXPECT_EQ(env.Text(), "Records: 3\r\n" + cut + "\r\n" + region + "\r\n" + other + "\r\n");
        log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Network_Number_1", "n1s2.lev");
        EXPECT_EQ(env.Text(), "Records: 4\r\n" + cut + "\r\n" + region + "\r\n" + other + "\r\n" + good + "\r\n");
    }

    for (const std::string& text :
         {std::string("Records: x\r\n"), std::string("Recs: 1\r\n"), "Records: -1\r\n" + good + "\r\n"}) {
        WriteFile(env.Path(), text);
        {
            TZELLog other(env.Path());
            EXPECT_EQ(Lines(other.Load())[0], "Wrong format of " + env.Path());
            EXPECT_TRUE(other.Records().empty()) << text;
            other.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Network_Number_1", "n1s2.lev");
            EXPECT_EQ(other.Records().size(), 1u);
        }
        EXPECT_EQ(env.Text(), text);  // nothing written, also when it goes
    }
    // An empty file holds nothing to lose.
    for (const char* text : {"", "\r\n  \r\n"}) {
        WriteFile(env.Path(), text);
        TZELLog other(env.Path());
        EXPECT_EQ(other.Load(), "");
        other.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Network_Number_1", "n1s2.lev");
        EXPECT_EQ(Lines(env.Text())[0], "Records: 1");
    }
    EXPECT_TRUE(env.prompts.shown.empty());
}

// The log is written when a record really changes: an update with the values it holds, a
// rename to the same name and a removal of nothing write nothing; the record's read line
// stands for it until it changes.
TEST(ProjectLog, WrittenOnlyOnRealChanges) {
    LogEnv env;
    {
        TZELLog log(env.Path());
        log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
        log.AddRegionRecord({1}, Rect{0, 0, 5, 5}, "Net001", "reg1.rg1");
    }
    TZELLog log(env.Path());
    log.Load();
    ASSERT_EQ(log.Records().size(), 2u);
    std::filesystem::remove(env.Path());
    log.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    log.AddRegionRecord({1}, Rect{0, 0, 5, 5}, "Net001", "reg1.rg1");
    log.RenameRecordFile("reg1.rg1", "reg1.rg1", "Net001");
    log.RenameNetwork("Net001", "Net001");
    log.RemoveRecord("none.lev", "Net001");
    log.RenameRecordFile("none.lev", "x.lev", "Net001");
    EXPECT_FALSE(PathExists(env.Path()));
    EXPECT_FALSE(log.Unsaved());
    log.AddLosLevRecord(2, {0, 1}, 31, 1.5, 10000, "Net001", "n1s2.lev");
    EXPECT_EQ(Lines(env.Text())[0], "Records: 2");
    EXPECT_TRUE(log.Records()[0]->storedLine.empty());
    EXPECT_FALSE(log.Records()[1]->storedLine.empty());
}

// Save As: the path changes, the file is written at the next change; the destructor saves; a
// log that cannot be written says so once, until it is written again.
TEST(ProjectLog, PathsAndSaving) {
    LogEnv env;
    OpenProjectLog(env.Path());
    ASSERT_NE(gProjectLog, nullptr);
    gProjectLog->AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    gProjectLog->SetFileName(env.dir.File("q.log"));
    EXPECT_FALSE(std::filesystem::exists(env.dir.File("q.log")));
    gProjectLog->DetachNetwork("Nobody");
    CloseProjectLog();
    EXPECT_EQ(gProjectLog, nullptr);
    EXPECT_EQ(Lines(ReadFile(env.dir.File("q.log")))[0], "Records: 1");
    EXPECT_EQ(Lines(env.Text())[0], "Records: 1");

    TZELLog lost(env.dir.File("missing/dir/p.log"));
    lost.AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    lost.AddLosLevRecord(3, {0, 1}, 30, 1.5, 10000, "Net001", "n1s3.lev");
    EXPECT_FALSE(lost.Save());
    ASSERT_EQ(env.prompts.shown.size(), 1u);
    EXPECT_EQ(env.prompts.shown[0].text.rfind("The log of created files is not written: ", 0), 0u)
        << env.prompts.shown[0].text;
    EXPECT_NE(env.prompts.shown[0].text.find("missing/dir/p.log"), std::string::npos);
    EXPECT_EQ(env.prompts.shown[0].caption, "Warning");
    std::filesystem::create_directories(env.dir.File("missing/dir"));
    EXPECT_TRUE(lost.Save());
    EXPECT_EQ(Lines(ReadFile(env.dir.File("missing/dir/p.log")))[0], "Records: 2");

    // A directory that takes the log's place after it was read: the record is kept in memory and
    // the failure said in a box, once.
    env.prompts.shown.clear();
    OpenProjectLog(env.dir.File("d.log"));
    std::filesystem::create_directory(env.dir.File("d.log"));
    gProjectLog->AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    gProjectLog->AddLosLevRecord(3, {0, 1}, 30, 1.5, 10000, "Net001", "n1s3.lev");
    EXPECT_EQ(gProjectLog->Records().size(), 2u);
    CloseProjectLog();
    ASSERT_EQ(env.prompts.shown.size(), 1u);
    EXPECT_NE(env.prompts.shown[0].text.find("d.log"), std::string::npos) << env.prompts.shown[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(env.dir.File("d.log")));
}

// A log that is there and does not read (no permission, larger than a text file may be, a
// directory, a named pipe) is never written over: the opening says once that it could not be read
// and is left as it is, the records made meanwhile stay in memory, and the file is the same file,
// byte for byte, after the project closes. Save As writes the log under the new name.
TEST(ProjectLog, ALogThatDoesNotReadIsLeftAsItIs) {
    enum class Kind { Unreadable, Oversized, Directory, NamedPipe };
    const std::string kept =
        "\nThe log of created files could not be read; it is left as it is, and the results made now are not entered "
        "in it.";
    const std::string head =
        "Records: 1\r\n3.5.126 (14:7)        Net001 1      n1s2.lev  30.0 1.5 10000.0 2 "
        "XY:{E 37-30-0.00} {N 55-45-20.50}\r\n";
    for (Kind kind : {Kind::Unreadable, Kind::Oversized, Kind::Directory, Kind::NamedPipe}) {
        SCOPED_TRACE(static_cast<int>(kind));
        LogEnv env;
        const std::string path = env.Path();
        std::string problem;
        switch (kind) {
            case Kind::Unreadable:
                WriteFile(path, head);
                problem = path + ": " + std::strerror(EACCES);
                break;
            case Kind::Oversized:  // a log that begins as a log, larger than the text limit
                MakeSparseFile(path, kMaxTextFileBytes + 1);
                {
                    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
                    out.write(head.data(), static_cast<std::streamsize>(head.size()));
                }
                problem = path + " is too large";
                break;
            case Kind::Directory:
                MakeSpecialFile(SpecialFile::Directory, path);
                problem = path + " is not a file";
                break;
            case Kind::NamedPipe:
                MakeSpecialFile(SpecialFile::NamedPipe, path);
                problem = path + " is not a file";
                break;
        }
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        std::string warning = "(not opened)";
        if (kind == Kind::Unreadable)
            ASSERT_TRUE(WithoutReadPermission(path, [&] { warning = OpenProjectLog(path); }));
        else
            warning = OpenProjectLog(path);
        EXPECT_EQ(warning, problem + kept);
        EXPECT_TRUE(gProjectLog->Kept());
        gProjectLog->AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
        gProjectLog->AddRegionRecord({1}, Rect{0, 0, 5, 5}, "Net001", "reg1.rg1");
        gProjectLog->RenameRecordFile("reg1.rg1", "reg2.rg1", "Net001");
        EXPECT_FALSE(gProjectLog->Save());
        EXPECT_EQ(gProjectLog->Records().size(), 2u);
        CloseProjectLog();
        EXPECT_TRUE(env.prompts.shown.empty()) << env.prompts.Texts().front();
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        if (kind == Kind::Unreadable) {
            EXPECT_EQ(ReadFile(path), head);
        }
        for (const auto& entry : std::filesystem::directory_iterator(env.dir.Path()))  // nor a temporary beside it
            EXPECT_EQ(entry.path().filename().string().find("zel~"), std::string::npos) << entry.path();
    }
    // Save As: the log under the new name holds the records made meanwhile.
    LogEnv env;
    MakeSpecialFile(SpecialFile::Directory, env.Path());
    EXPECT_NE(OpenProjectLog(env.Path()), "");
    gProjectLog->AddLosLevRecord(2, {0, 1}, 30, 1.5, 10000, "Net001", "n1s2.lev");
    gProjectLog->SetFileName(env.dir.File("q.log"));
    EXPECT_FALSE(gProjectLog->Kept());
    CloseProjectLog();
    EXPECT_EQ(Lines(ReadFile(env.dir.File("q.log")))[0], "Records: 1");
    EXPECT_TRUE(std::filesystem::is_directory(env.Path()));
}
