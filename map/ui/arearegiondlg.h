#pragma once
// The "Define Region" dialog: where the area region drawn on the map is written as a MapInfo
// interchange pair (map/arearegion.h) and with which attributes.
#include <string>

#include "map/arearegion.h"
#include "services/ui/zeldialog.h"

class wxButton;
class wxCheckBox;
class wxTextCtrl;

class TDefineRegionDialog : public ZELDialog {
public:
    enum : int {
        kResourceId = 259,
        kFileEdit = 101,
        kBrowseButton = 102,
        kAttributesEdit = 104,
        kAppendCheck = 105,
        kCountEdit = 107,
    };
    explicit TDefineRegionDialog(wxWindow* parent);
    void LoadData() override;
    // Into FileName(), Count(), Attributes() and Append().
    void StoreData() override;
    // The attribute checks, then the question before an existing pair is replaced.
    bool CheckData() override;

    // As the count field losing the focus: a template of that many empty fields.
    void CountFieldLeft();
    // As "Browse...": the file chosen, without its ".mif".
    void Browse();
    // As a click on "Append File": the existing pair's column count and first record.
    void AppendClicked();

    // The file name as typed, and as a path (a relative name lies in the project directory).
    std::string FileName() const { return file_; }
    std::string FilePath() const;
    int Count() const { return count_; }
    const std::string& Attributes() const { return attributes_; }
    bool Append() const { return append_; }

    wxTextCtrl* file = nullptr;
    wxButton* browse = nullptr;
    wxCheckBox* append = nullptr;
    wxTextCtrl* count = nullptr;
    wxTextCtrl* attributes = nullptr;

private:
    std::string file_ = "Noname";
    std::string countText_ = "1";
    std::string attributes_;
    int count_ = 1;
    bool append_ = false;
};

// Runs the dialog for a region and on OK writes it; returns kIdOk or kIdCancel. Failures are
// told in a warning box: "Fail to create file" (nothing changed), "Can't append to file " and
// the .mif (a pair this program cannot extend).
int DefineRegion(wxWindow* parent, TAreaRegion& region);
