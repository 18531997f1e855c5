/*
 * Runs the preferences sheet, a modal dialog whose pages edit the sheet's own copies of the
 * settings. The directories page writes to its copy on each keystroke, while the General page is
 * read once OK has passed its checks. CmOk checks the General fields and then the directories; a
 * refusal shows the page concerned and keeps the sheet open. After the dialog ends with OK,
 * RunPreferencesSheet calls Store, which writes the general values and, with no project open, the
 * directories and the network kind.
 */
#include "app/ui/prefsheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

#include "equipment/standards.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "services/dirpath.h"
#include "services/fieldcheck.h"
#include "services/messages.h"
#include "services/preferences.h"
#include "services/ui/dirdialog.h"
#include "services/ui/help.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"
#include "services/ui/zeldialog.h"

namespace {
// A validator that lets the text it was loaded with pass: a value a project file holds outside
// the field's range stays as it is while the user leaves it alone, so the sheet can always close.
template <class Base>
class KeptTextValidator : public Base {
public:
    // The first argument is the text to let pass; the rest go on to the base validator's
    // constructor.
    template <class... Args>
    explicit KeptTextValidator(std::string kept, Args&&... args)
        : Base(std::forward<Args>(args)...), kept_(std::move(kept)) {}
    // SetValidator keeps a clone and not the object passed in. A clone of the base type would lose
    // kept_ and refuse the loaded text.
    wxObject* Clone() const override { return new KeptTextValidator(*this); }
    // The comparison is by exact text. With a temperature loaded as 45 and a range of 0 to 40,
    // "45" passes, even when typed again, while "46" goes to the base check and is refused.
    bool IsValidText(const std::string& text) const override { return text == kept_ || Base::IsValidText(text); }

private:
    std::string kept_;
};

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

wxTextCtrl* LabelledEdit(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int id, const std::string& text,
                         size_t maxLength) {
    grid->Add(new wxStaticText(parent, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(parent->GetCharWidth() * 14, -1));
    edit->ChangeValue(Utf8(text));
    edit->SetMaxLength(static_cast<unsigned long>(maxLength));
    grid->Add(edit, 0, wxEXPAND);
    return edit;
}

constexpr int kKindCount = 4;
const char* const kKindLabels[kKindCount] = {N_("Relay"), N_("Trunk"), N_("Cellular"), N_("CDMA")};
}  // namespace

// ---------------------------------------------------------------------------------------------
TPathPage::TPathPage(wxWindow* parent, DirAppData& data, bool projectOpen)
    : wxPanel(parent, kPathPageId), data_(data), projectOpen_(projectOpen) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->AddGrowableCol(1);
    const wxSize editSize(GetCharWidth() * 40, -1);
    auto addEdit = [&](const char* label, int id, const std::string& text, int browseId) {
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, editSize);
        edit->SetMaxLength(259);
        // ChangeValue sends no text event, unlike SetValue, so filling the fields does not trigger
        // an update.
        edit->ChangeValue(Utf8(text));
        grid->Add(edit, 1, wxEXPAND);
        if (browseId) {
            auto* browse = new wxButton(this, browseId, Tr("Browse..."));
            grid->Add(browse);
            // The id is captured by value, because the click comes long after this lambda's own
            // parameters are gone.
            browse->Bind(wxEVT_BUTTON, [this, browseId](wxCommandEvent&) { Browse(browseId); });
            if (projectOpen_) browse->Disable();
        } else {
            // Each row must fill all three columns. Without the spacer the next label would slide
            // into the button column.
            grid->AddSpacer(0);
        }
        return edit;
    };
    name_ = addEdit(N_("Project name"), kProjectNameId, data_.name, 0);
    location_ = addEdit(N_("Location"), kLocationId, data_.location, kBrowseLocationId);
    grid->Add(new wxStaticText(this, wxID_ANY, Tr("Project directory")), 0, wxALIGN_CENTER_VERTICAL);
    sample_ = new wxStaticText(this, kSamplePathId, wxEmptyString, wxDefaultPosition, editSize, wxST_ELLIPSIZE_START);
    grid->Add(sample_, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    equipment_ = addEdit(N_("Equipment directory"), kEquipmentId, data_.equipment, kBrowseEquipmentId);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
    // With a project open nothing here can change: its directories are the project's.
    if (projectOpen_)
        for (wxTextCtrl* edit : {name_, location_, equipment_}) edit->Disable();
    // Bound after all three edits exist, since UpdateSamplePath reads every one of them whichever
    // has changed. The direct call below then fills the label for the first time.
    for (wxTextCtrl* edit : {name_, location_, equipment_})
        edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateSamplePath(); });
    UpdateSamplePath();
}

