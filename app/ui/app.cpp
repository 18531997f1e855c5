/*
 * Runs the application from start to exit. OnInit installs the services that lower layers reach
 * through global hooks, then InitMainWindow builds the frame and map view, and the view's first
 * paint opens a project named on the command line. CmNew and OpenProject end in AddProjectBar,
 * which sets projectOpen_; CloseProject ends in RemoveProjectBar, which clears it, and most
 * project commands test that flag first. The frame_ and view_ pointers become null when the frame
 * is destroyed, so handlers read them at the time they run and test them.
 */
#include "app/ui/app.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/prefs.h"
#include "app/prjload.h"
#include "app/project.h"
#include "app/startup.h"
#include "app/ui/glyphs.h"
#include "app/ui/historywin.h"
#include "app/ui/mainframe.h"
#include "app/ui/prefsheet.h"
#include "app/ui/sitelistwin.h"
#include "areas/traces.h"
#include "areas/ui/areacmds.h"
#include "areas/ui/regioncmds.h"
#include "equipment/standards.h"
#include "links/ui/linkcommands.h"
#include "map/layercache.h"
#include "map/maplabel.h"
#include "map/ui/mapcommands.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/links.h"
#include "model/netcommands.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/records.h"
#include "model/sites.h"
#include "model/ui/linkdlg.h"
#include "model/ui/netcommands.h"
#include "model/ui/obstacledlg.h"
#include "model/ui/sitesheets.h"
#include "model/ui/subscriberdlg.h"
#include "model/ui/toolcommands.h"
#include "model/zellog.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/ui/locale.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxhelp.h"
#include "platform/ui/wxprompts.h"
#include "propagation/ui/covcmds.h"
#include "propagation/ui/modelcommands.h"
#include "services/display.h"
#include "services/heldwarnings.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/dirdialog.h"
#include "services/ui/filedialog.h"
#include "services/ui/help.h"
#include "services/ui/printer.h"
#include "services/ui/runwindow.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"

wxIMPLEMENT_APP_NO_MAIN(TZelApp);

namespace {

// Gives an empty string when getcwd fails, for instance when the path does not fit the buffer.
// StartupProjectPath then cannot make a relative argument absolute and passes it on as it is.
std::string WorkingDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The services get raw pointers to these objects, so the objects live at file scope and OnExit
// takes the prompts and help pointers back before static destruction begins.
std::unique_ptr<WxPrompts> gWxPrompts;
std::unique_ptr<WarningsShownAtOnce> gShownWarnings;
WxHelpLauncher gWxHelp;

}  // namespace

