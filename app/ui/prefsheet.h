#pragma once
// The "Preferences" sheet: the project's calculation parameters, and for a new project its name,
// directories and the kind of its first network. Its pages only show the values; the rules are
// in app/prefs.h.
#include <array>
#include <string>

#include <wx/panel.h>
#include <wx/propdlg.h>

#include "app/prefs.h"

class wxButton;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

enum PreferencesId : int {
    kPathPageId = 201,
    kGeneralPageId = 202,
    kNetPageId = 203,
    kProjectNameId = 101,
    kLocationId = 102,
    kSamplePathId = 103,
    kEquipmentId = 105,
    kBrowseLocationId = 106,
    kBrowseEquipmentId = 109,
    kKFactorId = 111,
    kTemperatureId = 112,
    kAtmosphericLossId = 113,
    kRainZoneId = 114,
    kClimateZoneId = 115,
    kMaxDistanceId = 116,
    kRelayRadioId = 121,  // 121..124: relay, trunk, cellular, CDMA
};

// "Directories": name, location, the project directory that follows from them, equipment.
class TPathPage : public wxPanel {
public:
    TPathPage(wxWindow* parent, DirAppData& data, bool projectOpen);
    // The edits into the data, and the sample path shown again.
    void UpdateSamplePath();
    // A directory chooser on the location (kBrowseLocationId) or the equipment text.
    void Browse(int which);
    // The page's check before OK (nothing to check with a project open: nothing is stored).
    bool CanClose();
    wxTextCtrl* Edit(int id) const;
    wxStaticText* Sample() const { return sample_; }

private:
    DirAppData& data_;
    bool projectOpen_;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* location_ = nullptr;
    wxTextCtrl* equipment_ = nullptr;
    wxStaticText* sample_ = nullptr;
};

// "General": K factor, annual temperature, atmospheric loss, maximum distance, rain and climate
// zone. A value stored outside its field's range is shown as it is and kept while its text is
// left alone; only a text the user changed must lie in the range.
class TGeneralPage : public wxPanel {
public:
    TGeneralPage(wxWindow* parent, const GeneralPreferences& values);
    // The texts and choices into values (a text that is no number leaves its value).
    void StoreData(GeneralPreferences& values) const;
    wxTextCtrl* Edit(int id) const;
    wxChoice* RainZone() const { return rain_; }
    wxChoice* ClimateZone() const { return climate_; }

private:
    std::array<wxTextCtrl*, 4> edits_{};  // K, temperature, loss, distance
    wxChoice* rain_ = nullptr;
    wxChoice* climate_ = nullptr;
};

// "Default Network": the kind of a new project's first network.
class TNetPage : public wxPanel {
public:
    TNetPage(wxWindow* parent, int32_t kind);
    int32_t Kind() const;  // the checked radio's kind
    wxRadioButton* Radio(int32_t kind) const { return radios_[static_cast<size_t>(kind)]; }

private:
    std::array<wxRadioButton*, 4> radios_{};
};

class TPreferencesSheet : public wxPropertySheetDialog {
public:
    TPreferencesSheet(wxWindow* parent, bool projectOpen);

    // What OK does: the General page's validators, then the Directories page's check; a refusal
    // shows its page and keeps the sheet. wxID_OK when the sheet may close, 0 otherwise.
    int CmOk();
    // What OK stores (after CmOk agreed).
    void Store();

    bool ProjectOpen() const { return projectOpen_; }
    TPathPage* PathPage() const { return path_; }
    TGeneralPage* GeneralPage() const { return general_; }
    TNetPage* NetPage() const { return net_; }  // null with a project open
    int SelectedPageId() const;
    void SelectPage(int pageId);

private:
    void OnOk(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    bool projectOpen_;
    DirAppData dirs_;
    GeneralPreferences values_;
    TPathPage* path_ = nullptr;
    TGeneralPage* general_ = nullptr;
    TNetPage* net_ = nullptr;
};

// Runs the sheet on the parent (the map view): 1 when it ended with OK and everything was stored,
// 0 otherwise. Without a project (projectOpen false) OK also stores the new project's settings.
int RunPreferencesSheet(wxWindow* parent, bool projectOpen);
