// Base-station import without its tool: the edges, the exchange file, the positions of its lines
// and the sites made from them with a sheet that answers for the user.
#include "model/bsimport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "tests/support/maptest.h"
#include "tests/support/toolnotice.h"

namespace {
// The tiny test area (12 x 6 points of 10" from E 50-0-0 N 50-0-0), open for a test.
class TinyAreaOpen {
public:
    // The directory member is constructed before this body runs, so its path is ready to be
    // written to and opened.
    TinyAreaOpen() {
        WriteTinyArea(dir.Path());
        OpenMapArea(dir.Path());
    }
    // The body runs before the members are destroyed, so the area is closed while its directory
    // object still exists.
    ~TinyAreaOpen() { CloseMapArea(); }
    TempDir dir;
};

// A coordinate of the exchange file: degrees, a degree sign, minutes, an apostrophe, whole
// seconds, a quote, a blank and the hemisphere bytes.
std::string Coordinate(int d, int m, int s, const char* hemisphere) {
    return std::to_string(d) + "\xB0" + std::to_string(m) + "'" + std::to_string(s) + "\" " + hemisphere;
}
const char* const kEast = "\xE2.\xE4.";   // CP1251 "в.д."
// The position cases depend on the first byte alone: E7 turns a longitude into W and FE turns a
// latitude into S.
const char* const kWest = "\xE7.\xE4.";   // "з.д."
const char* const kNorth = "\xF1.\xF8.";  // "с.ш."
const char* const kSouth = "\xFE.\xF8.";  // "ю.ш."

// Station i lies 10 * (i + 1) seconds east of the west edge and 10 seconds south of the north
// edge, so on the 10" grid it falls on map point {i + 1, 1}. Counts above 5 would write 60 or more
// seconds.
std::vector<ImportedStation> Stations(int count) {
    std::vector<ImportedStation> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            {"BS" + std::to_string(i + 1), Coordinate(50, 0, 10 * (i + 1), kEast), Coordinate(49, 59, 50, kNorth)});
    return out;
}

// The 64 channels differ from the 1 that a cellular station is expected to show, so the test can
// tell whether a cell took the value from its network.
TNetwork MakeNetwork(int32_t kind) {
    NetworkData d;
    d.kind = kind;
    d.name = "N";
    d.channelsPerBandwidth = 64;
    return TNetwork(d);
}
}  // namespace

TEST(BaseStationImport, EdgeTexts) {
    struct Case {
        const char* text;
        const char* edge;
    };
    // Degrees are padded to three digits, minutes and seconds to two, and the fraction is cut and
    // not rounded: 30.99 becomes 30. Numbers that cannot be read count as zero, and an empty text
    // leaves a blank in place of the hemisphere letter.
    const Case cases[] = {
        {"E 37-2-48.00", "E 037-02-48"},
        {"N 55-45-30.99", "N 055-45-30"},
        {"W 0-0-0.00", "W 000-00-00"},
        {"E 180-0-0.00", "E 180-00-00"},
        {"S 9-5-7.50", "S 009-05-07"},
        {"E 2147483647-0-0.00", "E 2147483647-00-00"},
        {"", "  000-00-00"},
        {"N garbage", "N 000-00-00"},
    };
    for (const Case& c : cases) {
        const std::string edge = FormatImportEdge(c.text);
        EXPECT_EQ(edge, c.edge) << c.text;
        // The longest case, with ten digits of degrees, takes 18 characters. The limit of 19
        // leaves room for the terminator in 20 bytes.
        EXPECT_LE(edge.size(), 19u);
    }
    TinyAreaOpen area;
    DravikArgs args;
    // Filling the record with a nonzero byte first means that a terminator the function forgot to
    // write cannot pass by luck.
    std::memset(&args, 0x55, sizeof args);
    FillDravikArgs(args, "/p/tmp_bsdb.out");
    EXPECT_STREQ(args.path, "/p/tmp_bsdb.out");
    EXPECT_STREQ(args.west, "E 050-00-00");
    EXPECT_STREQ(args.north, "N 050-00-00");
    // East and south come from the last point of the 12 x 6 area, {11, 5}, and not from the line
    // beyond it. That is 11 * 10 = 110 seconds or 1'50" east, and 50 seconds south, which gives
    // the literal texts checked below.
    EXPECT_STREQ(args.east, FormatImportEdge(FormatLongitude(MapPointToGeo({11, 5}))).c_str());
    EXPECT_STREQ(args.south, FormatImportEdge(FormatLatitude(MapPointToGeo({11, 5}))).c_str());
    EXPECT_STREQ(args.east, "E 050-01-50");
    EXPECT_STREQ(args.south, "N 049-59-10");
    // The text is 11 characters long, so a plain string copy would leave the 0x55 here; the
    // field's tail has to be written as well.
    EXPECT_EQ(args.east[19], '\0');
}

