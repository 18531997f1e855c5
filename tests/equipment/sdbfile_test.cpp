// What the three equipment databases share: field codecs, header checks, bad files and the
// edit protocol.
#include "equipment/sdbfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <limits>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "tests/support/equiputil.h"

namespace {
// Appends one char at a time, so zero bytes stay in the string, where a C string would end. The
// list is of int because values such as 0xC0 would be a narrowing error in a list of signed char.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// One database as the generic tests see it.
struct Db {
    const SdbFormat* format;
    std::function<std::string(const std::string&)> record;  // a valid record of that name
    std::function<std::string(const std::string&)> find;    // the name Find* returns
    std::function<std::string(int)> byIndex;                // the name Read*ByIndex returns
    std::function<size_t()> readAll;                        // the number of records read for the station pages
    // Counted in bytes from the start of the record. Tests overwrite the number here to damage it,
    // either as 16 bytes of text or as an 8-byte little-endian double.
    size_t numberAt;                                        // a number inside a record
    bool numberIsText;                                      // antenna records hold numbers as text
};

// Goes through the real record writer, so the tests' files have the layout the program writes.
// EXPECT_TRUE is used because the ASSERT macros need a function that returns void.
std::string AntennaRecord(const std::string& name) {
    Antenna_Data a;
    a.name = name;
    std::string out;
    EXPECT_TRUE(WriteAntennaRecord(a, out));
    return out;
}

std::string TrxRecord(const std::string& name) {
    TransceiverEntry e;
    e.name = name;
    std::string out;
    EXPECT_TRUE(WriteTrxRecord(e, out));
    return out;
}

// The loss lets a test give each record different bytes. Because of this second parameter the
// function cannot stand in Db::record directly and is wrapped in a lambda there; a default
// argument is not seen through a function pointer.
std::string WaveguideRecord(const std::string& name, double loss = 0) {
    WaveguideEntry e;
    e.name = name;
    e.loss = loss;
    std::string out;
    EXPECT_TRUE(WriteWaveguideRecord(e, out));
    return out;
}

// The order antenna, transceiver, waveguide is relied on: other tests pick entries by number, and
// ListingKeepsEveryRecordThatReads keeps its field names in a parallel array. A new database
// belongs at the end.
const Db kDatabases[] = {
    {&kAntennaDatabase, AntennaRecord, [](const std::string& n) { return FindAntenna(n).name; },
     [](int i) { return ReadAntennaByIndex(i).name; }, [] { return ReadAntennaDatabase().size(); }, 48, true},
    {&kTransceiverDatabase, TrxRecord, [](const std::string& n) { return FindTransceiver(n).name; },
     [](int i) { return ReadTrxByIndex(i).name; }, [] { return ReadTrxDatabase().size(); }, 48, false},
    {&kWaveguideDatabase, [](const std::string& n) { return WaveguideRecord(n); },
     [](const std::string& n) { return FindWaveguide(n).name; }, [](int i) { return ReadWaveguideByIndex(i).name; },
     [] { return ReadWaveguideDatabase().size(); }, 40, false},
};
}  // namespace

TEST(EquipmentFile, TextSlots) {
    // Names that Windows-1251 spells take one byte a letter; others are UTF-8 cut at a character.
    struct Case {
        const char* name;
        size_t bytes;        // stored, without the NUL
        const char* stored;  // what the slot reads as
    };
    // How the UTF-8 lengths come about: the seven Cyrillic letters of the mixed name take 14
    // bytes, and the next character needs 3 more, 17 in all, so storing stops at 14. Seven
    // characters of 3 bytes each are 21 bytes, of which five whole ones fit in 15.
    const Case cases[] = {
        {"Default", 7, "Default"},
        {"ABCDEFGHIJKLMNOP", 15, "ABCDEFGHIJKLMNO"},  // 15 bytes and the NUL
        {"Антенна", 7, "Антенна"},                    // Windows-1251
        {"Поле-12345678", 13, "Поле-12345678"},       // 13 letters in 13 bytes
        {"Всенаправленная", 15, "Всенаправленная"},   // the 15 letters an old database holds
        {"Всенаправленная1", 15, "Всенаправленная"},  // one too many: cut
        {"Ёлка №5 €", 9, "Ёлка №5 €"},                // the other letters of the code page
        {"Вё", 4, "Вё"},                              // C2 B8 would read as UTF-8 "¸": stored in UTF-8
        {"Антенна日本", 14, "Антенна"},               // no Windows-1251 spelling: UTF-8, 14 bytes
        {"日本語アンテナ", 15, "日本語アン"},         // UTF-8 never cut within a character
        {"a\0b", 1, "a"},
    };
    for (const Case& c : cases) {
        // A const char* ends at its first NUL, so the table's entry arrives here as plain "a". The
        // three-byte string is built again by hand to check that a name is stored up to its NUL.
        std::string name = std::strcmp(c.name, "a") == 0 ? std::string("a\0b", 3) : std::string(c.name);
        // The size given is that of the whole slot. StoredName leaves room for the NUL, so at most
        // 15 bytes come back for 16.
        const std::string stored = StoredName(name, 16);
        EXPECT_EQ(stored.size(), c.bytes) << c.name;
        uint8_t slot[16];
        // With the slot filled with 0xAA beforehand, the zero expected in the last byte must have
        // been written by PutTextSlot and cannot be left over from a cleared buffer.
        std::memset(slot, 0xAA, sizeof slot);
        PutTextSlot(slot, sizeof slot, stored);
        EXPECT_EQ(DecodeNameSlot(slot, sizeof slot), c.stored) << c.name;
        EXPECT_EQ(slot[15], 0);
    }
    // A name written by the Windows program in CP1251 reads as UTF-8.
    const std::string cp1251 = Bytes({0xC0, 0xED, 0xF2, 0xE5, 0xED, 0xED, 0xE0, 0});
    EXPECT_EQ(DecodeNameSlot(reinterpret_cast<const uint8_t*>(cp1251.data()), 8), "Антенна");
    // A slot without NUL: bounded, and refused by the strict reader.
    const std::string full(16, 'Z');
    std::string text;
    // The two readers treat the same bytes differently: DecodeNameSlot stops at the slot's size
    // and returns all 16 letters, while GetTextSlot reports failure, which is how a record with an
    // unterminated name comes to count as damaged.
    EXPECT_EQ(DecodeNameSlot(reinterpret_cast<const uint8_t*>(full.data()), 16), full);
    EXPECT_FALSE(GetTextSlot(reinterpret_cast<const uint8_t*>(full.data()), 16, text));
}

