/*
 * Shows the networks and their sites as two levels under a hidden root and runs the commands
 * chosen there. Nodes carry numbers rather than pointers, so a deferred step looks its target up
 * again and stops when it is gone. A right click stores its target in popupNetwork_ and
 * popupSite_, shows a menu and leaves the chosen command to run after the tree's event; a double
 * click defers the sheet the same way. Site edits, deletions and pastes end in Fill, which
 * rebuilds the nodes. The frame keeps itself in a static pointer, through which the list is raised
 * or refilled.
 */
#include "app/ui/sitelistwin.h"

#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "app/ui/glyphs.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "model/ui/netcommands.h"
#include "platform/ui/modal.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/reporthost.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"

namespace {
constexpr int kGlyphSize = 18;

// The number of a network or the id of a site, carried by its node.
class NumberData : public wxTreeItemData {
public:
    explicit NumberData(int32_t number) : number_(number) {}
    int32_t Number() const { return number_; }

private:
    int32_t number_;
};

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// A popup is answered like a modal dialog: tests answer it through the modal hook. The chosen
// item comes back here; no menu event travels (the ids are the list's own).
int RunPopup(wxWindow& window, wxMenu& menu) {
    if (ModalHook* hook = CurrentModalHook()) return (*hook)(menu);
    // A menu closed without a choice gives wxID_NONE, which RightClick turns into 0.
    return window.GetPopupMenuSelectionFromUser(menu);
}

// Nothing the view holds may point at a site about to go or at its links.
void ForgetViewObjects(wxWindow* view) {
    // A null view, or one that is no map window, fails the cast and is left alone.
    if (auto* map = dynamic_cast<TMapWindow*>(view)) {
        map->SetHitObject(nullptr);
        map->SetPopupObject(nullptr);
    }
}
}  // namespace

SiteTreeWindow::SiteTreeWindow(wxWindow* parent, wxWindow* view)
    : wxTreeCtrl(parent, kSiteTreeId, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE),
      view_(view),
      images_(kGlyphSize, kGlyphSize, true, 4) {
    // The constants double as image indexes in Fill and ShowCurrentImages, so the order of adding
    // must match their values.
    for (int image : {kSiteListSite, kSiteListSelectedSite, kSiteListNetwork, kSiteListCurrentNetwork})
        images_.Add(SiteListGlyph(image, kGlyphSize));
    // SetImageList leaves ownership with the caller, which is why the list is a member of this
    // window.
    SetImageList(&images_);
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &SiteTreeWindow::OnRightClick, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &SiteTreeWindow::OnActivated, this);
    Fill();
}

// Gives 0 for an invalid item and for one without data, such as the root, so 0 stands for "no
// network or site".
int32_t SiteTreeWindow::ItemNumber(wxTreeItemId item) const {
    const auto* data = item.IsOk() ? dynamic_cast<const NumberData*>(GetItemData(item)) : nullptr;
    return data ? data->Number() : 0;
}

// Every wxTreeItemId taken before this call is invalid after it; keep numbers across a refill, not
// items.
void SiteTreeWindow::Fill() {
    Freeze();
    DeleteAllItems();
    const wxTreeItemId root = AddRoot(wxEmptyString);
    wxTreeItemId current;
    for (const SiteListNetwork& n : BuildSiteListTree()) {
        const int image = n.current ? kSiteListCurrentNetwork : kSiteListNetwork;
        // The tree owns the NumberData and deletes it together with its node.
        const wxTreeItemId node = AppendItem(root, Utf8(n.name), image, image, new NumberData(n.number));
        for (const SiteListNetwork::Site& s : n.sites)
            AppendItem(node, Utf8(s.name), kSiteListSite, kSiteListSelectedSite, new NumberData(s.id));
        if (n.current) current = node;
    }
    if (current.IsOk()) {
        Expand(current);
        SelectItem(current);
    }
    Thaw();
}

int SiteTreeWindow::FullWidth() {
    // The toolkit measures the nodes it shows: every network is opened for the measure and closed
    // again after it.
    Freeze();
    std::vector<wxTreeItemId> opened;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId n = GetFirstChild(GetRootItem(), cookie); n.IsOk(); n = GetNextChild(GetRootItem(), cookie)) {
        // Only nodes opened here are remembered, so a network that was already open stays open
        // after the measure.
        if (ItemHasChildren(n) && !IsExpanded(n)) {
            Expand(n);
            opened.push_back(n);
        }
    }
    // The quick best size may estimate from part of the items; switching it off and dropping the
    // cached size forces a full measure.
    SetQuickBestSize(false);
    InvalidateBestSize();
    const int width = GetBestSize().x;
    for (const wxTreeItemId& n : opened) Collapse(n);
    Thaw();
    // A long list scrolls: its bar takes room beside the names.
    return width + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
}

wxMenu* SiteTreeWindow::BuildSiteMenu() const {
    auto* menu = new wxMenu;
    menu->Append(kSiteListInformation, Tr("Information"));
    menu->Append(kSiteListCopy, Tr("Copy"));
    menu->Append(kSiteListDeleteSite, Tr("Delete"));
    return menu;
}

