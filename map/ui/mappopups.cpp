// The popup menus of the map view and the object commands they run. Every item is always
// present; an item whose work belongs to a subsystem that has not set its service is greyed.
#include <wx/menu.h>

#include <filesystem>

#include "app/mapobjects.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/mapids.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/links.h"
#include "model/network.h"
#include "model/records.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "platform/ui/modal.h"
#include "services/display.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/reporthost.h"
#include "services/ui/uitext.h"

namespace {
// Menu texts built from std::string, such as those with site names, are read as UTF-8 here,
// whatever the system locale is.
wxString Utf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Gives -1 when no network is open. Callers must test for that before using the result as an index
// into editSite.
int CurrentKind() { return gCurrentNetwork ? gCurrentNetwork->GetData().kind : -1; }

// The type code is tested before the cast, because Data() of another object type is not a
// RegionData. A null object also gives null, so the popup can be built without one.
const RegionData* RegionRecord(const TStuff* o) {
    return o && o->GetTypeCode() == kRegionType ? static_cast<const RegionData*>(o->Data()) : nullptr;
}

// Gives null as soon as a step is missing: no link, or an end without a station. Callers treat
// null as an end with no site.
TSite* SiteOfEnd(const TLine* link, bool first) {
    if (!link) return nullptr;
    TStation* s = first ? link->GetStationA() : link->GetStationB();
    return s ? s->GetSite() : nullptr;
}

// For a site named North the label is "Site North"; an end without a site gives just "Site " so
// that the item keeps its place in the menu.
std::string SiteItem(const TLine* link, bool first) {
    TSite* site = SiteOfEnd(link, first);
    return std::string(tr("Site")) + " " + (site ? site->GetName() : std::string());
}

// Enable finds the item by its id, so the item has to be appended first.
void Add(wxMenu& menu, int id, const wxString& text, bool enabled) {
    menu.Append(id, text);
    menu.Enable(id, enabled);
}

// The display kind and legend of the region popup's analysis items.
struct RegionCommand {
    PopupItem id;
    RegionDisplayKind displayKind;
    int legend;  // -1: the legend stays
};
// CmRegionMenu looks ids up here once its switch has dealt with the items that need work of their
// own. A new item that only changes the region's display needs a row here and an Add in
// BuildPopup; without the row, choosing it does nothing. The order of the rows doesn't matter, as
// each id occurs once.
constexpr RegionCommand kRegionCommands[] = {
    {kPopupRegionHandoff, kDisplayHandoff, kLegendHandoff},
    {kPopupRegionCI, kDisplayCI, kLegendCI},
    {kPopupRegionErp, kDisplayErp, kLegendErp},
    {kPopupRegionMaxSignal, kDisplayMaxSignal, kLegendSignal},
    {kPopupRegionLinkBalance, kDisplayLinkBalance, kLegendBalance},
    {kPopupRegionService, kDisplayService, kLegendService},
    {kPopupRegionRecalculate, kDisplayRecalculate, -1},
    {kPopupRegionDelete, kDisplayDelete, -1},
    {kPopupRegionHide, kDisplayHide, -1},
};

// A popup is answered like a modal dialog: tests answer it through the modal hook.
int RunPopup(wxWindow& window, wxMenu& menu, wxPoint at) {
    // The hook gets the finished menu, with its greyed items and submenus, and its answer is used
    // as the chosen id. Nothing appears on screen in that case.
    if (ModalHook* hook = CurrentModalHook()) return (*hook)(menu);
    // Blocks until the user picks an item or dismisses the menu, which gives wxID_NONE.
    return window.GetPopupMenuSelectionFromUser(menu, at);
}
}  // namespace

