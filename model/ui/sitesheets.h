#pragma once
// The site property sheets "Site/station parameters": a site page (name, position, symbol and
// label with a preview; a relay site's stations with New, Delete and Connections, or the number
// of cells of the other kinds) and one page per station or cell. One implementation serves the
// four network kinds; the kinds differ in the control ids of their pages and in what the pages
// hold (SheetKind).
//
// A sheet works on its site's own network. OK checks and then applies only the pages that have
// been shown, site page first; Cancel applies none. New, Delete, Connect, Disconnect and the
// number of cells change the model at once and stay after Cancel.
#include <memory>
#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/propdlg.h>

#include "map/viewstate.h"
#include "model/network.h"
#include "model/sitesheets.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxRadioButton;
class wxSizer;
class wxTextCtrl;

// The sheet of a network kind: relay; trunk and cellular share the cellular sheet; CDMA.
enum class SheetKind { Relay, Cellular, CDMA };

// The equipment model names of one sheet, read once from the databases: every record that reads
// is listed; one warning names the damaged records, which are left out (a database that cannot be
// read says why and lists nothing). The transceiver records are kept for the pages' checks.
struct SheetEquipmentNames {
    std::vector<std::string> antennas, transceivers, waveguides;
    SdbListing<TransceiverEntry> transceiverDatabase;
};
SheetEquipmentNames ReadSheetEquipmentNames();

class TSiteSheet;

// A page of a sheet; its window id is its help context.
class TSheetPage : public wxPanel {
public:
    TSheetPage(TSiteSheet& sheet, int resourceId);
    // Writes the page into the model (OK, the page was shown and its checks passed).
    virtual void Apply() = 0;
    bool WasShown() const { return shown_; }
    void MarkShown() { shown_ = true; }
    TSiteSheet& Sheet() const { return sheet_; }

private:
    TSiteSheet& sheet_;
    bool shown_ = false;
};

// The page of a relay station (223), a cell (221) or a CDMA cell (297).
class TStationPage : public TSheetPage {
public:
    TStationPage(TSiteSheet& sheet, TStation* station);
    // The validators, then a CDMA cell's channels per bandwidth.
    bool Validate() override;
    // The fields into the station with the transceiver's warnings; a relay station's partner
    // channels; a changed cell azimuth re-spreads the other cells.
    void Apply() override;
    // The fields as the page holds them now.
    StationFields ReadFields();

    TStation* Station() const { return station_; }
    StationPageKind Kind() const { return kind_; }
    // Cells: a new azimuth for the page to remember and for its field.
    void SetAzimuth(int azimuth);
    // What the transceiver list's choice does: power and threshold of the chosen model.
    void OnTransceiverChosen();
    // The CDMA cell's "CDMA Parameters..." button.
    void CmCDMAParameters();

    wxTextCtrl *name = nullptr, *id = nullptr, *height = nullptr, *downtilt = nullptr, *azimuth = nullptr;
    wxTextCtrl *spaceDiversity = nullptr, *frequencyDiversity = nullptr, *power = nullptr, *threshold = nullptr;
    wxTextCtrl *group = nullptr, *channelsPerBw = nullptr;
    wxTextCtrl *txLength = nullptr, *txOther = nullptr, *rxLength = nullptr, *rxOther = nullptr;
    wxChoice *antenna = nullptr, *transceiver = nullptr, *channel = nullptr, *txWaveguide = nullptr,
             *rxWaveguide = nullptr;
    wxRadioButton *vertical = nullptr, *horizontal = nullptr;
    wxButton* cdmaParameters = nullptr;

private:
    // The parts of the page, in the order their controls are made.
    wxSizer* MakeHeadRows();
    wxSizer* MakeAntennaBox();
    wxSizer* MakeTransceiverBox();
    wxSizer* MakeWaveguideBox();

    TStation* station_;
    StationPageKind kind_;
    StationData work_;  // the station as the page found it
    StationFields fields_;
    std::vector<ChannelPlanEntry> plan_;
    int azimuth_;
};

// The site page of a relay (222), cellular or trunk (220) or CDMA (298) site.
class TSiteRecordPage : public TSheetPage {
public:
    explicit TSiteRecordPage(TSiteSheet& sheet);
    // The validators, then the position (it must lie in the map area).
    bool Validate() override;
    void Apply() override;

    const SiteData& Work() const { return work_; }
    // The relay site's station list refilled, the entry `select` chosen.
    void FillStations(int select);
    void CmNewStation();
    void CmDeleteStation();
    void CmConnections();
    void CmIconAttributes();
    void CmLabelAttributes();
    // Cellular, trunk and CDMA sites: what choosing an entry of the number of cells does.
    void OnCellCountChosen();

    wxTextCtrl *name = nullptr, *id = nullptr, *longitude = nullptr, *latitude = nullptr;
    wxListBox* stations = nullptr;  // relay sites
    wxListBox* cells = nullptr;     // the other kinds
    wxCheckBox* siteLabel = nullptr;
    wxPanel* preview = nullptr;
    wxButton *iconAttributes = nullptr, *labelAttributes = nullptr;
    wxButton *newStation = nullptr, *deleteStation = nullptr, *connections = nullptr;

private:
    void PaintPreview();
    void SelectCurrentCellCount();

