/*
 * Lets the user pick a trace, edit it or describe a new one, and carries the result into the
 * model. The free functions at the end are the entry points: they run a dialog, look at its result
 * and go on accordingly. TTraceDialog works on copies (nameBuffer_, the two id vectors, then
 * edit_), filled by LoadData, shown by TransferDataToWindow, checked by CheckData and written by
 * StoreData, so Cancel leaves the trace as it was. Delete is the exception: it acts at once, and
 * its callers must not use the trace pointer afterwards.
 */
#include "areas/ui/tracedlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "areas/traces.h"
#include "areas/ui/traceprof.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/namevalidator.h"
#include "services/ui/picklist.h"
#include "services/ui/runwindow.h"
#include "services/ui/uitext.h"

namespace {
constexpr size_t kMaxTraceNameChars = 29;

wxString Utf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Row k belongs to flags[k] and to labels[k] in the constructor, so the rows and both arrays must
// keep one order. The second value is the bit tested in TransferDataToWindow and set in CheckData.
const std::pair<int, int32_t> kFlagBoxes[] = {
    {TTraceDialog::kDiffraction, kTraceDiffraction},
    {TTraceDialog::kReflection, kTraceReflection},
    {TTraceDialog::kAtmospheric, kTraceAtmospheric},
    {TTraceDialog::kLandLoss, kTraceLandLoss},
};
}  // namespace

// ---------------------------------------------------------------------------------------------
TSelectTraceDialog::TSelectTraceDialog(wxWindow* parent)
    : ZELDialog(parent, kResourceId, Tr("Select Trace"), kCentreOnMainWindow) {
    list = new TTraceList(this, kList, wxDefaultPosition, wxSize(240, 200));
    PlacePickList(*this, list);
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { Pick(e.GetSelection(), false); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { Pick(e.GetSelection(), true); });
    LoadData();
    FitPickListToEntries(*this, list);
}

// Fills the list box and traces_ in step: line n stands for traces_[n], which Pick relies on. A
// trace without data is left out of both, so a line is not an index into the network's own list.
void TSelectTraceDialog::LoadData() {
    list->Clear();
    traces_.clear();
    picked_ = nullptr;
    if (!gCurrentNetwork) return;
    for (const auto& t : gCurrentNetwork->Traces()) {
        const StuffData* d = t->Data();
        if (!d) continue;
        traces_.push_back(t.get());
        list->Append(Utf8(StrPrintf("(%d)%s", d->id, d->name.c_str())));
    }
    // SetSelection sends no event, so picked_ is set by hand; otherwise CheckData would refuse an
    // OK pressed straight after opening.
    if (!traces_.empty()) {
        list->SetSelection(0);
        picked_ = traces_.front();
    }
}

void TSelectTraceDialog::Pick(int line, bool close) {
    // The line's own trace, not its text read back: a name may itself begin with "(n)".
    if (line < 0 || static_cast<size_t>(line) >= traces_.size()) return;
    picked_ = traces_[static_cast<size_t>(line)];
    if (close && CanClose()) {
        // EndModal may only be called while the modal loop runs; otherwise the code is just kept
        // for the caller to read.
        if (IsModal())
            EndModal(wxID_OK);
        else
            SetReturnCode(wxID_OK);
    }
}

// The trace stays owned by the network's list. Without traces picked_ stays null and CheckData
// refuses OK, so the result is null.
TStuff* SelectTrace(wxWindow* parent) {
    TSelectTraceDialog dialog(parent);
    if (dialog.Execute() != kIdOk) return nullptr;
    return dialog.Picked();
}