TEST(BaseStationImport, ExchangeFileLines) {
    struct Case {
        std::string bytes;
        std::vector<ImportedStation> expected;
    };
    const std::string name600(600, 'n');
    // The first two tabs split a line into name, longitude and latitude, and later tabs stay in
    // the latitude. Blank lines and lines with fewer than two tabs are dropped, and so is the
    // carriage return at a line's end. The name is converted from CP1251 to UTF-8, while the
    // coordinates keep their bytes because the hemisphere is read from them later.
    const Case cases[] = {
        {"Hill\t<lon>\t<lat>\n", {{"Hill", "<lon>", "<lat>"}}},
        {"\n\r\n\n", {}},
        {"\xCF\xEE\xEB\xE5\tA\tB\r\n", {{"Поле", "A", "B"}}},
        {"A, B\t1\t2\n", {{"A, B", "1", "2"}}},
        {"NoTabs\nOne\ttab\n", {}},
        {"X\tlon\tlat\textra", {{"X", "lon", "lat\textra"}}},  // the last line keeps its last byte
        {name600 + "\tE\tN\n", {{name600, "E", "N"}}},
        {"a\t\xE7\t\xFE\nb\tc\td\n", {{"a", "\xE7", "\xFE"}, {"b", "c", "d"}}},  // coordinates stay raw
    };
    for (const Case& c : cases) {
        const std::vector<ImportedStation> got = ParseImportFile(c.bytes);
        // Must stop the test on a mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(got.size(), c.expected.size()) << c.bytes.substr(0, 30);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expected[i].name);
            EXPECT_EQ(got[i].longitude, c.expected[i].longitude);
            EXPECT_EQ(got[i].latitude, c.expected[i].latitude);
        }
    }
    // Reading shows the path first; a missing file fails with it.
    TempDir dir;
    ScriptedPrompts prompts;
    WriteFile(dir.File("tmp_bsdb.out"), "Hill\tx\ty\n");
    EXPECT_EQ(ReadImportFile(dir.File("tmp_bsdb.out"), ShowImportNotice).size(), 1u);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{dir.File("tmp_bsdb.out")});
    try {
        ReadImportFile(dir.File("none.out"), ShowImportNotice);
        ADD_FAILURE() << "no failure";
    } catch (const ZelError& e) {
        EXPECT_EQ(std::string(e.what()), "File was not found...: " + dir.File("none.out"));
    }
}

