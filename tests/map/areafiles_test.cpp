/*
 * Checks the readers of four small text files that describe a map area (block format, projection,
 * block index and land-type menu) by writing each case to a temporary file and comparing the
 * values or the exact error text. Errors reach the caller in two ways: the format and projection
 * readers and the index entry reader throw ZelError, while opening an index and reading, checking
 * or writing a menu give a null or false result. Either way the text stays readable through
 * AreaMessageText. That last message, the stderr echo switch and the text catalog are shared by
 * the whole process, so tests that change the switch or the catalog set them back.
 */
#include "map/areafiles.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "services/texts.h"
#include "tests/support/maptest.h"

namespace {
// Replaces "<p>" in an expected message by the file's path.
std::string WithPath(std::string text, const std::string& path) {
    // Only the first "<p>" is replaced, and a message without one comes back unchanged, so cases
    // that quote no path can go through here too.
    size_t at = text.find("<p>");
    if (at != std::string::npos) text.replace(at, 3, path);
    return text;
}

// Made of digits, so a long line looks like a number and not like stray text: the cases then
// exercise length and magnitude, not a wrong character.
std::string LongLine(size_t chars) { return std::string(chars, '7'); }
}  // namespace

// The directory and file name are joined by exactly one slash whether or not the directory ends in
// one, and a relative directory stays relative.
TEST(AreaFiles, PathsAndNames) {
    EXPECT_EQ(AreaFilePath("/maps/demo", kAreaIndexFile).string(), "/maps/demo/index");
    EXPECT_EQ(AreaFilePath("/maps/demo/", kAreaProjectionFile).string(), "/maps/demo/projection");
    EXPECT_EQ(AreaFilePath("maps", kAreaMenuFile).string(), "maps/menu");
    EXPECT_EQ(AreaFilePath("maps", kAreaFormatFile).string(), "maps/format");
}

