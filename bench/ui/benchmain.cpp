// The main of the benchmarks that paint through the window toolkit: they start as the program
// does (the heap, the locale), wx is started once (no main loop runs, no window is shown) and the
// benchmarks draw on memory device contexts. They need a display: `make bench` runs them under
// Xvfb.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include "platform/restart.h"
#include "platform/ui/locale.h"

int main(int argc, char** argv) {
    RestartInUtf8LocaleWithHugePageHeap(argv);
    EnsureUtf8Locale();
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the window toolkit: no display? run under xvfb-run -a\n");
        return 2;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