// The arguments "zel --exit-after 500 a.pro" give exitAfterMs 500 and the single remaining
// argument "a.pro". The loop starts at 1 to pass over the program name.
std::vector<std::string> TakeProgramOptions(const std::vector<std::string>& argv, int& exitAfterMs) {
    std::vector<std::string> rest;
    for (size_t i = 1; i < argv.size(); ++i) {
        // The option needs a word after it. As the last argument it is not recognised and goes to
        // the remaining arguments like any other word.
        if (argv[i] == "--exit-after" && i + 1 < argv.size()) {
            long long ms = -1;
            // A value that does not parse leaves exitAfterMs as the caller set it, but both words
            // are still consumed and never taken for a project path.
            if (ParseInt(argv[i + 1], ms)) exitAfterMs = static_cast<int>(ms);
            ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    return rest;
}

namespace {
// The main frame and its view as the windows below the application see them.
class AppShell : public ShellWindow {
public:
    // The frame and view are looked up on each call, not stored, so callers get null once the
    // frame is destroyed.
    wxFrame* MainFrame() override { return wxGetApp().Frame(); }
    wxWindow* MapView() override { return wxGetApp().View(); }
    wxPoint NextCascadePosition() override {
        TMainFrame* frame = wxGetApp().Frame();
        return frame ? frame->NextCascadePosition() : wxPoint(0, 0);
    }
    void AddChildFrame(wxFrame* child) override {
        if (TMainFrame* frame = wxGetApp().Frame()) frame->AddChildFrame(child);
    }
};
AppShell gAppShell;
}  // namespace

// The recent-files list only gets its storage path here; OnInit loads it. The preferences function
// captures this, so it uses the view that exists when New is chosen, not the null pointer of
// construction time.
TZelApp::TZelApp(bool initOnStart) : initOnStart_(initOnStart), recent_(RecentFiles::DefaultStorePath()) {
    SetShell(&gAppShell);
    newProjectPreferences = [this] { return RunPreferencesSheet(view_, false) == 1; };
}

TZelApp::~TZelApp() {
    // A shell that someone else has set since the constructor ran is left in place.
    if (Shell() == &gAppShell) SetShell(nullptr);
}

bool TZelApp::OnInit() {
    RestoreNumericLocale();
    // A save past the file-size limit fails and says so; the signal would end the program.
    KeepFileSizeLimitAsWriteError();
    gWxPrompts = std::make_unique<WxPrompts>(WxPrompts::Labels{Tr("OK"), Tr("Cancel"), Tr("&Yes"), Tr("&No")});
    SetPrompts(gWxPrompts.get());
    // What the lower layers warn of outside any work that keeps it is shown at once.
    if (!gShownWarnings) gShownWarnings = std::make_unique<WarningsShownAtOnce>();
    SetHelp(&gWxHelp);
    SetAppName("zel2_64");
    // The program directory is known before anything reads a program file.
    gProgramDir = DirectoryOfExecutable(wxStandardPaths::Get().GetExecutablePath().utf8_string());
    recent_.Load();
    // The view's own object dialogs live with the model's windows.
    RegisterObstacleCommands();
    Services().editLinkAttributes = EditLinkAttributes;
    InstallMapViewServices();
    InstallAreaCommands();
    // Changes of networks and sites refill the site list when one is open.
    Services().refreshSiteList = RefillSiteList;
    if (!initOnStart_) return true;
    // The map caches that programs killed before their end left in the temporary directory go; the
    // cache of a program still running is locked and stays.
    RemoveStaleLayerCaches();

    // The arguments are turned into UTF-8 strings, the form in which paths travel through the rest
    // of the program.
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(argv[i].utf8_string());
    // The program's own options are taken out first because StartupProjectPath accepts exactly one
    // argument. Started in /home/u, "a.pro" becomes /home/u/a.pro; with two arguments left,
    // nothing is pending. The path is only kept here and is opened at the view's first paint.
    pending_ = StartupProjectPath(TakeProgramOptions(args, exitAfterMs_), WorkingDirectory());

    InitMainWindow();
    frame_->Show();
    // The initial -1 means that no timed exit was asked for, while 0 is a valid delay.
    if (exitAfterMs_ >= 0) {
        // The timer is on the heap because it has to fire after OnInit has returned.
        auto* timer = new wxTimer;
        timer->Bind(wxEVT_TIMER, [this, timer](wxTimerEvent&) {
            timer->Stop();
            // The forced close event cannot be vetoed, unlike the one sent by CM_EXIT. The frame
            // may already be gone when the timer fires.
            if (frame_) frame_->Close(true);  // the child windows close first
            ExitMainLoop();
        });
        timer->StartOnce(exitAfterMs_);
    }
    return true;
}

void TZelApp::InitMainWindow() {
    // A second call starts a new record, so StartupSteps never mixes two runs.
    steps_.clear();
    Step("MapView");
    // The frame is sized from the first display: 1920 by 1080 gives a rectangle of 1536 by 864 at
    // the origin.
    wxRect screen = wxDisplay(0u).GetGeometry();
    Rect rect = InitialFrameRect(screen.width, screen.height);
    frame_ = new TMainFrame(wxString::FromUTF8(MainCaption().c_str()), rect);
    view_ = new TMapWindow(frame_);
    frame_->SetClient(view_);
    SetTopWindow(frame_);
    Step("MainFrame");
    programDirAtStandards_ = gProgramDir;
    // A problem with the standards is shown, but start-up goes on.
    if (const std::string warning = ReadRadioStandards(); !warning.empty()) ReportWarning(warning, kMbIconExclamation);
    Step("RadioStandards");
    InitGeneralOptions(gGeneralOptions, wxGetDisplayPPI().y);
    Step("GeneralOptions");
    gDefaultLabel.SetDefaults(wxGetDisplayPPI().y);
    Step("DefaultLabel");
    InitObstacleDefaults();
    InitSiteDefaults();
    InitLineDefaults();
    InitSubscriberDefaults();
    Step("ObjectDefaults");
    // The menus without a project come first; AddProjectBar rebuilds them with true, and
    // RemoveProjectBar returns to this form.
    frame_->BuildMenus(false);
    Step("Menu");
    frame_->CreateBaseTools();
    Step("Tools");
    frame_->CreateStatus();
    Step("StatusBar");
    gProgramDir = DirectoryOfExecutable(wxStandardPaths::Get().GetExecutablePath().utf8_string());
    Step("ProgramDir");

    // The frame calls back into this object through these functions, so the application object has
    // to outlive the frame.
    frame_->SetStateProvider([this] { return State(); });
    frame_->SetCloseQuery([this] { return CanClose(); });
    frame_->SetRecentFileHandler([this](size_t index) { CmMruFile(index); });
    frame_->SetRecentFiles(recent_.Entries());
    frame_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        // Destroy events of child windows also travel up to the frame, so only the frame's own
        // event may clear the pointers. Without the test, closing any child could leave the
        // program without its frame and view.
        if (e.GetEventObject() == frame_) {
            frame_ = nullptr;
            view_ = nullptr;
        }
        e.Skip();
    });
    // Opening waits for the first paint because OpenProject passes the view's client size to
    // LoadProject, and the window has its real size by then.
    view_->SetFirstPaintAction([this] { OpenPendingProject(); });
    // A project from another machine names directories this one lacks: the user may pick them.
    SetHeaderDirectoryChooser([this](std::string& directory) { return SelectDirectory(view_, directory) == kIdOk; });
    RegisterAppCommands();
    RegisterEquipmentCommands();
    RegisterViewCommands();
    // What the network commands change outside the network list.
    NetworkHooks().setRedrawLevel = [](int level) { RequestRedraw(level); };
    NetworkHooks().refreshSiteList = [] { RefreshSiteList(); };
    NetworkHooks().detachLogNetwork = [](const std::string& name) {
        // The log pointer can be null: CmNew, for one, creates the first network before it opens
        // the project log.
        if (gProjectLog) gProjectLog->DetachNetwork(name);
    };
    NetworkHooks().renameLogNetwork = [](const std::string& oldName, const std::string& newName) {
        if (gProjectLog) gProjectLog->RenameNetwork(oldName, newName);
    };
}

