#pragma once
// The station load of a region: the sheet "Initial data for the calculations of number of
// frequencies" (page "Parameters", and page "Law" while the subscribers are spread by laws), the
// calculation with its progress window, and its report. The parameters live for the program's
// run, each run starting from the last OK.
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/propdlg.h>

#include "areas/stationload.h"

class TStuff;
class wxButton;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

// The parameters of the last OK; set to the first-run values on the first use.
ChannelCalcParams& ChannelParams();
// Forgets them (a test's fresh start).
void ResetChannelParams();

// The region's sites as the sheet shows them: names and map points (empty for an id that names
// no site).
struct BSInfo {
    std::vector<std::string> names;
    std::vector<Point> points;
    std::vector<bool> known;
};

class TNChannelProperty;

class TPage1 : public wxPanel {
public:
    enum : int {
        kResourceId = 2002,
        kSubscribers = 201,
        kLoad = 202,
        kBsNumber = 204,
        kBs = 205,
        kLatitude = 206,
        kLongitude = 207,
        kCopy = 208,
        kProbability = 209,
        kMaxRx = 211,
        kRandom = 212,
        kTerrain = 214,
        kLaws = 215,
        kModel = 216,
    };
    TPage1(TNChannelProperty& sheet, wxWindow* book, const BSInfo& info, const ChannelCalcParams& params);
    void Store(ChannelCalcParams& params) const;
    // The chosen site's position in the coordinate boxes.
    void ShowSite();

    wxTextCtrl* subscribers = nullptr;
    wxTextCtrl* load = nullptr;
    wxTextCtrl* bsNumber = nullptr;
    wxChoice* bs = nullptr;
    wxTextCtrl* longitude = nullptr;
    wxTextCtrl* latitude = nullptr;
    wxTextCtrl* probability = nullptr;
    wxRadioButton* laws = nullptr;
    wxRadioButton* terrain = nullptr;
    wxRadioButton* maxRx = nullptr;
    wxRadioButton* random = nullptr;
    wxChoice* model = nullptr;
    wxButton* copy = nullptr;

private:
    const BSInfo& info_;
};

class TPage2 : public wxPanel {
public:
    enum : int {
        kResourceId = 2003,
        kLawX = 101,
        kLawY = 102,
        kOriginLongitude = 104,
        kOriginLatitude = 105,
        kSigmaX = 106,
        kSigmaY = 107,
        kXPlus = 108,
        kXMinus = 109,
        kYPlus = 110,
        kYMinus = 111,
        kRotation = 112,
    };
    TPage2(wxWindow* book, const ChannelCalcParams& params);
    void Store(ChannelCalcParams& params) const;

    wxChoice* lawX = nullptr;
    wxChoice* lawY = nullptr;
    wxTextCtrl* originLongitude = nullptr;
    wxTextCtrl* originLatitude = nullptr;
    wxTextCtrl* sigmaX = nullptr;
    wxTextCtrl* sigmaY = nullptr;
    wxTextCtrl* rotation = nullptr;
    wxTextCtrl* truncation[4] = {};  // x+, x-, y+, y-
};

class TNChannelProperty : public wxPropertySheetDialog {
public:
    TNChannelProperty(wxWindow* parent, const BSInfo& info, const ChannelCalcParams& params);
    // Page 1, then page 2 when the stored density source is the laws'.
    void StoreData(ChannelCalcParams& params) const;
    // "Low" or "Terrain Type" clicked: the "Law" page goes, and comes back loaded from the values
    // the sheet started with when "Low" is checked.
    void DensityChanged();
    // "CR": the site's position becomes the laws' origin (only while "Low" is checked).
    void CopyOrigin();

    TPage1* page1 = nullptr;
    TPage2* page2 = nullptr;  // null while the land types give the density

private:
    ChannelCalcParams start_;
};

// The station load of a region of the current network, with the laws' origin at the map point
// where the popup opened: the sheet, then the calculation and its report (none after a failure).
void ShowStationLoad(wxWindow* view, TStuff* region, Point mapPoint);