// Builds the menu from the state at the time of the call and changes nothing in the view. It runs
// twice for a command: once to show the popup and once in RunPopupCommand to test the chosen item
// again. The object must fit the popup, as the link popups cast it to TLine unchecked; null is
// accepted and gives labels without site names and greyed region analyses.
std::unique_ptr<wxMenu> TMapWindow::BuildPopup(Popup which, TStuff* object) const {
    auto menu = std::make_unique<wxMenu>();
    MapServices& s = Services();
    const int kind = CurrentKind();
    switch (which) {
        case kNewObjectPopup:
            // The range test must come before the indexing: with no network kind is -1, which as
            // size_t would be a huge index.
            Add(*menu, kPopupNewSite, Tr("New site"), kind >= 0 && kind <= 3 && s.editSite[static_cast<size_t>(kind)]);
            Add(*menu, kPopupNewObstacle, Tr("New obstacle"), static_cast<bool>(s.editObstacle));
            break;
        case kLinkSitesPopup: {
            auto* link = static_cast<TLine*>(object);
            // The ends of a link are edited with the relay sheet, whatever kind the current
            // network is. CmLinkSitesMenu calls the same entry, so the two must stay in step.
            Add(*menu, kPopupLinkFirstSite, Utf8(SiteItem(link, true)), static_cast<bool>(s.editSite[kRelay]));
            Add(*menu, kPopupLinkSecondSite, Utf8(SiteItem(link, false)), static_cast<bool>(s.editSite[kRelay]));
            Add(*menu, kPopupLinkOptions, Tr("Link options"), true);
            break;
        }
        case kLinkPopup: {
            auto* link = static_cast<TLine*>(object);
            Add(*menu, kPopupLinkProfile, Tr("Link profile"), static_cast<bool>(s.showLinkProfile));
            Add(*menu, kPopupLinkBudgetForward, Tr("Forward link budget"), static_cast<bool>(s.showLinkBudget));
            Add(*menu, kPopupLinkBudgetReverse, Tr("Reverse link budget"), static_cast<bool>(s.showLinkBudget));
            // The submenu is allocated with plain new because AppendSubMenu hands it over to the
            // parent menu, which deletes it.
            auto* align = new wxMenu;
            const bool aligns = static_cast<bool>(s.alignLinkAntennas);
            Add(*align, kPopupAlignFirst, Utf8(SiteItem(link, true)), aligns);
            Add(*align, kPopupAlignSecond, Utf8(SiteItem(link, false)), aligns);
            Add(*align, kPopupAlignBoth, Tr("Both"), aligns);
            menu->AppendSubMenu(align, Tr("Optimal orientation"));
            break;
        }
        case kSitePopup:
            Add(*menu, kPopupSiteInfo, Tr("Information"), true);
            menu->AppendSeparator();
            Add(*menu, kPopupSiteDelete, Tr("Delete"), true);
            break;
        case kCoveragePopup:
            Add(*menu, kPopupCoverageInfo, Tr("Information"), static_cast<bool>(s.showCoverageReport));
            Add(*menu, kPopupCoverageHide, Tr("Hide"), true);
            Add(*menu, kPopupCoverageLoad, Tr("Station load"), static_cast<bool>(s.showCoverageSectorLoad));
            Add(*menu, kPopupCoverageUpdate, Tr("Update"), true);
            menu->AppendSeparator();
            Add(*menu, kPopupCoverageDelete, Tr("Delete"), true);
            break;
        case kTracePopup:
            Add(*menu, kPopupTraceProfile, Tr("Trace Profile"), static_cast<bool>(s.showTraceProfile));
            Add(*menu, kPopupTraceHide, Tr("Hide"), true);
            Add(*menu, kPopupTraceDelete, Tr("Delete"), true);
            menu->AppendSeparator();
            Add(*menu, kPopupTraceInfo, Tr("Information"), static_cast<bool>(s.showTraceReport));
            break;
        case kRegionPopup: {
            const RegionData* r = RegionRecord(object);
            // A region without sites has nothing to analyse, so its analysis items are greyed even
            // when the service is set.
            const bool sites = r && !r->siteIds.empty();
            const bool analyses = sites && static_cast<bool>(s.setRegionAnalysis);
            // With a relay network, or with none open (kind -1), the popup shrinks to hiding,
            // deleting and printing.
            if (kind != kRelay && kind >= 0) {
                Add(*menu, kPopupRegionInfo, Tr("Information"), static_cast<bool>(s.showRegionReport));
                auto* down = new wxMenu;
                Add(*down, kPopupRegionMaxSignal, Tr("Traffic Chanel Power"), analyses);
                Add(*down, kPopupRegionCI, Tr("C/(N+I)"), analyses);
                // Service and handoff zones are left out for trunk networks, not greyed.
                if (kind != kTrunk) {
                    Add(*down, kPopupRegionService, Tr("Service zones"), analyses);
                    Add(*down, kPopupRegionHandoff, Tr("Handoff zones"), analyses);
                }
                menu->AppendSubMenu(down, Tr("Downlink"));
                auto* up = new wxMenu;
                Add(*up, kPopupRegionErp, Tr("Actual mobile ERP"), analyses);
                if (kind == kCellular || kind == kCDMA) {
                    // Three services are needed because the command may have to run the C/I
                    // analysis before it can estimate: one tells whether the result files exist,
                    // one makes them and one reads them. Missing files don't grey the item.
                    Add(*up, kPopupRegionRxThreshold, Tr("Evaluation of Real threshold"),
                        sites && s.runRegionAnalysis && s.estimateRxThreshold && s.regionCNIFilesExist);
                    Add(*up, kPopupRegionResetThreshold, Tr("Reset Threshold"),
                        sites && static_cast<bool>(s.restoreRxThreshold));
                }
                menu->AppendSubMenu(up, Tr("Uplink"));
                Add(*menu, kPopupRegionLinkBalance, Tr("Link Balance"), analyses);
                // Follows the same pattern as the threshold item, but with the signal level files.
                Add(*menu, kPopupRegionChannels, Tr("BS frequency channels calculation"),
                    sites && s.runRegionAnalysis && s.showStationLoad && s.regionLevelFilesExist);
                menu->AppendSeparator();
                Add(*menu, kPopupRegionRecalculate, Tr("Recalculate"), analyses);
            }
            // These two depend on the service alone, so a region with no sites can still be hidden
            // or deleted.
            Add(*menu, kPopupRegionHide, Tr("Hide"), static_cast<bool>(s.setRegionAnalysis));
            Add(*menu, kPopupRegionDelete, Tr("Delete"), static_cast<bool>(s.setRegionAnalysis));
            menu->AppendSeparator();
            Add(*menu, kPopupPrintMap, Tr("Print Map"), static_cast<bool>(s.printMapArea));
            Add(*menu, kPopupPrintPreview, Tr("Print preview"), static_cast<bool>(s.previewMapArea));
            break;
        }
        // An unknown popup gives an empty menu, in which RunPopupCommand finds no item and so runs
        // nothing.
        default: break;
    }
    return menu;
}