TEST(EquipmentFile, NumberSlots) {
    struct Write {
        double value;
        const char* text;  // null: refused
    };
    // Numbers are written with six decimals and need a NUL after them. 99999999.000000 has 8 + 1 +
    // 6 = 15 characters and just fits in 16 bytes; 100000000.000000 has 16 and leaves no room for
    // the NUL. NaN and infinity are refused whatever their length.
    const Write writes[] = {{1.0, "1.000000"},
                            {0.0, "0.000000"},
                            {static_cast<float>(0.001), "0.001000"},  // a float band edge
                            {150.0, "150.000000"},
                            {-3.25, "-3.250000"},
                            {99999999.0, "99999999.000000"},  // the widest that fits
                            {100000000.0, nullptr},
                            {1e30, nullptr},
                            {std::numeric_limits<double>::quiet_NaN(), nullptr},
                            {std::numeric_limits<double>::infinity(), nullptr}};
    for (const Write& w : writes) {
        uint8_t slot[16];
        std::memset(slot, 0x55, sizeof slot);
        const bool ok = PutNumberSlot(slot, sizeof slot, w.value);
        EXPECT_EQ(ok, w.text != nullptr) << w.value;
        if (!ok) continue;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(slot)), w.text);
        // The rest of the slot has to be zeroed, not only terminated; any 0x55 from the fill above
        // would show here.
        for (size_t i = std::strlen(w.text); i < sizeof slot; ++i) EXPECT_EQ(slot[i], 0);
    }
    struct Read {
        std::string slot;
        bool ok;
        double value;
    };
    // A number may have blanks before it and other text after it. Words such as nan and inf, which
    // strtod would accept, are refused, and so is 1e999, which overflows a double. A slot with no
    // digits at all is a failure and not a zero.
    const Read reads[] = {
        {std::string("17.500000\0", 10), true, 17.5},
        {std::string("  -3.5dBi\0", 10), true, -3.5},  // blanks, then the longest number
        {std::string("+2\0", 3), true, 2.0},
        {std::string("1e2\0", 4), true, 100.0},
        {std::string("\0", 1), false, 0},
        {std::string("abc\0", 4), false, 0},
        {std::string("nan\0", 4), false, 0},
        {std::string("inf\0", 4), false, 0},
        {std::string("-INFINITY\0", 10), false, 0},
        {std::string("1e999\0", 6), false, 0},
        {std::string(16, '7'), false, 0},  // no NUL in the slot
    };
    for (const Read& r : reads) {
        std::string slot = r.slot;
        // Padding to 16 bytes supplies the NUL for the short entries. The string of sixteen sevens
        // is already full, so it stays without one and tests the bound.
        slot.resize(16, '\0');
        double v = -1;
        EXPECT_EQ(GetNumberSlot(reinterpret_cast<const uint8_t*>(slot.data()), 16, v), r.ok) << r.slot;
        if (r.ok) {
            EXPECT_EQ(v, r.value) << r.slot;
        }
    }
}

// Runs the same damaged headers through the three databases. A header is the magic in its slot
// followed by a 4-byte count. A complete header with wrong contents gives the format message; one
// that ends too early gives the read message.
TEST(EquipmentFile, HeadersOfEachDatabase) {
    for (const Db& db : kDatabases) {
        const SdbFormat& f = *db.format;
        const std::string file = f.fileName;
        const std::string readError = "Read Error " + file;
        const std::string wrongFormat = "Wrong format of  " + file;
        std::string garbageAfterNul = SdbHeader(f, 1);
        // Fills the bytes between the magic's NUL and the end of its slot, which the check must
        // ignore. This alters the antenna header, whose 10 letters and NUL leave 5 bytes of 16
        // free. The other two magics fill their slots exactly, so the loop does nothing for them.
        for (size_t i = std::strlen(f.magic) + 1; i < f.magicSlot; ++i) garbageAfterNul[i] = 'x';
        std::string noNul = SdbHeader(f, 1);
        for (size_t i = 0; i < f.magicSlot; ++i) noNul[i] = 'Z';
        std::string otherMagic = SdbHeader(f, 1);
        // Changing the last letter and, below, ending the magic one letter early show that the
        // whole magic is compared, not just a beginning of it.
        otherMagic[std::strlen(f.magic) - 1] = 'X';
        std::string shorter = SdbHeader(f, 1);
        shorter[std::strlen(f.magic) - 1] = '\0';
        struct Case {
            const char* what;
            std::string header;
            int count;
            const char* warning;
        };
        // A count of zero is refused like a negative one, since a database holds at least one
        // record; removing the last record is refused elsewhere for the same reason. The shortest
        // cut drops a single byte of the count and must already be a read error.
        const Case cases[] = {
            {"good", SdbHeader(f, 1), 1, nullptr},
            {"garbage after the magic's NUL", garbageAfterNul, 1, nullptr},
            {"count 0", SdbHeader(f, 0), 0, "wrong"},
            {"count -1", SdbHeader(f, -1), 0, "wrong"},
            {"count INT32_MIN", SdbHeader(f, INT32_MIN), 0, "wrong"},
            {"other magic", otherMagic, 0, "wrong"},
            {"magic cut short", shorter, 0, "wrong"},
            {"magic without NUL", noNul, 0, "wrong"},
            {"empty file", "", 0, "read"},
            {"10 bytes", SdbHeader(f, 1).substr(0, 10), 0, "read"},
            {"count cut", SdbHeader(f, 1).substr(0, f.HeaderSize() - 1), 0, "read"},
        };
        for (const Case& c : cases) {
            EquipmentDir dir;
            // A short header is the whole file.
            dir.Write(f, c.header.size() == f.HeaderSize() ? c.header + db.record("Default") : c.header);
            EXPECT_EQ(SdbCount(f), c.count) << file << ": " << c.what;
            std::vector<std::string> expected;
            // A null warning marks a good header, for which no message at all is expected.
            if (c.warning) expected.push_back(std::string(c.warning) == "wrong" ? wrongFormat : readError);
            EXPECT_EQ(dir.prompts.Texts(), expected) << file << ": " << c.what;
            // A refused header: lookups give the built-in Default, never a record of the file.
            dir.prompts.shown.clear();
            EXPECT_EQ(db.find("Default"), "Default") << file << ": " << c.what;
        }
        EquipmentDir none;
        // A missing file gives -1 and no message, where a refused header gives 0 and a warning.
        // Callers can tell the two apart by the number.
        EXPECT_EQ(SdbCount(f), -1) << file;
        EXPECT_TRUE(none.prompts.shown.empty());
    }
}