// ---------------------------------------------------------------------------------------------
TTraceDialog::TTraceDialog(wxWindow* parent, TTrace* trace, TraceData& record)
    : ZELDialog(parent, kResourceId, Tr("Edit Trace"), kCentreOnParent),
      trace_(trace),
      record_(record),
      network_(trace ? NetworkOfTrace(trace) : gCurrentNetwork) {
    if (!network_) network_ = gCurrentNetwork;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, Tr("Trace Name")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    name = new wxTextCtrl(this, kName, "", wxDefaultPosition, wxSize(220, -1), 0,
                          ZelNameValidator(tr("Trace Name"), &nameBuffer_, kMaxTraceNameChars));
    nameRow->Add(name, 1);
    top->Add(nameRow, 0, wxEXPAND | wxALL, 8);
    visible = new wxCheckBox(this, kVisible, Tr("Visible Trace"));
    top->Add(visible, 0, wxLEFT | wxRIGHT, 8);
    auto* lossBox = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Loss"));
    const char* const labels[] = {N_("Diffraction"), N_("Reflection/Scattering"), N_("Atmospheric"),
                                  N_("Land extra loss")};
    for (int k = 0; k < 4; ++k) {
        flags[k] = new wxCheckBox(lossBox->GetStaticBox(), kFlagBoxes[k].first, Tr(labels[k]));
        lossBox->Add(flags[k], 0, wxALL, 2);
    }
    top->Add(lossBox, 0, wxEXPAND | wxALL, 8);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, Tr("Selected Sites")));
    selected = new wxListBox(this, kSelected, wxDefaultPosition, wxSize(160, 160), 0, nullptr, wxLB_EXTENDED);
    left->Add(selected, 1, wxEXPAND);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    addButton = new wxButton(this, kAdd, Tr("<<Add"));
    removeButton = new wxButton(this, kRemove, Tr("Remove>>"));
    middle->AddStretchSpacer();
    middle->Add(addButton, 0, wxALL, 4);
    middle->Add(removeButton, 0, wxALL, 4);
    middle->AddStretchSpacer();
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, Tr("Availible Sites")));
    available = new wxListBox(this, kAvailable, wxDefaultPosition, wxSize(160, 160), 0, nullptr, wxLB_EXTENDED);
    right->Add(available, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, 4);
    lists->Add(middle, 0, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, 4);
    top->Add(lists, 1, wxEXPAND | wxALL, 4);
    deleteButton = new wxButton(this, kDelete, Tr("Delete"));
    deleteButton->Enable(trace_ != nullptr);
    AddButtonRow(top, {deleteButton});
    SetSizerAndFit(top);
    addButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); });
    removeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Remove(); });
    deleteButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); });
    LoadData();
}

// Splits the network's sites by whether the record names them. Both lists follow the network's
// order, not that of siteIds: with sites 1, 2, 3 and siteIds {3, 1}, selectedIds_ becomes {1, 3}
// and availableIds_ {2}.
void TTraceDialog::LoadData() {
    nameBuffer_ = record_.name;
    selectedIds_.clear();
    availableIds_.clear();
    if (network_)
        for (const auto& site : network_->Sites()) {
            const bool in =
                std::find(record_.siteIds.begin(), record_.siteIds.end(), site->GetId()) != record_.siteIds.end();
            (in ? selectedIds_ : availableIds_).push_back(site->GetId());
        }
}

bool TTraceDialog::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    visible->SetValue(record_.visible != 0);
    for (int k = 0; k < 4; ++k) flags[k]->SetValue((record_.lossFlags & kFlagBoxes[k].second) != 0);
    FillLists();
    return true;
}

// Shows both id vectors in their own order, so a line number is also an index into its vector;
// Move depends on that. A site that is not found still gets a line, an empty one, to keep the
// numbering.
void TTraceDialog::FillLists() {
    auto fill = [this](wxListBox* list, const std::vector<int32_t>& ids) {
        list->Clear();
        for (int32_t id : ids) {
            const TSite* site = network_ ? network_->FindSite(id) : nullptr;
            list->Append(Utf8(site ? site->GetName() : std::string()));
        }
    };
    fill(selected, selectedIds_);
    fill(available, availableIds_);
    addButton->Enable(!availableIds_.empty());
    removeButton->Enable(!selectedIds_.empty());
}

void TTraceDialog::Move(wxListBox* from, std::vector<int32_t>& source, std::vector<int32_t>& target) {
    wxArrayInt lines;
    from->GetSelections(lines);
    std::vector<bool> moving(source.size(), false);
    for (int line : lines)
        if (line >= 0 && static_cast<size_t>(line) < source.size()) moving[static_cast<size_t>(line)] = true;
    std::vector<int32_t> kept;
    for (size_t i = 0; i < source.size(); ++i) (moving[i] ? target : kept).push_back(source[i]);
    source = std::move(kept);
    FillLists();
}

void TTraceDialog::Add() { Move(available, availableIds_, selectedIds_); }

void TTraceDialog::Remove() { Move(selected, selectedIds_, availableIds_); }

bool RefuseUnreadTrace(const TTrace& trace) {
    const std::string warning = UnreadTraceWarning(trace);
    if (warning.empty()) return false;
    ReportWarning(warning, kMbIconExclamation);
    return true;
}