// Shows the menu for the given object, but the command that follows works on popupObject_ or
// hitObject_. The caller must therefore have set the matching member to this object beforehand.
void TMapWindow::ShowPopup(Popup which, TStuff* object, Point at) {
    std::unique_ptr<wxMenu> menu = BuildPopup(which, object);
    // The popup is open only while it is tracked. The toolkit closes it on a click outside it and
    // does not pass that click on, so the next click that reaches the view is meant for the map:
    // it is not spent on closing anything, whether a command was chosen or the popup was dismissed.
    int id = wxID_NONE;
    {
        // The guard clears the flag on every way out of the block, exceptions included. The block
        // ends before the command runs, so dialogs opened by the command find popupOpen_ already
        // false.
        struct Tracked {
            bool& open;
            explicit Tracked(bool& flag) : open(flag) { open = true; }
            ~Tracked() { open = false; }
        } tracked(popupOpen_);
        id = RunPopup(*this, *menu, wxPoint(at.x, at.y));
    }
    menu.reset();
    // Zero and every negative id count as no choice; wxID_NONE is itself negative.
    if (id == wxID_NONE || id <= 0) return;
    // The popup's items are PopupItems; an id that is none of its items runs nothing.
    RunPopupCommand(which, static_cast<PopupItem>(id));
}