// Shows how far damage reaches. A lookup by name stops at the first match and does not notice what
// follows, a read by number touches one record, and reading all the records for the station pages
// fails on any damage among those counted. The first two warn and give a fallback; the last
// throws.
TEST(EquipmentFile, DamagedFilesOfEachDatabase) {
    for (const Db& db : kDatabases) {
        const SdbFormat& f = *db.format;
        const std::string file = f.fileName;
        const std::string readError = "Read Error " + file;
        const std::string a = db.record("Alpha"), b = db.record("Beta");
        std::string noNul = db.record("Gamma");
        // Overwrites the whole name slot, its NUL included. The string longName below holds the
        // same letters, so that a lookup could match them if the reader failed to insist on a NUL.
        std::memset(noNul.data(), 'G', f.nameSlot);
        const std::string longName(f.nameSlot, 'G');
        // Returns a copy of the record with its number replaced. In the text form the 16 bytes are
        // cleared first, otherwise digits of the old number would follow the new text and it would
        // have no NUL of its own.
        auto withNumber = [&](const std::string& record, const char* text, double value) {
            std::string r = record;
            if (db.numberIsText) {
                std::memset(r.data() + db.numberAt, 0, 16);
                std::memcpy(r.data() + db.numberAt, text, std::strlen(text));
            } else {
                StoreLEDouble(reinterpret_cast<uint8_t*>(r.data()) + db.numberAt, value);
            }
            return r;
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        struct Case {
            const char* what;
            std::string bytes;
            const char* wanted;   // a name to look up
            const char* found;    // the name Find* returns ("" for not found)
            bool findWarns;       // Find* shows "Read Error"
            int index;            // a record number to read
            const char* indexed;  // its name ("Default" after a failure)
            bool indexWarns;      // Read*ByIndex shows "Read Error"
            bool pagesThrow;      // reading every record for the station pages fails
        };
        // With a count of 3 and two records, the search for Zeta passes both and runs into the end
        // of the file, so it warns. With a huge count, Beta is found before the end is reached and
        // nothing is shown. A record with an unterminated name is passed over when another name is
        // wanted, and bytes beyond the counted records are ignored.
        const Case cases[] = {
            {"count larger than the file", DatabaseBytes(f, {a, b}, 3), "Zeta", "", true, 2, "Default", true, true},
            {"count far larger", DatabaseBytes(f, {a, b}, INT32_MAX), "Beta", "Beta", false, 100000, "Default", true,
             true},
            {"record cut short", DatabaseBytes(f, {a, b.substr(0, f.recordSize / 2)}), "Beta", "", true, 1, "Default",
             true, true},
            {"records before the cut stay readable", DatabaseBytes(f, {a, b.substr(0, 7)}), "Alpha", "Alpha", false, 0,
             "Alpha", false, true},
            {"name without NUL", DatabaseBytes(f, {a, noNul}), longName.c_str(), "", true, 1, "Default", true, true},
            {"name without NUL, other name", DatabaseBytes(f, {noNul, b}), "Beta", "Beta", false, 1, "Beta", false,
             true},
            {"NaN number", DatabaseBytes(f, {a, withNumber(b, "nan", nan)}), "Beta", "", true, 1, "Default", true,
             true},
            {"infinite number", DatabaseBytes(f, {withNumber(a, "-inf", -inf), b}), "Alpha", "", true, 0, "Default",
             true, true},
            {"garbage after the records", DatabaseBytes(f, {a, b}) + "trailing", "Beta", "Beta", false, 1, "Beta",
             false, false},
        };
        for (const Case& c : cases) {
            EquipmentDir dir;
            dir.Write(f, c.bytes);
            EXPECT_EQ(db.find(c.wanted), c.found) << file << ": " << c.what;
            const std::vector<std::string> findWarnings =
                c.findWarns ? std::vector<std::string>{readError} : std::vector<std::string>{};
            EXPECT_EQ(dir.prompts.Texts(), findWarnings) << file << ": " << c.what;
            // Messages pile up in the prompts, so they are cleared between the lookup and the read
            // by number to judge each on its own.
            dir.prompts.shown.clear();
            EXPECT_EQ(db.byIndex(c.index), c.indexed) << file << ": " << c.what;
            if (c.indexWarns) {
                EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{readError}) << file << ": " << c.what;
            } else {
                EXPECT_TRUE(dir.prompts.shown.empty()) << file << ": " << c.what;
            }
            if (c.pagesThrow) {
                // Reading all records reports by exception and not by a prompt. Without the
                // failure added inside the block, a call that throws nothing would pass unnoticed.
                try {
                    db.readAll();
                    ADD_FAILURE() << file << ": " << c.what << ": no failure";
                } catch (const ZelError& e) {
                    EXPECT_EQ(std::string(e.what()), readError);
                }
            } else {
                EXPECT_EQ(db.readAll(), 2u) << file << ": " << c.what;
            }
        }
    }
}

TEST(EquipmentFile, RecordNumbersOutOfRange) {
    // Each entry refers to its Db in kDatabases and adds the beginning of the warning; the file
    // name is appended in the loop.
    const struct {
        const Db& db;
        const char* warning;
    } cases[] = {{kDatabases[0], "Invalid Antenna database index"},
                 {kDatabases[1], "Invalid TRx database index"},
                 {kDatabases[2], "Invalid WG database index"}};
    for (const auto& c : cases) {
        const SdbFormat& f = *c.db.format;
        EquipmentDir dir;
        // No database has been written yet. A missing file is reported as such and not as a bad
        // record number, although 0 could not be read either way.
        EXPECT_EQ(c.db.byIndex(0), "Default");
        EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"File was not found... " + std::string(f.fileName)});
        dir.Write(f, DatabaseBytes(f, {c.db.record("Alpha"), c.db.record("Beta")}));
        // With two records, 0 and 1 are valid and 2 is the first number past the end. The extreme
        // values would overflow a 32-bit file offset if they were multiplied by the record size
        // before being checked.
        for (int index : {-1, 2, INT32_MIN, INT32_MAX}) {
            dir.prompts.shown.clear();
            EXPECT_EQ(c.db.byIndex(index), "Default") << index;
            const std::string warning = std::string(c.warning) + " " + f.fileName;
            EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{warning}) << index;
        }
        dir.prompts.shown.clear();
        EXPECT_EQ(c.db.byIndex(1), "Beta");
        EXPECT_EQ(c.db.byIndex(0), "Alpha");
        EXPECT_TRUE(dir.prompts.shown.empty());
    }
}

TEST(EquipmentFile, CreatingEachDatabase) {
    struct Case {
        const Db& db;
        size_t size;
    };
    // Each size is the header plus one record: 20 + 8760 for antennas, 20 + 72 for transceivers
    // and 18 + 48 for waveguides. The waveguide header is shorter because its magic slot is 14
    // bytes and not 16. A changed record layout shows up here first.
    const Case cases[] = {{kDatabases[0], 8780}, {kDatabases[1], 92}, {kDatabases[2], 66}};
    for (const Case& c : cases) {
        EquipmentDir dir;
        const SdbFormat& f = *c.db.format;
        // Comparing through std::string compares the letters; two char pointers would compare
        // addresses.
        const bool created = f.fileName == std::string("antenna.sdb")   ? CreateAntennaDatabase()
                             : f.fileName == std::string("trxdata.sdb") ? CreateTrxDatabase()
                                                                        : CreateWaveguideDatabase();
        ASSERT_TRUE(created);
        const std::string bytes = dir.Read(f);
        EXPECT_EQ(bytes.size(), c.size) << f.fileName;
        EXPECT_EQ(bytes.substr(0, f.HeaderSize()), SdbHeader(f, 1));
        EXPECT_EQ(SdbCount(f), 1);
        EXPECT_EQ(c.db.byIndex(0), "Default");
        // The directory must hold the database alone, with no temporary file left from writing it.
        EXPECT_EQ(dir.Names(), std::vector<std::string>{f.fileName});
        EXPECT_TRUE(dir.prompts.shown.empty());
    }
    // The header bytes of each format.
    EXPECT_EQ(SdbHeader(kAntennaDatabase, 1), std::string("ANTENNA DB\0\0\0\0\0\0", 16) + Bytes({1, 0, 0, 0}));
    EXPECT_EQ(SdbHeader(kTransceiverDatabase, 2), std::string("ZelTransceivers\0", 16) + Bytes({2, 0, 0, 0}));
    // 258 is 1 * 256 + 2, so the bytes 2, 1, 0, 0 prove that the count is stored with its low byte
    // first; a small count could not show the order of the upper bytes.
    EXPECT_EQ(SdbHeader(kWaveguideDatabase, 258), std::string("ZelWaveguides\0", 14) + Bytes({2, 1, 0, 0}));

    // A directory that does not exist: the file cannot be made.
    ScopedPathSettings keep;
    ScriptedPrompts prompts;
    gEquipmentDir = "/nonexistent/zel/equipment";
    std::string problem;
    // The reason for the failure is handed back through the pointer and not shown, so the caller
    // decides whether to tell the user.
    EXPECT_FALSE(CreateAntennaDatabase(&problem));
    EXPECT_EQ(problem, "Fail to create file");
    EXPECT_TRUE(prompts.shown.empty());
}

