#include "equipment/antenna.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "tests/support/commalocale.h"
#include "tests/support/equiputil.h"

namespace {
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

std::string Record(const Antenna_Data& a) {
    std::string out;
    EXPECT_TRUE(WriteAntennaRecord(a, out));
    return out;
}

// A 65-degree sector antenna with a table of every degree in the horizontal plane (361 points:
// no end mark in that block) and a manufacturer.
Antenna_Data Sector() {
    Antenna_Data a;
    a.name = "Sector-65";
    a.manufacturer = "Kathrein";
    a.gain = 17.5f;
    a.fmin = 1.71f;
    a.fmax = 1.88f;
    a.horizontalCo.clear();
    for (int d = -180; d <= 180; ++d)
        a.horizontalCo.push_back({static_cast<int16_t>(d), 1.0f / (1.0f + d * d / 1000.0f)});
    a.horizontalCross = {{-180, 0.01f}, {0, 0.05f}, {180, 0.01f}};
    a.verticalCo = {{-180, 0.001f}, {-8, 0.2f}, {-3, 0.7071f}, {0, 1}, {3, 0.7071f}, {8, 0.2f}, {180, 0.001f}};
    a.verticalCross = {{-180, 0}, {180, 0}};
    return a;
}

std::string Slot(const std::string& record, size_t at) { return std::string(record.c_str() + at); }
}  // namespace

