#pragma once
// The demo project that every build writes, copied into a directory of its own (so that what the
// tests compute on it stays out of the build) and opened; closed again at the end.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/project.h"
#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "propagation/covdraw.h"
#include "tests/support/projtest.h"

class DemoProjectCopy {
public:
    DemoProjectCopy() {
        ResetProgramDefaults();
        gProgramDir = BuildDir() + "/en";
        const std::string demo = BuildDir() + "/demo/Projects/demo/demo.pro";
        if (!PathExists(demo)) return;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(demo).parent_path()))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), copy.File(entry.path().filename().string()));
        LoadProject(copy.File("demo.pro"), Size{800, 600});
        loaded = true;
    }
    ~DemoProjectCopy() {
        ForgetCoverageDrawingCache();
        CloseProjectModel();
        gVectorLayers.clear();
        gTextLayers.clear();
        ResetProgramDefaults();
    }
    DemoProjectCopy(const DemoProjectCopy&) = delete;
    DemoProjectCopy& operator=(const DemoProjectCopy&) = delete;

    std::string File(const std::string& name) const { return copy.File(name); }

    ScopedPathSettings paths;
    ScriptedPrompts prompts;
    WarningsShownThroughPrompts shownAtOnce;
    TempDir copy;
    bool loaded = false;
};

// The number of threads the long calculations use (ZEL_THREADS) for a scope.
class ScopedThreads {
public:
    explicit ScopedThreads(int threads) : env_("ZEL_THREADS", std::to_string(threads).c_str()) {}

private:
    ScopedEnv env_;
};
