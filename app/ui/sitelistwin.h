#pragma once
// The site list "Site List": the project's networks with their sites as a tree, refilled after
// every change of networks or sites. A double click opens a site's sheet; right clicks offer the
// site report, copy and delete on sites, and select, parameters, paste and delete on networks.
// At most one is open.
#include <cstdint>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include "app/sitelist.h"

class wxMenu;

enum SiteListId : int {
    kSiteTreeId = 1101,
    kSiteListInformation = 1106,
    kSiteListDeleteSite = 1107,
    kSiteListCopy = 1108,
    kSiteListPaste = 1109,
    kSiteListParameters = 1120,
    kSiteListDeleteNetwork = 1121,
    kSiteListSelect = 1122,
};

class SiteTreeWindow : public wxTreeCtrl {
public:
    SiteTreeWindow(wxWindow* parent, wxWindow* view);

    // Deletes every node and fills the tree again: networks in order, their sites sorted; only
    // the current network open and selected.
    void Fill();
    // The number or id a node carries.
    int32_t ItemNumber(wxTreeItemId item) const;
    // The width that shows every node's text whole, the sites of the closed networks too.
    int FullWidth();
    const SiteClipboard& Copy() const { return copy_; }

    // The popups of a site (its network's number and its id) and of a network, as shown.
    wxMenu* BuildSiteMenu() const;
    wxMenu* BuildNetworkMenu(int32_t network) const;
    // The right click on a node: its popup, answered; the item chosen (0 for none), whose command
    // the caller runs. The double click: a site's sheet, opened after the tree's event.
    int RightClick(wxTreeItemId item);
    void Activate(wxTreeItemId item);
    // The popup commands on the network and site of the last right click.
    void RunPopupCommand(int id);

private:
    void OnRightClick(wxTreeEvent& event);
    void OnActivated(wxTreeEvent& event);
    void OpenSheet(int32_t network, int32_t site);
    void ShowCurrentImages(wxTreeItemId current);

    wxWindow* view_;
    wxImageList images_;
    SiteClipboard copy_;
    int32_t popupNetwork_ = 0;
    int32_t popupSite_ = 0;
};

class MDISiteTree : public wxFrame {
public:
    // The first size; wider when a name or the title needs it.
    static constexpr int kWidth = 160, kHeight = 350;
    // What the title bar's buttons and margins take beside the title.
    static constexpr int kTitleBarButtons = 100;
    explicit MDISiteTree(wxWindow* view);
    ~MDISiteTree() override;
    // Forgotten at once: the deletion of a frame only begins here, and a project closing destroys
    // it just before it deletes the networks the tree shows.
    bool Destroy() override;
    SiteTreeWindow* Tree() const { return tree_; }
    static MDISiteTree* Instance();  // the open site list, or null

private:
    SiteTreeWindow* tree_ = nullptr;
    static MDISiteTree* instance_;
};

// Command "Site list": focuses the open list, or opens one at the top left of the map view, wide
// enough for its longest network or site name and its title.
void OpenSiteList(wxWindow* view);
// Refills the open site list (nothing without one).
void RefillSiteList();