// The edit protocol, on the waveguide database: every operation either changes the file as
// asked or leaves it byte for byte as it was, with no temporary file behind.
TEST(EquipmentFile, EditProtocol) {
    const SdbFormat& f = kWaveguideDatabase;
    // Four records with losses 0 to 3, so a record that was moved or overwritten changes the bytes
    // of the file.
    const std::string base = DatabaseBytes(
        f, {WaveguideRecord("Default"), WaveguideRecord("A", 1), WaveguideRecord("B", 2), WaveguideRecord("C", 3)});
    using Names = std::vector<std::string>;
    enum Op { Add, Change, Remove };
    struct Case {
        const char* what;
        std::string start;  // "" for no file
        Op op;
        const char* old;   // Change and Remove
        const char* name;  // Add and Change: the new record's name
        double loss;
        // Answers to the questions the edit is expected to ask, in order. Messages lists questions
        // and refusals together, which fixes whether a refusal comes before or after the question.
        std::vector<int> answers;
        Names messages;
        bool changed;
        // The name the edit hands back for the list to select. After a refusal it is the name that
        // was asked for, so the user's choice stays where it was.
        const char* select;
        Names after;  // names in file order; empty: the file is unchanged
    };
    // The order of checks can be read off the messages. An empty name, or an attempt to rename or
    // remove Default, is refused without a question. A duplicate name, an absent record on removal
    // or a missing file comes to light after the user has said yes. Keeping the name asks nothing.
    // After a removal the record that moved into the gap is selected, B after A; when the last one
    // goes, the one before it is, B after C.
    const Case cases[] = {
        {"add", base, Add, "", "D", 4, {}, {}, true, "D", {"Default", "A", "B", "C", "D"}},
        {"add a duplicate", base, Add, "", "B", 4, {}, {"Item with the same name already exists"}, false, "B", {}},
        {"add without a name", base, Add, "", "", 4, {}, {"Undefined name"}, false, "", {}},
        {"change without renaming", base, Change, "B", "B", 9, {}, {}, true, "B", {"Default", "A", "B", "C"}},
        {"change with a rename",
         base,
         Change,
         "B",
         "X",
         9,
         {kIdYes},
         {"Are you sure to change item  B?"},
         true,
         "X",
         {"Default", "A", "X", "C"}},
        {"rename declined", base, Change, "B", "X", 9, {kIdNo}, {"Are you sure to change item  B?"}, false, "X", {}},
        {"rename onto another record",
         base,
         Change,
         "B",
         "C",
         9,
         {kIdYes},
         {"Are you sure to change item  B?", "Item with the same name already exists"},
         false,
         "C",
         {}},
        {"rename Default", base, Change, "Default", "X", 9, {}, {"Can not delete Default"}, false, "X", {}},
        {"change Default's figures",
         base,
         Change,
         "Default",
         "Default",
         9,
         {},
         {},
         true,
         "Default",
         {"Default", "A", "B", "C"}},
        {"change an absent record", base, Change, "Z", "Z", 9, {}, {"Z not found..."}, false, "Z", {}},
        {"change to no name", base, Change, "B", "", 9, {}, {"Undefined name"}, false, "", {}},
        {"remove Default", base, Remove, "Default", "", 0, {}, {"Can not delete Default"}, false, "Default", {}},
        {"remove the last record",
         base,
         Remove,
         "C",
         "",
         0,
         {kIdYes},
         {"Are you sure to remove item  C?"},
         true,
         "B",
         {"Default", "A", "B"}},
        {"remove a middle record",
         base,
         Remove,
         "A",
         "",
         0,
         {kIdYes},
         {"Are you sure to remove item  A?"},
         true,
         "B",
         {"Default", "B", "C"}},
        {"remove declined", base, Remove, "A", "", 0, {kIdNo}, {"Are you sure to remove item  A?"}, false, "A", {}},
        {"remove an absent record",
         base,
         Remove,
         "Z",
         "",
         0,
         {kIdYes},
         {"Are you sure to remove item  Z?", "Z not found..."},
         false,
         "Z",
         {}},
        {"remove the only record",
         DatabaseBytes(f, {WaveguideRecord("Solo")}),
         Remove,
         "Solo",
         "",
         0,
         {kIdYes},
         {"Are you sure to remove item  Solo?", "Can not delete the last item"},
         false,
         "Solo",
         {}},
        {"refused header",
         DatabaseBytes(f, {WaveguideRecord("Default")}, 0),
         Add,
         "",
         "D",
         4,
         {},
         {"Wrong format of  wgdata.sdb"},
         false,
         "D",
         {}},
        {"count larger than the file",
         DatabaseBytes(f, {WaveguideRecord("Default")}, 2),
         Add,
         "",
         "D",
         4,
         {},
         {"Read Error wgdata.sdb"},
         false,
         "D",
         {}},
        {"missing database, add", "", Add, "", "D", 4, {}, {"File was not found... wgdata.sdb"}, false, "D", {}},
        {"missing database, remove",
         "",
         Remove,
         "A",
         "",
         0,
         {kIdYes},
         {"Are you sure to remove item  A?", "File was not found... wgdata.sdb"},
         false,
         "A",
         {}},
        {"a loss that is not a number",
         base,
         Add,
         "",
         "D",
         std::numeric_limits<double>::quiet_NaN(),
         {},
         {"Write Error"},
         false,
         "D",
         {}},
    };
    for (const Case& c : cases) {
        EquipmentDir dir;
        // An empty start means that no file is written, so the edit meets a missing database.
        if (!c.start.empty()) dir.Write(f, c.start);
        for (int a : c.answers) dir.prompts.Answer(a);
        WaveguideEntry e;
        e.name = c.name;
        e.loss = c.loss;
        SdbEditResult r;
        switch (c.op) {
            // The edits return their refusals as text. RefusalShown puts that text among the
            // prompts, where the questions asked through AskedThroughPrompts also land, so one
            // list records both in order.
            case Add: r = RefusalShown(AddWaveguide(e)); break;
            case Change: r = RefusalShown(ChangeWaveguide(c.old, e, AskedThroughPrompts)); break;
            case Remove: r = RefusalShown(RemoveWaveguide(c.old, AskedThroughPrompts)); break;
        }
        EXPECT_EQ(dir.prompts.Texts(), c.messages) << c.what;
        EXPECT_EQ(r.changed, c.changed) << c.what;
        EXPECT_EQ(r.select, c.select) << c.what;
        // An edit of a missing database must not create one, and no edit may leave a temporary
        // file beside it.
        EXPECT_EQ(dir.Names(), c.start.empty() ? Names{} : Names{"wgdata.sdb"}) << c.what << ": files left behind";
        if (c.after.empty()) {
            if (!c.start.empty()) {
                EXPECT_EQ(dir.Read(f), c.start) << c.what << ": the database changed";
            }
            // For a refused edit the byte comparison above says it all; what follows reads back a
            // changed database.
            continue;
        }
        dir.prompts.shown.clear();
        Names names;
        for (const WaveguideEntry& w : ReadWaveguideDatabase()) names.push_back(w.name);
        EXPECT_EQ(names, c.after) << c.what;
        EXPECT_EQ(SdbCount(f), static_cast<int>(c.after.size())) << c.what;
        // Header, count and length have to agree: after adding D the count is 5 and the length 18
        // + 5 * 48 = 258 bytes. Bytes left over from a longer file would show here.
        EXPECT_EQ(dir.Read(f).size(), f.HeaderSize() + c.after.size() * f.recordSize) << c.what;
        EXPECT_TRUE(dir.prompts.shown.empty()) << c.what;
    }
}

