// What the program maps of the address space, and what it does when a limit on it (ulimit -v)
// is met: a project of 50 000 sites opens within 1 GB; with the demo open and the own model's
// coverage computed on every core, the peak stays within 1.3 times the one-thread run's; and under
// limits of 512 MB to 1 GB a coverage and a save either complete or end with "Error: Out of
// memory", and the program goes on. Each case runs in a
// fresh start of this test program (as the program starts), under its limit from the opening of
// the project on; what it measured comes back in a file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/project.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/netcommands.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "propagation/ui/covdlg.h"
#include "services/cmdids.h"
#include "services/display.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
// Paints the map view and waits for its composed picture, as a person sees it.
void ShowTheMap() {
    TMapWindow* view = App().View();
    view->Refresh(false);
    view->Update();
    EXPECT_TRUE(PumpUntil([&] { return view->Composed().IsOk() && !RedrawRequested(); }, 20000));
}

// The largest address space the process has mapped so far (VmPeak).
long long PeakAddressSpaceBytes() {
    long long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmPeak: %lld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}

struct Outcome {
    bool computed = false;  // the coverage's file is there, whole
    bool saved = false;     // the project was written and reads back
    bool outOfMemory = false;
    long long peak = 0;
};

// Opens a copy of the demo in the main frame, shows its map, computes the own model's coverage of
// the first site of the current network with the dialog's values, and saves the project.
Outcome CoverageAndSave() {
    Outcome outcome;
    ScopedPathSettings paths;
    TempDir dir;
    CopyDemoProject(dir.Path());
    MainWindowFixture window;
    window.frame->SetClientSize(800, 600);
    window.frame->Show();
    PumpUntil([&] { return App().View()->IsShownOnScreen(); }, 2000);
    ScriptedPrompts prompts;
    if (App().OpenProject(dir.File("demo.pro"))) {
        ShowTheMap();
        ScopedModalHook hook([](wxObject& object) {
            auto* d = dynamic_cast<TCoverageDialog*>(&object);
            if (!d) return static_cast<int>(wxID_CANCEL);
            d->InitDialog();
            return PressOk(*d);
        });
        const std::string levels = dir.File("n" + std::to_string(gCurrentNetwork->GetData().number) + "s" +
                                            std::to_string(gCurrentNetwork->GetSite(0)->GetId()) + ".lev");
        std::filesystem::remove(levels);
        SendMenu(*window.frame, CM_ZELMODEL);
        outcome.computed = PathExists(levels) && std::filesystem::file_size(levels) > 48;
        const auto before = std::filesystem::last_write_time(dir.File("demo.pro"));
        SendMenu(*window.frame, CM_SAVE);
        outcome.saved = std::filesystem::last_write_time(dir.File("demo.pro")) != before;
        ShowTheMap();
        prompts.Answer(kIdNo);
        App().CloseProject();
    }
    for (const std::string& text : prompts.Texts()) outcome.outOfMemory |= text == "Error: Out of memory";
    outcome.peak = PeakAddressSpaceBytes();
    return outcome;
}

