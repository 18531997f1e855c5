#pragma once
// The object-display sheet: how the map view draws its objects and results. Pages by the kind
// of the current network:
//   "Main window" (legend, scale bar, information colours and display font), "Site", "Link"
//   (relay only), "Obstacle", "LOS", "Signal", then "C/I", "ERP", "Balance", "Service" (not
//   relay), "Handoff" (cellular and CDMA) and "Traces" (not relay, when the network has traces).
// The Site, Link and Obstacle pages set the look of new objects only and ask for no redraw; the
// Main window and Traces pages ask for the objects to be drawn again (level 4), the Main window
// page also when nothing changed.
#include <array>
#include <vector>

#include "map/mapsettings.h"
#include "map/siteicon.h"
#include "map/ui/settingsheet.h"
#include "model/records.h"
#include "services/display.h"

class wxCheckBox;
class wxChoice;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;

class TINFOPage : public TSettingsPage {
public:
    enum : int { kHelpId = 307 };
    TINFOPage(TSettingsSheet* sheet, bool relay);
    void Apply() override;
    void SetBackground(ColorRef color);                     // as "Background" closing with OK
    void SetTextFont(const LogFont& font, ColorRef color);  // as "Font" closing with OK
    // The legend radios in the order of kLegendChoices.
    std::array<wxRadioButton*, kLegendChoiceCount> legend{};
    wxCheckBox* scaleBar = nullptr;
    TSampleWindow* sample = nullptr;

private:
    bool relay_;
    ColorRef background_;
    ColorRef text_;
    LogFont font_;
    int32_t legendCode_;
};

class TSitePage : public TSettingsPage {
public:
    enum : int { kHelpId = 309 };
    explicit TSitePage(TSettingsSheet* sheet);
    void Apply() override;
    SiteGeneralOptions& Working() { return work_; }
    void Changed();  // after the symbol or label dialog
    TSampleWindow* sample = nullptr;

private:
    SiteGeneralOptions work_;
};

class TObstaclePage : public TSettingsPage {
public:
    enum : int { kHelpId = 308 };
    explicit TObstaclePage(TSettingsSheet* sheet);
    void Apply() override;
    IconData& Working() { return work_; }
    void Changed();
    TSampleWindow* sample = nullptr;

private:
    IconData work_;
};

class TLinkPage : public TSettingsPage {
public:
    enum : int { kHelpId = 310 };
    explicit TLinkPage(TSettingsSheet* sheet);
    void Apply() override;
    void SetColor(ColorRef color);  // as "Line color" closing with OK
    const LineData& Working() const { return work_; }
    wxChoice* style = nullptr;
    wxTextCtrl* thickness = nullptr;
    TSampleWindow* sample = nullptr;

private:
    LineData work_;
};

class TTraceObjPage : public TSettingsPage {
public:
    enum : int { kHelpId = 313 };
    explicit TTraceObjPage(TSettingsSheet* sheet);
    void Apply() override;
    // As choosing list entry i (0 "Default", i >= 1 the i-th trace of the network).
    void SelectEntry(int index);
    void SetColor(ColorRef color);  // as "Color" closing with OK
    wxListBox* list = nullptr;
    wxChoice* style = nullptr;
    wxTextCtrl* thickness = nullptr;
    wxCheckBox* visible = nullptr;
    TSampleWindow* sample = nullptr;

private:
    struct Entry {
        bool loaded = false;
        bool changed = false;
        ColorRef color = 0;
        int32_t style = 0;
        int32_t width = 1;
        uint8_t visible = 1;
    };
    void Store();
    void Fill();
    Entry* Current();
    std::vector<Entry> entries_;
    int current_ = -1;
};

// Builds the sheet for the current network (nothing without one), runs it and repaints the map
// view; returns the sheet's result.
int ObjectParametersSheet(wxWindow* view);
