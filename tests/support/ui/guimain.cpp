// The main of every GUI test program: wx is started once (no main loop runs), asserts become
// test failures, and the application object is the program's own, without its main window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include "app/ui/app.h"
#include "platform/restart.h"
#include "platform/ui/locale.h"
#include "platform/ui/modal.h"
#include "services/parallel.h"
#include "tests/support/testutil.h"

namespace {
void AssertToGtest(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}
}  // namespace

int main(int argc, char** argv) {
    RestartInUtf8LocaleWithHugePageHeap(argv);
    EnsureUtf8Locale();
    LimitHeapArenas();  // as the program starts
    ::testing::InitGoogleTest(&argc, argv);
    // Keep the user's recent-files list out of the tests.
    static TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    wxApp::SetInstance(new TZelApp(false));
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the window toolkit: no display? run under xvfb-run -a\n");
        return 2;
    }
    wxSetAssertHandler(AssertToGtest);
    wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    wxTheApp->CallOnInit();
    // A dialog that no test answers would wait for a person until the test program's time runs out.
    SetUnansweredModalHandler([](wxObject& window) {
        ADD_FAILURE() << "a modal window that the test does not answer: "
                      << wxString(window.GetClassInfo()->GetClassName()).utf8_string();
        return static_cast<int>(wxID_CANCEL);
    });
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