// Builds the popup afresh and lets the command through only if its item exists and is enabled now.
// CmLinkMenu, CmCoverageMenu and CmTraceMenu call most of their services without testing them, so
// they depend on this check and should not be called around it. The object is taken from the same
// member that the handler reads: popupObject_ for regions and traces, hitObject_ for the rest.
void TMapWindow::RunPopupCommand(Popup which, PopupItem id) {
    // A command whose item is greyed never runs.
    std::unique_ptr<wxMenu> menu =
        BuildPopup(which, which == kRegionPopup || which == kTracePopup ? popupObject_ : hitObject_);
    // FindItem also searches submenus, so the orientation, downlink and uplink items are found
    // too.
    wxMenuItem* item = menu->FindItem(id);
    if (!item || !item->IsEnabled()) return;
    // The item belongs to the menu and must not be used after this.
    menu.reset();
    switch (which) {
        case kNewObjectPopup: CmNewObjectMenu(id); break;
        case kLinkSitesPopup: CmLinkSitesMenu(id); break;
        case kLinkPopup: CmLinkMenu(id); break;
        case kSitePopup: CmSiteMenu(id); break;
        case kCoveragePopup: CmCoverageMenu(id); break;
        case kTracePopup: CmTraceMenu(id); break;
        case kRegionPopup: CmRegionMenu(id); break;
        default: break;
    }
}

// Takes the untranslated text; the translation is looked up here.
bool TMapWindow::Refused(const char* what) {
    ReportWarning(tr(what), kMbIconExclamation);
    return true;
}

// The new object is placed at anchor_, and the null passed to the editors stands for an object
// that does not exist yet.
void TMapWindow::CmNewObjectMenu(PopupItem id) {
    // A site or obstacle off the area would make the project unreadable.
    if (!IsInsideMapArea(anchor_)) {
        Refused("Position is outside the map area");
        return;
    }
    // The redraw is asked for once the new object is in the model: a request made before its
    // dialog opens is spent by any paint of the map behind the dialog.
    if (id == kPopupNewSite) {
        const int kind = CurrentKind();
        if (kind >= 0 && kind <= 3 && Services().editSite[static_cast<size_t>(kind)]) {
            // The site sheet asks for the redraw its new site needs after OK.
            Services().editSite[static_cast<size_t>(kind)](this, nullptr, anchor_);
            // The list is refreshed whatever the sheet returned, as its result is not looked at
            // here.
            RefreshSiteList();
        }
    } else if (id == kPopupNewObstacle) {
        if (Services().editObstacle && Services().editObstacle(this, nullptr, anchor_) != kIdCancel)
            RequestRedraw(kRedrawObjects);
    }
    // False keeps the background from being erased before the repaint.
    Refresh(false);
}

void TMapWindow::CmLinkSitesMenu(PopupItem id) {
    auto* link = static_cast<TLine*>(hitObject_);
    // The pointer is checked before anything reads through it; one that is not a project object
    // ends the command quietly.
    if (!IsProjectObject(link)) return;
    if (id == kPopupLinkFirstSite || id == kPopupLinkSecondSite) {
        TSite* site = SiteOfEnd(link, id == kPopupLinkFirstSite);
        // An end without a site opens nothing. The position is a mere filler here, since the site
        // already exists.
        if (site && Services().editSite[kRelay] && Services().editSite[kRelay](this, site, {0, 0}) != kIdCancel)
            RequestRedraw(kRedrawResults);
    } else if (id == kPopupLinkOptions) {
        if (Services().editLinkAttributes && Services().editLinkAttributes(this, link->GetData()) != kIdCancel)
            RequestRedraw(kRedrawObjects);
    }
    Refresh(false);
}

// The command may act on another link than the one clicked. With selectLink set, the clicked link
// only supplies the site ids of its two ends, and the link returned is the one used; without it,
// the clicked link is used directly.
void TMapWindow::CmLinkMenu(PopupItem id) {
    auto* hit = static_cast<TLine*>(hitObject_);
    if (!IsProjectObject(hit)) return;
    MapServices& s = Services();
    TLine* link = hit;
    if (s.selectLink) {
        TSite* a = SiteOfEnd(hit, true);
        TSite* b = SiteOfEnd(hit, false);
        // An end without a site is passed as id 0.
        link = s.selectLink(this, a ? a->GetId() : 0, b ? b->GetId() : 0);
    }
    // No link: the list was empty or the choice cancelled.
    if (!link) return;
    switch (id) {
        case kPopupLinkBudgetForward: s.showLinkBudget(this, link, LinkDirection::Forward); break;
        case kPopupLinkBudgetReverse: s.showLinkBudget(this, link, LinkDirection::Reverse); break;
        case kPopupLinkProfile: s.showLinkProfile(this, link); break;
        case kPopupAlignFirst: s.alignLinkAntennas(link, kAlignFirst); break;
        case kPopupAlignSecond: s.alignLinkAntennas(link, kAlignSecond); break;
        case kPopupAlignBoth: s.alignLinkAntennas(link, kAlignBoth); break;
        default: break;
    }
    Refresh(false);
}

