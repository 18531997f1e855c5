/*
 * Builds the network parameter dialog for the four kinds from a NetParamKind description, and the
 * picker that chooses among gNetworks. The target record is copied to work_, LoadNetParam turns
 * that copy into the texts of buffer_, and the validators carry those texts to and from the
 * controls. On OK the controls go back to buffer_, CheckData judges them, and the caller then uses
 * StoreData to write the target. Until that call the target is unchanged, so Cancel needs no undo.
 * Picking a radio standard changes work_ and runs the loading half again.
 */
#include "model/ui/netparamdlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "platform/strutil.h"
#include "platform/ui/wxprompts.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
// An edit as wide as the given number of characters.
wxSize EditSize(wxWindow* window, int chars) { return wxSize(window->GetCharWidth() * (chars + 2), -1); }
}  // namespace

// ---------------------------------------------------------------------------------------------
NetworkNameValidator::NetworkNameValidator(std::string* buffer) : buffer_(buffer) {
    Bind(wxEVT_CHAR, &NetworkNameValidator::OnChar, this);
}

// wxWidgets gives the control a clone of the validator, made through this constructor. Handlers
// added with Bind are not copied along, so the clone binds its own; without that the typing filter
// would not run. The buffer pointer is shared, so the clone still writes into the dialog's buffer.
NetworkNameValidator::NetworkNameValidator(const NetworkNameValidator& other) : wxValidator(), buffer_(other.buffer_) {
    Copy(other);
    Bind(wxEVT_CHAR, &NetworkNameValidator::OnChar, this);
}

// Filters typing one key at a time: Skip lets the edit handle the key, and returning without Skip
// swallows it. Pasted text does not pass through here, which is why Validate examines the whole
// name again.
void NetworkNameValidator::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Backspace, Enter, arrows, function keys and shortcuts must reach the edit, or it could not
    // be operated. A plain letter such as 'A' (65) goes on to the character test below.
    if (key < WXK_SPACE || key == WXK_DELETE || key >= WXK_START || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    const int ch = static_cast<int>(event.GetUnicodeKey());
    if (ch == WXK_NONE || !IsForbiddenInNetworkName(static_cast<uint32_t>(ch))) {
        event.Skip();
        return;
    }
    if (!IsSilent()) wxBell();
}

// An empty problem text means the name is accepted. Without a text control there is nothing to
// check, so the answer is true and closing is not blocked.
bool NetworkNameValidator::Validate(wxWindow* parent) {
    auto* edit = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (!edit) return true;
    const std::string problem = NetworkNameProblem(edit->GetValue().utf8_string());
    if (problem.empty()) return true;
    {
        // The prompt belongs to the dialog's top-level window while it is shown; the block ends
        // that ownership before the focus moves back to the edit.
        ScopedPromptOwner own(parent ? wxGetTopLevelParent(parent) : wxGetTopLevelParent(edit));
        CurrentPrompts().Show(problem, tr("ZEL Validator"), kMbOk | kMbIconExclamation);
    }
    edit->SetFocus();
    return false;
}

bool NetworkNameValidator::TransferToWindow() {
    // ChangeValue, unlike SetValue, sends no text event, so filling the edit does not look like
    // typing.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetWindow()); edit && buffer_)
        edit->ChangeValue(wxString::FromUTF8(buffer_->c_str()));
    return true;
}

bool NetworkNameValidator::TransferFromWindow() {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetWindow()); edit && buffer_) *buffer_ = edit->GetValue().utf8_string();
    return true;
}

