#pragma once
// The "Icon Attributes" dialog: edits a working copy of a symbol record; "Apply" and OK copy it
// into the caller's record, Cancel copies nothing (an earlier Apply stays).
#include <string>

#include "map/siteicon.h"
#include "services/ui/zeldialog.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxTextCtrl;

class TZelIconDialog : public ZELDialog {
public:
    enum : int {
        kResourceId = 280,
        kKindList = 101,
        kColorButton = 102,
        kBkColorButton = 103,
        kTransparentCheck = 104,
        kSizeEdit = 105,
        kThicknessEdit = 106,
        kApplyButton = 107,
    };
    // mode 3 lists the obstacle kinds, any other mode the site kinds.
    TZelIconDialog(wxWindow* parent, IconData& icon, int mode);

    void LoadData() override;
    // Copies the working record into the caller's.
    void StoreData() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What "Apply" does: reads the controls into the working record, copies it into the
    // caller's and repaints the parent.
    void Apply();
    const IconData& Working() const { return work_; }
    bool Changed() const { return changed_; }

    wxListBox* kinds = nullptr;
    wxCheckBox* transparent = nullptr;
    wxTextCtrl* size = nullptr;
    wxTextCtrl* thickness = nullptr;
    wxButton* color = nullptr;
    wxButton* bkColor = nullptr;
    wxButton* apply = nullptr;

private:
    void ReadControls();
    void MarkChanged();
    void ChooseColour(bool background);

    IconData& target_;
    IconData work_;
    int mode_;
    bool changed_ = false;
    std::string sizeText_;
    std::string thicknessText_;
};

// Runs the dialog on the record; returns kIdOk whatever the outcome (an Apply before Cancel may
// have changed the record, so callers repaint in every case).
int EditIconAttributes(wxWindow* parent, IconData& icon, int mode);
