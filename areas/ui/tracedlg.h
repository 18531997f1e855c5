#pragma once
// The trace dialogs: the picker "Select Trace" and the editor "Edit Trace" (name, visibility, loss
// terms, serving sites, Delete), and the commands built on them: a new trace from the map view's
// trace mode, editing a trace (from the map, or picked: Edit > Trace), and the trace profile of a
// picked trace (Run > Trace Profile).
#include <string>
#include <vector>

#include <wx/listbox.h>

#include "areas/traces.h"
#include "services/ui/zeldialog.h"

class TNetwork;
class wxButton;
class wxCheckBox;
class wxListBox;
class wxTextCtrl;

// For a trace kept without its file (IsUnread): the warning that it can only be deleted, shown,
// and true; false, and nothing shown, for any other trace.
bool RefuseUnreadTrace(const TTrace& trace);

// The trace picker's list box.
class TTraceList : public wxListBox {
public:
    using wxListBox::wxListBox;
};

class TSelectTraceDialog : public ZELDialog {
public:
    enum : int { kResourceId = 218, kList = 101 };
    explicit TSelectTraceDialog(wxWindow* parent);
    void LoadData() override;
    void StoreData() override {}
    // Only a picked trace closes the dialog with OK.
    bool CheckData() override { return picked_ != nullptr; }
    // The list's line (a click), or with close the dialog's OK too (a double click).
    void Pick(int line, bool close);
    TStuff* Picked() const { return picked_; }
    TTraceList* list = nullptr;

private:
    std::vector<TStuff*> traces_;
    TStuff* picked_ = nullptr;
};

class TTraceDialog : public ZELDialog {
public:
    enum : int {
        kResourceId = 232,
        kName = 101,
        kVisible = 102,
        kAdd = 103,
        kRemove = 104,
        kSelected = 105,
        kAvailable = 106,
        kDelete = 107,
        kDiffraction = 108,
        kReflection = 109,
        kAtmospheric = 110,
        kLandLoss = 111,
    };
    // The result after Delete removed the trace.
    static constexpr int kDeleted = 13;

    // trace null: the record of a trace not made yet (its nodes drawn), shown as new.
    TTraceDialog(wxWindow* parent, TTrace* trace, TraceData& record);

    void LoadData() override;
    // The edit goes into the trace (its file with it), or into the new record.
    void StoreData() override;
    // The name: trimmed, a file name, no other trace's; for a file of that name already on disk
    // (a new trace, or a new name) the question whether to go on.
    bool CheckData() override;
    bool TransferDataToWindow() override;

    void Add();     // "<<Add": the selected available sites go to the end of the selected ones
    void Remove();  // "Remove>>": the other way
    void Delete();

    // What OK stores.
    const TraceEdit& Edit() const { return edit_; }

    wxTextCtrl* name = nullptr;
    wxCheckBox* visible = nullptr;
    wxCheckBox* flags[4] = {};
    wxListBox* available = nullptr;
    wxListBox* selected = nullptr;
    wxButton* addButton = nullptr;
    wxButton* removeButton = nullptr;
    wxButton* deleteButton = nullptr;

private:
    void Move(wxListBox* from, std::vector<int32_t>& source, std::vector<int32_t>& target);
    void FillLists();

    TTrace* trace_;
    TraceData& record_;
    TNetwork* network_;
    std::string nameBuffer_;
    std::vector<int32_t> selectedIds_, availableIds_;
    TraceEdit edit_;
    bool deleted_ = false;
};

// Runs the editor on the record of a trace not made yet: 1 OK (the record holds the edit), 2.
int NewTrace(wxWindow* parent, TraceData& record);
// The map view's trace mode: a new trace of the nodes drawn; true when it was made (its id, its
// file and its place in the current network's list).
bool NewTraceFromNodes(wxWindow* parent, const std::vector<Point>& mapNodes);
// The editor on a trace: 1 OK (stored), 2 Cancel, 13 deleted.
int EditTrace(wxWindow* parent, TTrace* trace);
// The picker over the current network's traces; null on Cancel.
TStuff* SelectTrace(wxWindow* parent);
// Edit > Trace: picked, then edited; the map is repainted.
void EditTraceCommand(wxWindow* view);
// Run > Trace Profile: picked, then shown.
void RunTraceProfile(wxWindow* view);