void TMapWindow::CmSiteMenu(PopupItem id) {
    auto* site = static_cast<TSite*>(hitObject_);
    if (!IsProjectObject(site) || !gCurrentNetwork) return;
    RequestRedraw(kRedrawObjects);
    if (id == kPopupSiteInfo) {
        // The host lives only until ShowReport returns.
        WindowReportHost host(this);
        site->ShowReport(host);
    } else if (id == kPopupSiteDelete) {
        if (AskQuestion(tr("Are you sure to delete Site ?"), kMbYesNo) == kIdYes) {
            // The view's pointer is dropped before the site is removed, so that nothing can reach
            // the site through it afterwards.
            hitObject_ = nullptr;
            gCurrentNetwork->RemoveSite(site);
            RefreshSiteList();
            RequestRedraw(kRedrawResults);
        }
    }
    Refresh(false);
}

// Hiding and deleting differ in what remains: hiding sets kind 0 and keeps the coverage and its
// files, while deleting removes the file of the kind now shown and perhaps the entry as well.
void TMapWindow::CmCoverageMenu(PopupItem id) {
    auto* coverage = static_cast<TCoverage*>(hitObject_);
    if (!IsProjectObject(coverage) || !gCurrentNetwork) return;
    MapServices& s = Services();
    switch (id) {
        case kPopupCoverageInfo:
            s.showCoverageReport(coverage, this);
            RequestRedraw(kRedrawObjects);
            break;
        case kPopupCoverageHide:
            coverage->SetKind(0);
            RequestRedraw(kRedrawResults);
            break;
        case kPopupCoverageLoad:
            s.showCoverageSectorLoad(coverage, this);
            RequestRedraw(kRedrawResults);
            break;
        // There is nothing to change in the coverage itself; asking for the results again is the
        // whole update.
        case kPopupCoverageUpdate: RequestRedraw(kRedrawResults); break;
        case kPopupCoverageDelete:
            if (AskQuestion(tr("Are you sure to delete coverage?"), kMbYesNo) == kIdYes) {
                // The level file of a coverage that shows levels, its line-of-sight file otherwise.
                const char* extension = coverage->GetKind() == 3 ? "lev" : "los";
                // The owner id and the file name are taken now because the coverage may be gone by
                // the time they are last used.
                const int32_t owner = coverage->GetOwnerId();
                const std::string name = gCurrentNetwork->CoverageFileName(owner, extension);
                std::error_code ec;
                // With the error code overload a failed removal doesn't throw, and a file that is
                // already missing is no error. The code is not examined; the probe below decides
                // from what is still on disk.
                std::filesystem::remove(GetFilePath(DirKind::Project, name), ec);
                if (gProjectLog) gProjectLog->RemoveRecord(name, gCurrentNetwork->GetData().name);
                // The entry goes with its file, so that no later opening looks for it; an owner
                // whose other file is still there keeps its entry, hidden, as an opening would
                // take that file in.
                hitObject_ = nullptr;
                if (gCurrentNetwork->ProbeCoverageFiles(owner) == 0)
                    gCurrentNetwork->RemoveCoverage(owner);
                else
                    gCurrentNetwork->SetCoverageKind(owner, 0);
                RequestRedraw(kRedrawResults);
            }
            break;
        default: break;
    }
    Refresh(false);
}

void TMapWindow::CmTraceMenu(PopupItem id) {
    TStuff* trace = popupObject_;
    // The order matters: the type code is read only from a pointer that has passed the first test.
    if (!IsProjectObject(trace) || trace->GetTypeCode() != kTraceType) return;
    MapServices& s = Services();
    switch (id) {
        case kPopupTraceProfile: s.showTraceProfile(this, trace); break;
        case kPopupTraceInfo: s.showTraceReport(trace, this); break;
        case kPopupTraceDelete:
            // Both members may point at the trace, so both are cleared before it is removed.
            popupObject_ = nullptr;
            hitObject_ = nullptr;
            RemoveTrace(*gCurrentNetwork, trace);
            RequestRedraw(kRedrawObjects);
            break;
        case kPopupTraceHide:
            HideTrace(*trace);
            RequestRedraw(kRedrawObjects);
            break;
        default: break;
    }
    Refresh(false);
}

