// The project file's lines as the writer prints them, and whole files written, read and written
// again.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>

#include "app/prjlines.h"
#include "app/prjload.h"
#include "app/prjsave.h"
#include "app/project.h"
#include "equipment/standards.h"
#include "map/layerfiles.h"
#include "map/vectlayers.h"
#include "model/netparams.h"
#include "platform/strutil.h"
#include "services/messages.h"
#include "tests/support/opening.h"
#include "tests/support/projtest.h"

namespace {
// A save as the Save commands end it: its warning in a box; whether the file was written.
bool SaveShown(const ProjectSave& save) {
    if (!save.warning.empty()) ReportWarning(save.warning, kMbIconExclamation);
    return save.saved;
}

std::vector<std::string> WrittenLines() { return TextLines(WriteProjectFile()); }

// The line after the first line equal to `after`, `offset` lines on.
std::string LineAfter(const std::vector<std::string>& lines, const std::string& after, size_t offset = 1) {
    for (size_t i = 0; i + offset < lines.size(); ++i)
        if (lines[i] == after) return lines[i + offset];
    return "<no " + after + ">";
}

// A new project with one relay network of the notes' figures and nothing else.
void OneEmptyRelayNetwork() {
    StartNewProjectAsOpened();
    NetworkData d(kRelay);
    d.number = 1;
    d.name = "Net001";
    d.kind = kRelay;
    d.subscriberKind = 1;
    d.modulation = 0;
    d.channelsPerBandwidth = 1;
    d.bandwidth = 0.0275;
    d.duplex = 1.01;
    d.cni = 20;
    d.lowerFreq = 18;
    d.upperFreq = 18.055;
    d.channelCount = 2;
    d.externalInterference = -999;
    d.mFactor = 1;
    d.frequencyGroups = 1;
    d.bitRate = 64;
    gNetworks.push_back(std::make_unique<TNetwork>(d));
    gCurrentNetwork = gNetworks.back().get();
    gLastNetworkId = 1;
}

std::string Names(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += "[" + t + "]";
    return out;
}
}  // namespace

TEST(ProjectFile, DefaultLinesAsPrinted) {
    ProjectEnv env;
    OneEmptyRelayNetwork();
    const std::vector<std::string> lines = WrittenLines();
    EXPECT_EQ(lines[0], "ZEL_project_data(ver.1.01)");
    EXPECT_EQ(lines[1], env.MapDir());
    EXPECT_EQ(lines[2], env.root.File("Equip"));
    EXPECT_EQ(lines[3], "...");
    EXPECT_EQ(LineAfter(lines, "[Projection]", 1), "ULL");
    EXPECT_EQ(LineAfter(lines, "[Projection]", 2), "0");
    EXPECT_EQ(LineAfter(lines, "[Terrain]", 2), "Open,15.00,0.030,0.00,0,0.0000,32,7303023,13619151,1");
    EXPECT_EQ(LineAfter(lines, "[SiteGeneral]", 1), "IconData,0,13,2,1,16711680,16777215");
    EXPECT_EQ(LineAfter(lines, "[SiteGeneral]", 2), "LabelAttributes,Text,0,0,1,65535,1,1,0,1,45,8,4,25,1");
    EXPECT_EQ(LineAfter(lines, "[SiteGeneral]", 3), "Font,-11,0,0,0,400,0,0,0,1,0,0,0,0,Arial");
    EXPECT_EQ(LineAfter(lines, "[ObstacleGeneral]", 1), "IconData,0,13,2,0,16711680,16777215");
    EXPECT_EQ(LineAfter(lines, "[Preferences]"), "15,4,4,0.00,1.33,42.00,0.000020,1.000000,1.500000,2.00,155.50,0");
    const std::vector<std::string> subscriber = {"[StationData]",
                                                 "-1,DefaultUser,1.0",
                                                 "AntennaData,Default,1.50,0,0,0,0.000000,0.000000",
                                                 "TransceiverData,Default,28.000,1,-100.000,-100.000,1",
                                                 "HardwareData,Default,0,0.00,0.00",
                                                 "HardwareData,Default,0,0.00,0.00"};
    for (size_t i = 0; i < subscriber.size(); ++i) EXPECT_EQ(LineAfter(lines, "[Subscriber]", i + 1), subscriber[i]);
    EXPECT_EQ(LineAfter(lines, "[TraceGeneral]"), "Default,255,0,2,1");
    EXPECT_EQ(LineAfter(lines, "[Obstacles]"), "0");
    EXPECT_EQ(LineAfter(lines, "[Networks]"), "1,0,1");
    EXPECT_EQ(LineAfter(lines, "[NetData]"),
              "1,Net001,0,1,0,1,0.027500,1.010000,20.000000,18.000000,18.055000,2,-999.000000,1,1,64.000000");
    // A network without sites: its count, then the links at once.
    EXPECT_EQ(LineAfter(lines, "[Sites]", 1), "0");
    EXPECT_EQ(LineAfter(lines, "[Sites]", 2), "[Links]");
    EXPECT_EQ(lines[lines.size() - 2], "[MainWindow]");
    EXPECT_EQ(LineAfter(lines, "[MainWindow]"), "0,0,0,4,0,100,2000");
    // Every line ends in CR LF.
    const std::string text = WriteProjectFile();
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    size_t bare = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++bare;
    EXPECT_EQ(bare, 0u);
    EXPECT_TRUE(env.prompts.shown.empty()) << Names(env.prompts.Texts());
}

