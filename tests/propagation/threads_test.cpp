// The coverage sweeps over several threads: on the demo project every model writes the same file
// byte for byte at 1, 2 and 8 threads, and Cancel still ends a run or keeps what is done.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "app/project.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "propagation/ccir.h"
#include "propagation/hata.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "propagation/slp3.h"
#include "propagation/walfish.h"
#include "services/parallel.h"
#include "tests/support/cancelrun.h"
#include "tests/support/projtest.h"

namespace {
class DemoThreads : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string demo = BuildDir() + "/demo/Projects/demo/demo.pro";
        ASSERT_TRUE(PathExists(demo)) << demo;
        ResetProgramDefaults();
        gProgramDir = BuildDir() + "/en";
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(demo).parent_path()))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), copy.File(entry.path().filename().string()));
        LoadProject(copy.File("demo.pro"), Size{800, 600});
        ASSERT_TRUE(prompts.shown.empty()) << prompts.shown[0].text;
        network = gNetworks[2].get();
        gCurrentNetwork = network;
        for (const auto& s : network->Sites())
            if (s->GetStationCount() == 3) site = s.get();
        ASSERT_NE(site, nullptr);
    }
    void TearDown() override { CloseProjectModel(); }

    CoverageSettings Settings(double km, double step, int32_t flags) const {
        CoverageSettings s;
        s.site = site;
        s.maxDistance = km;
        s.step = step;
        s.baseHeight = site->GetMeanAntennaHeight();
        s.subscriberHeight = gSubscriber.antenna.height;
        s.flags = flags;
        s.areaType = kHataUrban;
        s.roofHeight = 15;
        s.streetWidth = 20;
        s.buildingGap = 40;
        return s;
    }
    std::string File(const char* extension) const {
        return copy.File("n" + std::to_string(network->GetData().number) + "s" + std::to_string(site->GetId()) +
                         extension);
    }

    ScopedPathSettings paths;
    ScriptedPrompts prompts;
    TempDir copy;
    TNetwork* network = nullptr;
    TSite* site = nullptr;
};
}  // namespace

