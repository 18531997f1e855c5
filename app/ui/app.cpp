#include "app/ui/app.h"

#include <unistd.h>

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

#include "app/links.h"
#include "app/network.h"
#include "app/obstacle.h"
#include "app/services/display.h"
#include "app/services/help.h"
#include "app/services/messages.h"
#include "app/services/paths.h"
#include "app/services/texts.h"
#include "app/services/ui/printer.h"
#include "app/sites.h"
#include "app/startup.h"
#include "app/ui/glyphs.h"
#include "app/ui/mainframe.h"
#include "equipment/standards.h"
#include "map/maplabel.h"
#include "map/ui/mapview.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "platform/ui/locale.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxhelp.h"
#include "platform/ui/wxprompts.h"

wxIMPLEMENT_APP_NO_MAIN(TZelApp);

namespace {
wxString Tr(const char* text) { return wxString::FromUTF8(tr(text)); }

std::string WorkingDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::unique_ptr<WxPrompts> gWxPrompts;
WxHelpLauncher gWxHelp;
}  // namespace

std::vector<std::string> TakeProgramOptions(const std::vector<std::string>& argv, int& exitAfterMs) {
    std::vector<std::string> rest;
    for (size_t i = 1; i < argv.size(); ++i) {
        if (argv[i] == "--exit-after" && i + 1 < argv.size()) {
            long long ms = -1;
            if (ParseInt(argv[i + 1], ms)) exitAfterMs = static_cast<int>(ms);
            ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    return rest;
}

TZelApp::TZelApp(bool initOnStart) : initOnStart_(initOnStart), recent_(RecentFiles::DefaultStorePath()) {}

TZelApp::~TZelApp() = default;

bool TZelApp::OnInit() {
    RestoreNumericLocale();
    gWxPrompts = std::make_unique<WxPrompts>(
        WxPrompts::Labels{Tr("OK"), Tr("Cancel"), Tr("&Yes"), Tr("&No")});
    SetPrompts(gWxPrompts.get());
    SetHelp(&gWxHelp);
    SetAppName("zel2_64");
    // The program directory is known before anything reads a program file.
    gProgramDir = DirectoryOfExecutable(wxStandardPaths::Get().GetExecutablePath().utf8_string());
    recent_.Load();
    if (!initOnStart_) return true;

    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(argv[i].utf8_string());
    pending_ = StartupProjectPath(TakeProgramOptions(args, exitAfterMs_), WorkingDirectory());

    InitMainWindow();
    frame_->Show();
    if (exitAfterMs_ >= 0) {
        auto* timer = new wxTimer;
        timer->Bind(wxEVT_TIMER, [this, timer](wxTimerEvent&) {
            timer->Stop();
            if (frame_) frame_->Destroy();
            ExitMainLoop();
        });
        timer->StartOnce(exitAfterMs_);
    }
    return true;
}

void TZelApp::InitMainWindow() {
    steps_.clear();
    Step("MapView");
    wxRect screen = wxDisplay(0u).GetGeometry();
    Rect rect = InitialFrameRect(screen.width, screen.height);
    frame_ = new TMainFrame(wxString::FromUTF8(MainCaption().c_str()), rect);
    view_ = new TMapWindow(frame_);
    frame_->SetClient(view_);
    SetTopWindow(frame_);
    Step("MainFrame");
    programDirAtStandards_ = gProgramDir;
    ReadRadioStandards();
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
    frame_->BuildMenus(false);
    Step("Menu");
    frame_->CreateBaseTools();
    Step("Tools");
    frame_->CreateStatus();
    Step("StatusBar");
    gProgramDir = DirectoryOfExecutable(wxStandardPaths::Get().GetExecutablePath().utf8_string());
    Step("ProgramDir");

    frame_->SetStateProvider([this] { return State(); });
    frame_->SetCloseQuery([this] { return CanClose(); });
    frame_->SetRecentFileHandler([this](size_t index) {
        if (index >= recent_.Entries().size()) return;
        pendingRecent_ = recent_.Entries()[index];
        RunCommand(CM_OPEN);
    });
    frame_->SetRecentFiles(recent_.Entries());
    frame_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == frame_) {
            frame_ = nullptr;
            view_ = nullptr;
        }
        e.Skip();
    });
    view_->SetFirstPaintAction([this] { OpenPendingProject(); });
    RegisterAppCommands();
}

void TZelApp::RegisterAppCommands() {
    RegisterCommand(CM_PAGESETUP, [this] { CmPageSetup(); });
    RegisterCommand(CM_HELPTOPICS, [this] { CmHelpTopics(); });
    RegisterCommand(CM_USINGHELP, [this] { CmUsingHelp(); });
    RegisterCommand(CM_ABOUT, [this] { CmAbout(); });
    RegisterCommand(CM_EXIT, [this] {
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

CommandState TZelApp::State() const {
    CommandState s;
    s.projectOpen = projectOpen_;
    s.networkCount = gNetworks.size();
    s.networkKind = gCurrentNetwork ? gCurrentNetwork->GetData().kind : -1;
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

bool TZelApp::OpenProject(const std::string& path) {
    if (recent_.Contains(path)) {
        recent_.Remove(path);
        RecentChanged();
    }
    if (!FileExists(path)) {
        ReportWarning(tr("File was not found..."), kMbIconExclamation);
        return false;
    }
    SetProjectPath(path);
    recent_.Add(path);
    RecentChanged();
    wxBusyCursor wait;
    try {
        ZEL_THROW(tr("this program cannot read project files yet"));
    } catch (const ZelError& e) {
        ReportWarning(std::string(tr("Project load error: ")) + e.what(), kMbIconExclamation);
    }
    return false;
}

bool TZelApp::CloseProject() {
    if (!projectOpen_) return false;
    projectOpen_ = false;
    return true;
}

bool TZelApp::CanClose() {
    if (projectOpen_ && !CloseProject()) return false;
    QuitHelp();
    return true;
}

void TZelApp::CmHelpTopics() { ShowHelpContents(); }

void TZelApp::CmUsingHelp() { ShowHelpOnHelp(); }

void TZelApp::CmPageSetup() { RunPageSetup(frame_); }

void TZelApp::CmAbout() {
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
        return exitCode_ ? exitCode_ : rc;
    } catch (...) {
        ReportWarning(tr("ERROR: At exit..."), kMbIconExclamation);
        return 1;
    }
}

bool TZelApp::OnExceptionInMainLoop() {
    // A stray exception in a command: show it and go on; the open project stays.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
    } catch (const std::exception& e) {
        ReportWarning(e.what(), kMbIconExclamation);
    } catch (...) {
        ReportWarning(tr("ERROR: At exit..."), kMbIconExclamation);
        exitCode_ = 1;
        return false;
    }
    return true;
}

void TZelApp::OnUnhandledException() {
    ReportWarning(tr("ERROR: At exit..."), kMbIconExclamation);
    exitCode_ = 1;
}

int TZelApp::OnExit() {
    SetPrompts(nullptr);
    SetHelp(nullptr);
    return wxApp::OnExit();
}