void TZelApp::RegisterAppCommands() {
    RegisterCommand(CM_NEW, [this] { CmNew(); });
    RegisterCommand(CM_OPEN, [this] { CmOpen(); });
    RegisterCommand(CM_SAVE, [this] { CmSave(); });
    RegisterCommand(CM_SAVEAS, [this] { CmSaveAs(); });
    RegisterCommand(CM_CLOSE, [this] { CloseProject(); });
    RegisterCommand(CM_IMPORTTRACE, [this] { CmImportTrace(); });
    RegisterCommand(CM_PAGESETUP, [this] { CmPageSetup(); });
    // The value of projectOpen_ is read when the command runs, so one registration serves both
    // states. The new-project sheet passes false instead.
    RegisterCommand(CM_PREFERENCES, [this] { RunPreferencesSheet(view_, projectOpen_); });
    RegisterCommand(CM_HELPTOPICS, [this] { CmHelpTopics(); });
    RegisterCommand(CM_USINGHELP, [this] { CmUsingHelp(); });
    RegisterCommand(CM_ABOUT, [this] { CmAbout(); });
    RegisterCommand(CM_EXIT, [this] {
        // This close is not forced, so the user can still cancel it when asked about saving.
        if (frame_) frame_->Close();
    });
    RegisterCommand(CM_CASCADE, [this] {
        if (frame_) frame_->CascadeChildren();
    });
    RegisterCommand(CM_TILE, [this] {
        if (frame_) frame_->TileChildren();
    });
    RegisterCommand(CM_CLOSEALL, [this] {
        if (frame_) frame_->CloseAllChildren();
    });
}