// ---------------------------------------------------------------------------------------------
NetParamDlg::NetParamDlg(const NetParamKind& kind, wxWindow* parent, NetworkData* target, int mode)
    : ZELDialog(parent, kind.resourceId, Tr(kind.caption), kCentreOnMainWindow),
      kind_(kind),
      target_(target),
      work_(*target),
      mode_(mode) {
    // From here on the validators receive addresses inside buffer_, so buffer_ has to stay the
    // same object for the life of the dialog. kind_ is a reference, so the description must
    // outlive the dialog too.
    auto* top = new wxBoxSizer(wxVERTICAL);

    // The name and the number of channels it gives.
    auto* head = new wxFlexGridSizer(4, 4, 8);
    head->AddGrowableCol(1);
    head->Add(new wxStaticText(this, wxID_ANY, Tr("Network")), 0, wxALIGN_CENTER_VERTICAL);
    // nameWidth sets both the size and the limit. A width of 16 gives an edit 18 characters wide
    // that takes 15, or 20 if the stored name already has 20.
    auto* name = new wxTextCtrl(this, kNetNameEdit, "", wxDefaultPosition, EditSize(this, kind.nameWidth), 0,
                                NetworkNameValidator(&buffer_.name));
    // A name read from a project may be longer than the edit takes: it is shown whole.
    name->SetMaxLength(
        static_cast<unsigned long>(std::max<size_t>(static_cast<size_t>(kind.nameWidth - 1), Utf8Length(work_.name))));
    head->Add(name, 1, wxEXPAND);
    head->Add(new wxStaticText(this, wxID_ANY, Tr("Freq. channels")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    // Has no validator and takes no input: TransferDataToWindow and OnIdle write the count into
    // it.
    count_ = new wxTextCtrl(this, kNetChannelCountEdit, "", wxDefaultPosition, EditSize(this, kind.countWidth));
    count_->Disable();
    head->Add(count_);
    top->Add(head, 0, wxALL | wxEXPAND, 10);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, Tr("Radio standard")), 0, wxBOTTOM, 4);
    standards_ = new wxListBox(this, kNetStandardList, wxDefaultPosition, wxSize(EditSize(this, 20).x, 160), 0, nullptr,
                               wxLB_SINGLE);
    // The standard can be chosen for a new network only; for an existing one the list just shows
    // it.
    if (mode_ != kNewNetwork) standards_->Disable();
    left->Add(standards_, 1, wxEXPAND);
    body->Add(left, 0, wxEXPAND | wxRIGHT, 10);

    auto* fields = new wxFlexGridSizer(3, 4, 6);
    const int width = 20;
    // Adds one row of three cells: label, edit, unit. A null unit still adds an empty text,
    // because a missing cell would shift all later rows of the three-column grid. The edit is 20 /
    // 2 + 4 = 14 characters, plus the 2 of EditSize.
    auto field = [&](int id, const char* label, const wxValidator& validator, const char* unit) {
        fields->Add(new wxStaticText(this, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id, "", wxDefaultPosition, EditSize(this, width / 2 + 4), 0, validator);
        fields->Add(edit);
        fields->Add(new wxStaticText(this, wxID_ANY, unit ? Tr(unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
        return edit;
    };
    // The lower, upper and bandwidth edits are kept as members because OnIdle watches them to
    // recount the channels. The remaining edits are reached through their validators or by id.
    lower_ = field(kNetLowerEdit, N_("Lower frequency"),
                   ZelDoubleValidator(1, 200000, tr("Lower frequency"), &buffer_.lower), N_("MHz"));
    upper_ = field(kNetUpperEdit, N_("Upper frequency"),
                   ZelDoubleValidator(1, 200000, tr("Upper frequency"), &buffer_.upper), N_("MHz"));
    field(kNetDuplexEdit, N_("Duplex frequency"),
          ZelDoubleValidator(-10000, 10000, tr("Frequency duplex"), &buffer_.duplex), N_("MHz"));
    // The permitted range and the unit both come from the kind, so they have to agree with each
    // other there.
    bandwidth_ =
        field(kNetBandwidthEdit, N_("Channel bandwidth"),
              ZelDoubleValidator(kind.bandwidthMin, kind.bandwidthMax, tr("Channel bandwidth"), &buffer_.bandwidth),
              kind.bandwidthUnit);
    field(kNetCniEdit, N_("C/NI"), ZelDoubleValidator(-100, 100, tr("C/NI"), &buffer_.cni), N_("dB"));
    if (kind.channelsAndGroups) {
        field(kNetChannelsPerBwEdit, N_("Channels"),
              ZelLongValidator(1, 1000, tr("Channels per BW"), &buffer_.channelsPerBw), N_("per BW"));
        field(kNetGroupsEdit, N_("Num of Freq. Gr."),
              ZelLongValidator(1, 1000, tr("Frequency groups"), &buffer_.groups), nullptr);
    }
    if (kind.dataRateAndTerminal)
        field(kNetDataRateEdit, N_("Data rate"), ZelDoubleValidator(1, 4096, tr("Data rate"), &buffer_.dataRate),
              N_("Kb/s"));
    field(kNetInterferenceEdit, N_("External interf."),
          ZelDoubleValidator(-1000, 0, tr("Interference"), &buffer_.interference), N_("dB"));
    body->Add(fields, 1);
    top->Add(body, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);

    // wxRB_GROUP on the first button starts the group that the second joins, so choosing one
    // clears the other. For kinds without a terminal both pointers stay null, and the transfer
    // methods test for that.
    if (kind.dataRateAndTerminal) {
        auto* terminal = new wxBoxSizer(wxHORIZONTAL);
        mobile_ = new wxRadioButton(this, kNetMobileRadio, Tr("Mobile"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        fixed_ = new wxRadioButton(this, kNetFixedRadio, Tr("Fixed"));
        terminal->Add(mobile_, 0, wxRIGHT, 16);
        terminal->Add(fixed_);
        top->Add(terminal, 0, wxALL | wxALIGN_RIGHT, 10);
    }

    AddButtonRow(top);
    SetSizerAndFit(top);

    Bind(wxEVT_INIT_DIALOG, &NetParamDlg::OnInitDialog, this);
    Bind(wxEVT_LISTBOX, &NetParamDlg::OnStandardSelected, this, kNetStandardList);
    Bind(wxEVT_IDLE, &NetParamDlg::OnIdle, this);
    // The buffer must be filled before the dialog opens, since the first transfer to the window
    // takes its texts from there.
    LoadData(0);
}

// Assigns into the existing buffer_, so the addresses held by the validators stay valid. The
// values come from work_, not from the controls.
void NetParamDlg::LoadData(int selected) { buffer_ = LoadNetParam(kind_, work_, mode_, selected); }

// Reads buffer_, not the controls, so TransferDataFromWindow must have succeeded first.
void NetParamDlg::StoreData() { StoreNetParam(kind_, buffer_, *target_); }

bool NetParamDlg::CheckData() {
    const std::string message = CheckNetParam(kind_, buffer_, target_);
    if (message.empty()) return true;
    ScopedPromptOwner own(this);
    ReportWarning(message, kMbIconExclamation);
    return false;
}

// The base class fills the controls that have validators; the count, the list and the radio
// buttons follow by hand.
bool NetParamDlg::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    count_->ChangeValue(wxString::FromUTF8(buffer_.channels.c_str()));
    wxArrayString names;
    for (const std::string& n : buffer_.standards) names.Add(wxString::FromUTF8(n.c_str()));
    // This also runs after each change of standard, when the names are usually the same; the list
    // is then left as it is rather than refilled.
    if (standards_->GetStrings() != names) standards_->Set(names);
    const int selected = buffer_.selected;
    // An index outside the list selects nothing: with 3 standards, 0 to 2 are chosen and 3 or -1
    // become wxNOT_FOUND.
    standards_->SetSelection(selected >= 0 && selected < static_cast<int>(standards_->GetCount()) ? selected
                                                                                                  : wxNOT_FOUND);
    if (mobile_) {
        mobile_->SetValue(!buffer_.fixedTerminal);
        fixed_->SetValue(buffer_.fixedTerminal);
    }
    // Only what the user types afterwards counts as a change of the band.
    for (wxTextCtrl* edit : {lower_, upper_, bandwidth_}) edit->DiscardEdits();
    return true;
}

// Picks up the controls without validators, then lets the base class collect the rest. With no
// standard chosen, selected becomes wxNOT_FOUND (-1).
bool NetParamDlg::TransferDataFromWindow() {
    buffer_.selected = standards_->GetSelection();
    if (fixed_) buffer_.fixedTerminal = fixed_->GetValue();
    return ZELDialog::TransferDataFromWindow();
}

// Takes the place of the default handler, which would do the same transfer and update. ready_ is
// set last, so that list and idle events arriving during the fill are ignored.
void NetParamDlg::OnInitDialog(wxInitDialogEvent&) {
    TransferDataToWindow();
    UpdateWindowUI();
    ready_ = true;
}

void NetParamDlg::OnStandardSelected(wxCommandEvent&) {
    if (!ready_) return;
    const int s = standards_->GetSelection();
    // When the standard is not applied, the fields stay as they are. Otherwise work_ has changed,
    // and the buffer and the controls are renewed from it in that order.
    if (!ApplyRadioStandard(kind_, s, work_)) return;
    LoadData(s);
    TransferDataToWindow();
}

// Recounts in idle time by polling the modified flags, so several quick keystrokes may cost one
// count. Skip lets other idle processing go on.
void NetParamDlg::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (!ready_ || !(lower_->IsModified() || upper_->IsModified() || bandwidth_->IsModified())) return;
    // Clearing the flags before counting makes one change count once; otherwise every idle event
    // would count again.
    for (wxTextCtrl* edit : {lower_, upper_, bandwidth_}) edit->DiscardEdits();
    // No result leaves the previous count on display.
    if (auto text = LiveChannelCount(kind_, lower_->GetValue().utf8_string(), upper_->GetValue().utf8_string(),
                                     bandwidth_->GetValue().utf8_string()))
        count_->ChangeValue(wxString::FromUTF8(text->c_str()));
}

// FindNetParamKind must have an entry for the kind, as its result is dereferenced at once. The
// same holds for the three constructors below.
RelayNetParamDlg::RelayNetParamDlg(wxWindow* parent, NetworkData* target, int mode)
    : NetParamDlg(*FindNetParamKind(kRelay), parent, target, mode) {}
TrunkNetParamDlg::TrunkNetParamDlg(wxWindow* parent, NetworkData* target, int mode)
    : NetParamDlg(*FindNetParamKind(kTrunk), parent, target, mode) {}
CellularNetParamDlg::CellularNetParamDlg(wxWindow* parent, NetworkData* target, int mode)
    : NetParamDlg(*FindNetParamKind(kCellular), parent, target, mode) {}
CDMANetParamDlg::CDMANetParamDlg(wxWindow* parent, NetworkData* target, int mode)
    : NetParamDlg(*FindNetParamKind(kCDMA), parent, target, mode) {}

// The caller owns the dialog and must release it before the parent window is destroyed, because a
// wxWidgets parent deletes its remaining children.
std::unique_ptr<NetParamDlg> MakeNetParamDlg(int32_t kind, wxWindow* parent, NetworkData* target, int mode) {
    switch (kind) {
        case kRelay: return std::make_unique<RelayNetParamDlg>(parent, target, mode);
        case kTrunk: return std::make_unique<TrunkNetParamDlg>(parent, target, mode);
        case kCellular: return std::make_unique<CellularNetParamDlg>(parent, target, mode);
        case kCDMA: return std::make_unique<CDMANetParamDlg>(parent, target, mode);
        default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
TSelectNetDialog::TSelectNetDialog(wxWindow* parent, NetSelectData* data)
    : ZELDialog(parent, 213, Tr("Select Network"), kCentreOnMainWindow), data_(data) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    list_ = new wxListBox(this, kList, wxDefaultPosition, wxSize(GetCharWidth() * 36, 180), 0, nullptr, wxLB_SINGLE);
    top->Add(list_, 1, wxALL | wxEXPAND, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, Tr("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, Tr("Cancel")));
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 10);
    SetSizerAndFit(top);
    LoadData();
}

// Entry i of names_ is network i of gNetworks, and that is what gives the chosen index its
// meaning; the network list must not change while the picker is open.
void TSelectNetDialog::LoadData() {
    names_.clear();
    for (const auto& n : gNetworks) names_.push_back(n->GetData().name + NetworkKindSuffix(n->GetData().kind));
    // A stale index becomes -1, no selection: with 3 networks, 2 is kept and 3 is dropped.
    selected_ = data_->selected >= 0 && data_->selected < static_cast<int>(names_.size()) ? data_->selected : -1;
}

void TSelectNetDialog::StoreData() { data_->selected = selected_; }

bool TSelectNetDialog::TransferDataToWindow() {
    wxArrayString names;
    for (const std::string& n : names_) names.Add(wxString::FromUTF8(n.c_str()));
    list_->Set(names);
    // Set removes the old selection along with the old entries, so the selection has to come after
    // it.
    list_->SetSelection(selected_ >= 0 ? selected_ : wxNOT_FOUND);
    return ZELDialog::TransferDataToWindow();
}

bool TSelectNetDialog::TransferDataFromWindow() {
    // wxNOT_FOUND is -1, the same value selected_ uses for no choice.
    selected_ = list_->GetSelection();
    return ZELDialog::TransferDataFromWindow();
}