    SiteData work_;
    std::string previousName_;
    SiteFields shown_;   // the texts as filled
    SiteFields fields_;  // the validators' buffers
};

// The pages by the kind of sheet: the site pages of a relay (222), a cellular or trunk (220) and a
// CDMA (298) site, and the cell pages of a cellular or trunk (221) and a CDMA (297) site; a relay
// station's page is TStationPage itself.
class TRelaySitePage : public TSiteRecordPage {
public:
    using TSiteRecordPage::TSiteRecordPage;
};
class TCellSitePage : public TSiteRecordPage {
public:
    using TSiteRecordPage::TSiteRecordPage;
};
class TCDMASitePage : public TSiteRecordPage {
public:
    using TSiteRecordPage::TSiteRecordPage;
};
class TCellSectorPage : public TStationPage {
public:
    using TStationPage::TStationPage;
};
class TCDMASectorPage : public TStationPage {
public:
    using TStationPage::TStationPage;
};

// The sheet of a site; Cancelled() after it ran tells whether it was closed otherwise than by OK.
class TSiteSheet : public wxPropertySheetDialog {
public:
    TSiteSheet(wxWindow* parent, TSite* site, SheetKind kind);
    ~TSiteSheet() override;

    // Only the pages that have been shown: the first that refuses is brought forward.
    bool Validate() override;
    // Applies the shown pages in page order.
    bool TransferDataFromWindow() override;

    TSite* Site() const { return site_; }
    TNetwork* Network() const { return network_; }
    SheetKind Kind() const { return kind_; }
    bool Cancelled() const { return cancelled_; }
    void SetCancelled(bool cancelled) { cancelled_ = cancelled; }
    // The redraw of the map that the pages' changes need once OK has put them into the model
    // (objects at least: a name, a label or a symbol); the requests merge.
    void NeedRedraw(int level) { redrawOnOk_ = MergeRedrawLevels(redrawOnOk_, level); }
    int RedrawOnOk() const { return redrawOnOk_; }
    const SheetEquipmentNames& EquipmentNames() const { return names_; }

    TSiteRecordPage* SitePage() const { return sitePage_; }
    int StationPageCount() const { return static_cast<int>(stationPages_.size()); }
    TStationPage* StationPage(int index) const;
    // The page at a book position (0: the site page), null outside.
    TSheetPage* PageAt(int position) const;
    // Shows a page as a click on its tab does.
    void ShowPage(int position);

protected:
    void AddStationPage(TStation* station, bool select);
    // Takes the page of station `index` out of the book (the station itself stays).
    void DeleteStationPage(int index);

private:
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void ReturnToRefusedPage(int position);

    TSite* site_;
    TNetwork* network_;
    SheetKind kind_;
    bool cancelled_ = false;
    int redrawOnOk_ = kRedrawObjects;
    int refusedFrom_ = -1;  // the page whose refusal vetoed the last change
    SheetEquipmentNames names_;
    TSiteRecordPage* sitePage_ = nullptr;
    std::vector<TStationPage*> stationPages_;
};

class TRelaySiteProperty : public TSiteSheet {
public:
    TRelaySiteProperty(wxWindow* parent, TSite* site);
    // New: a further station with its page; null after "Too many stations".
    TStation* AddStation();
    // Delete: the station at a position with its page, link and coverage entry; false after "Can
    // not delete the only station" or for a position outside the list.
    bool RemoveStation(int position);
};

class TCellSiteProperty : public TSiteSheet {
public:
    TCellSiteProperty(wxWindow* parent, TSite* site);
    // Gives the site that many cells with their pages, then spreads the azimuths from cell 1's
    // stored azimuth; the same number does nothing.
    void SetCellCount(int cells);
    // Sets the cells' pages to a spread from the cell at startPos1 (1..N) and remembers it for
    // the cells whose pages are never shown.
    void SpreadAzimuths(int startPos1, int azimuth);
    // The last spread asked for: start cell (-1: none) and its azimuth.
    int RequestedStart() const { return spreadStart_; }
    int RequestedAzimuth() const { return spreadAzimuth_; }

protected:
    TCellSiteProperty(wxWindow* parent, TSite* site, SheetKind kind);

private:
    int spreadStart_ = -1;
    int spreadAzimuth_ = 0;
};

class TCDMASiteProperty : public TCellSiteProperty {
public:
    TCDMASiteProperty(wxWindow* parent, TSite* site);
};

// The entries of the map view: the sheet of a site, or of a new site at the map point (made in
// the current network, removed again when the sheet is cancelled). kIdCancel when cancelled (or
// when there is no network), kIdOk after OK.
int EditRelaySite(wxWindow* parent, TSite* site, Point mapPoint);
int EditCellularSite(wxWindow* parent, TSite* site, Point mapPoint);
int EditTrunkSite(wxWindow* parent, TSite* site, Point mapPoint);
int EditCDMASite(wxWindow* parent, TSite* site, Point mapPoint);
// The sheet that fits the kind of the site's network. True after OK; the map view is repainted
// when the network is the current one.
bool EditSiteProperties(TSite* site, TNetwork* network, wxWindow* view);

// Sets the map view's services of the site sheets and pickers (Services(): editSite, selectLink,
// editSiteProperties) and registers the command Base Station; Unregister clears them again.
void RegisterSiteSheets();
void UnregisterSiteSheets();