// Write, read, write: the same bytes, and the model as it was built.
TEST(ProjectFile, RoundTripOfEverySection) {
    ProjectEnv env;
    BuildSampleProject();
    ASSERT_TRUE(SaveProject(env.Path()));
    const std::string written = ReadFile(env.Path());
    CloseProjectModel();
    ResetProgramDefaults();
    LoadProjectAsOpened(env.Path(), Size{});
    EXPECT_EQ(WriteProjectFile(), written);
    EXPECT_TRUE(env.prompts.shown.empty()) << Names(env.prompts.Texts());

    ASSERT_EQ(gNetworks.size(), 2u);
    EXPECT_EQ(gCurrentNetwork, gNetworks[0].get());
    const TNetwork& relay = *gNetworks[0];
    EXPECT_EQ(relay.GetData().bandwidth, 0.0000125);  // bit for bit
    EXPECT_EQ(relay.GetData().lowerFreq, 0.4530125);
    EXPECT_EQ(gPreferences.climateKQ, 1.5e-7);
    ASSERT_EQ(relay.GetLineCount(), 1);
    EXPECT_EQ(relay.GetLine(0)->GetStationA()->GetData().transceiver.receiveChannel, -2);
    EXPECT_EQ(relay.GetCoverageKind(1), 3);
    const TNetwork& cells = *gNetworks[1];
    EXPECT_EQ(cells.GetSite(1)->GetStationCount(), 0);
    const auto* region = dynamic_cast<const TRectRegion*>(cells.GetRegion(0));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetData().rect, (Rect{30, 30, 50, 45}));
    EXPECT_EQ(region->GetData().siteIds, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(region->GetData().type, 2);
    EXPECT_EQ(region->GetState(), 2);
    const auto* trace = dynamic_cast<const TTrace*>(cells.GetTrace(0));
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->GetData().nodes, (std::vector<Point>{{5, 5}, {50, 50}, {90, 60}}));
    EXPECT_EQ(trace->GetData().id, 1);
    EXPECT_EQ(trace->ViewMode().color, Rgb(0, 128, 0));
    EXPECT_EQ(gGeneralOptions.font.face, "Arial, Narrow");
    EXPECT_EQ(gGeneralOptions.serviceColors[20], 16777215u);
    EXPECT_EQ(gObstacles.size(), 2u);
    EXPECT_EQ(gObstacles[1]->GetData().mapPosition, (Point{70, 80}));
    EXPECT_EQ(gLandTypes[2].extraHeight, 12);
    EXPECT_EQ(gVectorLayers[3]->visible, 0);
    EXPECT_EQ(gTextLayers[1]->color, Rgb(10, 20, 30));
    EXPECT_EQ(gTraceGeneral.width, 3);
    EXPECT_EQ(gMapType, kMapRelief | kElevationLinesBit);
    EXPECT_EQ(gAreaView->zoom, 1);
    EXPECT_EQ(gAreaView->view.left, 5);
    ASSERT_NE(gProjectLog, nullptr);
    EXPECT_EQ(gProjectLog->FileName(), env.ProjectFile("p.log"));
}