TEST(AntennaDatabase, LayoutOfANewDatabase) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateAntennaDatabase());
    const std::string f = dir.Read(kAntennaDatabase);
    ASSERT_EQ(f.size(), 8780u);
    EXPECT_EQ(f.substr(0, 11), std::string("ANTENNA DB\0", 11));
    EXPECT_EQ(f.substr(16, 4), Bytes({1, 0, 0, 0}));
    EXPECT_EQ(Slot(f, 20), "Default");
    EXPECT_EQ(Slot(f, 36), "");  // manufacturer
    EXPECT_EQ(Slot(f, 52), "1.000000");
    EXPECT_EQ(Slot(f, 68), "0.000000");
    EXPECT_EQ(Slot(f, 84), "0.001000");
    EXPECT_EQ(Slot(f, 100), "150.000000");
    // Horizontal co-polar block: two points, then end marks with zero value bytes.
    EXPECT_EQ(f.substr(116, 18),
              Bytes({0x4C, 0xFF, 0, 0, 0x80, 0x3F, 0xB4, 0, 0, 0, 0x80, 0x3F, 0x38, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(f.substr(116 + 2160, 6), Bytes({0x38, 0xFF, 0, 0, 0, 0}));  // last slot of the block
    // Vertical co-polar block: six points from -180.
    const size_t vco = 20 + 4428;
    EXPECT_EQ(f.substr(vco, 2), Bytes({0x4C, 0xFF}));
    EXPECT_EQ(f.substr(vco + 5 * 6, 2), Bytes({0xB4, 0x00}));
    EXPECT_EQ(f.substr(vco + 6 * 6, 2), Bytes({0x38, 0xFF}));
    // Bytes after each NUL are zeros.
    for (size_t i = 20 + 8; i < 20 + 32; ++i) EXPECT_EQ(f[i], '\0') << i;
    EXPECT_EQ(FindAntenna("Default"), Antenna_Data());
    EXPECT_TRUE(dir.prompts.shown.empty());
}

TEST(AntennaDatabase, RecordRoundTrip) {
    const Antenna_Data a = Sector();
    const std::string bytes = Record(a);
    ASSERT_EQ(bytes.size(), kAntennaRecordSize);
    // 361 points fill the block: the next block starts right after it.
    EXPECT_EQ(bytes.substr(96 + 360 * 6, 2), Bytes({0xB4, 0x00}));
    EXPECT_EQ(bytes.substr(2262, 2), Bytes({0x4C, 0xFF}));
    Antenna_Data back;
    ASSERT_TRUE(ReadAntennaRecord(reinterpret_cast<const uint8_t*>(bytes.data()), back));
    EXPECT_EQ(back, a);
    EXPECT_EQ(Record(back), bytes);
    // A record from elsewhere, with junk after the NULs and in end-mark values, reads the same.
    std::string foreign = bytes;
    foreign[96 + 2166 + 3 * 6 + 3] = 0x7F;  // value bytes of an end mark
    std::strcpy(&foreign[32], "1.0");
    foreign[40] = 'q';  // after the NUL of the never-read first number
    Antenna_Data fromForeign;
    ASSERT_TRUE(ReadAntennaRecord(reinterpret_cast<const uint8_t*>(foreign.data()), fromForeign));
    EXPECT_EQ(fromForeign, a);
}

TEST(AntennaDatabase, RecordsThatCannotBeWritten) {
    struct Case {
        const char* what;
        void (*change)(Antenna_Data&);
    };
    const Case cases[] = {
        {"gain too wide for its slot", [](Antenna_Data& a) { a.gain = 1e9f; }},
        {"gain not a number", [](Antenna_Data& a) { a.gain = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite band edge", [](Antenna_Data& a) { a.fmax = std::numeric_limits<float>::infinity(); }},
        {"362 points",
         [](Antenna_Data& a) {
             a.verticalCross.resize(362, PatternPoint{0, 0});
         }},
        {"the end-mark angle", [](Antenna_Data& a) { a.horizontalCo[0].angle = kPatternEndMark; }},
        {"a value that is not a number",
         [](Antenna_Data& a) { a.verticalCo[1].value = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const Case& c : cases) {
        Antenna_Data a;
        c.change(a);
        std::string out = "kept";
        EXPECT_FALSE(WriteAntennaRecord(a, out)) << c.what;
        EXPECT_EQ(out, "kept") << c.what;
        EquipmentDir dir;
        ASSERT_TRUE(CreateAntennaDatabase());
        const std::string before = dir.Read(kAntennaDatabase);
        a.name = "New";
        SdbEditResult r = RefusalShown(AddAntenna(a));
        EXPECT_FALSE(r.changed) << c.what;
        EXPECT_EQ(r.select, "New");
        EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"Write Error"}) << c.what;
        EXPECT_EQ(dir.Read(kAntennaDatabase), before) << c.what;
    }
    // Values within the dialog's ranges fit.
    Antenna_Data wide;
    wide.gain = 999.0f;
    wide.fmin = 0.00001f;
    wide.fmax = 150.0f;
    std::string out;
    EXPECT_TRUE(WriteAntennaRecord(wide, out));
}

TEST(AntennaDatabase, Lookups) {
    EquipmentDir dir;
    Antenna_Data stored;
    stored.gain = 3.0f;
    Antenna_Data sector = Sector();
    dir.Write(kAntennaDatabase, DatabaseBytes(kAntennaDatabase, {Record(stored), Record(sector)}));
    // The file's own Default, not the built-in one.
    EXPECT_EQ(FindAntenna("Default").gain, 3.0f);
    EXPECT_EQ(FindAntenna("Sector-65"), sector);
    // An absent name: the Default figures under an empty name.
    Antenna_Data absent = FindAntenna("Yagi");
    EXPECT_EQ(absent.name, "");
    absent.name = "Default";
    EXPECT_EQ(absent, Antenna_Data());
    EXPECT_EQ(FindAntenna("sector-65").name, "");  // names compare exactly
    EXPECT_TRUE(AntennaExists("Sector-65"));
    EXPECT_FALSE(AntennaExists("Yagi"));
    EXPECT_EQ(GetAntennaCount(), 2);
    EXPECT_EQ(ReadAntennaByIndex(1), sector);
    const std::vector<Antenna_Data> all = ReadAntennaDatabase();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], sector);
    EXPECT_TRUE(dir.prompts.shown.empty());

    // A file copied from a case-blind system is found under its other spelling.
    std::rename(dir.File(kAntennaDatabase).c_str(), dir.dir.File("ANTENNA.SDB").c_str());
    EXPECT_EQ(FindAntenna("Sector-65"), sector);
    EXPECT_TRUE(dir.prompts.shown.empty());

    // A missing file: the built-in Default under its own name, after the warning.
    std::remove(dir.dir.File("ANTENNA.SDB").c_str());
    EXPECT_EQ(FindAntenna("Sector-65"), Antenna_Data());
    EXPECT_FALSE(AntennaExists("Sector-65"));
    EXPECT_EQ(GetAntennaCount(), -1);
    EXPECT_EQ(dir.prompts.Texts(),
              (std::vector<std::string>{"File was not found... antenna.sdb", "File was not found... antenna.sdb"}));
}

// A named pipe, a directory or a device in the database's place: every reading comes back at
// once with what a missing database gives, and says where a missing one would that it is no file.
TEST(AntennaDatabase, ADatabaseThatIsNoFileReadsAsAMissingOne) {
    auto readAll = [] {
        // The reading may run on a thread of its own, which has its own warning scope.
        const WarningsShownThroughPrompts shownAtOnce;
        FindAntenna("Sector-65");
        AntennaExists("Sector-65");
        GetAntennaCount();
        ReadAntennaByIndex(0);
        ReadAntennaDatabase();
    };
    EquipmentDir dir;
    readAll();
    const std::vector<std::string> missing = dir.prompts.Texts();
    ASSERT_FALSE(missing.empty());
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        const std::string path = dir.File(kAntennaDatabase);
        MakeSpecialFile(kind, path);
        dir.prompts.shown.clear();
        EXPECT_TRUE(ReturnsWithoutWaiting(readAll, path));
        // Said where the missing file is, in the words for a file that is no file.
        EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>(missing.size(), path + " is not a file"));
        int count = 0;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { count = GetAntennaCount(); }, path));
        EXPECT_EQ(count, -1);
        std::remove(path.c_str());
    }
}