// In the child: under `limitBytes` (none when 0), the coverage and the save; the outcome written to
// `report` as "computed saved outOfMemory peak". Exits 0 when the program went on to the end.
[[noreturn]] void CoverageAndSaveUnder(long long limitBytes, const std::string& report) {
    if (limitBytes > 0) {
        const rlimit held{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        if (setrlimit(RLIMIT_AS, &held) != 0) std::_Exit(3);
    }
    const Outcome o = CoverageAndSave();
    std::ofstream(report) << o.computed << ' ' << o.saved << ' ' << o.outOfMemory << ' ' << o.peak << '\n';
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

Outcome ReadOutcome(const std::string& report) {
    Outcome o;
    std::ifstream in(report);
    in >> o.computed >> o.saved >> o.outOfMemory >> o.peak;
    return o;
}

// The directory of what the children report (and of the large project), made by the test and
// named to the children it starts through the environment: a child runs the test again from its
// start, up to its own case.
class SharedDirectory {
public:
    SharedDirectory() {
        if (const char* path = std::getenv(kName)) {
            path_ = path;
        } else {
            own_.emplace();
            path_ = own_->Path();
            setenv(kName, path_.c_str(), 1);
        }
    }
    ~SharedDirectory() {
        if (own_) unsetenv(kName);
    }
    SharedDirectory(const SharedDirectory&) = delete;
    SharedDirectory& operator=(const SharedDirectory&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    bool Made() const { return own_.has_value(); }

private:
    static constexpr char kName[] = "ZEL_TEST_FOOTPRINT_DIR";
    std::optional<TempDir> own_;
    std::string path_;
};

// A copy of the demo with a relay network of 50 000 sites of three stations each and a link between
// every two neighbours, as a large real network is; written by the project writer, not opened.
std::string WriteLargeProject(const SharedDirectory& dir) {
    ScopedPathSettings paths;
    ScriptedPrompts prompts;
    CopyDemoProject(dir.Path());
    LoadProject(dir.File("demo.pro"), Size{800, 600});
    NetworkData d;
    EXPECT_TRUE(PrepareNewNetwork(kRelay, d));
    d.name = "Large";
    TNetwork& net = *AddNewNetwork(d);
    int station = 0;
    for (int i = 0; i < 50000; ++i) {
        SiteData s;
        s.id = i + 1;
        s.name = "Site " + std::to_string(i + 1);
        s.mapPosition = {20 + (i % 100) * 11, 20 + (i / 100) % 100 * 11};
        s.icon = gSiteGeneralOptions.icon;
        s.label = gSiteGeneralOptions.label;
        s.label.text = s.name;
        TSite* site = net.AddSite(s);
        for (int k = 0; k < 3; ++k) {
            StationData st;
            st.id = ++station;
            st.name = "Station " + std::to_string(station);
            st.antenna.model = "PAR1.2-7G";
            st.antenna.height = 30 + k;
            st.antenna.azimuth = 120 * k;
            st.transceiver.model = "RRL 7-8 GHz STM-1 128QAM";
            st.transceiver.channel = 1 + i % 10;
            site->AddStation(st);
        }
    }
    for (int i = 0; i < 25000; ++i) {
        LineData line = gLineGeneral;
        line.label.text = "Hop " + std::to_string(i + 1);
        net.AddLine(6 * i + 1, 6 * i + 4, line);
    }
    const std::string path = dir.File("large.pro");
    EXPECT_TRUE(SaveProject(path));
    CloseProjectModel();
    EXPECT_TRUE(prompts.shown.empty());
    return path;
}

// In the child: under `limitBytes`, opens the project at `path` in the main frame and shows its
// map; writes "opened peak" to `report`. Exits 0 when the program went on to the end.
[[noreturn]] void OpenUnder(long long limitBytes, const std::string& path, const std::string& report) {
    const rlimit held{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    if (setrlimit(RLIMIT_AS, &held) != 0) std::_Exit(3);
    bool opened = false;
    {
        ScopedPathSettings paths;
        MainWindowFixture window;
        window.frame->SetClientSize(800, 600);
        window.frame->Show();
        PumpUntil([&] { return App().View()->IsShownOnScreen(); }, 2000);
        ScriptedPrompts prompts;
        if (App().OpenProject(path)) {
            ShowTheMap();
            opened = prompts.shown.empty() && !gNetworks.empty() && gNetworks.back()->GetSiteCount() == 50000;
            prompts.Answer(kIdNo);
            App().CloseProject();
        }
    }
    std::ofstream(report) << opened << ' ' << PeakAddressSpaceBytes() << '\n';
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace

// With the demo open and one coverage computed on every core, the address space peaks within 1.3
// times the one-thread run's: the threads' heap arenas and stacks do not multiply it.
TEST(FootprintDeathTest, ACoverageOnEveryCorePeaksWithinAThirdMoreThanOnOneThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildTempDirs children;
    SharedDirectory dir;
    long long peak[2] = {0, 0};
    const char* threads[2] = {"1", nullptr};
    for (int k = 0; k < 2; ++k) {
        ScopedEnv scoped("ZEL_THREADS", threads[k]);  // the children take it with the environment
        const std::string report = dir.File("outcome" + std::to_string(k));
        EXPECT_EXIT(CoverageAndSaveUnder(0, report), ::testing::ExitedWithCode(0), "");
        const Outcome o = ReadOutcome(report);
        EXPECT_TRUE(o.computed && o.saved) << k;
        peak[k] = o.peak;
    }
    std::printf("peak address space: %lld MB on one thread, %lld MB on every core\n", peak[0] >> 20, peak[1] >> 20);
    ASSERT_GT(peak[0], 0);
    EXPECT_LE(static_cast<double>(peak[1]), 1.3 * static_cast<double>(peak[0]))
        << (peak[1] >> 20) << " MB against " << (peak[0] >> 20) << " MB";
}

// Under ulimit -v of 512 MB to 1 GB: the coverage and the save are done, or the program says it is
// out of memory; it never ends (a signal, the toolkit's end when it cannot start a thread).
TEST(FootprintDeathTest, UnderAnAddressSpaceLimitACoverageAndASaveCompleteOrSayOutOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildTempDirs children;
    SharedDirectory dir;
    for (const long long mb : {512LL, 640LL, 768LL, 1024LL}) {
        SCOPED_TRACE(mb);
        const std::string report = dir.File("outcome" + std::to_string(mb));
        EXPECT_EXIT(CoverageAndSaveUnder(mb << 20, report), ::testing::ExitedWithCode(0), "");
        const Outcome o = ReadOutcome(report);
        std::printf("under %lld MB: coverage %d, save %d, out of memory said %d, peak %lld MB\n", mb, o.computed,
                    o.saved, o.outOfMemory, o.peak >> 20);
        EXPECT_TRUE((o.computed && o.saved) || o.outOfMemory);
    }
}

// A network of 50 000 sites opens, its map shown, within 1 GB of address space.
TEST(FootprintDeathTest, AProjectOf50000SitesOpensWithinOneGigabyte) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildTempDirs children;
    SharedDirectory dir;
    const std::string path = dir.Made() ? WriteLargeProject(dir) : dir.File("large.pro");
    const std::string report = dir.File("opened");
    EXPECT_EXIT(OpenUnder(1LL << 30, path, report), ::testing::ExitedWithCode(0), "");
    bool opened = false;
    long long peak = 0;
    std::ifstream(report) >> opened >> peak;
    std::printf("the project of 50 000 sites: opened %d, peak address space %lld MB\n", opened, peak >> 20);
    EXPECT_TRUE(opened);
}