// A file as the earlier program wrote it (CR LF, six decimals that lost digits) reads and writes
// back byte for byte; the same file with LF line ends gives the same project.
TEST(ProjectFile, OldFilesWriteBackUnchanged) {
    ProjectEnv env;
    BuildSampleProject();
    std::string text = WriteProjectFile();
    // What the earlier writer printed for the precise values: six decimals.
    for (const auto& [precise, old] : {std::pair<std::string, std::string>{"1.25e-05", "0.000013"},
                                       {"0.4530125", "0.453012"},
                                       {"1.5e-07", "0.000000"}}) {
        size_t at = text.find(precise);
        ASSERT_NE(at, std::string::npos) << precise;
        text.replace(at, precise.size(), old);
    }
    CloseProjectModel();
    WriteFile(env.Path(), text);
    LoadProjectAsOpened(env.Path(), Size{});
    EXPECT_EQ(WriteProjectFile(), text);
    EXPECT_EQ(gNetworks[0]->GetData().bandwidth, 0.000013);
    CloseProjectModel();

    std::string lf;
    for (const std::string& line : TextLines(text)) lf += line + "\n";
    WriteFile(env.Path(), lf);
    LoadProjectAsOpened(env.Path(), Size{});
    EXPECT_EQ(WriteProjectFile(), text);
    EXPECT_TRUE(env.prompts.shown.empty()) << Names(env.prompts.Texts());
}

// A file edited by tools of both eras: one site name in Windows-1251 among UTF-8 lines. Every
// line keeps its own encoding, so the UTF-8 layer name still finds its layer and its settings, and
// every name comes back intact when the project is saved again.
TEST(ProjectFile, MixedEncodingsKeepEveryName) {
    ProjectEnv env;
    OneEmptyRelayNetwork();
    TNetwork& net = *gNetworks[0];
    TestSite(net, 1, "Ридж", {10, 10})->AddStation(TestStation(1, "Ридж-1"));
    TestSite(net, 2, "Сопка", {20, 20})->AddStation(TestStation(2, "Сопка-1"));
    const VectorLayerSettings rivers{0, 2, 3, Rgb(10, 20, 30)};
    ASSERT_TRUE(ApplyVectorLayerSettings(gVectorLayers, "Реки", rivers));
    const std::string utf8 = WriteProjectFile();
    CloseProjectModel();

    std::string cp1251;
    ASSERT_TRUE(Utf8ToCp1251("Сопка", cp1251));
    std::string mixed = utf8;
    const size_t at = mixed.find("2,Сопка,");
    ASSERT_NE(at, std::string::npos);
    mixed.replace(at + 2, std::string("Сопка").size(), cp1251);
    WriteFile(env.Path(), mixed);
    LoadProjectAsOpened(env.Path(), Size{});
    ASSERT_EQ(gNetworks.size(), 1u);
    EXPECT_EQ(gNetworks[0]->FindSite(1)->GetData().name, "Ридж");
    EXPECT_EQ(gNetworks[0]->FindSite(2)->GetData().name, "Сопка");
    const TGeneralVectViewMode* layer = FindVectorLayer(gVectorLayers, "Реки");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(SettingsOf(*layer), rivers);
    EXPECT_EQ(WriteProjectFile(), utf8);
    EXPECT_TRUE(env.prompts.shown.empty()) << Names(env.prompts.Texts());
}

