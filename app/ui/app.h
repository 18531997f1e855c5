#pragma once
// The application object: start-up, the project commands, help and shut-down.
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>

#include "app/commands.h"
#include "app/recentfiles.h"

class TMainFrame;
class TMapWindow;

class TZelApp : public wxApp {
public:
    // initOnStart false: OnInit only prepares the services; tests then call InitMainWindow.
    explicit TZelApp(bool initOnStart = true);
    ~TZelApp() override;

    bool OnInit() override;
    int OnExit() override;
    int OnRun() override;
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;
    // A failed check inside the toolkit (a picture that cairo could not make for want of memory)
    // is no question for the user, and answering the toolkit's box for it could end the program:
    // it is written to the standard error as one line, and the program goes on. The drawing that
    // met it skips its picture and says so.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

    // Builds the main window and the program-wide defaults, in the program's fixed order.
    void InitMainWindow();
    // The names of the start-up steps in the order they ran (the last InitMainWindow).
    const std::vector<std::string>& StartupSteps() const { return steps_; }
    // gProgramDir as it was when the radio standards were read.
    const std::string& ProgramDirAtStandards() const { return programDirAtStandards_; }

    TMainFrame* Frame() const { return frame_; }
    TMapWindow* View() const { return view_; }

    void SetPendingPath(std::string path) { pending_ = std::move(path); }
    const std::string& PendingPath() const { return pending_; }
    // Opens the project given at start-up, once: the path is taken before the project opens,
    // so a repaint while a message box is up cannot open it a second time.
    void OpenPendingProject();

    // The project commands.
    void CmNew();
    void CmOpen();
    void CmMruFile(size_t index);  // the recent file of the Project menu (0 = newest)
    // False when the project was not written (failed, or Save As cancelled).
    bool CmSave();
    enum class SaveResult { Saved, Cancelled, Failed };
    SaveResult CmSaveAs();
    void CmImportTrace();
    // Imports the trace file at path into the current network (copied into the project directory
    // when it lies elsewhere); false when no trace was added.
    bool ImportTrace(const std::string& path);
    // The preferences sheet in new-project mode (false: cancelled); tests may put another answer.
    std::function<bool()> newProjectPreferences;

    bool OpenProject(const std::string& path);
    // True when the project was closed; false when none was open, the user cancelled or the
    // project could not be saved (it then stays open).
    bool CloseProject();
    // True lets the program end: closes an open project first (Cancel keeps the program).
    bool CanClose();
    bool ProjectOpen() const { return projectOpen_; }

    // The two states of the frame: the project tool bar and menus, the view's zoom menu, status
    // texts and mouse mode while a project is open.
    void AddProjectBar();
    void RemoveProjectBar();
    // The map view's commands. Those whose work is another subsystem's service ask for it when
    // their enabler runs, so they are greyed exactly while the service is missing, whenever it
    // is set.
    void RegisterViewCommands();

    RecentFiles& Recent() { return recent_; }
    void RecentChanged();  // stores the list and shows it in the menu
    CommandState State() const;

    void CmHelpTopics();
    void CmUsingHelp();
    void CmAbout();
    void CmPageSetup();

private:
    void RegisterAppCommands();
    void Step(const char* name) { steps_.push_back(name); }

    bool initOnStart_;
    TMainFrame* frame_ = nullptr;
    TMapWindow* view_ = nullptr;
    bool projectOpen_ = false;
    std::string pending_;
    std::string pendingRecent_;
    RecentFiles recent_;
    std::vector<std::string> steps_;
    std::string programDirAtStandards_;
    int exitAfterMs_ = -1;
    int exitCode_ = 0;
};

wxDECLARE_APP(TZelApp);

// Parses the program's own options out of argv (--exit-after MS, used by the smoke tests);
// returns the remaining arguments after the program name.
std::vector<std::string> TakeProgramOptions(const std::vector<std::string>& argv, int& exitAfterMs);
