#pragma once
// A project opened in the core tests as the program's Open and New commands open it: the reading's
// warning boxes held until it is over (its questions asked at once), then the opening's own
// warnings, then the held ones, in the order met; also when the opening throws.
#include <string>

#include "app/project.h"
#include "services/heldwarnings.h"
#include "services/run.h"

inline void LoadProjectAsOpened(const std::string& path, Size client = {}) {
    RunHoldingWarnings([&](Run& run) { LoadProject(path, client, run); });
}

inline void StartNewProjectAsOpened() {
    RunHoldingWarnings([](Run& run) { StartNewProject(run); });
}
