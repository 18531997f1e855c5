// Project files of the obsolete format: a file of every block read into the model, its warnings,
// its conversion to the current format, the failure of every damaged item with its message, and
// the open project left alone by a file that does not read.
#include "app/prjold.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/prjload.h"
#include "app/prjsave.h"
#include "app/project.h"
#include "platform/strutil.h"
#include "tests/support/opening.h"
#include "tests/support/projtest.h"

namespace {
namespace fs = std::filesystem;

// Turns one old-format text into a project and compares what the load leaves in the global model,
// the prompts it recorded and the text that WriteProjectFile prints. Each test makes its own
// ObsoleteFixture, which puts the result files into the project directory, then hands the text,
// whole or altered, to Load and checks the returned message. The model is global, so every check
// reads the state left by the latest Load, and a reload within one test starts from the project
// before it. Replaced changes the first match only and fails the test when there is none, so a
// damage case cannot pass unnoticed with undamaged text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. Replacing LF by CR CR LF puts a new LF into the
    // text, and a search from the same place would find it again without end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The fixture (tests/data/app/obsolete.pro) in the test's project: its directory lines made the
// environment's, its result files beside it.
struct ObsoleteFixture {
    ObsoleteFixture() {
        utf8 = Replaced(Replaced(ReadFile(SourceDir() + "/tests/data/app/obsolete.pro"), "<MAP>", env.MapDir()),
                        "<EQUIP>", env.root.File("Equip"));
        // The file as the old program wrote it: Windows-1251, CR LF.
        cp1251 = Replaced(Replaced(utf8, "ПГТ", "\xCF\xC3\xD2"), "Реки", "\xD0\xE5\xEA\xE8");
        size_t at = 0;
        while ((at = cp1251.find('\n', at)) != std::string::npos) {
            cp1251.insert(at, "\r");
            // Steps over the CR just inserted and the LF it pushed along: an LF at 5 becomes CR at
            // 5 and LF at 6, and the search resumes at 7. A step of one would find the same LF for
            // ever.
            at += 2;
        }
        // The region's rectangle and sites come from this file, not from the project text. The
        // corner is 30, 30; the other side is 30 + 20 = 50 and 30 + 15 = 45, so 15 and 20 stand in
        // the opposite order to the corner's coordinates. The last figure is the id of its one
        // site.
        WriteFile(env.ProjectFile("Centre.rg0"), " 30 30 15 20 1 3");
        // Station 1's level file, centred on its site Hill: (25, 25) of the area, E 50-4-10 N 49-55-50.
        CoverageHeader h;
        // The side fixes the length of the body written below: 21 x 21 = 441 bytes follow the
        // header.
        h.side = 21;
        h.id = 1;
        // Arc seconds: 50 x 3600 + 4 x 60 + 10 = 180250 and 49 x 3600 + 55 x 60 + 50 = 179750.
        // With 10 seconds to a map point this is 25 points from the corner at 180000, 180000.
        h.centre = {180250, 179750};
        h.baseHeight = 25.5;
        h.subscriberHeight = 1.5;
        h.maxDistance = 10;
        const auto bytes = EncodeCoverageHeader(h);
        WriteFile(env.ProjectFile("n1s1.lev"),
                  std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()) + std::string(441, '\xFF'));
        expected =
            Replaced(Replaced(ReadFile(SourceDir() + "/tests/data/app/obsolete_saved.pro"), "<MAP>", env.MapDir()),
                     "<EQUIP>", env.root.File("Equip"));
    }
    // Loads the text as the project file; the message of the failure, or "".
    std::string Load(const std::string& text) {
        WriteFile(env.Path(), text);
        // Texts() must hold the prompts of this load alone, since one fixture may load many times.
        env.prompts.shown.clear();
        // Answers the question whether to proceed. Assigning the list, not adding to it, drops an
        // answer that an earlier load may have left unused.
        env.prompts.answers = {kIdYes};
        try {
            LoadProjectAsOpened(env.Path(), Size{});
        } catch (const ProjectLoadError& e) {
            return e.Message();
        } catch (const ZelError& e) {
            // The prefix keeps an error of another type from matching an expected message, even
            // when its text is the same.
            return std::string("other: ") + e.what();
        }
        return "";
    }
    ProjectEnv env;
    // The three texts have the real directories filled in. cp1251 is utf8 with its Cyrillic words
    // recoded and CR put before each LF; expected is what a save after the load must print.
    std::string utf8, cp1251, expected;
};

// In the order in which the load must report them; {P} stands for the project directory, known
// only at run time.
const char* kWarnings[] = {"Transceiver TRX-X not found...", "File was not found... {P}/n2s3.los or {P}/n2s3.lev",
                           ("File was not found...{P}/Gone.rg0\nThe region \"Gone\" is kept in the project as it was "
                            "read, without its rectangle and sites.")};

