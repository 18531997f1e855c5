/*
 * Connects the region calculations with the map view and the menus while a project is open. The
 * map view calls the lambdas stored in MapServices; they narrow a TStuff to a region, turn
 * refusals into message boxes and start long work through RunWithWindow. The menu commands first
 * let the user pick a region, then edit it or replay the matching popup item on the view. The
 * state they share is gCurrentNetwork, which is tested before it is used.
 */
#include "areas/ui/regioncmds.h"

#include <wx/window.h>

#include "areas/realthr.h"
#include "areas/regioncalc.h"
#include "areas/regiondraw.h"
#include "areas/regionedit.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "areas/ui/regiondlg.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/mapids.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/messages.h"
#include "services/report.h"
#include "services/texts.h"
#include "services/ui/reporthost.h"
#include "services/ui/runwindow.h"
#include "services/ui/shell.h"

namespace {
// RunRegionAnalysis on the region through RunWithWindow over the view.
bool RunRegionAnalysisInWindow(wxWindow* view, TRectRegion& region, bool recompute) {
    // A copy, so the run works on the region as it was at the start. Whatever the run must see,
    // such as the analysis type, has to be in the region before this line.
    const RegionData data = region.GetData();
    return RunWithWindow(view, [&](Run& run) { return RunRegionAnalysis(run, data, recompute); });
}

// Returns EditRegion's result, or kIdCancel when no network is open or the object is something
// other than a region. A null object is let through as a null region, with mapRect giving the
// rectangle.
int EditRegionIn(wxWindow* view, TStuff* object, const Rect& mapRect) {
    if (!gCurrentNetwork) return kIdCancel;
    TRectRegion* region = AsRegion(object);
    if (object && !region) return kIdCancel;
    const auto dialog = [view](RegionSetupModel& model) {
        // Problems with the region's files are told one by one before the dialog is built, so the
        // user knows of them when choosing sites.
        for (const std::string& problem : model.fileProblems) ReportWarning(problem, kMbIconExclamation);
        TRectRegionSetupDialog setup(view, model);
        return setup.Execute() == kIdOk;
    };
    // EditRegion only gathers its warnings here; they are shown once it has returned, whatever its
    // result.
    std::vector<std::string> warnings;
    const int changed = EditRegion(
        *gCurrentNetwork, region, mapRect, dialog,
        [view](TRectRegion& r) { return RunRegionAnalysisInWindow(view, r, false); }, warnings);
    ShowWarnings(warnings);
    return changed;
}

// Gives null when the picker is cancelled, so callers test the result. The pointer comes from the
// picker's list and nobody here deletes it.
TRectRegion* SelectRegionIn(wxWindow* view) {
    TSelectRegionDialog dialog(view);
    if (dialog.Execute() != kIdOk) return nullptr;
    return dialog.Picked();
}

// "Edit > Region...": the picked region in its dialog.
void EditRegionCommand(wxWindow* view) {
    TRectRegion* region = SelectRegionIn(view);
    if (!region) return;
    // The region's own rectangle goes in as mapRect, so the edit starts from where the region
    // lies. The results are redrawn only if the edit was not cancelled, while the view is
    // repainted in both cases.
    if (EditRegionIn(view, region, region->GetData().rect) != kIdCancel) RequestRedraw(kRedrawResults);
    if (view) view->Refresh(false);
}

// The Run menu's region analyses: the region picked in the current network's region list, then
// the item of the region popup that shows the same analysis, on that region, so that the menu and
// the popup do the same.
void RunMenuRegionAnalysis(PopupItem popupItem) {
    // The cast gives null both when there is no map view and when the shell's window is of another
    // class; the command then does nothing.
    auto* view = dynamic_cast<TMapWindow*>(ShellMapView());
    if (!view) return;
    TRectRegion* region = SelectRegionIn(view);
    if (!region) return;
    // An analysis needs the region's sites, as the region popup greys it without them.
    if (region->GetData().siteIds.empty()) {
        ReportWarning(tr("Site list is empty"), kMbIconExclamation);
        return;
    }
    // The popup object has to be set first, because CmRegionMenu is given only the item and not
    // the region it is meant for.
    view->SetPopupObject(region);
    view->CmRegionMenu(popupItem);
}

// Pairs each Run menu command with its popup item. Registering and unregistering both walk this
// table, so a new row needs no other change in this file; CM_HANDOFF, for example, runs
// kPopupRegionHandoff.
constexpr struct {
    CommandId id;
    PopupItem popupItem;
} kRunMenuRegionCommands[] = {{CM_HANDOFF, kPopupRegionHandoff},
                              {CM_MAXSIGNAL, kPopupRegionMaxSignal},
                              {CM_SERVICESECTORS, kPopupRegionService},
                              {CM_SIGNALNOISE, kPopupRegionCI},
                              {CM_ERP, kPopupRegionErp},
                              {CM_RXTHRESHOLD, kPopupRegionRxThreshold},
                              {CM_RESTORERX, kPopupRegionResetThreshold},
                              {CM_LINKBALANCE, kPopupRegionLinkBalance}};
}  // namespace

