#pragma once
// The map-parameters sheet: how the map itself looks and what its land types mean to the
// calculations. Pages: "Terrain" (the land types), "Vector" (the vector layers, when there are
// any), "Map text" (the text-label layers, when there are any) and "Elevation lines". Each page
// asks the map view for the redraw its change needs when it applies:
//   land type grades, colours or visibility changed: the palette (level 0); the radio values of
//   a land type only: nothing; vector layers: level 2; text layers: level 4; elevation lines:
//   level 0, and their on/off box at once: level 1.
#include <string>
#include <vector>

#include "map/maparea.h"
#include "map/textlayers.h"
#include "map/ui/settingsheet.h"
#include "map/vectlayers.h"

class wxCheckBox;
class wxChoice;
class wxListBox;
class wxSpinButton;
class wxSizer;
class wxSpinEvent;
class wxTextCtrl;

// A page that edits one entry of its list at a time (a land type, a layer). Choosing another
// entry checks the fields of the one shown as OK checks them (refused, with the list put back,
// when one is wrong), keeps them in the page's copy and shows the chosen entry's.
class TEntryListPage : public TSettingsPage {
public:
    wxListBox* list = nullptr;

protected:
    using TSettingsPage::TSettingsPage;
    // The caption over the list of the entries' names, at the left of top.
    void AddEntryList(wxSizer* top, const char* caption, wxSize size, const std::vector<std::string>& names);
    // As choosing entry index of count.
    bool SelectEntry(int index, int count);
    // The entry's values into the fields, and the fields into the entry.
    virtual void Fill() = 0;
    virtual void Store() = 0;
    int current_ = 0;
};

class TTerrainPage : public TEntryListPage {
public:
    enum : int { kHelpId = 306 };
    explicit TTerrainPage(TSettingsSheet* sheet);
    void Apply() override;

    // As choosing a land type in the list (refused, with the list put back, when a field of the
    // current one is wrong).
    bool SelectLandType(int index);
    // What an arrow of the spin button does: one grade more (step 1) or less (-1).
    void StepGrades(int step);
    // As "Define colors" closing with OK on these colours.
    void SetColors(ColorRef dark, ColorRef light);
    const std::vector<LandType>& Types() const { return types_; }
    int Current() const { return current_; }

    wxTextCtrl* conductivity = nullptr;
    wxTextCtrl* permittivity = nullptr;
    wxTextCtrl* extraHeight = nullptr;
    wxTextCtrl* extraLoss = nullptr;
    wxTextCtrl* traffic = nullptr;
    wxTextCtrl* grades = nullptr;
    wxSpinButton* spin = nullptr;
    wxCheckBox* visible = nullptr;
    TSampleWindow* darkSample = nullptr;
    TSampleWindow* bandSample = nullptr;
    TSampleWindow* lightSample = nullptr;

private:
    void Fill() override;
    void Store() override;
    void OnGradesText();
    // The current land type takes a grade count: samples repainted, the page changed.
    void TakeGrades(int count);
    void RefreshSamples();
    std::vector<LandType> types_;
};

class TVectObjPage : public TEntryListPage {
public:
    enum : int { kHelpId = 311 };
    explicit TVectObjPage(TSettingsSheet* sheet);
    void Apply() override;
    bool SelectLayer(int index);
    void SetColor(ColorRef color);  // as "Color" closing with OK
    const std::vector<TGeneralVectViewMode>& Entries() const { return entries_; }

    wxChoice* style = nullptr;
    wxCheckBox* visible = nullptr;
    wxTextCtrl* width = nullptr;
    TSampleWindow* sample = nullptr;

private:
    void Fill() override;
    void Store() override;
    std::vector<TGeneralVectViewMode> entries_;
};

class TTextPage : public TEntryListPage {
public:
    enum : int { kHelpId = 314 };
    explicit TTextPage(TSettingsSheet* sheet);
    void Apply() override;
    bool SelectLayer(int index);
    void SetTextFont(const LogFont& font, ColorRef color);  // as "Font" closing with OK
    const std::vector<TMapText>& Entries() const { return entries_; }

    wxCheckBox* visible = nullptr;
    TSampleWindow* sample = nullptr;

private:
    void Fill() override;
    void Store() override;
    std::vector<TMapText> entries_;
};

class TElevationPage : public TSettingsPage {
public:
    enum : int { kHelpId = 312 };
    explicit TElevationPage(TSettingsSheet* sheet);
    void Apply() override;
    // As a click on "On/Off": the map type's elevation bit changes at once (Cancel keeps it).
    void Toggle(bool on);

    wxCheckBox* onOff = nullptr;
    wxTextCtrl* step = nullptr;
    wxTextCtrl* minimum = nullptr;
    wxTextCtrl* maximum = nullptr;
};

// Builds the sheet for the open project (its pages by the layer lists), runs it and repaints the
// map view; returns the sheet's result (wxID_OK or wxID_CANCEL).
int MapParametersSheet(wxWindow* view);