TEST(ObsoleteProject, ReadsEveryBlock) {
    ObsoleteFixture f;
    ASSERT_EQ(f.Load(f.cp1251), "");
    std::vector<std::string> expected = {"Obsolete project file\nProceed with loading?"};
    // Taken by value because the placeholder is replaced in place, and in a loop because the
    // second warning holds it twice.
    for (std::string w : kWarnings) {
        while (w.find("{P}") != std::string::npos) w.replace(w.find("{P}"), 3, f.env.ProjectDir());
        expected.push_back(w);
    }
    EXPECT_EQ(f.env.prompts.Texts(), expected);

    ASSERT_EQ(gNetworks.size(), 2u);
    const TNetwork& relay = *gNetworks[0];
    const TNetwork& cells = *gNetworks[1];
    // The fixture's line "2 1 5" gives two networks, the current one counted from 0, and the last
    // id. Index 1 is therefore the second network, and the last id may exceed the count.
    EXPECT_EQ(gCurrentNetwork, &cells);
    EXPECT_EQ(relay.GetData().kind, kRelay);
    EXPECT_EQ(cells.GetData().kind, kCellular);
    EXPECT_EQ(gLastNetworkId, 5);
    // Station 1's level file is accepted; Town's entry has no file (the warning above).
    EXPECT_EQ(relay.GetCoverageCount(), 1);
    EXPECT_EQ(relay.GetCoverageKind(1), 3);
    EXPECT_EQ(cells.GetCoverageCount(), 0);
    // The link: each end receives the other's channel.
    ASSERT_EQ(relay.GetLineCount(), 1);
    EXPECT_EQ(relay.FindStation(1)->GetData().transceiver.receiveChannel, -3);
    EXPECT_EQ(relay.FindStation(2)->GetData().transceiver.receiveChannel, 3);
    for (const auto& network : gNetworks)
        for (const auto& site : network->Sites())
            for (const auto& station : site->Stations()) {
                const StationData& s = station->GetData();
                EXPECT_EQ(s.rxFeeder, s.txFeeder) << s.name;
                EXPECT_EQ(s.transceiver.realThreshold, s.transceiver.threshold) << s.name;
            }
    for (const auto& station : cells.FindSite(3)->Stations()) {
        EXPECT_EQ(station->GetData().transceiver.channelsPerBandwidth, 8);
        EXPECT_EQ(station->GetData().transceiver.realThreshold, -104.0);
    }
    ASSERT_EQ(gObstacles.size(), 2u);
    EXPECT_EQ(gObstacles[0]->GetData().id, 7);
    EXPECT_EQ(gObstacles[0]->GetData().mapPosition, (Point{40, 40}));
    EXPECT_EQ(gObstacles[0]->GetData().name, "Water tower");
    ASSERT_EQ(cells.GetRegionCount(), 2);
    const auto* centre = dynamic_cast<const TRectRegion*>(cells.GetRegion(0));
    // The cast gives null for a region of another type, so the test must stop here before the
    // pointer is used.
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->GetData().rect, (Rect{30, 30, 50, 45}));
    EXPECT_EQ(centre->GetData().siteIds, std::vector<int32_t>{3});
    EXPECT_EQ(centre->GetState(), 1);
    // The region without its header is kept as read.
    const auto* gone = dynamic_cast<const TRectRegion*>(cells.GetRegion(1));
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->IsUnread());
    EXPECT_EQ(gone->GetData().name, "Gone");
    // Name, type and shown flag come from the project's own line "Gone 0 2", so they survive
    // without the region file.
    EXPECT_EQ(gone->GetData().type, 2);
    EXPECT_EQ(gone->GetData().shown, 0);
    EXPECT_EQ(gTextLayers[0]->font.face, "Times New Roman");
    EXPECT_EQ(gTextLayers[1]->visible, 0);
    EXPECT_EQ(gTextLayers[1]->font.face, "Courier New");
    EXPECT_EQ(gTextLayers[1]->font.italic, 1);
    // The input held this name in Windows-1251; the model must hold it in UTF-8.
    EXPECT_EQ(gVectorLayers[3]->name, "Реки");
    EXPECT_EQ(SettingsOf(*gVectorLayers[3]), (VectorLayerSettings{0, 2, 3, 255}));
    EXPECT_EQ(gLandTypes[1].visible, 0);
    EXPECT_EQ(gPreferences.rainZone, 8);
    EXPECT_EQ(gPreferences.subscriberOnRoof, 0);
}