TEST(BaseStationImport, Positions) {
    struct Case {
        std::string longitude;
        std::string latitude;
        const char* lonText;
        const char* latText;
        bool ok;
    };
    // The separators may be any characters, but the hemisphere must be the third character after
    // the seconds: a quote, a blank, then the letter. A Latin W is not the west byte, so it gives
    // E. One bad coordinate empties both texts. The literals are broken after B0 because a hex
    // escape would swallow the digits that follow it.
    const Case cases[] = {
        {"37\xB0"
         "15'30\" \xE7.\xE4.",
         "55\xB0"
         "45'20\" \xF1.\xF8.",
         "W 37-15-30.00", "N 55-45-20.00", true},
        {"37\xB0"
         "15'30\" W",
         "55\xB0"
         "45'20\" \xFE.\xF8.",
         "E 37-15-30.00", "S 55-45-20.00", true},
        {" 37 15 30  \xE7", "55-45-20 x\xFE", "W 37-15-30.00", "S 55-45-20.00", true},
        {"abc",
         "55\xB0"
         "45'20\" N",
         "", "", false},
        {"99999999999\xB0"
         "1'2\" \xE7",
         "55\xB0"
         "45'20\" N",
         "", "", false},
        {"37\xB0"
         "15'30\" \xE7",
         "55\xB0"
         "45'20\"",
         "", "", false},  // no eighth byte
    };
    for (const Case& c : cases) {
        const PositionTexts t = ImportedPositionTexts(c.longitude, c.latitude);
        EXPECT_EQ(t.ok, c.ok) << c.longitude;
        EXPECT_EQ(t.longitude, c.lonText);
        EXPECT_EQ(t.latitude, c.latText);
    }
    TinyAreaOpen area;
    // 20 seconds east at 10" a point is column 2, and 10 seconds below the north edge is row 1.
    EXPECT_EQ(ParseImportedPosition(Coordinate(50, 0, 20, kEast), Coordinate(49, 59, 50, kNorth)), (Point{2, 1}));
    EXPECT_FALSE(gOutOfArea);
    // A failed position comes back as {0, 0}, which is also a valid map point, so gOutOfArea is
    // what tells the two apart.
    EXPECT_EQ(ParseImportedPosition(Coordinate(50, 0, 20, kWest), Coordinate(49, 59, 50, kNorth)), (Point{0, 0}));
    EXPECT_TRUE(gOutOfArea);
    EXPECT_EQ(ParseImportedPosition(Coordinate(51, 0, 20, kEast), Coordinate(49, 59, 50, kNorth)), (Point{0, 0}));
    EXPECT_TRUE(gOutOfArea);
    EXPECT_EQ(ParseImportedPosition(Coordinate(50, 0, 20, kEast), Coordinate(49, 59, 50, kSouth)), (Point{0, 0}));
    EXPECT_EQ(ParseImportedPosition("abc", "def"), (Point{0, 0}));
    EXPECT_TRUE(gOutOfArea);
}

TEST(BaseStationImport, RelayAndTrunkSites) {
    TinyAreaOpen area;
    for (int32_t kind : {kRelay, kTrunk}) {
        TNetwork net = MakeNetwork(kind);
        SiteData old;
        // The existing site 4 and station 9 make the imported numbers start at 5 and 10, which
        // shows that numbering continues from the highest in the network.
        old.id = 4;
        net.AddSite(old)->AddStation([] {
            StationData s;
            s.id = 9;
            return s;
        }());
        int sheets = 0;
        // The sheet runs once, for the first site. Whatever it leaves there is the pattern for the
        // remaining sites, which take their own name, position and numbers.
        const int result = CreateImportedStations(net, Stations(3), [&](TSite& site, AzimuthSpread&) {
            ++sheets;
            EXPECT_EQ(site.GetId(), 5);
            EXPECT_EQ(site.GetName(), "BS1");
            EXPECT_EQ(site.GetData().label.text, "BS1");
            EXPECT_EQ(site.GetData().mapPosition, (Point{1, 1}));
            EXPECT_EQ(site.GetStation(0)->GetData().name, "Station#10");
            // The user sets up the first station and adds a second.
            StationData& s = site.GetStation(0)->GetData();
            s.antenna.model = "Sector";
            s.antenna.height = 42;
            // Copied before the station is added, so the new record does not depend on the
            // reference after the site's list has grown.
            StationData second = s;
            second.id = 11;
            second.name = "Station#11";
            site.AddStation(second);
            return kIdOk;
        });
        EXPECT_EQ(result, kIdOk);
        EXPECT_EQ(sheets, 1);
        ASSERT_EQ(net.GetSiteCount(), 4);
        for (int i = 1; i < 4; ++i) {
            const TSite* site = net.GetSite(i);
            EXPECT_EQ(site->GetId(), 4 + i);
            EXPECT_EQ(site->GetName(), "BS" + std::to_string(i));
            EXPECT_EQ(site->GetData().mapPosition, (Point{i, 1}));
            ASSERT_EQ(site->GetStationCount(), 2);
            for (int k = 0; k < 2; ++k) {
                const StationData& s = site->GetStation(k)->GetData();
                // For example, the second station of the third imported site has i = 3 and k = 1,
                // so its number is 10 + 4 + 1 = 15.
                const int id = 10 + 2 * (i - 1) + k;  // network-wide, in order
                EXPECT_EQ(s.id, id);
                EXPECT_EQ(s.name, "Station#" + std::to_string(id));
                EXPECT_EQ(s.antenna.model, "Sector");
                EXPECT_EQ(s.antenna.height, 42);
            }
        }
    }
}