// Reals printed with "%lf" unless that loses the value; any decimals and exponents read.
TEST(ProjectFile, RealsKeepTheirValue) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0275, "0.027500"},    {1.01, "1.010000"},       {-999, "-999.000000"}, {64, "64.000000"},
        {0.0000125, "1.25e-05"}, {0.4530125, "0.4530125"}, {1.5e-7, "1.5e-07"},   {0.00002, "0.000020"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLf(c.value), c.text);
        double back = 0;
        ASSERT_TRUE(ScanReal(FormatLf(c.value), back));
        EXPECT_EQ(back, c.value) << c.text;
    }
    double a = 0, b = 0;
    ASSERT_TRUE(ScanReal("2e-05", a));
    ASSERT_TRUE(ScanReal("0.000020", b));
    EXPECT_EQ(a, b);
    // scanf's way: leading blanks skipped, the rest of the field ignored.
    int32_t i = 0;
    EXPECT_TRUE(ScanInt("  12abc", i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(ScanInt("2147483648", i));
    EXPECT_FALSE(ScanInt("", i));
    EXPECT_FALSE(ScanReal("nan", a));
    EXPECT_FALSE(ScanReal("1e400", a));
}

// A real that "%lf" gives back within a billionth of its size is written with six decimals, so
// that the noise of a computation does not reach the file; only a value that six decimals would
// really change keeps the longer form.
TEST(ProjectFile, RealsWithoutFloatNoise) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {7725 * 0.001, "7.725000"},         // 7.7250000000000005
        {28000 * 0.000001, "0.028000"},     // 0.027999999999999997
        {25 * 0.000001, "0.000025"},        // 2.4999999999999998e-05
        {7.725 * (1 + 5e-10), "7.725000"},  // within a billionth
        {-161 * 0.001, "-0.161000"},        // -0.161 already: unchanged
        {7.7250001, "7.7250001"},           // six decimals would lose 1e-8 of it
        {0.0000125, "1.25e-05"},            // "0.000013" would be 4 % off
        {0.4530125, "0.4530125"},
        {2e-14, "2e-14"},  // "0.000000" would lose it all
        {0.0, "0.000000"},
    };
    for (const Case& c : cases) {
        const std::string text = FormatLf(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        double back = 0;
        ASSERT_TRUE(ScanReal(text, back));
        EXPECT_LE(std::fabs(back - c.value), kLfTolerance * std::fabs(c.value)) << c.text;
        EXPECT_EQ(FormatLf(back), text);  // read back and written again: the same text
    }
}

// Frequencies typed in MHz and kHz, in the network parameters or in a radio standard, are the
// GHz nearest what was typed: the network line shows the typed figures, and a save of the
// project read back is the same file.
TEST(ProjectFile, TypedFrequenciesAreWrittenAsTyped) {
    ProjectEnv env;
    const auto savedStandards = gRadioStandards;
    OneEmptyRelayNetwork();
    NetworkData& relay = gNetworks[0]->GetData();
    NetParam typed = LoadNetParam(*FindNetParamKind(kRelay), relay, kExistingNetwork, -1);
    typed.lower = "7425";
    typed.upper = "7725";
    typed.duplex = "-161";
    typed.bandwidth = "28000";  // kHz
    typed.cni = "25";
    StoreNetParam(*FindNetParamKind(kRelay), typed, relay);
    ParseRadioStandards({"[TRUNK]", "TETRA 380 400 25 10 19 4", "[CDMA]", "IS95 869 894 1250 -45 7 64 9.6 0"});
    for (int32_t kind : {kTrunk, kCDMA}) {
        NetworkData d(kind);
        d.number = kind == kTrunk ? 2 : 3;
        d.name = kind == kTrunk ? "T" : "C";
        ASSERT_TRUE(ApplyRadioStandard(*FindNetParamKind(kind), 0, d));
        d.channelCount = ChannelCount(d.lowerFreq, d.upperFreq, d.bandwidth);
        gNetworks.push_back(std::make_unique<TNetwork>(d));
    }
    gRadioStandards = savedStandards;
    gLastNetworkId = 3;
    const std::vector<std::string> lines = WrittenLines();
    std::vector<std::string> networkLines;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "[NetData]") networkLines.push_back(lines[i + 1]);
    EXPECT_EQ(networkLines,
              (std::vector<std::string>{
                  "1,Net001,0,1,0,1,0.028000,-0.161000,25.000000,7.425000,7.725000,10,-999.000000,1,1,64.000000",
                  "2,T,1,1,0,4,0.000025,0.010000,19.000000,0.380000,0.400000,800,-999.000000,1,1,64.000000",
                  "3,C,3,0,0,64,0.001250,-0.045000,7.000000,0.869000,0.894000,20,-999.000000,1,1,9.600000"}));
    EXPECT_EQ(relay.upperFreq, 7.725);
    EXPECT_EQ(relay.bandwidth, 0.028);
    ASSERT_TRUE(SaveProject(env.Path()));
    const std::string written = ReadFile(env.Path());
    CloseProjectModel();
    ResetProgramDefaults();
    LoadProjectAsOpened(env.Path(), Size{});
    EXPECT_EQ(WriteProjectFile(), written);
    EXPECT_TRUE(env.prompts.shown.empty()) << Names(env.prompts.Texts());
}