wxTextCtrl* TPathPage::Edit(int id) const {
    switch (id) {
        case kProjectNameId: return name_;
        case kLocationId: return location_;
        case kEquipmentId: return equipment_;
        default: return nullptr;
    }
}

// Writes straight into the DirAppData the page was given by reference, so the caller's copy
// follows the fields and needs no separate store step. That object must outlive the page.
void TPathPage::UpdateSamplePath() {
    data_.name = name_->GetValue().utf8_string();
    data_.location = location_->GetValue().utf8_string();
    data_.equipment = equipment_->GetValue().utf8_string();
    data_.samplePath = SamplePath(data_.location, data_.name);
    sample_->SetLabel(Utf8(data_.samplePath));
    sample_->SetToolTip(Utf8(data_.samplePath));
}

void TPathPage::Browse(int which) {
    if (projectOpen_) return;
    wxTextCtrl* edit = which == kBrowseLocationId ? location_ : equipment_;
    std::string path = ResolveDirectoryText(edit->GetValue().utf8_string());
    // SetValue is needed here: it sends the text event that runs UpdateSamplePath, which
    // ChangeValue would not. A cancelled dialog leaves the field alone.
    if (SelectDirectory(this, path) == kIdOk) edit->SetValue(Utf8(path));  // the sample path follows
}

// With a project open the directories are fixed, so there is nothing to check. Otherwise the
// fields are read once more and checked, and the check puts its yes/no questions to the user
// through the function passed in.
bool TPathPage::CanClose() {
    if (projectOpen_) return true;
    UpdateSamplePath();
    const DirectoryCheck check = CheckNewProjectDirectories(
        data_, [](const std::string& question) { return AskQuestion(question, kMbYesNo) == kIdYes; });
    // A check can fail without a refusal text; the sheet then stays open with no warning.
    if (!check.refusal.empty()) ReportWarning(check.refusal, kMbIconExclamation);
    return check.passed;
}

