#include "propagation/ui/covcmds.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "app/cmdids.h"
#include "app/commands.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "platform/error.h"
#include "propagation/covdraw.h"
#include "propagation/covrun.h"
#include "propagation/hata.h"
#include "propagation/los.h"
#include "propagation/ui/covdlg.h"
#include "propagation/ui/covselect.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/progresswin.h"
#include "services/ui/shell.h"

namespace {
wxString Tr(const char* text) { return wxString::FromUTF8(tr(text)); }

// The part of the map the view shows, in map points.
Rect VisibleMapRect(wxWindow* view) {
    int width = 0, height = 0;
    if (view) view->GetClientSize(&width, &height);
    return ScreenToMapRect({0, 0, width, height}, gAreaView->zoom);
}

CoverageOwner OwnerOf(const CoverageSettings& s) {
    CoverageOwner o;
    o.station = s.station;
    o.site = s.site;
    return o;
}

// The frame every run shares after its dialog: the window question, then the run itself with the
// rest of the program held off (only painting goes on), its errors shown in a warning box.
template <class Run>
void RunCoverage(wxWindow* view, const CoverageSettings& settings, Run&& run) {
    if (!ConfirmInWindow(OwnerPosition(OwnerOf(settings)), VisibleMapRect(view))) return;
    bool redraw = false;
    {
        wxWindowDisabler disabler;
        wxBusyCursor busy;
        WindowProgress progress(view);
        try {
            redraw = run(progress);
        } catch (const ZelError& e) {
            progress.Close();
            ReportWarning(e.what(), kMbIconExclamation);
        } catch (const std::bad_alloc&) {
            progress.Close();
            ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
        }
    }
    if (redraw) InvalidateCoverageLayer(view);
}

wxWindow* MapView() { return ShellMapView(); }
}  // namespace

void RunCoverageModel(wxWindow* view, const CoverageSettings& settings,
                      const std::function<bool(CoverageProgress&)>& run) {
    RunCoverage(view, settings, run);
}

WindowProgress::WindowProgress(wxWindow* parent) : parent_(parent) {}

WindowProgress::~WindowProgress() = default;

void WindowProgress::Open(const char* title, int32_t low, int32_t high, int32_t position) {
    window_ = std::make_unique<TProgress>(parent_, Tr(title), low, high);
    window_->SetPosition(position);
}

bool WindowProgress::Step(int32_t value) {
    if (!window_) return false;
    window_->SetPosition(value);
    return window_->IsCancelled();
}

void WindowProgress::Close() { window_.reset(); }

void InvalidateCoverageLayer(wxWindow*) { RequestRedraw(kRedrawResults); }

void RunHataCoverage(wxWindow* view) {
    TNetwork* network = gCurrentNetwork;
    if (!network || !CheckCoverageLists(*network)) return;
    if (!CheckHataRange(*network, gSubscriber.antenna.height)) return;
    CoverageSettings settings;
    {
        THataDlg dialog(view, settings);
        if (dialog.Execute() != kIdOk) return;
        dialog.StoreData();
    }
    RunCoverage(view, settings, [&](CoverageProgress& progress) {
        THata model(settings);
        return model.Compute(progress);
    });
}

void RunLOSCoverage(wxWindow* view) {
    TNetwork* network = gCurrentNetwork;
    if (!network || !CheckCoverageLists(*network)) return;
    CoverageSettings settings;
    {
        TLOSDialog dialog(view, settings);
        if (dialog.Execute() != kIdOk) return;
        dialog.StoreData();
    }
    RunCoverage(view, settings, [&](CoverageProgress& progress) {
        TLOS los(settings);
        return los.Compute(progress) == 1;
    });
}

void RegisterCoverageCommands() {
    RegisterCommand(CM_COVERAGE, [] { RunCoverageSelection(MapView()); });
    RegisterCommand(CM_LOS, [] { RunLOSCoverage(MapView()); });
    RegisterCommand(CM_HATA, [] { RunHataCoverage(MapView()); });
    Services().drawCoverages = [](MapDib& layer, const Rect& client) { DrawCoverages(layer, client); };
}

void UnregisterCoverageCommands() {
    UnregisterCommand(CM_COVERAGE);
    UnregisterCommand(CM_LOS);
    UnregisterCommand(CM_HATA);
    Services().drawCoverages = nullptr;
    ForgetCoverageDrawingCache();
}