void TZelApp::RegisterViewCommands() {
    // The handlers copy this small function, not the pointer. It reads view_ through this at each
    // call and so returns null after the frame is destroyed.
    auto view = [this] { return view_; };
    const std::pair<CommandId, MapType> mapTypes[] = {
        {CM_RELIEF, kMapRelief}, {CM_TERRAIN, kMapTerrain}, {CM_HEIGHT, kMapHeight}, {CM_NOMAP, kMapNone}};
    // The type is captured as a new variable because C++17 does not let a lambda capture a
    // structured binding by its name.
    for (auto [id, type] : mapTypes)
        RegisterCommand(id, [view, type = type] {
            if (view()) view()->SetMapType(type);
        });
    RegisterCommand(CM_MOVELEFT, [view] {
        if (view()) view()->CmMoveLeft();
    });
    RegisterCommand(CM_MOVERIGHT, [view] {
        if (view()) view()->CmMoveRight();
    });
    RegisterCommand(CM_MOVEUP, [view] {
        if (view()) view()->CmMoveUp();
    });
    RegisterCommand(CM_MOVEDOWN, [view] {
        if (view()) view()->CmMoveDown();
    });
    // The loop relies on the ten zoom ids being consecutive numbers. Each handler keeps its own
    // id, from which CmZoom can tell which entry was chosen.
    for (int item = CM_ZOOM0; item <= CM_ZOOM9; ++item) {
        const auto id = static_cast<CommandId>(item);
        RegisterCommand(id, [view, id] {
            if (view()) view()->CmZoom(id);
        });
    }
    // Each id serves both as command and as mouse mode: the handler passes it to SetMouseMode and
    // the enabler passes the same id to ModeAvailable.
    for (CommandId id :
         {CM_CREATEMODE, CM_MOVEMODE, CM_ZOOMMODE, CM_REGIONMODE, CM_LINEMODE, CM_TRACEMODE, CM_DEFINEREGION})
        RegisterCommand(
            id,
            [view, id] {
                if (view()) view()->SetMouseMode(id);
            },
            [id] { return TMapWindow::ModeAvailable(id); });
    RegisterCommand(CM_HISTORY, [this] { OpenHistoryWindow(view_); });
    RegisterCommand(CM_SITELIST, [this] { OpenSiteList(view_); });
    RegisterCommand(CM_SUBSCRIBER, [this] {
        // The kind is that of the network current when the command runs; without a current network
        // nothing opens.
        if (gCurrentNetwork) EditSubscriber(view_, gCurrentNetwork->GetData().kind);
    });
}

void TZelApp::AddProjectBar() {
    // Without a window nothing is registered and projectOpen_ keeps its value.
    if (!frame_ || !view_) return;
    RegisterSiteSheets();
    RegisterLinkCommands();
    RegisterRegionCommands();
    RegisterViewCommands();
    RegisterMapViewCommands();
    RegisterNetworkCommands();
    RegisterCoverageCommands();
    RegisterModelCommands();
    frame_->AddProjectTools();
    frame_->BuildMenus(true);
    view_->BuildZoomMenu();
    view_->ShowPointInfo({0, 0});
    view_->ShowScale();
    // Undoes the blank view that CloseProject leaves behind.
    view_->SetBlank(false);
    view_->SetMouseMode(CM_CREATEMODE);
    // Set last, so the state reports an open project only after the tools, menus and view are in
    // place.
    projectOpen_ = true;
}

void TZelApp::RemoveProjectBar() {
    // The commands are withdrawn before the window test, so this also happens when the frame is
    // already gone. The view commands are not among them, since InitMainWindow registers those for
    // the time without a project too.
    UnregisterSiteSheets();
    UnregisterLinkCommands();
    UnregisterMapViewCommands();
    UnregisterRegionCommands();
    UnregisterNetworkCommands();
    UnregisterCoverageCommands();
    UnregisterModelCommands();
    if (!frame_ || !view_) {
        // Both ways out clear the flag; otherwise the project would still count as open after its
        // model is gone.
        projectOpen_ = false;
        return;
    }
    frame_->RemoveProjectTools();
    frame_->BuildMenus(false);
    for (int field = 0; field < 4; ++field) frame_->SetStatusField(field, wxString());
    view_->Refresh(false);
    projectOpen_ = false;
}

CommandState TZelApp::State() const {
    CommandState s;
    s.projectOpen = projectOpen_;
    // A kind of -1 stands for no current network.
    s.networkKind = gCurrentNetwork ? gCurrentNetwork->GetData().kind : -1;
    s.networkCount = gNetworks.size();
    s.mapType = gMapType;
    // Without a view the answer is the mode that AddProjectBar gives a newly opened project.
    s.mouseMode = view_ ? view_->MouseModeCommand() : CM_CREATEMODE;
    return s;
}

void TZelApp::RecentChanged() {
    recent_.Save();
    if (frame_) frame_->SetRecentFiles(recent_.Entries());
}

void TZelApp::OpenPendingProject() {
    std::string path = std::exchange(pending_, std::string());
    if (!path.empty()) OpenProject(path);
}