TEST(ObsoleteProject, SavesInTheCurrentFormat) {
    ObsoleteFixture f;
    ASSERT_EQ(f.Load(f.cp1251), "");
    // Drops the prompts of the load, so that the check below sees only what writing shows.
    f.env.prompts.shown.clear();
    const std::string saved = WriteProjectFile();
    EXPECT_TRUE(f.env.prompts.shown.empty());
    // Lines are compared without their ends; the CR LF is checked separately below.
    EXPECT_EQ(TextLines(saved), TextLines(f.expected));
    EXPECT_NE(saved.find("\r\n"), std::string::npos);
    // The same text in UTF-8 and with LF line ends gives the same project; so do lines that end
    // in CR CR LF (a file that went through two converters), whose names keep no CR.
    for (const std::string& text : {f.utf8, Replaced(f.utf8, "\n", "\r\n"), ReplacedAll(f.utf8, "\n", "\r\r\n"),
                                    ReplacedAll(f.cp1251, "\r\n", "\r\r\n")}) {
        ASSERT_EQ(f.Load(text), "");
        EXPECT_EQ(WriteProjectFile(), saved);
    }
    // The converted project reads back to itself.
    WriteFile(f.env.Path(), saved);
    // Called directly, not through Load: a file in the current format should need no answer, and
    // any exception fails the test.
    LoadProjectAsOpened(f.env.Path(), Size{});
    EXPECT_EQ(WriteProjectFile(), saved);
}

TEST(ObsoleteProject, TheOldFileIsKeptAsTheBackup) {
    ObsoleteFixture f;
    ASSERT_EQ(f.Load(f.cp1251), "");
    EXPECT_EQ(ReadFile(f.env.Path()), f.cp1251);  // opening writes nothing
    ASSERT_TRUE(SaveProject(f.env.Path()));
    EXPECT_EQ(ReadFile(f.env.ProjectFile("p.bak")), f.cp1251);
    // With start position 0, rfind can match only at the very beginning, so this tests how the
    // file starts.
    EXPECT_EQ(ReadFile(f.env.Path()).rfind("ZEL_project_data(ver.1.01)\r\n", 0), 0u);
    // There is a single backup: the second save replaces the obsolete text in p.bak with the file
    // that the first save wrote.
    ASSERT_TRUE(SaveProject(f.env.Path()));
    EXPECT_EQ(ReadFile(f.env.ProjectFile("p.bak")).rfind("ZEL_project_data(ver.1.01)\r\n", 0), 0u);
}

TEST(ObsoleteProject, EachDamagedItemFailsWithItsMessage) {
    // Each case damages one place: a keyword misspelt, a field or line missing, or a figure out of
    // range. In "2 2 5" the current network is 2 where only 0 and 1 exist. The message names the
    // item at which reading stops, so a missing "Networks:" heading is reported by the block
    // skipped before it.
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"Area_Data:", "Area:", "Area_Data"},
        {"\n2\n12.50", "\n5\n12.50", "Number of Land types does not match the project"},
        {"\n2\n12.50", "\n0\n12.50", "Zero number of land types"},
        {"2.5000 4 1", "2.5000 300 1", "Invalid land property"},
        {"20 8 3 0.10", "20 15 3 0.10", "ZEL_parameters"},
        {"0.10 1.25 50.00", "0.10 0 50.00", "ZEL_parameters"},
        {"10 20 1 12 100", "10 20 1 3 100", "Main window parameters"},
        {"DefaultTRX", "DefaultTrx", "DefaultTRX"},
        {"UserStation 2.50 1 33.0 -105.0", "UserStation 2.50 1 33.0", "Default UserStation parameters"},
        {"LOS_colors: 65280 255", "LOS_colors: 65280", "LOSColor"},
        {"16777215 0 1 2", "16777215 0 1", "currentlegend"},
        {"Font: -11 0 0 0 400 0 0 0 204 0 0 0 0 Arial\nLine_General", "Font: -11 0 0\nLine_General",
         "font.lfOrientation"},
        {"Label_attrbiutes: 255", "Label_attributes: 255", "LabelAttributes"},
        {"(16x16)", "16x16", "ImageSize("},
        {"(16x16)", "(16X16)", "ImageSize x"},
        {"0 2 3 255 Реки", "0 9 3 255 Реки", "MapVector Style"},
        {"0 2 3 255 Реки", "0 2 3 255", "MapVector description"},
        {"Obstacle_Icons: 1 obstacle.bmp\n", "", "SiteIcons skip"},
        {"Networks:\n", "", "ObstacleIcons skip"},
        {"\n2 1 5\n", "\n2 2 5\n", "Networks"},
        {"Relay1 1 0 7", "Relay1 1 3 7", "Network Data"},
        {"#Sites: 2", "#Site: 2", "Network #Sites"},
        {"1 180250.00 179750.00 Hill", "1 170000.00 179750.00 Hill", "Co-ordinate of site"},
        {"25.50 0 90 0 0.0 0.0 ANT-A", "25.50 0 90 0 0.0 0.0", "Antenna Model"},
        {"Line_Data: 1 2", "Line_Data: 1 5", "Create line"},
        {"#Regions: 2", "#Regions: -1", "Network Number of Regions"},
        {"#Obstacles: 2", "#Obstacles: -1", "Network Number of Obstacles"},
        {"60 40 35 0.010", "60 40 200000 0.010", "Obstacle Data2"},
        {"Line_Options: 255 0 3", "Line_Options: 255 7 3", "LineOptions"},
        {"Antenna: 25.50", "Antenna: 250000.00", "Station Antenna Data"},
        {"Font: -13 0 0 0 700", "Font: -99999 0 0 0 700", "font.lfHeight"},
    };
    ObsoleteFixture f;
    // An open project that the failures must leave as it is.
    BuildSampleProject();
    // The open project needs a file of its own, because Load overwrites env.Path() with every
    // damaged text. It also lets the path check below tell the two apart.
    ASSERT_TRUE(SaveProject(f.env.ProjectFile("open.pro")));
    LoadProjectAsOpened(f.env.ProjectFile("open.pro"), Size{});
    const std::string open = WriteProjectFile();
    for (const auto& c : cases) {
        // The cases start from utf8 because patterns such as "\n2\n12.50" would not match across
        // the CR LF ends of cp1251.
        EXPECT_EQ(f.Load(Replaced(f.utf8, c.from, c.to)), c.message) << c.from << " -> " << c.to;
        // Comparing the whole printed project catches a change in any field that is saved, not
        // just in a few chosen ones.
        EXPECT_EQ(WriteProjectFile(), open) << c.to;
        EXPECT_EQ(GetProjectPath(), f.env.ProjectFile("open.pro"));
    }
}