// The lambdas stored in the services capture nothing, so they hold no pointer into a network and
// look at gCurrentNetwork again at each call that needs it.
void RegisterRegionCommands() {
    MapServices& s = Services();
    s.makeTempRegion = [](wxWindow*, const Rect& clientRect) {
        if (!gCurrentNetwork) return false;
        // The mouse rectangle is in window coordinates and is converted with the view's present
        // zoom. A ZelError becomes a message and the result false, so it does not travel up into
        // the mouse handling.
        try {
            return MakeTempRegion(*gCurrentNetwork, ScreenToMapRect(clientRect, gAreaView->zoom));
        } catch (const ZelError& e) {
            ReportWarning(e.what(), kMbIconExclamation);
            return false;
        }
    };
    s.editRegion = [](wxWindow* view, TStuff* region, const Rect& mapRect) {
        return EditRegionIn(view, region, mapRect);
    };
    s.showRegionReport = [](TStuff* region, wxWindow* parent) {
        WindowReportHost host(parent);
        region->ShowReport(host);
    };
    s.setRegionAnalysis = [](wxWindow* view, TStuff* object, RegionDisplayKind displayKind) {
        TRectRegion* region = AsRegion(object);
        if (!region || !gCurrentNetwork) return false;
        // An empty text means the display kind is allowed; any other text is the reason, shown to
        // the user before the region is changed.
        if (const std::string refusal = RegionDisplayRefusal(*region, displayKind); !refusal.empty()) {
            ReportWarning(refusal, kMbIconExclamation);
            return false;
        }
        // SetRegionAnalysis decides whether a run is needed and whether it recomputes; this
        // callback only supplies the window for it.
        return SetRegionAnalysis(*gCurrentNetwork, *region, displayKind, [view](TRectRegion& r, bool recompute) {
            return RunRegionAnalysisInWindow(view, r, recompute);
        });
    };
    s.regionLevelFilesExist = [](const TStuff* object) {
        const TRectRegion* region = AsRegion(object);
        return region && RegionLevelFilesExist(region->GetData());
    };
    s.regionCNIFilesExist = [](const TStuff* object) {
        const TRectRegion* region = AsRegion(object);
        return region && RegionCNIFilesExist(region->GetData());
    };
    s.runRegionAnalysis = [](wxWindow* parent, TStuff* object, RegionAnalysisType analysisType) {
        TRectRegion* region = AsRegion(object);
        if (!region) return false;
        if (const std::string refusal = UnreadRegionWarning(*region); !refusal.empty()) {
            ReportWarning(refusal, kMbIconExclamation);
            return false;
        }
        // Must come before the run, which takes its own copy of the region's data. The new type
        // stays in the region even if the run returns false.
        region->GetData().type = analysisType;
        return RunRegionAnalysisInWindow(parent, *region, false);
    };
    s.drawRegionResults = [](MapDib& layer) { DrawRegionResults(layer); };
    s.estimateRxThreshold = [](wxWindow* view, TStuff* object) {
        TRectRegion* region = AsRegion(object);
        if (!region) return;
        // The run fills the report, and it is shown only after RunWithWindow has returned. If it
        // is still null there is nothing to show.
        std::unique_ptr<ZelReport> report;
        RunWithWindow(view, [&](Run& run) {
            report = EstimateRxThreshold(run, *region);
            return true;
        });
        if (!report) return;
        WindowReportHost host(view);
        host.ShowReport(std::move(report), true, 1.5f);
    };
    s.restoreRxThreshold = [](TStuff* object) {
        if (const TRectRegion* region = AsRegion(object))
            ReportWarning(RestoreRxThreshold(*region) ? tr("Done") : tr("Invalid site ID"), kMbIconExclamation);
    };
    RegisterCommand(CM_EDITREGION, [] { EditRegionCommand(ShellMapView()); });
    // The popup item is copied into the lambda, which is called long after this loop has ended.
    for (const auto& c : kRunMenuRegionCommands)
        RegisterCommand(c.id, [item = c.popupItem] { RunMenuRegionAnalysis(item); });
}

// Clears each service set by RegisterRegionCommands, so a service added there needs its line here
// too. An empty service is how the map view can tell that a function is not to be had.
void UnregisterRegionCommands() {
    MapServices& s = Services();
    s.makeTempRegion = nullptr;
    s.editRegion = nullptr;
    s.showRegionReport = nullptr;
    s.setRegionAnalysis = nullptr;
    s.regionLevelFilesExist = nullptr;
    s.regionCNIFilesExist = nullptr;
    s.runRegionAnalysis = nullptr;
    s.drawRegionResults = nullptr;
    s.estimateRxThreshold = nullptr;
    s.restoreRxThreshold = nullptr;
    UnregisterCommand(CM_EDITREGION);
    for (const auto& c : kRunMenuRegionCommands) UnregisterCommand(c.id);
}