TEST(BaseStationImport, CellularSitesKeepTheirCellNumbers) {
    TinyAreaOpen area;
    struct Case {
        int32_t kind;
        AzimuthSpread spread;
        std::vector<int32_t> azimuths;  // of cells 0, 1, 2
    };
    // The first spread value is the cell number that gets the start azimuth, counted from 1, and
    // the second is that azimuth; the other cells follow in steps of 360 / 3 = 120. With {2, 10},
    // cell 2 gets 10, cell 3 gets 130 and cell 1 wraps around to 250. A first value of -1 leaves
    // the azimuths alone.
    const Case cases[] = {
        {kCellular, {1, 0}, {0, 120, 240}},
        {kCDMA, {2, 10}, {250, 10, 130}},
        {kCellular, {0, 0}, {120, 240, 0}},  // a start before the first cell wraps around
        {kCDMA, {-1, 77}, {5, 5, 5}},        // no spread asked
    };
    for (const Case& c : cases) {
        TNetwork net = MakeNetwork(c.kind);
        const int result = CreateImportedStations(net, Stations(3), [&](TSite& site, AzimuthSpread& spread) {
            EXPECT_EQ(site.GetStationCount(), 1);
            EXPECT_EQ(site.GetStation(0)->GetData().id, 1);
            EXPECT_EQ(site.GetStation(0)->GetData().name, "Cell#1");
            // A CDMA cell counts its network's channels per bandwidth from the start.
            EXPECT_EQ(site.GetStation(0)->GetData().transceiver.channelsPerBandwidth, c.kind == kCDMA ? 64 : 1);
            // An azimuth that no spread here produces, so the last case can show it was left
            // untouched.
            site.GetStation(0)->GetData().antenna.azimuth = 5;
            for (int id : {2, 3}) {
                StationData cell = site.GetStation(0)->GetData();
                cell.id = id;
                cell.name = "Cell#" + std::to_string(id);
                site.AddStation(cell);
            }
            spread = c.spread;
            return kIdOk;
        });
        EXPECT_EQ(result, kIdOk);
        ASSERT_EQ(net.GetSiteCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const TSite* site = net.GetSite(i);
            ASSERT_EQ(site->GetStationCount(), 3);
            for (int k = 0; k < 3; ++k) {
                const StationData& cell = site->GetStation(k)->GetData();
                // Cell numbers start again at 1 in each site, unlike the network-wide station
                // numbers of relay and trunk networks.
                EXPECT_EQ(cell.id, k + 1) << "site " << i;
                EXPECT_EQ(cell.antenna.azimuth, c.azimuths[static_cast<size_t>(k)]) << "site " << i;
                // The copied sites name their cells Station#n, although the sheet worked with
                // Cell#n.
                if (i > 0) {
                    EXPECT_EQ(cell.name, "Station#" + std::to_string(k + 1));
                }
            }
        }
    }
}

TEST(BaseStationImport, CancelAndEmptyLists) {
    TinyAreaOpen area;
    TNetwork net = MakeNetwork(kCellular);
    int sheets = 0;
    const FirstSiteSheet cancel = [&](TSite&, AzimuthSpread&) {
        ++sheets;
        return kIdCancel;
    };
    // With nothing to import the result is -1, distinct from a cancel, and the sheet is not
    // opened.
    EXPECT_EQ(CreateImportedStations(net, {}, cancel), -1);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(CreateImportedStations(net, Stations(3), cancel), kIdCancel);
    EXPECT_EQ(sheets, 1);
    // The first site exists while the sheet is open, so a cancel has to take it out again.
    EXPECT_EQ(net.GetSiteCount(), 0);
    // A site that the sheet leaves without cells spreads nothing.
    TSite lone(SiteData(), kCellular);
    // A first value of 1 does ask for a spread, so it is the missing cells and not the request
    // that make this call do nothing.
    SpreadCellAzimuths(lone, {1, 0});
    EXPECT_EQ(lone.GetStationCount(), 0);
}