// The caller owns the returned menu. An unknown number gets a default NetworkMenuState;
// "Parameters" is not switched by the state at all.
wxMenu* SiteTreeWindow::BuildNetworkMenu(int32_t number) const {
    const TNetwork* network = FindNetworkByNumber(number);
    auto* menu = new wxMenu;
    menu->Append(kSiteListSelect, Tr("Select"));
    menu->Append(kSiteListParameters, Tr("Parameters"));
    menu->Append(kSiteListPaste, Tr("Paste"));
    menu->Append(kSiteListDeleteNetwork, Tr("Delete"));
    const NetworkMenuState s =
        network ? NetworkMenuStates(*network, copy_, static_cast<bool>(Services().editSiteProperties))
                : NetworkMenuState{};
    menu->Enable(kSiteListSelect, s.select);
    menu->Enable(kSiteListPaste, s.paste);
    menu->Enable(kSiteListDeleteNetwork, s.remove);
    return menu;
}

int SiteTreeWindow::RightClick(wxTreeItemId item) {
    if (!item.IsOk() || item == GetRootItem()) return 0;
    SelectItem(item);
    const wxTreeItemId parent = GetItemParent(item);
    // The depth tells the kinds apart: a node whose parent is the hidden root is a network, a
    // deeper one a site.
    const bool site = parent.IsOk() && parent != GetRootItem();
    const int32_t number = ItemNumber(site ? parent : item);
    // A node whose network is gone opens no menu.
    if (!FindNetworkByNumber(number)) return 0;
    // Stored before the menu opens, because RunPopupCommand reads them later. A click on site 7 of
    // network 2 leaves 2 and 7; a click on the network itself leaves 2 and 0.
    popupNetwork_ = number;
    popupSite_ = site ? ItemNumber(item) : 0;
    std::unique_ptr<wxMenu> menu;
    try {
        menu.reset(site ? BuildSiteMenu() : BuildNetworkMenu(number));
    } catch (const std::bad_alloc&) {
        ReportWarning(tr("Enable to create a popup menu!"), kMbIconExclamation);
        return 0;
    }
    const int id = RunPopup(*this, *menu);
    return id == wxID_NONE ? 0 : id;
}

void SiteTreeWindow::OnRightClick(wxTreeEvent& event) {
    int flags = 0;
    const wxTreeItemId hit = HitTest(event.GetPoint(), flags);
    // A click on the blank space, the indent or the expand button beside a node opens no menu.
    if (!hit.IsOk() || !(flags & wxTREE_HITTEST_ONITEM)) return;
    // The command runs after the tree's own event, which a refill would pull from under it.
    if (const int id = RightClick(hit)) CallAfter([this, id] { RunPopupCommand(id); });
}

void SiteTreeWindow::Activate(wxTreeItemId item) {
    if (!item.IsOk() || item == GetRootItem()) return;
    const wxTreeItemId parent = GetItemParent(item);
    if (!parent.IsOk() || parent == GetRootItem()) return;  // a network node opens nothing
    const int32_t number = ItemNumber(parent), id = ItemNumber(item);
    if (!FindNetworkByNumber(number)) {
        ReportWarning(tr("Unknown network!"), kMbIconExclamation);
        return;
    }
    if (!Services().editSiteProperties) return;
    // Captures the numbers, not the network, since it could be deleted before the deferred call
    // runs.
    CallAfter([this, number, id] { OpenSheet(number, id); });
}

void SiteTreeWindow::OnActivated(wxTreeEvent& event) { Activate(event.GetItem()); }

void SiteTreeWindow::OpenSheet(int32_t number, int32_t id) {
    TNetwork* network = FindNetworkByNumber(number);
    TSite* site = network ? network->FindSite(id) : nullptr;
    if (!site || !Services().editSiteProperties) return;
    // The redraw needs both an accepted sheet and the network being current; the refill below
    // follows a cancelled sheet too.
    if (Services().editSiteProperties(site, network, view_) && network == gCurrentNetwork)
        RequestRedraw(kRedrawObjects);
    Fill();
}

// Walks all network nodes, so the formerly current one gets its plain image back in the same pass.
// Both icon states are set because a selected node draws its own.
void SiteTreeWindow::ShowCurrentImages(wxTreeItemId current) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId n = GetFirstChild(GetRootItem(), cookie); n.IsOk(); n = GetNextChild(GetRootItem(), cookie)) {
        const int image = n == current ? kSiteListCurrentNetwork : kSiteListNetwork;
        SetItemImage(n, image, wxTreeItemIcon_Normal);
        SetItemImage(n, image, wxTreeItemIcon_Selected);
    }
}