// An edit asks its question through the function its caller gives and hands its refusal back: it
// shows nothing itself, and a refusal that comes before the question leaves the question unasked.
TEST(EquipmentFile, EditsAskThroughTheirCallerAndHandBackTheirRefusals) {
    const SdbFormat& f = kWaveguideDatabase;
    EquipmentDir dir;
    dir.Write(f, DatabaseBytes(f, {WaveguideRecord("Default"), WaveguideRecord("A")}));
    std::vector<std::string> asked;
    // Makes a question function that notes what it is asked and gives a fixed answer. The inner
    // lambda copies yes, since the parameter is gone by the time the edit calls it, but refers to
    // asked, which outlives the cases.
    const auto answering = [&asked](bool yes) {
        return [&asked, yes](const std::string& question) {
            asked.push_back(question);
            return yes;
        };
    };
    WaveguideEntry e;
    e.name = "B";
    // The cases run in order on one file. The rename that succeeds has to be last, because the
    // declined rename before it still needs a record named A. A default WaveguideEntry is enough
    // for the duplicate, as it clashes with the stored Default.
    struct Case {
        const char* what;
        std::function<SdbEditResult()> edit;
        std::vector<std::string> asked;
        std::string refusal;
        bool changed;
    } cases[] = {
        {"Default renamed",
         [&] { return ChangeWaveguide("Default", e, answering(true)); },
         {},
         "Can not delete Default",
         false},
        {"rename declined",
         [&] { return ChangeWaveguide("A", e, answering(false)); },
         {"Are you sure to change item  A?"},
         "",
         false},
        {"Default removed",
         [&] { return RemoveWaveguide("Default", answering(true)); },
         {},
         "Can not delete Default",
         false},
        {"absent record removed",
         [&] { return RemoveWaveguide("Z", answering(true)); },
         {"Are you sure to remove item  Z?"},
         "Z not found...",
         false},
        {"record added twice",
         [&] { return AddWaveguide(WaveguideEntry{}); },
         {},
         "Item with the same name already exists",
         false},
        {"rename made",
         [&] { return ChangeWaveguide("A", e, answering(true)); },
         {"Are you sure to change item  A?"},
         "",
         true},
    };
    for (const Case& c : cases) {
        asked.clear();
        const SdbEditResult r = c.edit();
        EXPECT_EQ(asked, c.asked) << c.what;
        // A declined question is not a refusal: the text stays empty and changed is false, so
        // there is nothing to tell a user who has just said no.
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
        EXPECT_EQ(r.changed, c.changed) << c.what;
    }
    EXPECT_TRUE(dir.prompts.shown.empty());
}

TEST(EquipmentFile, UntouchedRecordsStayByteForByte) {
    const SdbFormat& f = kTransceiverDatabase;
    EquipmentDir dir;
    std::string odd = TrxRecord("Odd");
    // Bytes 0 to 3 hold "Odd" and its NUL; the marked bytes start at 4. Writing the record again
    // from its decoded fields would clear them, so they reveal whether an edit of another record
    // copies this one raw.
    for (size_t i = 4; i < f.nameSlot; ++i) odd[i] = static_cast<char>(0xA0 + i);  // bytes after the NUL
    const std::string start = DatabaseBytes(f, {TrxRecord("Default"), odd, TrxRecord("Last")});
    dir.Write(f, start);
    TransceiverEntry e;
    e.name = "New";
    ASSERT_TRUE(RefusalShown(AddTransceiver(e)).changed);
    const std::string after = dir.Read(f);
    // Compares from behind the header, since the header itself must change: its count goes from 3
    // to 4.
    EXPECT_EQ(after.substr(f.HeaderSize(), 3 * f.recordSize), start.substr(f.HeaderSize()));
    e.name = "Last";
    e.maxPower = 40;
    ASSERT_TRUE(RefusalShown(ChangeTransceiver("Last", e, AskedThroughPrompts)).changed);
    // Odd is record 1, one record size behind the header. Changing Last must leave it alone just
    // as adding New did.
    EXPECT_EQ(dir.Read(f).substr(f.HeaderSize() + f.recordSize, f.recordSize), odd);
    EXPECT_EQ(FindTransceiver("Last").maxPower, 40);
}

// A write that fails half-way (here: the file-size limit) leaves the previous database.
TEST(EquipmentFile, FailedWriteKeepsTheDatabase) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateAntennaDatabase());
    const std::string before = dir.Read(kAntennaDatabase);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file-size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error and the program's own handling gets its turn.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The present database is 8780 bytes and fits. With a second record of 8760 bytes it would be
    // 17540, so the write breaks off in the middle. Lowering the soft limit alone lets the process
    // raise it again afterwards.
    small.rlim_cur = 10000;  // room for one antenna record, not for two
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Antenna_Data a;
    a.name = "Omni";
    SdbEditResult r = RefusalShown(AddAntenna(a));
    // The limit and the signal handler are put back before anything is checked, so that a failing
    // check cannot leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"Write Error"});
    // The old file must still be there in full, and the line below checks that the partly written
    // one is gone.
    EXPECT_EQ(dir.Read(kAntennaDatabase), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"antenna.sdb"});
    dir.prompts.shown.clear();
    EXPECT_TRUE(RefusalShown(AddAntenna(a)).changed);  // and works again with room
    EXPECT_TRUE(AntennaExists("Omni"));
}

// The Russian texts keep the shape of the messages: the blank at the end of the fixed parts.
TEST(EquipmentFile, RussianMessages) {
    // Clears the catalogue when the test ends, also when an ASSERT returns early. The other tests
    // compare English messages and would fail if the Russian ones stayed loaded.
    struct CatalogGuard {
        ~CatalogGuard() { ClearCatalog(); }
    } guard;
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    EquipmentDir dir;
    dir.Write(kWaveguideDatabase, DatabaseBytes(kWaveguideDatabase, {WaveguideRecord("Default")}, 0));
    // The count of 0 in the header brings up the first of the two expected messages. The file is
    // then replaced by a valid one for the question that follows.
    EXPECT_EQ(GetWaveguideCount(), 0);
    dir.Write(kWaveguideDatabase,
              DatabaseBytes(kWaveguideDatabase, {WaveguideRecord("Default"), WaveguideRecord("A")}));
    // Answering no is enough here: the wording of the question is under test, not the removal.
    dir.prompts.Answer(kIdNo);
    RefusalShown(RemoveWaveguide("A", AskedThroughPrompts));
    const std::vector<std::string> expected = {"Неверный формат  wgdata.sdb",
                                               "Вы действительно хотите удалить запись  A?"};
    EXPECT_EQ(dir.prompts.Texts(), expected);
    EXPECT_EQ(dir.prompts.shown[0].caption, "Предупреждение");
}

