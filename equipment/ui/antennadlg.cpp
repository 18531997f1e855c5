/*
 * Shows the antennas of the database, edits one at a time and prints it. working_ is the antenna
 * in hand, patterns included, and texts_ holds its fields as text, which the validators exchange
 * with the controls. A choice in the list, or an edit that changed the database, rereads the file
 * through FillFromDatabase, which fills working_, then texts_, then the window. The way back is
 * ReadFields, which has to run before working_ is handed to Add or Change. A damaged record goes
 * through ShowDamaged instead and sets damagedShown_.
 */
#include "equipment/ui/antennadlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "equipment/antprint.h"
#include "equipment/ui/pateditdlg.h"
#include "equipment/ui/patternwin.h"
#include "platform/prompts.h"
#include "services/paths.h"
#include "services/ui/namevalidator.h"
#include "services/ui/printing.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
constexpr int kHelpContext = 210;
constexpr size_t kNameChars = 15;
constexpr unsigned long kNumberChars = 19;

// A polar view with its angle labels: -180 left, 0 right, -90 above, +90 below.
wxSizer* LabelledView(wxWindow* parent, const wxString& title, TViewWnd*& view) {
    // The grid fills row by row: the stretch spacers take the four corners, the labels the sides
    // and the view the centre, so the order of the nine Add calls is the layout. The controls are
    // children of the static box, not of the dialog, as wxStaticBoxSizer expects.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    auto* grid = new wxFlexGridSizer(3, 3, 2, 2);
    view = new TViewWnd(box->GetStaticBox());
    const auto label = [&](const char* text) { return new wxStaticText(box->GetStaticBox(), wxID_ANY, text); };
    grid->AddStretchSpacer();
    grid->Add(label("-90"), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->AddStretchSpacer();
    grid->Add(label("-180"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(view);
    grid->Add(label("0"), 0, wxALIGN_CENTER_VERTICAL);
    grid->AddStretchSpacer();
    grid->Add(label("+90"), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->AddStretchSpacer();
    box->Add(grid, 0, wxALL, 4);
    return box;
}
}  // namespace

AntennaDialog::AntennaDialog(wxWindow* parent)
    : EquipmentDialog(parent, kAntennaDialogId, Tr("Antenna Database"), kHelpContext) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);

    list_ = new wxListBox(this, kAntennaList, wxDefaultPosition, wxSize(EquipmentEditSize(this, 16).x, 200), 0, nullptr,
                          wxLB_SINGLE);
    body->Add(list_, 0, wxEXPAND | wxRIGHT, 10);

    auto* fields = new wxFlexGridSizer(3, 4, 6);
    // Each call adds exactly three cells, for the three columns of the grid. A field without a
    // unit still gets an empty text, or the following rows would shift by one cell.
    const auto field = [&](int id, const char* label, const wxValidator& validator, const char* unit,
                           unsigned long maxChars) {
        fields->Add(new wxStaticText(this, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id, "", wxDefaultPosition, EquipmentEditSize(this, 16), 0, validator);
        edit->SetMaxLength(maxChars);
        fields->Add(edit);
        fields->Add(new wxStaticText(this, wxID_ANY, unit ? Tr(unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
    };
    // Both texts are refused when their slot of the file could keep them only cut.
    const StoredTextSlot slot{kAntennaNameSlot - 1, SdbTextFits};
    // The validators keep pointers into texts_, a member, so the buffers last as long as the
    // controls that use them.
    field(kAntennaModel, N_("Model"), ZelNameValidator(tr("Model"), &texts_.name, kNameChars, kModelNameChars, slot),
          nullptr, kNameChars);
    field(kAntennaManufacturer, N_("Manufacturer"),
          ZelNameValidator(tr("Manufacturer"), &texts_.manufacturer, kNameChars, kFreeTextChars, slot), nullptr,
          kNameChars);
    field(kAntennaGain, N_("Gain"), EquipmentRangeValidator(kGainRange, &texts_.gain), N_("dBi"), kNumberChars);
    field(kAntennaFmin, N_("Fmin"), EquipmentRangeValidator(kAntennaBandRange, &texts_.fmin), N_("MHz"), kNumberChars);
    field(kAntennaFmax, N_("Fmax"), EquipmentRangeValidator(kAntennaBandRange, &texts_.fmax), N_("MHz"), kNumberChars);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(fields);
    cross_ = new wxCheckBox(this, kAntennaCrossPolar, Tr("Cross polarization"));
    middle->Add(cross_, 0, wxTOP, 10);
    // Room for two lines of what is wrong with a damaged record.
    damage_ = new wxStaticText(this, wxID_ANY, wxString());
    damage_->SetMinSize(wxSize(-1, 2 * GetCharHeight()));
    middle->Add(damage_, 0, wxTOP | wxEXPAND, 10);
    body->Add(middle, 1, wxEXPAND | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const auto button = [&](int id, const char* label) {
        auto* b = new wxButton(this, id, Tr(label));
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
        return b;
    };
    // The base class enables and disables these two through add_ and change_, so both must exist
    // before DisableEdits is called below. The other buttons stay enabled and need no pointer.
    add_ = button(kAntennaAdd, N_("Add"));
    change_ = button(kAntennaChange, N_("Change"));
    button(kAntennaDelete, N_("Delete"));
    button(kAntennaEdit, N_("Edit"));
    button(kAntennaPrint, N_("Print"));
    body->Add(buttons);
    top->Add(body, 0, wxALL | wxEXPAND, 10);

    auto* views = new wxBoxSizer(wxHORIZONTAL);
    views->Add(LabelledView(this, Tr("Horizontal"), horizontal_), 0, wxRIGHT, 10);
    views->Add(LabelledView(this, Tr("Vertical"), vertical_));
    top->Add(views, 0, wxLEFT | wxRIGHT, 10);
    AddButtonRow(top);
    SetSizerAndFit(top);
    CentreOnParent();

    DisableEdits();

    Bind(wxEVT_LISTBOX, &AntennaDialog::OnSelChange, this, kAntennaList);
    // Typing a model name enables both Add and Change; typing in one of the other four fields
    // enables Change alone.
    EnableEditsOnTyping(kAntennaModel, {kAntennaManufacturer, kAntennaGain, kAntennaFmin, kAntennaFmax});
    Bind(wxEVT_BUTTON, &AntennaDialog::OnAdd, this, kAntennaAdd);
    Bind(wxEVT_BUTTON, &AntennaDialog::OnChange, this, kAntennaChange);
    Bind(wxEVT_BUTTON, &AntennaDialog::OnDelete, this, kAntennaDelete);
    Bind(wxEVT_BUTTON, &AntennaDialog::OnEdit, this, kAntennaEdit);
    Bind(wxEVT_BUTTON, &AntennaDialog::OnPrint, this, kAntennaPrint);
    Bind(wxEVT_CHECKBOX, &AntennaDialog::OnCrossPolar, this, kAntennaCrossPolar);
}

// Throws when the listing cannot be read, so the handlers here call it through Guarded.
void AntennaDialog::FillFromDatabase(const std::string& name) {
    SdbListing<Antenna_Data> listing = ReadAntennaListing();
    std::vector<std::string> names;
    const Antenna_Data* found = nullptr;
    for (const Antenna_Data& a : listing.records) {
        names.push_back(a.name);
        // The first of several equal names wins, as in ShowNames, so the selected row and the
        // fields show the same record. The pointer leads into listing, which must stay unchanged
        // until the record is copied.
        if (!found && a.name == name) found = &a;
    }
    ShowNames(names, listing.damaged, name);
    ShowReadable();
    // Without a match working_ and texts_ keep their contents, and the transfer below writes the
    // same texts back.
    if (found) {
        working_ = *found;
        texts_ = AntennaFieldTexts(working_);
    }
    TransferDataToWindow();
    // The check box has no validator, so its state travels by hand through crossShown_.
    cross_->SetValue(crossShown_);
    UpdatePatterns();
    // This comes after the fields are filled, so that no text event raised by filling them can
    // leave Add or Change enabled.
    DisableEdits();
    SayOnce(SdbListingReport(kAntennaDatabase, listing.damaged, listing.notes));
}

void AntennaDialog::ShowDamaged(const SdbDamage& damage) {
    // Nothing of it reads but its name. What the fields and Edit start from for a new antenna
    // typed over it is the Default's, but no pattern is shown as if it were the record's.
    working_ = Antenna_Data();
    // The name goes into both working_ and texts_. The other texts stay blank instead of being
    // made from working_, which would show the Default's numbers as if they had been read from the
    // record.
    working_.name = damage.name;
    texts_ = AntennaTexts{};
    texts_.name = damage.name;
    horizontal_->ClearPatterns();
    vertical_->ClearPatterns();
    damage_->SetLabelText(wxString::FromUTF8(SdbRecordLine(damage.index, damage.name, damage.what)));
    // Wrap breaks the label that is already set, so it has to follow SetLabelText.
    damage_->Wrap(damage_->GetSize().x);
    damagedShown_ = true;
    TransferDataToWindow();
    cross_->SetValue(crossShown_);
    DisableEdits();
}

void AntennaDialog::ShowReadable() {
    damagedShown_ = false;
    damage_->SetLabelText(wxString());
}

wxString AntennaDialog::DamageText() const { return damage_->GetLabelText(); }

// Without validate the result is true whatever the fields hold, and unfinished input is taken over
// as it stands. The order matters: the transfer fills texts_, and only then can ApplyAntennaTexts
// carry them into working_.
bool AntennaDialog::ReadFields(bool validate) {
    if (validate && !Validate()) return false;
    TransferDataFromWindow();
    ApplyAntennaTexts(texts_, working_);
    crossShown_ = cross_->GetValue();
    return true;
}

// The last argument selects the curve: true for the co-polar one, false for the cross-polar one.
// Each view gets both, and OnCrossPolar decides whether the second is shown.
void AntennaDialog::UpdatePatterns() {
    PatternArray hco, hcross, vco, vcross;
    working_.GetPattern(hco, kHorizontalPlane, true);
    working_.GetPattern(hcross, kHorizontalPlane, false);
    working_.GetPattern(vco, kVerticalPlane, true);
    working_.GetPattern(vcross, kVerticalPlane, false);
    horizontal_->SetPatterns(hco, hcross);
    vertical_->SetPatterns(vco, vcross);
}

void AntennaDialog::AfterEdit(const SdbEditResult& result) {
    SayRefusal(result);
    if (!result.changed) return;
    // Reading the file again can fail even though the edit succeeded; Guarded then reports it and
    // closes the dialog.
    Guarded([&] { FillFromDatabase(result.select); });
}

void AntennaDialog::OnSelChange(wxCommandEvent&) {
    // Keeps the state of the check box and the typed texts, since both ways of showing a record
    // below write crossShown_ back. Without this call a box ticked since the last read would be
    // cleared.
    ReadFields(false);
    if (const SdbDamage* damage = SelectedDamage()) {
        ShowDamaged(*damage);
        return;
    }
    const std::string name = SelectedName();
    Guarded([&] { FillFromDatabase(name); });
}

void AntennaDialog::OnAdd(wxCommandEvent&) {
    if (!ReadFields(true)) return;
    // The patterns added are those working_ holds, from the antenna last shown or from the pattern
    // editor, because the fields carry none.
    AfterEdit(AddAntenna(working_));
}

void AntennaDialog::OnChange(wxCommandEvent&) {
    if (!HasSelection()) return;
    if (SelectedDamage()) {
        RefuseDamagedChange();
        return;
    }
    if (!ReadFields(true)) return;
    // SelectedName is the name the record has in the list, while working_.name is the typed one.
    // If they differ, the change is also a renaming.
    AfterEdit(ChangeAntenna(SelectedName(), working_, AskEditQuestion));
}

void AntennaDialog::OnDelete(wxCommandEvent&) {
    if (!HasSelection()) return;
    ReadFields(false);
    if (const SdbDamage* damage = SelectedDamage()) {
        // A copy, because the pointer leads into damaged_, which the refill after a deletion
        // replaces.
        const SdbDamage chosen = *damage;
        AfterEdit(RemoveDamagedAntenna(chosen, AskEditQuestion));
        return;
    }
    AfterEdit(RemoveAntenna(SelectedName(), AskEditQuestion));
}

void AntennaDialog::OnEdit(wxCommandEvent&) {
    if (EditAntennaPattern(this, working_) != kIdOk) return;
    // The patterns are now the ones edited, for a new antenna.
    ShowReadable();
    UpdatePatterns();
    // No field was typed in, so Change has to be enabled here. If the selected row is a damaged
    // record, OnChange still refuses, as it looks at the list and not at damagedShown_.
    change_->Enable();
}

void AntennaDialog::OnPrint(wxCommandEvent&) {
    // A damaged record has nothing to print but its name.
    if (damagedShown_) {
        RefuseDamagedChange();
        return;
    }
    // Prints working_ as last read or edited; text typed since then is not fetched first. The
    // printout takes its own copy of the antenna.
    AntDiagramPrintout printout(working_);
    PrintWithDialog(this, printout);
}

void AntennaDialog::OnCrossPolar(wxCommandEvent&) {
    // Only the views change here. crossShown_ follows at the next ReadFields.
    const bool shown = cross_->GetValue();
    horizontal_->ShowCrossPolar(shown);
    vertical_->ShowCrossPolar(shown);
}

AntDiagramPrintout::AntDiagramPrintout(const Antenna_Data& antenna)
    : wxPrintout("Antenna"), antenna_(antenna), date_(CurrentDateText()) {}

void AntDiagramPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

bool AntDiagramPrintout::OnPrintPage(int) {
    wxDC* dc = GetDC();
    // Returning false tells wxWidgets to cancel the print job.
    if (!dc) return false;
    int width = 0, height = 0, widthMm = 0, heightMm = 0, ppiX = 0, ppiY = 0;
    // The page size is taken in pixels and in millimetres so that lengths on paper can be
    // converted. At 600 pixels per inch, for example, a margin of 20 mm is 20 / 25.4 * 600, about
    // 472 pixels.
    GetPageSizePixels(&width, &height);
    GetPageSizeMM(&widthMm, &heightMm);
    GetPPIPrinter(&ppiX, &ppiY);
    // The page is drawn in the printer's own pixels, the report font made for its resolution.
    ScaledWxCanvas canvas(*dc, ppiY);
    PaintAntennaPage(canvas, antenna_, {width, height}, {widthMm, heightMm}, date_);
    return true;
}