TEST_F(DemoThreads, EveryModelWritesTheSameFileAtEveryThreadCount) {
    using Compute = std::function<bool(const CoverageSettings&, ::Run&)>;
    auto levels = [](auto model) {
        return [](const CoverageSettings& s, ::Run& run) {
            typename decltype(model)::type m(s);
            return m.Compute(run);
        };
    };
    struct Model {
        const char* name;
        CoverageSettings settings;
        Compute compute;
        const char* extension;
    };
    const double cell = MapSamplingStep();
    const Model models[] = {
        {"Hata", Settings(6, cell, 0), levels(std::type_identity<THata>{}), ".lev"},
        {"Walfish-Ikegami", Settings(6, cell, 0), levels(std::type_identity<TWalfish>{}), ".lev"},
        {"CCIR", Settings(5, 2 * cell, 0x18), levels(std::type_identity<TMkkr>{}), ".lev"},
        {"own model, diffraction and reflection", Settings(5, 150, 0x06), levels(std::type_identity<TSLP3>{}), ".lev"},
        {"own model at the cell step, every term", Settings(3, cell, 0x1E), levels(std::type_identity<TSLP3>{}),
         ".lev"},
        {"line of sight", Settings(6, cell, 1),
         [](const CoverageSettings& s, ::Run& run) { return TLOS(s).Compute(run) == 1; }, ".los"},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        std::string one;
        for (int threads : {1, 2, 8}) {
            SCOPED_TRACE(threads);
            std::filesystem::remove(File(m.extension));
            CoverageSettings s = m.settings;
            s.threads = threads;
            QuietRun run;
            ASSERT_TRUE(m.compute(s, run));
            const std::string bytes = ReadFile(File(m.extension));
            ASSERT_GT(bytes.size(), 48u);
            if (threads == 1)
                one = bytes;
            else
                EXPECT_TRUE(bytes == one) << "the file differs from the one-thread run";
        }
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// Cancel over 8 threads: Yes to "Are you sure to cancel action?" leaves no file; No to "Do you want
// to save result?" neither; Yes to it keeps the radials done before the first one not done, as the
// one-thread run cut at that radial keeps them.
TEST_F(DemoThreads, CancelStopsOrKeepsWhatIsDone) {
    {
        CoverageSettings s = Settings(6, MapSamplingStep(), 0);
        s.threads = 8;
        THata model(s);
        CancelAtRun run(model.Geometry().radialCount / 2);
        prompts.Answer(kIdYes);
        EXPECT_FALSE(model.Compute(run));
        EXPECT_FALSE(PathExists(File(".lev")));
    }
    CoverageSettings s = Settings(6, MapSamplingStep(), 0x02);
    s.threads = 8;
    {
        TSLP3 model(s);
        CancelAtRun run(model.Geometry().radialCount / 2);
        prompts.Answer(kIdNo);
        EXPECT_FALSE(model.Compute(run));
        EXPECT_FALSE(PathExists(File(".lev")));
    }
    TSLP3 cut(s);
    const int32_t radials = cut.Geometry().radialCount;
    {
        cut.BuildMask();
        cut.FillCentreCells();
        CancelAtRun run(radials / 2);
        prompts.Answer(kIdYes);
        ASSERT_EQ(cut.Sweep(run), SweepEnd::Cut);
    }
    // The one-thread sweep that Cancel cut at the same radial leaves the same grid.
    const int32_t kept = cut.SweptRadials();
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, radials);
    s.threads = 1;
    TSLP3 one(s);
    one.BuildMask();
    one.FillCentreCells();
    CancelAtRun run(kept);
    prompts.Answer(kIdYes);
    ASSERT_EQ(one.Sweep(run), SweepEnd::Cut);
    EXPECT_EQ(one.SweptRadials(), kept);
    EXPECT_TRUE(one.Cells().Values() == cut.Cells().Values()) << "the kept radials differ from the one-thread run's";
    const std::vector<std::string> texts = prompts.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Are you sure to cancel action?");
    EXPECT_EQ(texts[1], "Do you want to save result?");
    EXPECT_EQ(texts[2], "Do you want to save result?");
}

namespace {
// Built with a sanitizer, whose own mappings need an unlimited address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Computes the own model's coverage in a process whose address space is held to `spare` bytes
// more than it maps. Exits kWritten when the coverage was written whole,
// kOutOfMemory when it ended with "Error: Out of memory" and no file, another code otherwise.
constexpr int kWritten = 0, kOutOfMemory = 10;
[[noreturn]] void OwnModelUnderALimit(TSLP3& model, const std::string& file, long long spare) {
    const rlimit held{static_cast<rlim_t>(AddressSpaceBytes() + spare),
                      static_cast<rlim_t>(AddressSpaceBytes() + spare)};
    if (setrlimit(RLIMIT_AS, &held) != 0) std::_Exit(3);
    int code = 1;
    try {
        QuietRun run;
        if (model.Compute(run) && PathExists(file)) code = kWritten;
    } catch (const ZelError& e) {
        if (std::string(e.what()) == "Error: Out of memory" && !PathExists(file)) code = kOutOfMemory;
    } catch (const std::bad_alloc&) {
        if (!PathExists(file)) code = kOutOfMemory;
    }
    std::_Exit(code);
}
}  // namespace

// A coverage on 8 threads that runs out of address space ends with "Error: Out of memory" and writes
// nothing, or completes; never does a worker end the process. Each limit in a fresh process, whose
// first sweep starts the workers; the limits range from no room for a thread's stack to enough.
TEST_F(DemoThreads, ACoverageOutOfAddressSpaceEndsWithTheErrorNotWithASignal) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's own mappings need an unlimited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildTempDirs children;
    CoverageSettings s = Settings(25, MapSamplingStep(), 0x02);
    s.threads = 8;
    std::filesystem::remove(File(".lev"));
    static int written, outOfMemory;
    written = outOfMemory = 0;
    for (const long long spare : {1LL << 20, 4LL << 20, 12LL << 20, 24LL << 20, 48LL << 20, 96LL << 20}) {
        SCOPED_TRACE(spare >> 20);
        TSLP3 model(s);
        EXPECT_EXIT(
            OwnModelUnderALimit(model, File(".lev"), spare),
            [](int status) {
                const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                written += code == kWritten;
                outOfMemory += code == kOutOfMemory;
                return code == kWritten || code == kOutOfMemory;
            },
            "");
    }
    EXPECT_GT(written, 0) << "no limit left room for the coverage";
    EXPECT_GT(outOfMemory, 0) << "no limit was met";
}