void SiteTreeWindow::RunPopupCommand(int id) {
    TNetwork* network = FindNetworkByNumber(popupNetwork_);
    if (!network) return;
    // Stays null after a click on a network node or when the site has gone; the site commands then
    // do nothing.
    TSite* site = popupSite_ ? network->FindSite(popupSite_) : nullptr;
    switch (id) {
        case kSiteListInformation:
            if (site) {
                WindowReportHost host(view_);
                site->ShowReport(host);
            }
            break;
        case kSiteListCopy:
            // The copy belongs to this window: it outlasts refills and can be pasted into several
            // networks, but goes with the list. The network's kind is recorded with it.
            if (site) copy_ = CopySite(*site, network->GetData().kind);
            break;
        case kSiteListDeleteSite:
            if (site && AskQuestion(tr("Are you sure to delete Site ?"), kMbYesNo) == kIdYes) {
                // Must come before RemoveSite, while the view's pointers still refer to an
                // existing site.
                ForgetViewObjects(view_);
                network->RemoveSite(site);
                Fill();
                if (network == gCurrentNetwork) RequestRedraw(kRedrawResults);
            }
            break;
        case kSiteListPaste: {
            if (!Services().editSiteProperties) break;
            TSite* pasted = PasteSite(*network, copy_);
            if (!pasted) break;
            // The id is taken before the sheet runs, so that a cancel can find the site again
            // without relying on the old pointer.
            const int32_t pastedId = pasted->GetId();
            if (!Services().editSiteProperties(pasted, network, view_)) {
                // Cancelled: no new site stays behind.
                if (TSite* again = network->FindSite(pastedId)) {
                    ForgetViewObjects(view_);
                    network->RemoveSite(again);
                }
            }
            Fill();
            if (network == gCurrentNetwork) RequestRedraw(kRedrawObjects);
            break;
        }
        case kSiteListParameters: EditNetworkParameters(network, view_); break;
        case kSiteListDeleteNetwork: DeleteNetwork(network, view_); break;
        case kSiteListSelect: {
            if (network == gCurrentNetwork) break;
            // Only the two images change: no refill.
            wxTreeItemIdValue cookie;
            // Finds the node by its network's number; expansion and selection in the tree stay as
            // they are.
            for (wxTreeItemId n = GetFirstChild(GetRootItem(), cookie); n.IsOk();
                 n = GetNextChild(GetRootItem(), cookie))
                if (ItemNumber(n) == network->GetData().number) ShowCurrentImages(n);
            // Set before the redraw is requested, so that the redraw finds the new current
            // network.
            gCurrentNetwork = network;
            if (wxFrame* frame = ShellFrame()) frame->SetTitle(Utf8(BuildFrameCaption(network)));
            RequestRedraw(kRedrawResults);
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
MDISiteTree* MDISiteTree::instance_ = nullptr;

MDISiteTree::MDISiteTree(wxWindow* view) {
    wxWindow* owner = ShellFrame() ? ShellFrame() : (view ? wxGetTopLevelParent(view) : nullptr);
    long style = wxDEFAULT_FRAME_STYLE;
    // Floating on a parent requires one, so the style is added only when an owner was found.
    if (owner) style |= wxFRAME_FLOAT_ON_PARENT;
    Create(owner, wxID_ANY, Tr("Site List"), wxDefaultPosition, wxSize(kWidth, kHeight), style);
    // Stops command events of the tree at this frame; they would otherwise travel on to the
    // owner's handlers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    instance_ = this;
    tree_ = new SiteTreeWindow(this, view);
    // Wide enough for the longest name and for the title with the title bar's buttons.
    const int frame = GetSize().x - GetClientSize().x;
    const int title = GetTextExtent(GetTitle()).x + FromDIP(kTitleBarButtons);
    // With a tree of 210, borders of 10 and a title of 150 the width is 220. A view 200 wide cuts
    // it to 200; a view 100 wide cuts it to 160, as kWidth stays the lower bound.
    int width = std::max({kWidth, tree_->FullWidth() + frame, title});
    // Never wider than the map view it stands on: a longer name scrolls.
    if (view) width = std::min(width, std::max(kWidth, view->GetClientSize().x));
    SetSize(width, kHeight);
    // Placed once made, as the other child windows are: a window manager may take no notice of a
    // place given at creation and open it over the main window's menu. Its place is the top left
    // of the map view's client area.
    if (view) Move(view->ClientToScreen(wxPoint(0, 0)));
}

MDISiteTree::~MDISiteTree() {
    // The comparison matters when a new list was opened after Destroy but before this deletion:
    // the pointer then names the new frame and must stay.
    if (instance_ == this) instance_ = nullptr;
}

bool MDISiteTree::Destroy() {
    if (instance_ == this) instance_ = nullptr;
    return wxFrame::Destroy();
}

// Also hides a frame already marked for deletion, so callers never raise or refill a dying list.
MDISiteTree* MDISiteTree::Instance() { return instance_ && !instance_->IsBeingDeleted() ? instance_ : nullptr; }

void OpenSiteList(wxWindow* view) {
    if (MDISiteTree* open = MDISiteTree::Instance()) {
        open->Raise();
        open->SetFocus();
        return;
    }
    auto* window = new MDISiteTree(view);
    // Registered with the shell only when both it and its frame exist; the list works without
    // them.
    if (Shell() && ShellFrame()) Shell()->AddChildFrame(window);
    window->Show();
}

void RefillSiteList() {
    if (MDISiteTree* open = MDISiteTree::Instance()) open->Tree()->Fill();
}