// A Change that leaves a name or a manufacturer alone keeps the bytes it was stored in, whatever
// their encoding: no question, no cut, no rename of a record that stations refer to.
TEST(EquipmentFile, ChangeKeepsTheStoredBytesOfTextsLeftAlone) {
    EquipmentDir dir;
    // The 13 bytes of the name in Windows-1251, one for each letter, digit and hyphen. The same
    // name in UTF-8 would take 17 bytes and not fit the 16-byte slot, so rewriting it in UTF-8
    // would cut it.
    const std::string cpName = Bytes({0xCF, 0xEE, 0xEB, 0xE5, 0x2D, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38});
    const std::string utf8Maker = "Завод";  // written in UTF-8 by an earlier version
    std::string old = AntennaRecord("x");
    // Clears both 16-byte slots, name and manufacturer, before filling them by hand. The record
    // then mixes two encodings: the name in Windows-1251 and the manufacturer in UTF-8, 5 letters
    // in 10 bytes.
    std::memset(&old[0], 0, 32);
    std::memcpy(&old[0], cpName.data(), cpName.size());
    std::memcpy(&old[16], utf8Maker.data(), utf8Maker.size());
    const std::string start = DatabaseBytes(kAntennaDatabase, {AntennaRecord("Default"), old});
    struct Case {
        const char* what;
        const char* name;
        const char* maker;
        std::vector<int> answers;
        std::vector<std::string> messages;
        std::string nameSlot;   // bytes of the name slot afterwards
        std::string makerSlot;  // bytes of the manufacturer slot afterwards
    };
    const auto slot = [](std::string bytes) {
        bytes.resize(16, '\0');
        return bytes;
    };
    // A text that reads the same as before keeps its bytes, so the UTF-8 manufacturer is not
    // converted. One typed anew is stored in Windows-1251, here 6 letters in 6 bytes. The real
    // rename drops the final digit, which leaves the first 12 bytes of the old name, and it alone
    // asks a question.
    const Case cases[] = {
        {"gain only", "Поле-12345678", "Завод", {}, {}, slot(cpName), slot(utf8Maker)},
        {"manufacturer typed anew",
         "Поле-12345678",
         "Радиал",
         {},
         {},
         slot(cpName),
         slot(Bytes({0xD0, 0xE0, 0xE4, 0xE8, 0xE0, 0xEB}))},
        {"a real rename",
         "Поле-1234567",
         "Завод",
         {kIdYes},
         {"Are you sure to change item  Поле-12345678?"},
         slot(cpName.substr(0, 12)),
         slot(utf8Maker)},
    };
    for (const Case& c : cases) {
        // The changes are written to the file, so each case starts again from the same bytes.
        dir.Write(kAntennaDatabase, start);
        dir.prompts.shown.clear();
        for (int a : c.answers) dir.prompts.Answer(a);
        Antenna_Data a;
        a.name = c.name;
        a.manufacturer = c.maker;
        // The gain differs from the stored one in each case, so there is something to write even
        // when both texts are left alone.
        a.gain = 21.5f;
        const SdbEditResult r = RefusalShown(ChangeAntenna("Поле-12345678", a, AskedThroughPrompts));
        EXPECT_TRUE(r.changed) << c.what;
        EXPECT_EQ(r.select, c.name) << c.what;
        EXPECT_EQ(dir.prompts.Texts(), c.messages) << c.what;
        // Skips the header and Default, so offsets below count from the start of the changed
        // record: name at 0, manufacturer at 16, gain as text at 48.
        const std::string after = dir.Read(kAntennaDatabase).substr(kAntennaDatabase.HeaderSize() + kAntennaRecordSize);
        EXPECT_EQ(after.substr(0, 16), c.nameSlot) << c.what;
        EXPECT_EQ(after.substr(16, 16), c.makerSlot) << c.what;
        EXPECT_EQ(std::string(after.c_str() + 48), "21.500000") << c.what;
        EXPECT_EQ(FindAntenna(c.name).gain, 21.5f) << c.what;
    }
    // A transceiver name with bytes after its NUL keeps them too.
    std::string trx = TrxRecord("Radio");
    // Bytes 0 to 5 are "Radio" and its NUL; the filler begins behind them and must survive the
    // change of maxPower.
    for (size_t i = 6; i < kTransceiverNameSlot; ++i) trx[i] = 'q';
    dir.Write(kTransceiverDatabase, DatabaseBytes(kTransceiverDatabase, {TrxRecord("Default"), trx}));
    TransceiverEntry e;
    e.name = "Radio";
    e.maxPower = 33;
    ASSERT_TRUE(RefusalShown(ChangeTransceiver("Radio", e, AskedThroughPrompts)).changed);
    const std::string back = dir.Read(kTransceiverDatabase);
    EXPECT_EQ(back.substr(kTransceiverDatabase.HeaderSize() + kTransceiverRecordSize, kTransceiverNameSlot),
              trx.substr(0, kTransceiverNameSlot));
    EXPECT_EQ(FindTransceiver("Radio").maxPower, 33);
}

// Nothing is stored cut: a name or a manufacturer whose stored form does not fit its slot (letters
// outside Windows-1251 take two bytes or more) is refused with its field's message before anything
// is asked or written; what fits is stored whole, in Windows-1251 or else in UTF-8.
TEST(EquipmentFile, NothingIsCutWhenStored) {
    // Builds the refusal for a field and its limit, which is the slot size less the NUL: 15 bytes
    // for an antenna's texts, 31 for the names of the other two.
    const auto tooLong = [](const char* field, int bytes) {
        return StrPrintf(
            "%s does not fit in the file: more than %d bytes (a letter outside the Windows-1251 code "
            "page takes 2 or more)",
            field, bytes);
    };
    const auto antenna = [](const char* name, const char* maker) {
        Antenna_Data a;
        a.name = name;
        a.manufacturer = maker;
        return a;
    };
    const auto trx = [](const char* name) {
        TransceiverEntry e;
        e.name = name;
        return e;
    };
    const auto wg = [](const char* name) {
        WaveguideEntry e;
        e.name = name;
        return e;
    };
    // ä has no place in Windows-1251, so the name can be stored in UTF-8 alone. Its 32 bytes are
    // one more than a 32-byte slot holds beside the NUL.
    const std::string umlauts16 = "ääääääääääääääää";  // 16 letters in 32 bytes
    struct Case {
        const char* what;
        // Has to stay a reference: the loop finds the matching Db by comparing addresses, and a
        // copy of the format would have another address.
        const SdbFormat& format;
        std::function<SdbEditResult()> edit;
        std::vector<std::string> messages;
        const char* stored;  // the name found afterwards; null: the database is unchanged
    };
    // Lengths count in bytes, not letters. "Antenne-äöü-äöü" has 15 letters but 21 bytes and is
    // refused, while "Antenne-äöü" with 14 bytes fits. Fifteen Cyrillic letters fit because
    // Windows-1251 gives them a byte each. Dropping one ä from the sixteen, two bytes, brings the
    // waveguide name to 30 and under the limit. The refused renames list no question, so the
    // length is checked before asking.
    const Case cases[] = {
        {"antenna name",
         kAntennaDatabase,
         [&] { return RefusalShown(AddAntenna(antenna("Antenne-äöü-äöü", ""))); },
         {tooLong("Model", 15)},
         nullptr},
        {"antenna manufacturer",
         kAntennaDatabase,
         [&] { return RefusalShown(AddAntenna(antenna("Antenne", "Hersteller-äöüß"))); },
         {tooLong("Manufacturer", 15)},
         nullptr},
        {"antenna renamed",
         kAntennaDatabase,
         [&] { return RefusalShown(ChangeAntenna("A", antenna("Antenne-äöü-äöü", ""), AskedThroughPrompts)); },
         {tooLong("Model", 15)},
         nullptr},
        {"antenna manufacturer changed",
         kAntennaDatabase,
         [&] { return RefusalShown(ChangeAntenna("A", antenna("A", "Hersteller-äöüß"), AskedThroughPrompts)); },
         {tooLong("Manufacturer", 15)},
         nullptr},
        {"a name in UTF-8 that fits",
         kAntennaDatabase,
         [&] { return RefusalShown(AddAntenna(antenna("Antenne-äöü", "Äöü"))); },
         {},
         "Antenne-äöü"},
        {"15 Cyrillic letters",
         kAntennaDatabase,
         [&] { return RefusalShown(AddAntenna(antenna("Всенаправленная", ""))); },
         {},
         "Всенаправленная"},
        {"transceiver name",
         kTransceiverDatabase,
         [&] { return RefusalShown(AddTransceiver(trx(umlauts16.c_str()))); },
         {tooLong("Model", 31)},
         nullptr},
        {"transceiver renamed",
         kTransceiverDatabase,
         [&] { return RefusalShown(ChangeTransceiver("A", trx(umlauts16.c_str()), AskedThroughPrompts)); },
         {tooLong("Model", 31)},
         nullptr},
        {"waveguide name",
         kWaveguideDatabase,
         [&] { return RefusalShown(AddWaveguide(wg(umlauts16.c_str()))); },
         {tooLong("Model", 31)},
         nullptr},
        {"waveguide of 15 umlauts",
         kWaveguideDatabase,
         [&] { return RefusalShown(AddWaveguide(wg(umlauts16.substr(2).c_str()))); },
         {},
         "äääääääääääääää"},
    };
    for (const Case& c : cases) {
        EquipmentDir dir;
        const Db& db = kDatabases[&c.format == &kAntennaDatabase ? 0 : &c.format == &kTransceiverDatabase ? 1 : 2];
        // The record A is there for the renames to work on; without it they could fail for being
        // absent and not for their length.
        const std::string start = DatabaseBytes(c.format, {db.record("Default"), db.record("A")});
        dir.Write(c.format, start);
        const SdbEditResult r = c.edit();
        EXPECT_EQ(dir.prompts.Texts(), c.messages) << c.what;
        EXPECT_EQ(r.changed, c.stored != nullptr) << c.what;
        if (!c.stored) {
            EXPECT_TRUE(dir.Read(c.format) == start) << c.what;
            continue;
        }
        EXPECT_EQ(db.find(c.stored), c.stored) << c.what;
    }
}