// Does not look at projectOpen_: CmOpen closes an open project before it calls this. The path
// leaves the recent list first and returns only when ProjectFileProblem finds nothing, so an
// unusable file drops out of the menu. A file that passes this check but fails to load stays
// listed.
bool TZelApp::OpenProject(const std::string& path) {
    if (recent_.Contains(path)) {
        recent_.Remove(path);
        RecentChanged();
    }
    if (const std::string problem = ProjectFileProblem(path); !problem.empty()) {
        ReportWarning(problem, kMbIconExclamation);
        return false;
    }
    recent_.Add(path);
    RecentChanged();
    {
        // The busy cursor lasts until this block ends, so it is gone before the view and the menus
        // are set up.
        wxBusyCursor wait;
        const wxSize client = view_ ? view_->GetClientSize() : wxSize(0, 0);
        // A failed load changes nothing: no project is open afterwards, as before it.
        try {
            RunHoldingWarnings([&](Run& run) { LoadProject(path, {client.x, client.y}, run); });
        } catch (const ZelError& e) {
            ReportWarning(std::string(tr("Project load error: ")) + e.what(), kMbIconExclamation);
            return false;
        } catch (const std::exception&) {
            // Only the text of a ZelError reaches the user; any other standard exception gives
            // this fixed sentence.
            ReportWarning(tr("Unexpected Error while loading project"), kMbIconExclamation);
            return false;
        }
    }
    if (view_) view_->InitProjectView();
    AddProjectBar();
    if (frame_) frame_->SetTitle(wxString::FromUTF8(BuildFrameCaption(gCurrentNetwork).c_str()));
    return true;
}

namespace {
// The filters of the project file dialogs: GTK's patterns are case-sensitive, and "*.*" would
// skip names without a point.
wxString ProjectFilter() {
    // A name such as a.Pro matches neither spelling and appears only under the second filter.
    return wxString::Format("%s|*.pro;*.PRO|%s|*", Tr("Project Files (*.pro)"), Tr("All Files (*.*)"));
}
}  // namespace

void TZelApp::CmNew() {
    if (projectOpen_ && !CloseProject()) return;
    // The preferences sheet of the new project: its name, directories and first network. The
    // directories it makes are removed again when the project cannot be set up.
    TakeMadeProjectDirectories();
    if (newProjectPreferences && !newProjectPreferences()) return;
    // The list is kept because both failures below, in setting up the project and in creating its
    // network, have to remove these directories.
    const std::vector<std::string> made = TakeMadeProjectDirectories();
    try {
        RunHoldingWarnings([](Run& run) { StartNewProject(run); });
    } catch (const ZelError& e) {
        ReportWarning(std::string(tr("Project load error: ")) + e.what(), kMbIconExclamation);
        RemoveEmptyDirectories(made);
        return;
    }
    if (view_) view_->InitProjectView();
    // Stays false both when a network was not created and when the preferred kind is unknown, so
    // the two cases share the clean-up below.
    bool created = false;
    switch (gPreferences.defaultNetworkKind) {
        case kRelay: created = NewRelayNetwork(view_); break;
        case kTrunk: created = NewTrunkNetwork(view_); break;
        case kCellular: created = NewCellularNetwork(view_); break;
        case kCDMA: created = NewCDMANetwork(view_); break;
        default: ReportWarning(tr("Undefined Network Type"), kMbIconExclamation); break;
    }
    if (!created) {
        // No network, no project: and no log of created files either.
        CloseProjectModel();
        // CloseProject would do nothing here, because projectOpen_ is set only by AddProjectBar;
        // that is why the model is closed directly.
        ResetRedrawLevel();
        RemoveEmptyDirectories(made);
        return;
    }
    gMapType = kMapRelief;
    AddProjectBar();
    // A log that cannot be opened brings a warning, but the new project stays open.
    if (const std::string warning = OpenProjectLog(ProjectLogPath()); !warning.empty())
        ReportWarning(warning, kMbIconExclamation);
    if (frame_) frame_->SetTitle(wxString::FromUTF8(BuildFrameCaption(gCurrentNetwork).c_str()));
}