// K keeps two decimals in the file, but never so few that the reader would refuse it.
TEST(ProjectFile, SmallKFactorsReadBack) {
    const struct {
        double k;
        const char* field;
    } cases[] = {{1.3333, "1.33"}, {0.004, "0.004"}, {0.001, "0.001"}, {0.005, "0.01"}};
    for (const auto& c : cases) {
        ProjectEnv env;
        BuildSampleProject();
        gPreferences.kFactor = c.k;
        ASSERT_TRUE(SaveProject(env.Path()));
        const std::string line = LineAfter(TextLines(ReadFile(env.Path())), "[Preferences]");
        const std::vector<std::string_view> fields = SplitChar(line, ',');
        ASSERT_GE(fields.size(), 5u) << line;
        EXPECT_EQ(fields[4], c.field);
        CloseProjectModel();
        LoadProjectAsOpened(env.Path(), Size{});
        EXPECT_NEAR(gPreferences.kFactor, c.k, 0.005);
    }
}

// Fields split exactly: an empty name is a name; a field up to the line end keeps its commas.
TEST(ProjectFile, SharedLinesRead) {
    ProjectEnv env;
    StartNewProjectAsOpened();
    {
        ProjectLines lines(
            "[StationData]\n5,,1.0\nAntennaData,ANT-A,1.50,0,0,0,0.000000,0.000000\n"
            "TransceiverData,TRX-A,28.000,1,-100.000,-100.000,1\nHardwareData,WG-A,0,0.00,0.00\n"
            "HardwareData,WG-A,0,0.00,0.00\n",
            "t.pro");
        StationData s;
        ReadStationDataBlock(lines, s, nullptr);
        EXPECT_EQ(s.id, 5);
        EXPECT_EQ(s.name, "");
        EXPECT_EQ(s.voiceActivity, 1.0);
    }
    const std::string longFace(40, 'F');
    for (const std::string& face : {std::string("Arial, Narrow"), longFace, std::string("")}) {
        ProjectLines lines("Font,-11,0,0,0,400,0,0,0,204,0,0,0,0," + face + "\r\n", "t.pro");
        LogFont f;
        ReadFontLine(lines, f);
        EXPECT_EQ(f.face, face);
        EXPECT_EQ(f.charset, 204);
        std::string out;
        WriteFontLine(out, f);
        EXPECT_EQ(out, "Font,-11,0,0,0,400,0,0,0,204,0,0,0,0," + face + "\r\n");
    }
    {
        // A byte field keeps its low byte; a flag any non-zero value as 1.
        ProjectLines lines("Font,-11,0,0,0,400,257,0,0,1,0,0,0,0,A\nIconData,3,13,2,256,5,6\n", "t.pro");
        LogFont f;
        ReadFontLine(lines, f);
        EXPECT_EQ(f.italic, 1);
        IconData icon;
        ReadIconDataLine(lines, icon);
        EXPECT_EQ(icon.transparent, 1);
        EXPECT_EQ(icon.kind, 3);
    }
    {
        // The link line takes any blanks between its words.
        ProjectLines lines("LabelAttributes,A,1,0,3,4,1,0,5,2,30,8,6,40,0\nFont,-11,0,0,0,700,0,0,0,1,0,0,0,0,Arial\n",
                           "t.pro");
        TLabelAttributes l;
        ReadLabelAttributesLines(lines, l);
        EXPECT_EQ(l.text, "A");
        EXPECT_EQ(l.shape, 3);
        EXPECT_EQ(l.length, 40);
        EXPECT_EQ(l.visible, 0);
        EXPECT_EQ(l.font.weight, 700);
    }
}