// The dialogs' reading: every record that reads is listed, each damaged one apart with its place,
// the name it can be known by and what is wrong; the reading itself says nothing more.
TEST(EquipmentFile, ListingKeepsEveryRecordThatReads) {
    // Brings the three listings, which have different record types, down to names and damage, so
    // that one table of cases serves them all. The generic lambda inside is instantiated once per
    // listing type. The damage is assigned, not appended, so a second call replaces the first
    // result.
    const auto list = [](const SdbFormat& f, std::vector<SdbDamage>& damaged) {
        std::vector<std::string> names;
        const auto take = [&](const auto& listing) {
            for (const auto& r : listing.records) names.push_back(r.name);
            damaged = listing.damaged;
        };
        if (&f == &kAntennaDatabase)
            take(ListAntennaDatabase());
        else if (&f == &kTransceiverDatabase)
            take(ListTrxDatabase());
        else
            take(ListWaveguideDatabase());
        return names;
    };
    // The names the listing gives to the damaged number field, in the order of kDatabases.
    const char* numberField[] = {"Gain", "Max. power", "Loss"};
    for (size_t k = 0; k < std::size(kDatabases); ++k) {
        const Db& db = kDatabases[k];
        const SdbFormat& f = *db.format;
        const std::string a = db.record("Alpha"), b = db.record("Beta"), c = db.record("Gamma");
        std::string noNul = db.record("Gamma");
        std::memset(noNul.data(), 'G', f.nameSlot);
        std::string nan = b;
        if (db.numberIsText) {
            std::memset(nan.data() + db.numberAt, 0, 16);
            std::memcpy(nan.data() + db.numberAt, "nan", 3);
        } else {
            StoreLEDouble(reinterpret_cast<uint8_t*>(nan.data()) + db.numberAt,
                          std::numeric_limits<double>::quiet_NaN());
        }
        const std::string half = b.substr(0, f.recordSize / 2);
        // A cut record can be named if its whole name slot is still there. Half a waveguide record
        // is 24 bytes and its name slot 32, so it has no name; half a transceiver record is 36
        // bytes and keeps it, as does half an antenna record.
        const bool halfNamed = f.recordSize / 2 >= f.nameSlot;
        struct Damage {
            // Counted from 0, unlike the record numbers shown to the user, which start at 1.
            int32_t index;
            std::string name;
            std::string what;
            // True when the file ends before or inside the record, false when the record is there
            // in full but does not read. The number of bytes below tells how much of it was found.
            bool atEnd;
            size_t bytes;
        };
        struct Case {
            const char* what;
            std::string file;
            std::vector<std::string> names;
            std::vector<Damage> damaged;
        };
        // Records after a damaged one are still listed, as Gamma is after Beta. However many
        // records the header promises beyond the end, they are reported as one entry; for a large
        // count its text gives the number. A record cut after 7 bytes gets no name, although
        // "Beta" and its NUL lie within them, because the slot is incomplete.
        const Case cases[] = {
            {"a number that is not one",
             DatabaseBytes(f, {a, nan, c}),
             {"Alpha", "Gamma"},
             {{1, "Beta", std::string(numberField[k]) + " is not a number", false, f.recordSize}}},
            {"a name without its end byte",
             DatabaseBytes(f, {a, noNul}),
             {"Alpha"},
             {{1, "", "Model has no end byte", false, f.recordSize}}},
            {"a count of 2^31-1",
             DatabaseBytes(f, {a, b}, INT32_MAX),
             {"Alpha", "Beta"},
             {{2, "", "the file ends before the record; the header counts 2147483647 records", true, 0}}},
            {"a count one too large",
             DatabaseBytes(f, {a, b}, 3),
             {"Alpha", "Beta"},
             {{2, "", "the file ends before the record", true, 0}}},
            {"a cut last record",
             DatabaseBytes(f, {a, half}),
             {"Alpha"},
             {{1, halfNamed ? "Beta" : "", "the file ends inside the record", true, half.size()}}},
            {"a last record cut in its name",
             DatabaseBytes(f, {a, b.substr(0, 7)}),
             {"Alpha"},
             {{1, "", "the file ends inside the record", true, 7}}},
            {"garbage after the records", DatabaseBytes(f, {a, b}) + "trailing", {"Alpha", "Beta"}, {}},
        };
        for (const Case& c : cases) {
            EquipmentDir dir;
            dir.Write(f, c.file);
            std::vector<SdbDamage> damaged;
            EXPECT_EQ(list(f, damaged), c.names) << f.fileName << ": " << c.what;
            // Stops on a different count, since the loop below indexes both lists together.
            ASSERT_EQ(damaged.size(), c.damaged.size()) << f.fileName << ": " << c.what;
            for (size_t i = 0; i < damaged.size(); ++i) {
                EXPECT_EQ(damaged[i].index, c.damaged[i].index) << f.fileName << ": " << c.what;
                EXPECT_EQ(damaged[i].name, c.damaged[i].name) << f.fileName << ": " << c.what;
                EXPECT_EQ(damaged[i].what, c.damaged[i].what) << f.fileName << ": " << c.what;
                EXPECT_EQ(damaged[i].atEnd, c.damaged[i].atEnd) << f.fileName << ": " << c.what;
                EXPECT_EQ(damaged[i].bytes.size(), c.damaged[i].bytes) << f.fileName << ": " << c.what;
            }
            // Damage goes back in the listing alone; no prompt is shown while reading.
            EXPECT_TRUE(dir.prompts.shown.empty()) << f.fileName << ": " << c.what;
        }
        // A missing file and a refused header say what they always said, and list nothing.
        EquipmentDir none;
        std::vector<SdbDamage> damaged;
        EXPECT_TRUE(list(f, damaged).empty());
        // A count of 0 makes the header refused, although a good record follows it. The file then
        // counts as unreadable as a whole and no damaged record is reported.
        none.Write(f, DatabaseBytes(f, {a}, 0));
        EXPECT_TRUE(list(f, damaged).empty());
        EXPECT_TRUE(damaged.empty());
        EXPECT_EQ(none.prompts.Texts(), (std::vector<std::string>{"File was not found... " + std::string(f.fileName),
                                                                  "Wrong format of  " + std::string(f.fileName)}));
    }
}