TEST(ObsoleteProject, ADamagedRegionHeaderKeepsTheRegionAsRead) {
    ObsoleteFixture f;
    // Overwrites the good header made by the fixture, so it must come after the constructor and
    // before Load. The third figure is not a number.
    WriteFile(f.env.ProjectFile("Centre.rg0"), " 30 30 x");
    ASSERT_EQ(f.Load(f.utf8), "");
    ASSERT_EQ(gNetworks[1]->GetRegionCount(), 2);
    EXPECT_TRUE(dynamic_cast<const TRectRegion*>(gNetworks[1]->GetRegion(0))->IsUnread());
    const std::vector<std::string> texts = f.env.prompts.Texts();
    // Searched for, not compared as a list, because the opening question and other warnings are
    // recorded too.
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Invalid region\nThe region \"Centre\" is kept in the project as it was read, without its "
                        "rectangle and sites."),
              texts.end());
    EXPECT_EQ(gObstacles.size(), 2u);  // what follows is read
    // The same text as with a good header: nothing that only the region file holds is printed in
    // the project file.
    EXPECT_EQ(TextLines(WriteProjectFile()), TextLines(f.expected));
}

// A region name with a comma would name another file when saved: the region is left out, and the
// reading says "Invalid region" among its warnings.
TEST(ObsoleteProject, ARegionNameWithACommaIsLeftOutWithAWarning) {
    ObsoleteFixture f;
    ASSERT_EQ(f.Load(Replaced(f.utf8, "Gone 0 2", "Far,off 0 2")), "");
    // Only Centre remains; leaving one region out must not fail the load.
    EXPECT_EQ(gNetworks[1]->GetRegionCount(), 1);
    const std::vector<std::string> texts = f.env.prompts.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Invalid region"), 1);
}

TEST(ObsoleteProject, EveryPrefixFailsAndChangesNothing) {
    ObsoleteFixture f;
    const std::string full = f.cp1251;
    std::vector<size_t> cuts;
    // Cuts lie 7 bytes apart over the first 400 bytes, beginning with an empty file, and 61 apart
    // after that to keep the number of loads down. The full length is never a cut, since the whole
    // text loads.
    for (size_t n = 0; n <= 400 && n < full.size(); n += 7) cuts.push_back(n);
    for (size_t n = 400; n < full.size(); n += 61) cuts.push_back(n);
    const Preferences before = gPreferences;
    for (size_t n : cuts) {
        const std::string message = f.Load(full.substr(0, n));
        EXPECT_NE(message, "") << n;
        // No project was open before, so a failed load must leave no networks. Late cuts come
        // after many blocks have been read, and those values must not have reached the globals
        // either.
        EXPECT_TRUE(gNetworks.empty()) << n;
        EXPECT_EQ(gPreferences.rainZone, before.rainZone) << n;
        EXPECT_EQ(gPreferences.kFactor, before.kFactor) << n;
    }
}
}  // namespace