// ---------------------------------------------------------------------------------------------
TGeneralPage::TGeneralPage(wxWindow* parent, const GeneralPreferences& v) : wxPanel(parent, kGeneralPageId) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    struct Field {
        const char* label;
        int id;
        std::string text;
    };
    const Field fields[] = {
        {N_("K factor"), kKFactorId, EditText(v.kFactor, "%0.2lf")},
        {N_("Annual temperature"), kTemperatureId, StrPrintf("%d", v.temperature)},
        {N_("Atm. loss / km"), kAtmosphericLossId, EditText(v.atmosphericLoss, "%0.1lf")},
        {N_("Max Distance"), kMaxDistanceId, EditText(v.maxDistance, "%0.1lf")},
    };
    // fields and edits_ share one index: 0 is the K factor, 1 the temperature, 2 the loss and 3
    // the distance. The validators below, Edit and StoreData all count on this order.
    for (size_t i = 0; i < edits_.size(); ++i) {
        // The field holds 10 characters, or the whole exact text of a longer stored value.
        edits_[i] = LabelledEdit(this, grid, fields[i].label, fields[i].id, fields[i].text,
                                 std::max<size_t>(10, fields[i].text.size()));
    }
    // Each validator receives the very text its edit was loaded with; text formatted differently
    // would not match and could be refused untouched.
    edits_[0]->SetValidator(KeptTextValidator<ZelDoubleValidator>(fields[0].text, 0.001, 1000, "K_Factor"));
    edits_[1]->SetValidator(KeptTextValidator<ZelLongValidator>(fields[1].text, 0, 40, "Annual_temp."));
    edits_[2]->SetValidator(KeptTextValidator<ZelDoubleValidator>(fields[2].text, 0, 100, "Atmosphric loss"));
    edits_[3]->SetValidator(KeptTextValidator<ZelDoubleValidator>(fields[3].text, 1, 1000, "Max prediction distance"));

    grid->Add(new wxStaticText(this, wxID_ANY, Tr("Rain zone")), 0, wxALIGN_CENTER_VERTICAL);
    rain_ = new wxChoice(this, kRainZoneId);
    // One entry per letter, in order, so the selected index is itself the zone number that is
    // stored.
    for (const char* letter = kRainZoneLetters; *letter; ++letter) rain_->Append(wxString(*letter));
    // A stored zone outside the list, such as -1, leaves nothing selected. StoreData then skips
    // it, so the value survives unless the user picks another.
    if (v.rainZone >= 0 && v.rainZone < static_cast<int>(rain_->GetCount())) rain_->SetSelection(v.rainZone);
    grid->Add(rain_);
    grid->Add(new wxStaticText(this, wxID_ANY, Tr("Climate zone")), 0, wxALIGN_CENTER_VERTICAL);
    climate_ = new wxChoice(this, kClimateZoneId);
    for (const char* name : kClimateZoneNames) climate_->Append(Tr(name));
    if (v.climateZone >= 0 && v.climateZone < static_cast<int>(climate_->GetCount()))
        climate_->SetSelection(v.climateZone);
    grid->Add(climate_);
    top->Add(grid, 0, wxALL, 10);
    SetSizer(top);
}

wxTextCtrl* TGeneralPage::Edit(int id) const {
    switch (id) {
        case kKFactorId: return edits_[0];
        case kTemperatureId: return edits_[1];
        case kAtmosphericLossId: return edits_[2];
        case kMaxDistanceId: return edits_[3];
        default: return nullptr;
    }
}

// Overwrites just the values whose field can be read or whose list has a selection. The others
// keep what v held before, so v should arrive with the current settings in it.
void TGeneralPage::StoreData(GeneralPreferences& v) const {
    auto text = [this](size_t i) { return edits_[i]->GetValue().utf8_string(); };
    double d = 0;
    int32_t n = 0;
    if (ReadDoubleField(text(0), d)) v.kFactor = d;
    if (ReadLongField(text(1), n)) v.temperature = n;
    if (ReadDoubleField(text(2), d)) v.atmosphericLoss = d;
    if (ReadDoubleField(text(3), d)) v.maxDistance = d;
    if (rain_->GetSelection() != wxNOT_FOUND) v.rainZone = rain_->GetSelection();
    if (climate_->GetSelection() != wxNOT_FOUND) v.climateZone = climate_->GetSelection();
}

// ---------------------------------------------------------------------------------------------
TNetPage::TNetPage(wxWindow* parent, int32_t kind) : wxPanel(parent, kNetPageId) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Default Network Type For The New Project"));
    for (int k = 0; k < kKindCount; ++k) {
        // wxRB_GROUP on the first button alone starts one group, in which the toolkit keeps a
        // single button set. The ids run on from kRelayRadioId in the order of the labels.
        radios_[static_cast<size_t>(k)] = new wxRadioButton(box->GetStaticBox(), kRelayRadioId + k, Tr(kKindLabels[k]),
                                                            wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        box->Add(radios_[static_cast<size_t>(k)], 0, wxALL, 4);
    }
    // The kind comes from the defaults and this page only, never from a file: always 0..3.
    wxASSERT(kind >= kRelay && kind <= kCDMA);
    // The assertion vanishes in builds without debug checks, so the clamp still keeps the index
    // inside the array: -1 would select the first button and 7 the last.
    radios_[static_cast<size_t>(std::clamp<int32_t>(kind, kRelay, kCDMA))]->SetValue(true);
    top->Add(box, 0, wxALL | wxEXPAND, 10);  // as wide as the page: the box label is long
    SetSizer(top);
}