TEST(AntennaDatabase, NamesInUtf8AndCp1251) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateAntennaDatabase());
    struct Case {
        const char* name;
        const char* stored;
        bool added;
    };
    const Case cases[] = {
        {"Omni-12345678AB", "Omni-12345678AB", true},    // 15 bytes: whole
        {"Omni-12345678ABC", "Omni-12345678AB", false},  // would be cut: refused, nothing stored
        {"Всенаправленная", "Всенаправленная", true},    // 15 letters in 15 bytes of Windows-1251
        {"Секторная-65", "Секторная-65", true},
    };
    for (const Case& c : cases) {
        dir.prompts.shown.clear();
        Antenna_Data a;
        a.name = c.name;
        a.manufacturer = "Радиал Антенны";
        SdbEditResult r = RefusalShown(AddAntenna(a));
        EXPECT_EQ(r.changed, c.added) << c.name;
        EXPECT_EQ(r.select, c.stored);
        EXPECT_EQ(dir.prompts.Texts(),
                  c.added ? std::vector<std::string>{}
                          : std::vector<std::string>{"Model does not fit in the file: more than 15 bytes (a letter "
                                                     "outside the Windows-1251 code page takes 2 or more)"});
        const Antenna_Data back = FindAntenna(c.stored);
        EXPECT_EQ(back.name, c.stored);
        EXPECT_EQ(back.manufacturer, "Радиал Антенны");
        EXPECT_EQ(FindAntenna(c.name).name, std::string(c.name) == c.stored ? c.stored : "");
    }
    dir.prompts.shown.clear();
    // A record written in CP1251 is found by its UTF-8 name.
    std::string rec = Record(Antenna_Data());
    const std::string cp = Bytes({0xD1, 0xE5, 0xEA, 0xF2, 0xEE, 0xF0, 0});  // "Сектор"
    std::memset(&rec[0], 0, 16);
    std::memcpy(&rec[0], cp.data(), cp.size());
    dir.Write(kAntennaDatabase, DatabaseBytes(kAntennaDatabase, {Record(Antenna_Data()), rec}));
    EXPECT_EQ(FindAntenna("Сектор").name, "Сектор");
    EXPECT_TRUE(AntennaExists("Сектор"));
    EXPECT_TRUE(dir.prompts.shown.empty());
}

TEST(AntennaDatabase, IncompleteTablesWarnOncePerFile) {
    EquipmentDir dir;
    Antenna_Data odd = Sector();
    odd.name = "Odd";
    odd.verticalCo = {{-90, 1}, {0, 0.5f}};  // neither from -180 nor to 180
    dir.Write(kAntennaDatabase, DatabaseBytes(kAntennaDatabase, {Record(Antenna_Data()), Record(odd)}));
    for (int i = 0; i < 3; ++i) {
        const Antenna_Data a = FindAntenna("Odd");
        EXPECT_EQ(a.verticalCo, odd.verticalCo);
        PatternArray v;
        a.GetPattern(v, kVerticalPlane, true);
        EXPECT_EQ(v[0], 1.0f);
        EXPECT_EQ(v[360], 0.5f);
    }
    EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"Wrong format of  antenna.sdb"});
    FindAntenna("Default");  // complete tables: nothing to say
    EXPECT_EQ(dir.prompts.shown.size(), 1u);
}

TEST(AntennaDatabase, EditsKeepEveryAntenna) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateAntennaDatabase());
    Antenna_Data a = Sector();
    ASSERT_TRUE(RefusalShown(AddAntenna(a)).changed);
    a.gain = 18.0f;
    a.verticalCross = {{-180, 0.1f}, {180, 0.1f}};
    SdbEditResult r = RefusalShown(ChangeAntenna("Sector-65", a, AskedThroughPrompts));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.select, "Sector-65");
    EXPECT_EQ(FindAntenna("Sector-65"), a);
    EXPECT_EQ(FindAntenna("Default"), Antenna_Data());
    dir.prompts.Answer(kIdYes);
    r = RefusalShown(RemoveAntenna("Sector-65", AskedThroughPrompts));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.select, "Default");
    EXPECT_EQ(GetAntennaCount(), 1);
    EXPECT_EQ(dir.Read(kAntennaDatabase).size(), 8780u);
}

// Numbers are written and read in the C form whatever the user's locale says.
TEST(AntennaDatabase, NumbersIgnoreTheLocale) {
    std::optional<CommaLocale> comma(std::in_place);
    if (!comma->Active()) GTEST_SKIP() << "no locale with a decimal comma";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale is really in force
    EquipmentDir dir;
    const bool created = CreateAntennaDatabase();
    Antenna_Data a = Sector();
    const bool added = created && RefusalShown(AddAntenna(a)).changed;
    const Antenna_Data back = FindAntenna("Sector-65");
    comma.reset();  // the C locale again
    ASSERT_TRUE(added);
    const std::string f = dir.Read(kAntennaDatabase);
    EXPECT_EQ(Slot(f, 84), "0.001000");
    EXPECT_EQ(Slot(f, 20 + 8760 + 48), "17.500000");
    EXPECT_EQ(back, a);
}