// The last argument fills the number slot of the text, which is a line in some messages and a code
// in others. One report replaces the previous one, so the text has to be read before the next
// call.
TEST(AreaFiles, MessagesAreFormattedAndEchoed) {
    ReportAreaMessage(kAreaMsgIndexParse, "", 7);
    EXPECT_EQ(AreaMessageText(), "index: parse error on line7");
    EXPECT_EQ(LastAreaMessage(), kAreaMsgIndexParse);
    ReportAreaMessage(kAreaMsgBadZone, "0", 2);
    EXPECT_EQ(AreaMessageText(), "bad zone number \"0\" must be 1 < z < 60, line 2");
    ReportAreaMessage(kAreaMsgConverter, "/m/projection", 3);
    EXPECT_EQ(AreaMessageText(), "unable to initilize co-ordinate converter (/m/projection), line 3");
    // A number outside the message table gives a fixed text; neither "x" nor 1 shows up in it.
    ReportAreaMessage(99, "x", 1);
    EXPECT_EQ(AreaMessageText(), "Unknown");

    // Echo has to be on before the report and the capture has to be open around it. The switch
    // goes off again at once, since it outlives this test and would make later ones write to
    // stderr.
    SetAreaMessageEcho(true);
    testing::internal::CaptureStderr();
    ReportAreaMessage(kAreaMsgCodeRange, "", 64);
    std::string echoed = testing::internal::GetCapturedStderr();
    SetAreaMessageEcho(false);
    EXPECT_EQ(echoed, "code is out of range: 64\n");
    // The same report with the echo off must write nothing at all, not even the line end.
    testing::internal::CaptureStderr();
    ReportAreaMessage(kAreaMsgCodeRange, "", 65);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // PROJ's reason for refusing a converter goes to the same echo, before the message.
    TempDir dir;
    WriteFile(dir.File("projection"), "Nonsense\n\ntmerc\n");
    SetAreaMessageEcho(true);
    testing::internal::CaptureStderr();
    EXPECT_THROW(ReadAreaProjection(dir.File("projection")), ZelError);
    echoed = testing::internal::GetCapturedStderr();
    SetAreaMessageEcho(false);
    // rfind with position 0 is a "starts with" test. PROJ's own wording is left unchecked, because
    // it belongs to the library; the "\n" before the message below proves that the reason stands
    // on a line of its own.
    EXPECT_EQ(echoed.rfind("PROJ: ", 0), 0u) << echoed;
    EXPECT_NE(echoed.find("\nunable to initilize co-ordinate converter (" + dir.File("projection") + "), line 3\n"),
              std::string::npos)
        << echoed;
    // The echo switch also governs PROJ's output: the failure still throws, but stderr stays
    // empty.
    testing::internal::CaptureStderr();
    EXPECT_THROW(ReadAreaProjection(dir.File("projection")), ZelError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Loading a catalog changes the language of the messages while the numbers and arguments stay the
// same. The load is an ASSERT because the comparisons below mean nothing in English.
TEST(AreaFiles, MessagesInRussian) {
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    ReportAreaMessage(kAreaMsgBadZone, "0", 2);
    EXPECT_EQ(AreaMessageText(), "неверный номер зоны \"0\", должно быть 1 < z < 60, строка 2");
    ReportAreaMessage(kAreaMsgIndexParse, "", 7);
    EXPECT_EQ(AreaMessageText(), "index: ошибка разбора в строке 7");
    // Walks the message numbers from 0 to kAreaMsgCount - 1, so a message added later is covered
    // here without a new case.
    for (int n = 0; n < kAreaMsgCount; ++n) {
        ReportAreaMessage(n, "x", 1);
        EXPECT_FALSE(AreaMessageText().empty());
    }
    // The catalog is global and the other tests compare English text, so it must be dropped here.
    // Reporting again before the comparison avoids relying on whether a text is translated when
    // reported or when read.
    ClearCatalog();
    ReportAreaMessage(kAreaMsgIndexParse, "", 7);
    EXPECT_EQ(AreaMessageText(), "index: parse error on line7");
}

TEST(AreaFiles, DescriptionLinesSkipComments) {
    // The return value is how many lines were consumed, skipped ones included, and 0 at the end.
    // Adding the values up gives the current line number: 3 + 2 + 2 = 7, the size of this list.
    DescriptionText text;
    text.lines = {"# comment", "", "A 1", " \t ", "  # not a comment", "#", "B 2"};
    std::string line;
    EXPECT_EQ(ReadDescriptionLine(text, line), 3);
    EXPECT_EQ(line, "A 1");
    // The blank line with a tab is skipped, but "#" opens a comment only in the first column, so
    // the indented one is returned as data with its blanks intact.
    EXPECT_EQ(ReadDescriptionLine(text, line), 2);
    EXPECT_EQ(line, "  # not a comment");
    EXPECT_EQ(ReadDescriptionLine(text, line), 2);
    EXPECT_EQ(line, "B 2");
    EXPECT_EQ(ReadDescriptionLine(text, line), 0);
}

TEST(AreaFiles, FormatTable) {
    struct Case {
        const char* text;  // null: no file
        int bits, size1, size2;
        const char* message;  // null: accepted
    };
    // The table holds plain pointers, so this string needs a name and must be declared first:
    // c_str() of a temporary would dangle by the time the loop runs.
    const std::string tooLong = "12\n" + LongLine(40) + "\n200\n";
    const Case cases[] = {
        {"12\n200\n200\n", 12, 200, 200, nullptr},
        {"12\r\n200\r\n100\r\n", 12, 200, 100, nullptr},
        {"12 bits\n200 pts\n100\n", 12, 200, 100, nullptr},
        {"16\n1\n1\n", 16, 1, 1, nullptr},
        {"10\n3\n7\nand more lines\n", 10, 3, 7, nullptr},
        {"  +14\n  5\n6", 14, 5, 6, nullptr},
        {"9\n200\n200\n", 0, 0, 0, "file FORMAT range error (9), line 1"},
        {"17\n200\n200\n", 0, 0, 0, "file FORMAT range error (17), line 1"},
        {"12\n0\n200\n", 0, 0, 0, "file FORMAT range error (0), line 2"},
        {"12\n200\n-5\n", 0, 0, 0, "file FORMAT range error (-5), line 3"},
        {"bits\n200\n200\n", 0, 0, 0, "file FORMAT range error (bits), line 1"},
        {"12\n\n200\n", 0, 0, 0, "file FORMAT range error (), line 2"},
        {"12\n2147483648\n200\n", 0, 0, 0, "file FORMAT range error (2147483648), line 2"},
        {tooLong.c_str(), 0, 0, 0, "file FORMAT range error (7777777777777777777777777777777777777777), line 2"},
        {"12\n200\n", 0, 0, 0, "file FORMAT read error (<p>), line 0"},
        {"", 0, 0, 0, "file FORMAT read error (<p>), line 0"},
        {nullptr, 0, 0, 0, "Can't open file <p>"},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, so that the case without text really finds no file
        // instead of the previous one's.
        TempDir dir;
        std::string path = dir.File("format");
        if (c.text) WriteFile(path, c.text);
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        if (!c.message) {
            AreaFormat f = ReadAreaFormat(path);
            EXPECT_EQ(f.heightBits, c.bits);
            EXPECT_EQ(f.blockSize1, c.size1);
            EXPECT_EQ(f.blockSize2, c.size2);
            continue;
        }
        try {
            ReadAreaFormat(path);
            // Reached only when the reader did not throw; without it a wrongly accepted file would
            // pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ZelError& e) {
            EXPECT_EQ(std::string(e.what()), WithPath(c.message, path));
            EXPECT_EQ(e.Module(), "libcf");
            // The exception and the shared last message must carry the same text, since callers
            // may use either.
            EXPECT_EQ(AreaMessageText(), e.what());
        }
    }
    TempDir dir;
    // On POSIX systems a directory can be opened for reading and fails only at the read, so a
    // successful open is not proof enough.
    EXPECT_THROW(ReadAreaFormat(dir.Path()), ZelError);  // a directory is no file
}

TEST(AreaFiles, EllipsoidAndKeywordNames) {
    // The match is case-sensitive: "krassovsky" passes through unchanged, as does the empty name.
    // An unknown name is not refused here; it fails later, when PROJ is asked for a converter.
    const std::pair<const char*, const char*> ellipsoids[] = {
        {"Krassovsky-1940", "krass"},
        {"Krassovsky", "krass"},
        {"WGS-84", "WGS84"},
        {"Airy", "airy"},
        {"Airy-1849", "mod_airy"},
        {"Bessel-1841", "bessel"},
        {"Clarke-1866", "clrk66"},
        {"Clarke-1880", "clrk80"},
        {"Delambre", "delmbr"},
        {"Everest-1930", "evrst30"},
        {"International-1967", "new_intl"},
        {"GRS-80-x", "GRS80-x"},
        {"krassovsky", "krassovsky"},
        {"", ""},
    };
    for (const auto& [line, name] : ellipsoids) EXPECT_EQ(MapEllipsoidName(line), name) << line;
    // Unlike the ellipsoids, keywords ignore case and surrounding blanks, and several spellings
    // share one keyword. A word that is not in the list comes back in lower case, as "ULL" does.
    const std::pair<const char*, const char*> keywords[] = {
        {"Gauss-Kruger", "tmerc"}, {"gauss", "tmerc"}, {"GAUS", "tmerc"},  {"Lambert", "cea"}, {"Mercator", "merc"},
        {"equidistant", "eqc"},    {"UTM", "utm"},     {"tmerc", "tmerc"}, {" ll ", "ll"},     {"ULL", "ull"},
    };
    for (const auto& [line, keyword] : keywords) EXPECT_EQ(MapProjectionKeyword(line), keyword) << line;
}

TEST(AreaFiles, ProjectionTable) {
    struct Case {
        const char* text;  // null: no file
        const char* ellipsoid;
        // 0 stands for an empty zone line; a zone written as "0" is refused, so the two cannot be
        // confused.
        int zone;
        const char* projectionText;
        bool converter;
        // 1 when the fourth line was read as four numbers, 0 when it is absent or ignored.
        int offsets;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {"Krassovsky-1940\n7\ngauss\n0 39 0 0\n", "krass", 7, "gauss", true, 1, nullptr},
        {"WGS-84\n\nll\n1 2 3 4\n", "WGS84", 0, "ll", false, 0, nullptr},
        {"Krassovsky\r\n\r\nll\r\n", "krass", 0, "ll", false, 0, nullptr},
        {"Krassovsky\n\nULL\nnot numbers at all\n", "krass", 0, "ULL", false, 0, nullptr},
        {"Krassovsky\n\nGauss-Kruger\n0 39 0 0\n", "krass", 0, "Gauss-Kruger", true, 1, nullptr},
        {"Krassovsky\n5\nmercator\n55 37 0 0\n", "krass", 5, "mercator", true, 1, nullptr},
        {"WGS-84\n37\nutm\n", "WGS84", 37, "utm", true, 0, nullptr},
        {"Krassovsky\n\ntmerc\n0 37 0 0 extra\n", "krass", 0, "tmerc", true, 1, nullptr},
        {"Krassovsky\n\ntmerc\n39 0 0 0abc\n", "krass", 0, "tmerc", true, 1, nullptr},  // four leading numbers
        {"Krassovsky\n\ntmerc\n   \n", nullptr, 0, nullptr, false, 0, "projection file parse error (   ), line 4"},
        {"Krassovsky\n   \ntmerc\n", nullptr, 0, nullptr, false, 0,
         "bad zone number \"   \" must be 1 < z < 60, line 2"},
        {"Krassovsky\n7\n\n0 0 0 0\n", nullptr, 0, nullptr, false, 0, "no projection type given (<p>), line 3"},
        {"Krassovsky\n0\ntmerc\n", nullptr, 0, nullptr, false, 0, "bad zone number \"0\" must be 1 < z < 60, line 2"},
        {"Krassovsky\n61\ntmerc\n", nullptr, 0, nullptr, false, 0, "bad zone number \"61\" must be 1 < z < 60, line 2"},
        {"Krassovsky\nseven\ntmerc\n", nullptr, 0, nullptr, false, 0,
         "bad zone number \"seven\" must be 1 < z < 60, line 2"},
        {"Krassovsky\n99999999999999999999\ntmerc\n", nullptr, 0, nullptr, false, 0,
         "bad zone number \"99999999999999999999\" must be 1 < z < 60, line 2"},
        {"Krassovsky\n", nullptr, 0, nullptr, false, 0, "file ends before zone spec. (<p>), line 1"},
        {"Krassovsky\n\n\n", nullptr, 0, nullptr, false, 0, "no projection type given (<p>), line 3"},
        {"Krassovsky\n\n", nullptr, 0, nullptr, false, 0, "no projection type given (<p>), line 2"},
        {"", nullptr, 0, nullptr, false, 0, "projection file parse error (<p>), line 0"},
        {"Krassovsky\n\ntmerc\n0 37\n", nullptr, 0, nullptr, false, 0, "projection file parse error (0 37), line 4"},
        {"Krassovsky\n\ntmerc\n0 37 x 0\n", nullptr, 0, nullptr, false, 0,
         "projection file parse error (0 37 x 0), line 4"},
        {"Krassovsky\n\ntmerc\nnan 37 0 0\n", nullptr, 0, nullptr, false, 0,
         "projection file parse error (nan 37 0 0), line 4"},
        {"Krassovsky\n\nstere\n0 37 0 0\n", nullptr, 0, nullptr, false, 0,
         "can't use central meridian with projection stere, line 4"},
        {"Nonsense\n\ntmerc\n", nullptr, 0, nullptr, false, 0,
         "unable to initilize co-ordinate converter (<p>), line 3"},
        {"Krassovsky\n\nnoproj\n", nullptr, 0, nullptr, false, 0,
         "unable to initilize co-ordinate converter (<p>), line 3"},
        // A name is one parameter: what PROJ would read as more parameters, a comment or a search
        // of its database is no name.
        {"Krassovsky\n\ntmerc\tlat_0=10\n", nullptr, 0, nullptr, false, 0,
         "unable to initilize co-ordinate converter (<p>), line 3"},
        {"Krassovsky\n\ntmerc # Gauss-Kruger\n", nullptr, 0, nullptr, false, 0,
         "unable to initilize co-ordinate converter (<p>), line 3"},
        {"Clarke#1880\n\ntmerc\n", nullptr, 0, nullptr, false, 0,
         "unable to initilize co-ordinate converter (<p>), line 3"},
        {"Krassovsky\n\ntmerc+init=epsg:2000\n", nullptr, 0, nullptr, false, 0,
         "unable to initilize co-ordinate converter (<p>), line 3"},
        {nullptr, nullptr, 0, nullptr, false, 0, "Can't open file <p>"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.File("projection");
        if (c.text) WriteFile(path, c.text);
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        if (!c.message) {
            std::unique_ptr<AreaProjection> p = ReadAreaProjection(path);
            // Stops the test here on a null result, as the checks below dereference it.
            ASSERT_TRUE(p);
            EXPECT_EQ(p->ellipsoid, c.ellipsoid);
            EXPECT_EQ(p->zone, c.zone);
            EXPECT_EQ(p->projectionText, c.projectionText);
            EXPECT_EQ(p->converter != nullptr, c.converter);
            EXPECT_EQ(p->offsetsGiven, c.offsets);
            // The release function takes the owning pointer itself and leaves it null, so the
            // object cannot be used afterwards through it.
            FreeAreaProjection(p);
            EXPECT_FALSE(p);
            continue;
        }
        try {
            ReadAreaProjection(path);
            ADD_FAILURE() << "accepted";
        } catch (const ZelError& e) {
            EXPECT_EQ(std::string(e.what()), WithPath(c.message, path));
            EXPECT_EQ(e.Module(), "libcf");
        }
    }
}

// The four numbers are kept in file order, unscaled and with their sign. Exact comparison works
// because the text and the literal 0.01 round to the same double.
TEST(AreaFiles, ProjectionValuesAreKept) {
    TempDir dir;
    WriteFile(dir.File("projection"), "Krassovsky-1940\n7\ngauss\n0 39 0.01 -0.5\n");
    std::unique_ptr<AreaProjection> p = ReadAreaProjection(dir.File("projection"));
    EXPECT_EQ(p->values[0], 0);
    EXPECT_EQ(p->values[1], 39);
    EXPECT_EQ(p->values[2], 0.01);
    EXPECT_EQ(p->values[3], -0.5);
}

TEST(AreaFiles, IndexEntries) {
    TempDir dir;
    WriteFile(dir.File("index"), "# c\nA 0 10 0 10\n\n  B\t10 20 0 10  \nC\\d.blk 20 30 0 10 7.5 \n");
    // Plants an old message, so that the -1 after opening proves the reset and not just a quiet
    // start.
    ReportAreaMessage(kAreaMsgCodeRange, "", 1);
    std::unique_ptr<AreaIndexReader> reader = OpenAreaIndex(dir.File("index"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(LastAreaMessage(), -1);
    auto a = ReadAreaIndexEntry(*reader);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(a->line, 2);
    EXPECT_EQ(a->x1, 0);
    EXPECT_EQ(a->x2, 10);
    EXPECT_EQ(a->y1, 0);
    EXPECT_EQ(a->y2, 10);
    EXPECT_EQ(a->sixth, 0);
    auto b = ReadAreaIndexEntry(*reader);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name, "B");
    EXPECT_EQ(b->line, 4);
    // The sixth value must agree with the first block's (0 when absent).
    EXPECT_THROW(ReadAreaIndexEntry(*reader), ZelError);
    EXPECT_EQ(AreaMessageText(), "different block size in the same index file, sorry not supported, line 5");
    // Closing works on a reader whose last read threw, and leaves the pointer null.
    CloseAreaIndex(reader);
    EXPECT_FALSE(reader);

    // The sixth value is free as long as the blocks agree on it: 7.5 was refused above only
    // because the first block there had none.
    WriteFile(dir.File("index"), "A 0 10 0 10 7.5\nB 10 20 0 10 7.5\n");
    reader = OpenAreaIndex(dir.File("index"));
    EXPECT_EQ(ReadAreaIndexEntry(*reader)->sixth, 7.5);
    auto second = ReadAreaIndexEntry(*reader);
    EXPECT_EQ(second->sixth, 7.5);
    // The end of the file is an empty entry, not an exception, which is what lets callers loop
    // until it.
    EXPECT_FALSE(ReadAreaIndexEntry(*reader));
}

TEST(AreaFiles, IndexTable) {
    struct Case {
        std::string text;  // "" with missing: no file
        bool missing;
        // Good entries before a bad line are still delivered, so a failing case can have a count
        // above 0.
        int entries;          // read before the end or the failure
        const char* message;  // null: accepted
    };
    // The first block fixes the size for the rest. In doubles 0.3 - 0.1 is slightly less than 0.4
    // - 0.2, so equality needs a tolerance, yet a width of 11 against 10 is refused. Corners may
    // come in reversed order, but a width or height of 0 is an error. Infinite, NaN and
    // overflowing numbers count as parse errors, text after the sixth value is ignored, and an
    // empty file is a valid index with no entries.
    const Case cases[] = {
        {"# c\nA 0 10 0 10\nB 10 20 0 10\n", false, 2, nullptr},
        {"A 0.1 0.3 0 1\nB 0.2 0.4 0 1\n", false, 2, nullptr},  // extents differ only by rounding
        {"A 10 0 10 0\nB 20 10 10 0\n", false, 2, nullptr},
        {"A -0.5 0.5 -1e3 -999\n", false, 1, nullptr},
        {"", false, 0, nullptr},
        {"#1\n#2\n#3\n#4\n#5\n#6\nA 0 10 0\n", false, 0, "index: parse error on line7"},
        {"A 0 10 0 10\n\nB 10 21 0 10\n", false, 1,
         "different block size in the same index file, sorry not supported, line 3"},
        {"A 0 10 0 10\nB 10 20 0 11\n", false, 1,
         "different block size in the same index file, sorry not supported, line 2"},
        {"A 0 10 0 10 1\nB 10 20 0 10 2\n", false, 1,
         "different block size in the same index file, sorry not supported, line 2"},
        {"A 5 5 0 10\n", false, 0, "zero block width and/or height in index file, line 1"},
        {"# c\nA 0 10 3 3\n", false, 0, "zero block width and/or height in index file, line 2"},
        {"A 0 10 0 10 x\n", false, 0, "index: parse error on line1"},
        {"A 0 10 0 10 5 x\n", false, 1, nullptr},
        {"A 0 10 0 10 5abc\n", false, 1, nullptr},  // its leading number
        {"A 0 1O 0 10\n", false, 0, "index: parse error on line1"},
        {"A 0 10 0 inf\n", false, 0, "index: parse error on line1"},
        {"A 0 10 0 nan\n", false, 0, "index: parse error on line1"},
        {"A 0 10 0 1e999\n", false, 0, "index: parse error on line1"},
        {"  # not a comment\n", false, 0, "index: parse error on line1"},
        {"A 0 10 0 10\nB 10 20 0 10 " + LongLine(1100) + "\n", false, 1, "index: parse error on line2"},
        {"A 0 10 0 10\nB 10 20 0\n", false, 1, "index: parse error on line2"},
        {"", true, 0, "Can't open file <p>"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.File("index");
        if (!c.missing) WriteFile(path, c.text);
        // Cut to 60 characters because one case carries a line of over 1100.
        SCOPED_TRACE(c.text.substr(0, 60));
        std::unique_ptr<AreaIndexReader> reader = OpenAreaIndex(path);
        // Unlike the format and projection readers, opening an index reports a missing file by a
        // null result and a message, without throwing.
        if (c.missing) {
            EXPECT_FALSE(reader);
            EXPECT_EQ(AreaMessageText(), WithPath(c.message, path));
            continue;
        }
        ASSERT_TRUE(reader);
        // Declared outside the try block so the count survives the exception and can be compared
        // after it.
        int read = 0;
        try {
            while (ReadAreaIndexEntry(*reader)) ++read;
            // Runs only when the end was reached without an exception, so a case that expects a
            // message fails here.
            EXPECT_EQ(c.message, nullptr) << "accepted";
        } catch (const ZelError& e) {
            // Must stop the test on null: the next line would otherwise build its comparison from
            // a null message.
            ASSERT_NE(c.message, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Module(), "libcf");
        }
        EXPECT_EQ(read, c.entries);
    }
}

TEST(AreaFiles, MenuTable) {
    struct Case {
        std::string text;
        bool missing;
        std::vector<int> codes;
        std::vector<std::string> names;
        const char* message;  // null: accepted
    };
    // One blank or tab separates code and name; further blanks belong to the name, so "12  Forest
    // edge" keeps one in front, and trailing ones stay while the "\r" goes. A code without a name
    // is an error. The reader accepts -1, because the range is checked separately by
    // CheckLandTypeMenu; 99999999999 is refused because it does not fit an int.
    const Case cases[] = {
        {"0 Open\n# c\n\n5 Forest\n", false, {0, 5}, {"Open", "Forest"}, nullptr},
        {"12  Forest edge\n", false, {12}, {" Forest edge"}, nullptr},
        {"3\tTab name \r\n", false, {3}, {"Tab name "}, nullptr},
        {"  7 Leading blanks\n", false, {7}, {"Leading blanks"}, nullptr},
        {"5 \xcb\xe5\xf1\n", false, {5}, {"Лес"}, nullptr},  // CP1251
        {"5 Лес\n", false, {5}, {"Лес"}, nullptr},
        {"-1 Minus\n", false, {-1}, {"Minus"}, nullptr},
        {"# only comments\n", false, {}, {}, nullptr},
        {"12\n", false, {}, {}, "menu parse error (12), line 1"},
        {"0 Open\n12 \n", false, {}, {}, "menu parse error (12 ), line 2"},
        {"Dense forest\n", false, {}, {}, "menu parse error (Dense forest), line 1"},
        {"# c\n3 A\n99999999999 X\n", false, {}, {}, "menu parse error (99999999999 X), line 3"},
        {"1.5 Half\n", false, {}, {}, "menu parse error (1.5 Half), line 1"},
        {"4 " + LongLine(1030) + "\n", false, {}, {}, nullptr},  // refused, checked below
        {"", true, {}, {}, "Can't open file <p>"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.File("menu");
        if (!c.missing) WriteFile(path, c.text);
        SCOPED_TRACE(c.text.substr(0, 60));
        // One bad line loses the whole menu: "0 Open\n12 \n" gives null, not a menu with the first
        // entry.
        std::unique_ptr<LandTypeMenu> menu = ReadLandTypeMenu(path);
        // Has to come before the message check: the overlong case has a null message in the table
        // and would otherwise be taken for an accepted one.
        if (c.text.size() > 1000) {
            EXPECT_FALSE(menu);
            EXPECT_EQ(LastAreaMessage(), kAreaMsgMenuParse);
            // The message normally quotes the line, so this bound shows that a line of over 1000
            // characters is not quoted in full.
            EXPECT_LT(AreaMessageText().size(), 200u);
            continue;
        }
        if (c.message) {
            EXPECT_FALSE(menu);
            EXPECT_EQ(AreaMessageText(), WithPath(c.message, path));
            continue;
        }
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->codes, c.codes);
        EXPECT_EQ(menu->names, c.names);
        FreeLandTypeMenu(menu);
        EXPECT_FALSE(menu);
    }
}

TEST(AreaFiles, MenuCheck) {
    struct Case {
        std::vector<int> codes;
        std::vector<std::string> names;
        int highest, lowest;
        const char* message;  // null: passes
    };
    // Both limits are inclusive: 0 and 63 pass. Entries are examined in order and the first
    // problem is reported, so {1, 70, 1} complains about 70 before it reaches the second 1.
    // Nameless entries are passed over, which is why the code 2 may appear twice when one of the
    // two has no name.
    const Case cases[] = {
        {{0, 5, 63}, {"A", "B", "C"}, 63, 0, nullptr},
        {{3, 3}, {"A", "B"}, 63, 0, "duplicate code: 3"},
        {{64}, {"X"}, 63, 0, "code is out of range: 64"},
        {{-1}, {"X"}, 63, 0, "code is out of range: -1"},
        {{1, 70, 1}, {"A", "B", "C"}, 63, 0, "code is out of range: 70"},
        {{2, 2}, {"", "B"}, 63, 0, nullptr},  // an entry without a name does not count
        {{5}, {"X"}, 4, 1, "code is out of range: 5"},
    };
    for (const Case& c : cases) {
        LandTypeMenu menu;
        menu.codes = c.codes;
        menu.names = c.names;
        // The highest code comes before the lowest. With 4 and 1 the code 5 is too high; swapped
        // arguments would describe an empty range.
        bool ok = CheckLandTypeMenu(menu, c.highest, c.lowest);
        EXPECT_EQ(ok, c.message == nullptr) << AreaMessageText();
        if (c.message) {
            EXPECT_EQ(AreaMessageText(), c.message);
        }
    }
}

TEST(AreaFiles, MenuRoundTrip) {
    TempDir dir;
    LandTypeMenu menu;
    menu.codes = {0, 5, 7};
    // The nameless entry 7 is left out of the file, since a code without a name could not be read
    // back. The round trip therefore returns two entries out of three.
    menu.names = {"Open", "Forest", ""};
    ASSERT_TRUE(WriteLandTypeMenu(dir.File("menu"), menu));
    EXPECT_EQ(ReadFile(dir.File("menu")), "0 Open\n5 Forest\n");
    std::unique_ptr<LandTypeMenu> back = ReadLandTypeMenu(dir.File("menu"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->codes, (std::vector<int>{0, 5}));
    EXPECT_EQ(back->names, (std::vector<std::string>{"Open", "Forest"}));

    // The parent directories do not exist and the writer does not create them; it returns false
    // and leaves the reason in the last message instead of throwing.
    std::string missing = dir.File("no/such/dir/menu");
    EXPECT_FALSE(WriteLandTypeMenu(missing, menu));
    EXPECT_EQ(AreaMessageText(), "Can't open file " + missing);
}