// Returns the index of the set button, or -1 when none is set; Store treats that as no choice.
int32_t TNetPage::Kind() const {
    int32_t kind = -1;
    for (int k = 0; k < kKindCount; ++k)
        if (radios_[static_cast<size_t>(k)]->GetValue()) kind = k;
    return kind;
}

// ---------------------------------------------------------------------------------------------
TPreferencesSheet::TPreferencesSheet(wxWindow* parent, bool projectOpen)
    : projectOpen_(projectOpen), dirs_(InitialDirectories()), values_(CurrentGeneralPreferences()) {
    Create(parent, wxID_ANY, Tr("Preferences"));
    // The pages' validators run when OK asks them, wherever they sit.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    CreateButtons(wxOK | wxCANCEL | wxHELP);
    LabelStandardButtons(*this);
    // Pages are made after Create, which builds the book control that is their parent.
    path_ = new TPathPage(GetBookCtrl(), dirs_, projectOpen_);
    GetBookCtrl()->AddPage(path_, Tr("Directories"));
    general_ = new TGeneralPage(GetBookCtrl(), values_);
    GetBookCtrl()->AddPage(general_, Tr("General"));
    // The network page exists only without an open project, so Store tests net_ before using it.
    if (!projectOpen_) {
        net_ = new TNetPage(GetBookCtrl(), gPreferences.defaultNetworkKind);
        GetBookCtrl()->AddPage(net_, Tr("Default Network"));
    }
    // Comes after the pages are added, because the dialog is sized to fit them.
    LayoutDialog();
    // OnOk does not skip its event, so the dialog's own OK handling does not run after it and CmOk
    // decides whether the sheet closes.
    Bind(wxEVT_BUTTON, &TPreferencesSheet::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TPreferencesSheet::OnHelp, this, wxID_HELP);
}

int TPreferencesSheet::SelectedPageId() const {
    wxWindow* page = GetBookCtrl()->GetCurrentPage();
    return page ? page->GetId() : 0;
}

// Finds the page by the window id its constructor set. An id that no page has, as with the network
// page while a project is open, leaves the selection unchanged.
void TPreferencesSheet::SelectPage(int pageId) {
    for (size_t i = 0; i < GetBookCtrl()->GetPageCount(); ++i)
        if (GetBookCtrl()->GetPage(i)->GetId() == pageId) GetBookCtrl()->SetSelection(i);
}

int TPreferencesSheet::CmOk() {
    // The values first: nothing is made on disk for a sheet that a field still refuses.
    if (!general_->Validate()) {
        SelectPage(kGeneralPageId);
        return 0;
    }
    if (!path_->CanClose()) {
        SelectPage(kPathPageId);
        return 0;
    }
    // Reached once both checks have passed, so a refused sheet leaves values_ as loaded. The
    // program's preferences change later, in Store.
    general_->StoreData(values_);
    return wxID_OK;
}

void TPreferencesSheet::Store() {
    StoreGeneralPreferences(values_);
    if (projectOpen_) return;
    const int32_t kind = net_ ? net_->Kind() : -1;
    // When no kind was chosen the current default is written back, which leaves it unchanged.
    StoreNewProjectSettings(dirs_, kind >= 0 ? kind : gPreferences.defaultNetworkKind);
}

void TPreferencesSheet::OnOk(wxCommandEvent&) {
    if (CmOk() == wxID_OK) EndModal(wxID_OK);
}

void TPreferencesSheet::OnHelp(wxCommandEvent&) { ShowHelpContext(SelectedPageId()); }

// Returns 1 when the settings were stored and 0 when the sheet was left otherwise. Store runs
// while the sheet still exists, because it reads the radio buttons of the network page.
int RunPreferencesSheet(wxWindow* parent, bool projectOpen) {
    TPreferencesSheet sheet(parent, projectOpen);
    if (RunModal(sheet) != wxID_OK) return 0;
    sheet.Store();
    return 1;
}
