// The program's entry: one optional argument, the project file to open at start.
#include <cstdio>
#include <cstdlib>

#include <wx/app.h>

#include "app/ui/app.h"
#include "platform/restart.h"
#include "platform/ui/locale.h"
#include "services/parallel.h"
#include "services/texts.h"

int main(int argc, char** argv) {
    RestartInUtf8LocaleWithHugePageHeap(argv);
    EnsureUtf8Locale();
    LimitHeapArenas();
    // Tested before the toolkit starts, so that a run without a display ends with one message and
    // exit code 1; either variable is enough.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "zel2_64: no display to show the program on (DISPLAY is not set)\n");
        return 1;
    }
    UseLanguage(kBuildLanguage);
    // wxEntry uses an instance set beforehand and deletes it during cleanup, so it must be on the
    // heap.
    wxApp::SetInstance(new TZelApp(true));
    try {
        return wxEntry(argc, argv);
    } catch (...) {
        std::fprintf(stderr, "zel2_64: ERROR: At exit...\n");
        return 1;
    }
}