void TZelApp::CmOpen() {
    // A refused close leaves no pending recent file behind for a later Open.
    if (projectOpen_ && !CloseProject()) {
        pendingRecent_.clear();
        return;
    }
    if (!pendingRecent_.empty()) {
        // The stored path is emptied before opening, so the next plain Open shows the dialog
        // instead of the same file again.
        OpenProject(std::exchange(pendingRecent_, std::string()));
        return;
    }
    ZelFileDialog dialog(view_, wxString::FromUTF8(kProductName), wxEmptyString, wxEmptyString, ProjectFilter(),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (RunModal(dialog) == wxID_CANCEL) return;
    OpenProject(dialog.ChosenPath().utf8_string());
}

void TZelApp::CmMruFile(size_t index) {
    if (index >= recent_.Entries().size()) return;
    // This has to be a copy, since OpenProject removes the entry from the list. CmOpen then finds
    // the path and skips its dialog, but still asks about the open project.
    pendingRecent_ = recent_.Entries()[index];
    CmOpen();
}

namespace {
// A save's warning shown; whether the file was written.
bool Shown(const ProjectSave& save) {
    // The warning and the result are independent: a save can succeed and still have something to
    // report.
    if (!save.warning.empty()) ReportWarning(save.warning, kMbIconExclamation);
    return save.saved;
}
}  // namespace

bool TZelApp::CmSave() {
    // With no project there is nothing to write, which counts as success.
    if (!projectOpen_) return true;
    // "noname" marks a project that has no file name yet, so saving it goes through the dialog.
    // Cancelling there gives false, just as a failed write does.
    if (GetProjectName() == "noname") return CmSaveAs() == SaveResult::Saved;
    return Shown(SaveProject(GetProjectPath()));
}

TZelApp::SaveResult TZelApp::CmSaveAs() {
    if (!projectOpen_) return SaveResult::Cancelled;
    ZelFileDialog dialog(frame_, wxString::FromUTF8(kProductName), wxEmptyString, wxEmptyString, ProjectFilter(),
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    SaveResult result = SaveResult::Cancelled;
    if (RunModal(dialog) == wxID_OK) {
        const std::string path = dialog.ChosenPath().utf8_string();
        // The project and its log take the new name only when the file was written.
        if (Shown(SaveProjectAs(path))) {
            // The entry is the project path as it stands after the save, not the text chosen in
            // the dialog.
            recent_.Add(GetProjectPath());
            RecentChanged();
            result = SaveResult::Saved;
        } else {
            result = SaveResult::Failed;
        }
    }
    // Runs for all three results of the dialog, so a cancelled or failed save also repaints the
    // view and rebuilds the caption.
    if (view_) view_->Refresh(false);
    if (frame_) frame_->SetTitle(wxString::FromUTF8(BuildFrameCaption(gCurrentNetwork).c_str()));
    return result;
}

bool TZelApp::CloseProject() {
    if (!projectOpen_) return false;
    const int answer = AskQuestion(tr("Would you like to save project before closing?"), kMbYesNoCancel);
    if (answer == kIdCancel) return false;
    if (answer == kIdYes) {
        bool saved = false;
        bool cancelled = false;
        try {
            if (GetProjectName() == "noname") {
                // Save As is called directly because CmSave would return false for a cancel and a
                // failure alike, and only a failure deserves the warning below.
                const SaveResult r = CmSaveAs();
                saved = r == SaveResult::Saved;
                cancelled = r == SaveResult::Cancelled;
            } else {
                saved = CmSave();
            }
        } catch (const std::exception&) {
            // An exception during the save counts as a failed write, so the project stays open and
            // the warning appears.
            saved = false;
        }
        // A project that was not written stays open.
        if (!saved) {
            if (!cancelled) ReportWarning(tr("Error: ProjectClose..."), kMbIconExclamation);
            return false;
        }
    }
    // The windows that show the project go before its objects, without asking them.
    if (frame_) frame_->DestroyAllChildren();
    // The view lets go of the project before CloseProjectModel removes the objects it shows.
    if (view_) view_->CloseProjectView();
    CloseProjectModel();
    gMapType = kMapRelief;
    if (view_) view_->SetBlank(true);
    // Clears projectOpen_, so a CanClose that comes later does not ask about the same project
    // again.
    RemoveProjectBar();
    if (frame_) frame_->SetTitle(wxString::FromUTF8(MainCaption().c_str()));
    return true;
}

void TZelApp::CmImportTrace() {
    if (!projectOpen_ || !gCurrentNetwork) return;
    const wxString filter = wxString::Format("%s|*.trs;*.TRS|%s|*", Tr("Level Files (*.trs)"), Tr("All Files (*.*)"));
    ZelFileDialog dialog(frame_, Tr("Import trace"), wxString::FromUTF8(GetDirectory(DirKind::Project).c_str()),
                         wxEmptyString, filter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (RunModal(dialog) == wxID_CANCEL) return;
    ImportTrace(dialog.ChosenPath().utf8_string());
}

bool TZelApp::ImportTrace(const std::string& chosen) {
    if (!gCurrentNetwork) return false;
    // The import can put a question to the user through this function; any answer but Yes counts
    // as no.
    const TraceImport import = ImportTraceFile(chosen, *gCurrentNetwork, [](const std::string& question) {
        return AskQuestion(question, kMbYesNo) == kIdYes;
    });
    if (!import.refusal.empty()) ReportWarning(import.refusal, kMbIconExclamation);
    // A refusal text alone does not decide the result. Only an added trace brings a redraw and
    // true.
    if (!import.added) return false;
    RequestRedraw(kRedrawObjects);
    return true;
}

bool TZelApp::CanClose() {
    // Help is closed only after the project has agreed to close, so cancelling leaves the help
    // window as it was.
    if (projectOpen_ && !CloseProject()) return false;
    QuitHelp();
    return true;
}

void TZelApp::CmHelpTopics() { ShowHelpContents(); }

void TZelApp::CmUsingHelp() { ShowHelpOnHelp(); }

void TZelApp::CmPageSetup() { RunPageSetup(frame_); }

void TZelApp::CmAbout() {
    // The dialog lives on the stack and owns its controls, and SetSizerAndFit hands it the sizers,
    // so nothing here is deleted by hand.
    wxDialog dlg(frame_, 200, Tr("About"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(&dlg, wxID_ANY, ToolGlyph(0, 48)), 0, wxALL, 10);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(&dlg, wxID_ANY, Tr("ZEL Vantrel")), 0, wxBOTTOM, 6);
    texts->Add(new wxStaticText(&dlg, wxID_ANY, Tr("Version 2.64")));
    row->Add(texts, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    top->Add(row);
    auto* ok = new wxButton(&dlg, wxID_OK, Tr("OK"));
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_CENTER | wxALL, 10);
    dlg.SetSizerAndFit(top);
    dlg.CentreOnParent();
    RunModal(dlg);
}

int TZelApp::OnRun() {
    try {
        int rc = wxApp::OnRun();
        // A code set by one of the exception handlers wins over the loop's own result, so the
        // process reports the failure.
        return exitCode_ ? exitCode_ : rc;
    } catch (...) {
        ReportWarning(tr("ERROR: At exit..."), kMbIconExclamation);
        return 1;
    }
}

bool TZelApp::OnExceptionInMainLoop() {
    // A stray exception in a command: show it and go on; the open project stays.
    try {
        // Rethrows the exception being handled to find its type. This works only while wxWidgets
        // calls the method from inside its catch block; without a current exception, a bare throw
        // ends the program.
        throw;
    } catch (const std::bad_alloc&) {
        ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
    } catch (const std::exception& e) {
        ReportWarning(e.what(), kMbIconExclamation);
    } catch (...) {
        ReportWarning(tr("ERROR: At exit..."), kMbIconExclamation);
        // For an exception of unknown type the return value false ends the main loop, and OnRun
        // then returns this code.
        exitCode_ = 1;
        return false;
    }
    return true;
}

void TZelApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond, const wxChar* msg) {
    // Turns a null pointer into an empty string, since the function name and the message may be
    // missing.
    auto text = [](const wxChar* s) { return s ? wxString(s).utf8_string() : std::string(); };
    // The parts join to a line such as: zel2_64: toolkit check failed at a.cpp:12 in Draw(): "ok":
    // message. The function and the message are left out when they are empty.
    std::string where = text(file) + ":" + std::to_string(line);
    if (func && *func) where += " in " + text(func) + "()";
    std::string out = "zel2_64: toolkit check failed at " + where + ": \"" + text(cond) + "\"";
    if (msg && *msg) out += ": " + text(msg);
    std::fprintf(stderr, "%s\n", out.c_str());
}

void TZelApp::OnUnhandledException() {
    ReportWarning(tr("ERROR: At exit..."), kMbIconExclamation);
    exitCode_ = 1;
}

int TZelApp::OnExit() {
    // Taken back while the prompts object still exists, so later code finds no pointer to a
    // destroyed object.
    SetPrompts(nullptr);
    SetHelp(nullptr);
    return wxApp::OnExit();
}