// A site's or obstacle's position is printed with two decimals and read back to its map point.
TEST(ProjectFile, PositionsReadBackToTheirMapPoint) {
    ProjectEnv env;
    StartNewProjectAsOpened();
    for (int y = 0; y <= 100; ++y)
        for (int x = 0; x <= 100; ++x) {
            GeoPoint g = MapPointToGeo({x, y});
            double lon = 0, lat = 0;
            ASSERT_TRUE(ScanReal(StrPrintf("%0.2lf", g.x), lon));
            ASSERT_TRUE(ScanReal(StrPrintf("%0.2lf", g.y), lat));
            ASSERT_EQ(GeoToMapPoint(lon, lat, true), (Point{x, y}));
            ASSERT_FALSE(gOutOfArea);
        }
}

// A decimal-comma locale changes neither the bytes written nor the values read.
TEST(ProjectFile, NumbersIgnoreTheLocale) {
    ProjectEnv env;
    BuildSampleProject();
    const std::string inC = WriteProjectFile();
    ASSERT_TRUE(SaveProject(env.Path()));
    CloseProjectModel();
    std::string underComma;
    {
        CommaLocale comma;
        if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma";
        LoadProjectAsOpened(env.Path(), Size{});
        underComma = WriteProjectFile();
    }
    EXPECT_EQ(underComma, inC);
    EXPECT_EQ(gNetworks[0]->GetData().bandwidth, 0.0000125);
}

// Names are made writable: commas (and line ends) become blanks, antenna models take U.
TEST(ProjectFile, NamesWithCommas) {
    ProjectEnv env;
    OneEmptyRelayNetwork();
    TNetwork& net = *gNetworks[0];
    net.GetData().name = "N,1";
    TSite* site = TestSite(net, 1, "Si,te", {1, 1});
    site->GetData().label.text = "La,bel";
    StationData s = TestStation(1, "A,B");
    s.antenna.model = "X,Y";
    s.transceiver.model = "T,R";
    s.txFeeder.model = "Line\r\nbreak";
    TStation* station = site->AddStation(s);
    env.prompts.Answer(kIdNo);
    const std::vector<std::string> lines = WrittenLines();
    EXPECT_EQ(LineAfter(lines, "[NetData]"),
              "1,N 1,0,1,0,1,0.027500,1.010000,20.000000,18.000000,18.055000,2,-999.000000,1,1,64.000000");
    EXPECT_EQ(LineAfter(lines, "[SiteData]", 1), "1,Si te,180010.00,179990.00");
    EXPECT_EQ(LineAfter(lines, "[SiteData]", 3).substr(0, 26), "LabelAttributes,La bel,0,0");
    const std::string block = LineAfter(lines, "[Stations]", 2);
    EXPECT_EQ(block, "[StationData]");
    EXPECT_EQ(LineAfter(lines, "[StationData]", 1), "-1,DefaultUser,1.0");
    EXPECT_EQ(LineAfter(lines, "[Stations]", 3), "1,A B,1.0");
    EXPECT_EQ(LineAfter(lines, "[Stations]", 4), "AntennaData,XUY,25.50,0,90,0,0.000000,0.000000");
    EXPECT_EQ(LineAfter(lines, "[Stations]", 5), "TransceiverData,T R,28.000,1,-100.000,-100.000,1");
    EXPECT_EQ(LineAfter(lines, "[Stations]", 6), "HardwareData,Line  break,30,0.00,1.20");
    // In the objects: the network keeps its name, the others keep the changed ones.
    EXPECT_EQ(net.GetData().name, "N,1");
    EXPECT_EQ(site->GetData().name, "Si te");
    EXPECT_EQ(site->GetData().label.text, "La,bel");
    EXPECT_EQ(station->GetData().name, "A B");
    EXPECT_EQ(station->GetData().antenna.model, "XUY");
    EXPECT_EQ(env.prompts.Texts(), std::vector<std::string>{"Unknown antenna \"XUY\".\n Set to default?"});
}