// One warning names the damaged records and the values out of range, ten lines of each at most.
TEST(EquipmentFile, ListingReport) {
    std::vector<SdbDamage> damaged;
    // Twelve entries are two more than the report shows. The first has a name and the others have
    // none, which gives both forms of the line.
    for (int32_t i = 0; i < 12; ++i) {
        SdbDamage d;
        d.index = i;
        d.name = i == 0 ? "Alpha" : "";
        d.what = "Gain is not a number";
        damaged.push_back(d);
    }
    // Index 12 is shown as record 13, since the report counts from 1.
    const std::vector<SdbNote> notes = {{12, "Hot", "Gain must be in the range 0 - 999"}};
    std::string expected =
        "Damaged records in antenna.sdb (Delete removes them):\nrecord 1 (Alpha): Gain is not a number";
    for (int n = 2; n <= 10; ++n) expected += StrPrintf("\nrecord %d: Gain is not a number", n);
    expected +=
        "\n(2 more not shown)\nValues out of range in antenna.sdb:\nrecord 13 (Hot): Gain must be in the range 0 - 999";
    EXPECT_EQ(SdbListingReport(kAntennaDatabase, damaged, notes), expected);
    // Nothing to report gives an empty text, by which a caller can tell that no warning is due.
    // With notes alone, the heading for damaged records is left out as well.
    EXPECT_EQ(SdbListingReport(kAntennaDatabase, {}, {}), "");
    EXPECT_EQ(SdbListingReport(kWaveguideDatabase, {}, notes),
              "Values out of range in wgdata.sdb:\nrecord 13 (Hot): Gain must be in the range 0 - 999");
    // A record without a readable name is called by its number from 1, so index 1 becomes "record
    // 2". Questions and refusals about damaged records use the same label.
    EXPECT_EQ(damaged[0].Label(), "Alpha");
    EXPECT_EQ(damaged[1].Label(), "record 2");
}

// Delete of a damaged record, on the waveguide database: the record goes and nothing else, the cut
// end of a file goes with the count set right; a record no longer where it was listed stays.
TEST(EquipmentFile, RemovingDamagedRecords) {
    const SdbFormat& f = kWaveguideDatabase;
    const std::string d0 = WaveguideRecord("Default"), a = WaveguideRecord("A", 1), b = WaveguideRecord("B", 2);
    std::string bad = WaveguideRecord("Bad", 3);
    // The loss lies 40 bytes into the record. Infinity there makes the record unreadable as a
    // whole, while its name can still be read and used in the question.
    StoreLEDouble(reinterpret_cast<uint8_t*>(bad.data()) + 40, std::numeric_limits<double>::infinity());
    // 20 bytes do not cover the 32-byte name slot, so this cut end goes by its record number.
    const std::string half = b.substr(0, 20);
    struct Case {
        const char* what;
        std::string start;
        size_t damage;        // which of the listed damaged records
        // Stands for another program rewriting the database while the list is on screen.
        std::string changed;  // the file between listing and Delete ("" for none)
        std::vector<int> answers;
        std::vector<std::string> messages;
        std::string after;  // "" for unchanged
        const char* select;
    };
    // Removing Bad from the cut file lowers the count from 4 to 3 and leaves the 20 bytes of the
    // cut record at the end. Removing the cut end drops those bytes and sets the count to the
    // whole records, 2, even from 2^31-1. When Bad has moved from index 1 to 2 since the listing,
    // the edit refuses and does not delete A, which now stands there. A file must keep one whole
    // record, so the last two cases are refused.
    const Case cases[] = {
        {"a damaged record amid others",
         DatabaseBytes(f, {d0, bad, a}),
         0,
         "",
         {kIdYes},
         {"Are you sure to remove item  Bad?"},
         DatabaseBytes(f, {d0, a}),
         "A"},
        {"the last record in full",
         DatabaseBytes(f, {d0, a, bad}),
         0,
         "",
         {kIdYes},
         {"Are you sure to remove item  Bad?"},
         DatabaseBytes(f, {d0, a}),
         "A"},
        {"a damaged record of a cut file: the cut end stays",
         DatabaseBytes(f, {d0, bad, a, half}),
         0,
         "",
         {kIdYes},
         {"Are you sure to remove item  Bad?"},
         DatabaseBytes(f, {d0, a, half}, 3),
         "A"},
        {"the cut end",
         DatabaseBytes(f, {d0, a, half}),
         0,
         "",
         {kIdYes},
         {"Are you sure to remove item  record 3?"},
         DatabaseBytes(f, {d0, a}),
         "A"},
        {"the missing end of a count of 2^31-1",
         DatabaseBytes(f, {d0, a}, INT32_MAX),
         0,
         "",
         {kIdYes},
         {"Are you sure to remove item  record 3?"},
         DatabaseBytes(f, {d0, a}),
         "A"},
        {"declined", DatabaseBytes(f, {d0, bad, a}), 0, "", {kIdNo}, {"Are you sure to remove item  Bad?"}, "", "Bad"},
        {"no longer there",
         DatabaseBytes(f, {d0, bad, a}),
         0,
         DatabaseBytes(f, {d0, a, bad}),
         {kIdYes},
         {"Are you sure to remove item  Bad?", "Bad not found..."},
         "",
         "Bad"},
        {"the only record",
         DatabaseBytes(f, {bad}),
         0,
         "",
         {kIdYes},
         {"Are you sure to remove item  Bad?", "Can not delete the last item"},
         "",
         "Bad"},
        {"a cut end with no record before it",
         DatabaseBytes(f, {half}),
         0,
         "",
         {kIdYes},
         {"Are you sure to remove item  record 1?", "Can not delete the last item"},
         "",
         ""},
    };
    for (const Case& c : cases) {
        EquipmentDir dir;
        dir.Write(f, c.start);
        const std::vector<SdbDamage> damaged = ListWaveguideDatabase().damaged;
        // The entry is indexed below, so a listing that found too little damage has to end the
        // test here.
        ASSERT_GT(damaged.size(), c.damage) << c.what;
        if (!c.changed.empty()) dir.Write(f, c.changed);
        // Read after the change in between, so that a refused Delete is measured against the file
        // it met and not the one first listed.
        const std::string before = dir.Read(f);
        for (int answer : c.answers) dir.prompts.Answer(answer);
        // The edit is given the damage entry from the listing and not a name, since a damaged
        // record may have none.
        const SdbEditResult r = RefusalShown(RemoveDamagedWaveguide(damaged[c.damage], AskedThroughPrompts));
        EXPECT_EQ(dir.prompts.Texts(), c.messages) << c.what;
        EXPECT_EQ(r.changed, !c.after.empty()) << c.what;
        EXPECT_EQ(dir.Read(f), c.after.empty() ? before : c.after) << c.what;
        EXPECT_EQ(r.select, c.select) << c.what;
        // Rewriting the database must leave no second file behind, whether the record was removed
        // or kept.
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"wgdata.sdb"}) << c.what;
    }
}