// Fills edit_ only after the checks have passed, so a refused OK leaves it unchanged. The name is
// trimmed once, and that form is checked, looked up on disk and stored.
bool TTraceDialog::CheckData() {
    if (trace_ && RefuseUnreadTrace(*trace_)) return false;  // only Delete acts on it
    const std::string trimmed(Trim(nameBuffer_));
    switch (CheckTraceName(trimmed, trace_)) {
        case TraceNameProblem::BadFormat:
            CurrentPrompts().Show(std::string(tr("Wrong format of ")) + tr("Trace Name"), tr("ZEL Validator"),
                                  kMbOk | kMbIconExclamation);
            name->SetFocus();
            return false;
        case TraceNameProblem::Duplicate:
            CurrentPrompts().Show(tr("Trace with this name already exists! \nInput another name"), tr("Error"),
                                  kMbOk | kMbIconExclamation);
            name->SetFocus();
            return false;
        case TraceNameProblem::None: break;
    }
    // A file of that name that is not this trace's own: the new trace (or the new name) takes it over.
    const bool newFile = !trace_ || trimmed != trace_->GetTraceName();
    // Renaming A to B with a file of B on disk asks; OK with the name A unchanged does not. An
    // answer other than Yes refuses the OK.
    if (newFile && FileExists(TraceFilePath(trimmed)) &&
        AskQuestion(tr("Trace with this name already exists on disk!\nThis trace may be from another "
                       "project!\nDo you really want to continue trace creation?"),
                    kMbYesNo) != kIdYes)
        return false;
    edit_.name = trimmed;
    edit_.visible = visible->GetValue() ? 1 : 0;
    // Built up from zero: with the first and third boxes ticked it ends as kTraceDiffraction |
    // kTraceAtmospheric.
    edit_.lossFlags = 0;
    for (int k = 0; k < 4; ++k)
        if (flags[k]->GetValue()) edit_.lossFlags |= kFlagBoxes[k].second;
    edit_.siteIds = selectedIds_;
    return true;
}

// An existing trace is changed together with its network, which may bring warnings; a new one only
// has its record filled and enters the network later, through AddNewTrace.
void TTraceDialog::StoreData() {
    if (deleted_) return;
    if (trace_ && network_)
        ShowWarnings(ApplyTraceEdit(*trace_, *network_, edit_));
    else
        ApplyTraceEdit(record_, edit_);
}

void TTraceDialog::Delete() {
    if (!trace_ || !network_) return;
    // trace_ is cleared before the removal, so nothing can reach the trace through this dialog any
    // more, and deleted_ turns a later StoreData into a no-op.
    TTrace* gone = std::exchange(trace_, nullptr);
    deleted_ = true;
    RemoveTrace(*network_, gone);
    if (IsModal())
        EndModal(kDeleted);
    else
        SetReturnCode(kDeleted);
}

// ---------------------------------------------------------------------------------------------
int NewTrace(wxWindow* parent, TraceData& record) {
    TTraceDialog dialog(parent, nullptr, record);
    if (RunModal(dialog) != wxID_OK) return kIdCancel;
    dialog.StoreData();
    return kIdOk;
}

// The nodes are in the record before the editor opens and pass through it unseen. The record is
// then moved into the network, so it must not be read afterwards.
bool NewTraceFromNodes(wxWindow* parent, const std::vector<Point>& mapNodes) {
    if (!gCurrentNetwork) return false;
    TraceData record;
    record.nodes = mapNodes;
    if (NewTrace(parent, record) != kIdOk) return false;
    std::vector<std::string> warnings;
    AddNewTrace(*gCurrentNetwork, std::move(record), warnings);
    ShowWarnings(warnings);
    return true;
}

int EditTrace(wxWindow* parent, TTrace* trace) {
    if (!trace) return kIdCancel;
    TTraceDialog dialog(parent, trace, trace->GetData());
    const int result = RunModal(dialog);
    // The trace is gone here, so this branch returns before StoreData and RetitleTraceProfilesOf,
    // which would use it.
    if (result == TTraceDialog::kDeleted) {
        RequestRedraw(kRedrawObjects);
        return TTraceDialog::kDeleted;
    }
    if (result != wxID_OK) return kIdCancel;
    dialog.StoreData();
    // An open profile window of the trace shows the new name in its caption.
    RetitleTraceProfilesOf(trace);
    return kIdOk;
}

// Repaints after OK and after a deletion, since both can change the map; only Cancel skips it.
void EditTraceCommand(wxWindow* view) {
    TTrace* trace = AsTrace(SelectTrace(view));
    if (!trace) return;
    if (EditTrace(view, trace) == kIdCancel) return;
    RequestRedraw(kRedrawObjects);
    if (view) view->Refresh(false);
}

void RunTraceProfile(wxWindow* view) {
    TTrace* trace = AsTrace(SelectTrace(view));
    if (trace && !RefuseUnreadTrace(*trace)) ShowTraceProfile(view, trace);
}