// Works in two stages. The switch handles the items with steps of their own and returns from each;
// every other id falls through to the table, which turns it into a display kind for
// setRegionAnalysis.
void TMapWindow::CmRegionMenu(PopupItem id) {
    TStuff* region = popupObject_;
    if (!IsProjectObject(region) || region->GetTypeCode() != kRegionType) return;
    const RegionData* r = RegionRecord(region);
    MapServices& s = Services();
    switch (id) {
        case kPopupPrintMap:
            // Printing leaves the map as it is, so these two items return without a repaint.
            if (s.printMapArea && r) s.printMapArea(this, r->rect);
            return;
        case kPopupPrintPreview:
            if (s.previewMapArea && r) s.previewMapArea(this, r->rect);
            return;
        case kPopupRegionInfo:
            if (s.showRegionReport) s.showRegionReport(region, this);
            RequestRedraw(kRedrawObjects);
            Refresh(false);
            return;
        case kPopupRegionChannels:
            if (!s.regionLevelFilesExist || !s.runRegionAnalysis || !s.showStationLoad) return;
            // The analysis runs only if the level files are missing, and a failed run ends the
            // command before the station load is shown. If the files exist, they are used as they
            // are.
            if (!s.regionLevelFilesExist(region) && !RunRegionAnalysis(region, kAnalysisMaxSignal)) return;
            // The analysis point is where the popup was opened, whatever the mouse did since.
            s.showStationLoad(this, region, popupMapPoint_);
            return;
        case kPopupRegionRxThreshold:
            if (!s.regionCNIFilesExist || !s.runRegionAnalysis || !s.estimateRxThreshold) return;
            // Same scheme as above with the C/I analysis: existing files are used, missing ones
            // are made first, and a failure stops before the estimate.
            if (!s.regionCNIFilesExist(region) && !RunRegionAnalysis(region, kAnalysisCI)) return;
            s.estimateRxThreshold(this, region);
            // The mobile ERP and link balance use the thresholds just estimated.
            RequestRedraw(kRedrawResults);
            Refresh(false);
            return;
        case kPopupRegionResetThreshold:
            if (s.restoreRxThreshold) s.restoreRxThreshold(region);
            RequestRedraw(kRedrawResults);
            Refresh(false);
            return;
        default: break;
    }
    for (const RegionCommand& c : kRegionCommands) {
        if (c.id != id) continue;
        // The legend is set before the service runs and stays set even if the service returns
        // false. Recalculating, deleting and hiding carry -1 and keep the current legend.
        if (c.legend >= 0) gGeneralOptions.currentLegend = c.legend;
        if (c.displayKind == kDisplayDelete) {
            // The region and its files go.
            popupObject_ = nullptr;
            // The last object hit may be a different one, so it is cleared only if it is this
            // region.
            if (hitObject_ == region) hitObject_ = nullptr;
        }
        // The local pointer is still needed for this call, although the members are already
        // cleared. After a deletion it must not be used again. The results are redrawn only if the
        // service returns true.
        if (s.setRegionAnalysis && s.setRegionAnalysis(this, region, c.displayKind)) RequestRedraw(kRedrawResults);
        Refresh(false);
        return;
    }
}

// Calls the service without testing it, so callers must check runRegionAnalysis first, as both do.
// Returns the service's own result, which they use to decide whether to go on.
bool TMapWindow::RunRegionAnalysis(TStuff* region, RegionAnalysisType analysisType) {
    const bool done = Services().runRegionAnalysis(this, region, analysisType);
    // The region's type changed, and what the run wrote is shown, also after a failure.
    RequestRedraw(kRedrawResults);
    Refresh(false);
    return done;
}

// ---------------------------------------------------------------------------------------------
MapServices& Services() {
    // Created on the first call and shared by all callers. As it is handed out by reference, a
    // service set later takes effect the next time a popup is built.
    static MapServices services;
    return services;
}

// Does nothing while no list has registered itself, so callers need no check.
void RefreshSiteList() {
    if (Services().refreshSiteList) Services().refreshSiteList();
}
