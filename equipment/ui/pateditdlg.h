#pragma once
// The antenna pattern editor: one tab a plane (horizontal, vertical), each with its edit window,
// its polar preview, its symmetry and its choice of the co-polar or the cross-polar array, the
// pointer's degree, value and dB, and loading a plane's array from a .dgm file. It edits copies;
// OK hands them back.
#include <array>

#include <wx/dialog.h>

#include "equipment/antenna.h"
#include "equipment/patedit.h"

class wxCheckBox;
class wxNotebook;
class wxTextCtrl;
class TEditWnd;
class TViewWnd;

// The controls, by the ids of the dialog's resource.
enum PatternDialogControl : int {
    kPatternDegree = 10,
    kPatternTabs = 11,
    kPatternSymmetryH = 12,
    kPatternSymmetryV = 13,
    kPatternDecibel = 16,
    kPatternValue = 17,
    kPatternCrossH = 158,
    kPatternCrossV = 159,
    kPatternLoad = 160,
};
inline constexpr int kPatternDialogId = 211;

enum PatternTab : int { kHorizontalTab = 0, kVerticalTab = 1 };

class TEditDlg : public wxDialog {
public:
    TEditDlg(wxWindow* parent, EditedPatterns& patterns);

    int CurrentTab() const;
    TEditWnd* EditWindow(int tab) const { return pages_[static_cast<size_t>(tab)].edit; }
    TViewWnd* Preview(int tab) const { return pages_[static_cast<size_t>(tab)].preview; }
    // Asks for a .dgm file and loads it into the current tab's edited array.
    void LoadFromFile();

private:
    struct Page {
        wxCheckBox* symmetry = nullptr;
        wxCheckBox* cross = nullptr;
        TEditWnd* edit = nullptr;
        TViewWnd* preview = nullptr;
    };

    wxNotebook* tabs_ = nullptr;
    std::array<Page, 2> pages_;
};

// Runs the editor on the record's four tables; on OK (kIdOk) they are replaced by the edited
// ones, each then running from -180 to 180. Returns kIdOk or kIdCancel.
int EditAntennaPattern(wxWindow* parent, Antenna_Data& antenna);