// The unknown-antenna question: once per distinct model; Yes gives the subscriber's model, so the
// next save asks nothing.
TEST(ProjectFile, UnknownAntennaAskedOncePerModel) {
    ProjectEnv env;
    OneEmptyRelayNetwork();
    TSite* site = TestSite(*gNetworks[0], 1, "S", {1, 1});
    for (int id : {1, 2, 3}) {
        StationData s = TestStation(id, "St");
        s.antenna.model = id == 3 ? "ANT-A" : "ANT-Z";
        site->AddStation(s);
    }
    env.prompts.Answer(kIdYes);
    WriteProjectFile();
    EXPECT_EQ(env.prompts.Texts(), std::vector<std::string>{"Unknown antenna \"ANT-Z\".\n Set to default?"});
    EXPECT_EQ(env.prompts.shown[0].flags & kMbButtonMask, kMbYesNo);
    for (int i : {0, 1}) EXPECT_EQ(site->GetStation(i)->GetData().antenna.model, "Default");
    EXPECT_EQ(site->GetStation(2)->GetData().antenna.model, "ANT-A");
    env.prompts.shown.clear();
    WriteProjectFile();
    EXPECT_TRUE(env.prompts.shown.empty());
}

// Without a readable antenna database the models are neither asked about nor changed; the
// database is reported once.
TEST(ProjectFile, MissingAntennaDatabaseWhileSaving) {
    ProjectEnv env;
    OneEmptyRelayNetwork();
    TSite* site = TestSite(*gNetworks[0], 1, "S", {1, 1});
    for (int id : {1, 2}) {
        StationData s = TestStation(id, "St");
        s.antenna.model = id == 1 ? "ANT-Z" : "ANT-Y";
        site->AddStation(s);
    }
    std::filesystem::remove(env.root.File("Equip/antenna.sdb"));
    WriteProjectFile();
    EXPECT_EQ(env.prompts.Texts(), std::vector<std::string>{"File was not found... antenna.sdb"});
    EXPECT_EQ(site->GetStation(0)->GetData().antenna.model, "ANT-Z");
    EXPECT_EQ(site->GetStation(1)->GetData().antenna.model, "ANT-Y");
}

// Line 4 is "..." while the file lies in the project directory under the project name;
// otherwise the project directory itself (Save As into another directory keeps the results
// where they are).
TEST(ProjectFile, ProjectDirectoryLine) {
    ProjectEnv env;
    OneEmptyRelayNetwork();
    EXPECT_EQ(WrittenLines()[3], "...");
    gProjectDir = env.ProjectDir() + "/./";  // the same directory spelt otherwise
    EXPECT_EQ(WrittenLines()[3], "...");
    gProjectDir = env.ProjectDir();
    const std::string other = env.root.File("elsewhere");
    std::filesystem::create_directories(other);
    ASSERT_TRUE(SaveProjectAs(other + "/copy.pro"));
    EXPECT_EQ(TextLines(ReadFile(other + "/copy.pro"))[3], env.ProjectDir());
    EXPECT_EQ(GetProjectPath(), other + "/copy.pro");
    EXPECT_EQ(GetProjectName(), "copy");
    // Back in the project directory under a new name: "..." again.
    ASSERT_TRUE(SaveProjectAs(env.ProjectFile("copy.pro")));
    EXPECT_EQ(TextLines(ReadFile(env.ProjectFile("copy.pro")))[3], "...");
}

TEST(ProjectFile, BackupNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a.b/proj", "/a.b/proj.bak"},   {"/d/proj.pro", "/d/proj.bak"},     {"/w/n.v2.pro", "/w/n.v2.bak"},
        {"/w/.hidden", "/w/.hidden.bak"}, {"/d/proj.bak", "/d/proj.bak.bak"},  // a backup opened and saved is not its
                                                                               // own backup
    };
    for (const auto& [path, backup] : cases) EXPECT_EQ(ProjectBackupPath(path), backup);
    const std::string longPath = "/" + std::string(300, 'd') + "/net1.pro";
    EXPECT_EQ(ProjectBackupPath(longPath), "/" + std::string(300, 'd') + "/net1.bak");
}

