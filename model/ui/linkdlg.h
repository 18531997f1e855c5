#pragma once
// The "Link Attributes" dialog: line style, width and colour and the label of a link, edited on
// a copy that OK writes back.
#include <string>

#include "model/records.h"
#include "services/ui/zeldialog.h"

class wxButton;
class wxListBox;
class wxTextCtrl;

class TLinkOptDialog : public ZELDialog {
public:
    enum : int { kResourceId = 224, kStyleList = 101, kColorButton = 102, kWidthEdit = 103, kLabelButton = 104 };
    TLinkOptDialog(wxWindow* parent, LineData& line);

    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    const LineData& Working() const { return work_; }

    wxListBox* styles = nullptr;
    wxTextCtrl* width = nullptr;
    wxButton* color = nullptr;
    wxButton* label = nullptr;

private:
    LineData& target_;
    LineData work_;
    std::string width_;
};

// Runs the dialog on the record: OK stores the attributes, Cancel leaves them. Returns kIdOk.
int EditLinkAttributes(wxWindow* parent, LineData& line);