// A project named "<name>.log" is its own log's path: the log then keeps to memory and never
// writes over the project, whether saved under that name or opened from it.
TEST(ProjectFile, AProjectNamedLikeItsLogSurvivesClosing) {
    ProjectEnv env;
    BuildSampleProject();
    const std::string path = env.ProjectFile("q.log");
    ASSERT_TRUE(SaveProjectAs(path));
    const std::string saved = ReadFile(path);
    EXPECT_EQ(ProjectLogPath(), "");
    CloseProjectModel();
    EXPECT_EQ(ReadFile(path), saved);
    LoadProjectAsOpened(path, Size{});
    ASSERT_NE(gProjectLog, nullptr);
    CloseProjectModel();
    EXPECT_EQ(ReadFile(path), saved);
    // An ordinary name keeps its log beside it.
    LoadProjectAsOpened(path, Size{});
    ASSERT_TRUE(SaveProjectAs(env.Path()));
    EXPECT_EQ(ProjectLogPath(), env.ProjectFile("p.log"));
}

// Saving keeps the previous file as the backup; a save that fails half-way says so and leaves
// the project file, the backup and the directory as they were.
TEST(ProjectFile, SaveKeepsBackupAndNeverLosesTheFile) {
    ProjectEnv env;
    BuildSampleProject();
    ASSERT_TRUE(SaveProject(env.Path()));
    const std::string first = ReadFile(env.Path());
    gNetworks[0]->GetData().name = "Renamed";
    ASSERT_TRUE(SaveProject(env.Path()));
    EXPECT_EQ(ReadFile(env.ProjectFile("p.bak")), first);
    const std::string second = ReadFile(env.Path());
    EXPECT_NE(second.find("Renamed"), std::string::npos);
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(env.ProjectDir()))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();

    gNetworks[0]->GetData().name = "Lost";
    env.prompts.shown.clear();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;  // the new file does not fit
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveShown(SaveProject(env.Path()));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    ASSERT_EQ(env.prompts.shown.size(), 1u);
    EXPECT_EQ(env.prompts.shown[0].text.rfind("Write Error " + env.Path() + "\n", 0), 0u) << env.prompts.shown[0].text;
    EXPECT_EQ(ReadFile(env.Path()), second);
    EXPECT_EQ(ReadFile(env.ProjectFile("p.bak")), first);
    EXPECT_EQ(entries(), before);

    // A directory that is gone: the same, and the project keeps its old path after Save As.
    EXPECT_FALSE(SaveProjectAs(env.root.File("gone/p2.pro")));
    EXPECT_EQ(GetProjectPath(), env.Path());
}

// A save past the file-size limit with the signal as a program starts with it: the save says why
// and returns, instead of the program dying with the user's edits (run in a child process).
TEST(ProjectFile, ASavePastTheFileSizeLimitIsReportedNotFatal) {
    ProjectEnv env;
    BuildSampleProject();
    ASSERT_TRUE(SaveProject(env.Path()));
    const std::string first = ReadFile(env.Path());
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &small);
        ScriptedPrompts prompts;
        const bool saved = SaveShown(SaveProject(env.Path()));
        const bool said = prompts.shown.size() == 1 && prompts.shown[0].text.rfind("Write Error " + env.Path(), 0) == 0;
        _exit(!saved && said ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(env.Path()), first);
}

// A directory named like the backup (p.bak) does not stop the save: the project is written, the
// directory stays as it is, and the user learns that no backup was kept.
TEST(ProjectFile, ADirectoryNamedLikeTheBackupDoesNotStopTheSave) {
    ProjectEnv env;
    BuildSampleProject();
    ASSERT_TRUE(SaveProject(env.Path()));
    const std::string bak = env.ProjectFile("p.bak");
    std::filesystem::create_directory(bak);
    WriteFile(bak + "/notes.txt", "mine");
    gNetworks[0]->GetData().name = "Renamed";
    env.prompts.shown.clear();
    const ProjectSave save = SaveProject(env.Path());
    EXPECT_TRUE(env.prompts.shown.empty());  // the command shows the warning
    EXPECT_TRUE(SaveShown(save));
    EXPECT_NE(ReadFile(env.Path()).find("Renamed"), std::string::npos);
    EXPECT_EQ(
        env.prompts.Texts(),
        std::vector<std::string>{"The project is saved, but no backup could be kept: " + bak + " is a directory."});
    EXPECT_TRUE(std::filesystem::is_directory(bak));
    EXPECT_EQ(ReadFile(bak + "/notes.txt"), "mine");
}
