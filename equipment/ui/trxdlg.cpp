/*
 * Runs the transceiver and waveguide dialogs on one template, which reaches its database only
 * through a table of function pointers. The member texts_ links the two sides: the validators move
 * it to and from the fields, and the database functions convert it to and from a record. Choosing
 * a name or pressing Add, Change or Delete leads to Run. An edit that changed the database ends in
 * FillFromDatabase, which reads everything again and selects the name the edit returned, so the
 * list reflects what is stored.
 */
#include "equipment/ui/trxdlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "services/ui/namevalidator.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
constexpr size_t kNameChars = 31;
constexpr unsigned long kNumberChars = 19;
constexpr unsigned long kLossChars = 9;

// The layout both dialogs share: the list with its caption, the fields beside it, the buttons
// Add, Change and Delete, then OK, Cancel and Help.
struct BodyParts {
    wxFlexGridSizer* fields;
    wxBoxSizer* buttons;
};

// Creates the list through the reference, which sets the base class's list_, and returns the two
// sizers still to be filled. The controls are children of the dialog itself; the sizers only place
// them.
BodyParts BuildBody(wxWindow* dialog, wxSizer* top, wxListBox*& list, int listId, const char* caption) {
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(dialog, wxID_ANY, Tr(caption)), 0, wxBOTTOM, 4);
    list = new wxListBox(dialog, listId, wxDefaultPosition, wxSize(EquipmentEditSize(dialog, 24).x, 220), 0, nullptr,
                         wxLB_SINGLE);
    left->Add(list, 1, wxEXPAND);
    body->Add(left, 0, wxEXPAND | wxRIGHT, 10);
    // Three columns: label, edit, unit. Each field must add exactly three items, or all later ones
    // shift; the six transceiver fields fill 18 cells.
    auto* fields = new wxFlexGridSizer(3, 4, 6);
    body->Add(fields, 1, wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    body->Add(buttons);
    top->Add(body, 1, wxALL | wxEXPAND, 10);
    return {fields, buttons};
}

// The control keeps its own clone of the validator, so a temporary may be passed, but the clone
// still points to the string it was given, which must live as long as the control.
wxTextCtrl* AddField(wxWindow* dialog, wxFlexGridSizer* fields, int id, const char* label, const wxValidator& validator,
                     const char* unit, unsigned long maxChars, int width) {
    fields->Add(new wxStaticText(dialog, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(dialog, id, "", wxDefaultPosition, EquipmentEditSize(dialog, width), 0, validator);
    edit->SetMaxLength(maxChars);
    fields->Add(edit, 0, wxEXPAND);  // as wide as the name, the units beside every field
    // A field without a unit gets an empty text, to keep the grid's three columns aligned.
    fields->Add(new wxStaticText(dialog, wxID_ANY, unit ? Tr(unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
    return edit;
}

wxButton* MakeButton(wxWindow* dialog, wxBoxSizer* buttons, int id, const char* label) {
    auto* b = new wxButton(dialog, id, Tr(label));
    buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    return b;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
template <class Record, class Texts>
void RecordDatabaseDialog<Record, Texts>::FillFromDatabase(const std::string& name) {
    // The whole database is read before the window is touched, so a read that throws leaves the
    // list and fields unchanged.
    SdbListing<Record> listing = database_.read();
    std::vector<std::string> names;
    const Record* found = nullptr;
    for (const Record& r : listing.records) {
        names.push_back(r.name);
        // With duplicate names the first record in the listing is the one shown.
        if (!found && r.name == name) found = &r;
    }
    // ShowNames takes the damaged records by value, so the listing still has them for the report
    // below.
    ShowNames(names, listing.damaged, name);
    // If the name is not there, texts_ keeps what it held and the transfer writes that back to the
    // fields. Callers that want typed text to survive must read the fields first, as Run does.
    if (found) texts_ = database_.texts(*found);
    TransferDataToWindow();
    // Comes after the transfer, so that a text event raised by filling the fields cannot leave Add
    // or Change enabled.
    DisableEdits();
    SayOnce(SdbListingReport(*database_.format, listing.damaged, listing.notes));
}

template <class Record, class Texts>
void RecordDatabaseDialog<Record, Texts>::BindEdits(int listId, int addId, int changeId, int deleteId) {
    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { Run(Edit::Choose); }, listId);
    for (auto [id, edit] : {std::pair{addId, Edit::Add}, {changeId, Edit::Change}, {deleteId, Edit::Delete}})
        Bind(
            wxEVT_BUTTON, [this, edit = edit](wxCommandEvent&) { Run(edit); }, id);
}

template <class Record, class Texts>
bool RecordDatabaseDialog<Record, Texts>::ReadFields(bool validate) {
    if (validate && !Validate()) return false;
    TransferDataFromWindow();
    return true;
}

template <class Record, class Texts>
void RecordDatabaseDialog<Record, Texts>::Run(Edit edit) {
    if (edit == Edit::Choose) {
        // Keeps the typed text: if the chosen record has since gone from the database, the fill
        // finds nothing and puts texts_ back into the fields.
        ReadFields(false);
        if (const SdbDamage* damage = SelectedDamage()) {
            // Nothing of it reads but its name.
            texts_ = Texts{};
            texts_.name = damage->name;
            TransferDataToWindow();
            DisableEdits();
            return;
        }
        // Taken before the fill, which rebuilds the list and with it the selection.
        const std::string name = SelectedName();
        Guarded([&] { FillFromDatabase(name); });
        return;
    }
    SdbEditResult result;
    switch (edit) {
        case Edit::Choose: break;
        case Edit::Add:
            if (!ReadFields(true)) return;
            result = database_.add(database_.record(texts_));
            break;
        case Edit::Change:
            // Without a selected row there is no record to replace, so the button does nothing.
            if (!HasSelection()) return;
            if (SelectedDamage()) {
                RefuseDamagedChange();
                return;
            }
            if (!ReadFields(true)) return;
            // The selected row gives the record to replace and the fields give its new contents,
            // so the name may change too: with "A" selected and "B" typed, record "A" is replaced
            // by one named "B".
            result = database_.change(SelectedName(), database_.record(texts_), AskEditQuestion);
            break;
        case Edit::Delete:
            // Delete is not among the buttons DisableEdits switches off, so it can be pressed with
            // nothing selected.
            if (!HasSelection()) return;
            // Unchecked, because a bad number in a field must not stop a deletion; the text is
            // kept in case the fill afterwards finds no record to show.
            ReadFields(false);
            if (const SdbDamage* damage = SelectedDamage()) {
                // A copy, because the pointer leads into the dialog's own list of damaged records,
                // while the removal runs a question box and needs the damage throughout.
                const SdbDamage chosen = *damage;
                result = database_.removeDamaged(chosen, AskEditQuestion);
            } else {
                result = database_.remove(SelectedName(), AskEditQuestion);
            }
            break;
    }
    SayRefusal(result);
    // A refused or declined edit leaves the dialog as the user left it, to be put right.
    if (!result.changed) return;
    // The edit is already made by now, so a failure here ends the dialog without undoing it.
    Guarded([&] { FillFromDatabase(result.select); });
}

// The member functions are defined in this source file, so other files can link to them only
// through these two instantiations, which must come after the definitions. A further record type
// needs its own line.
template class RecordDatabaseDialog<TransceiverEntry, TRx_dlg_set>;
template class RecordDatabaseDialog<WaveguideEntry, WaveguideTexts>;

// ---------------------------------------------------------------------------------------------
TRxDialog::TRxDialog(wxWindow* parent)
    : RecordDatabaseDialog(parent, kTransceiverDialogId, Tr("Transceiver Database"),
                           {&kTransceiverDatabase, ReadTransceiverListing, AddTransceiver, ChangeTransceiver,
                            RemoveTransceiver, RemoveDamagedTransceiver, TransceiverFieldTexts, TransceiverFromTexts}) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    const BodyParts l = BuildBody(this, top, list_, kTrxList, N_("Transceiver"));
    AddField(this, l.fields, kTrxModel, N_("Model"),
             ZelNameValidator(tr("Model"), &texts_.name, kNameChars, kModelNameChars,
                              {kTransceiverNameSlot - 1, SdbTextFits}),
             nullptr, kNameChars, 32);
    AddField(this, l.fields, kTrxFmin, N_("Fmin"), EquipmentRangeValidator(kTrxBandRange, &texts_.fmin), N_("MHz"),
             kNumberChars, 16);
    AddField(this, l.fields, kTrxFmax, N_("Fmax"), EquipmentRangeValidator(kTrxBandRange, &texts_.fmax), N_("MHz"),
             kNumberChars, 16);
    AddField(this, l.fields, kTrxPower, N_("Max. power"), EquipmentRangeValidator(kPowerRange, &texts_.power),
             N_("dBm"), kNumberChars, 16);
    AddField(this, l.fields, kTrxThreshold, N_("Rx threshold"),
             EquipmentRangeValidator(kThresholdRange, &texts_.threshold), N_("dBm"), kNumberChars, 16);
    AddField(this, l.fields, kTrxNoise, N_("Noise figure"), EquipmentRangeValidator(kNoiseRange, &texts_.noise),
             N_("dB"), kNumberChars, 16);
    // DisableEdits and EnableEditsOnTyping work on add_ and change_, so both must be set before
    // those calls. The Delete button needs no member.
    add_ = MakeButton(this, l.buttons, kTrxAdd, N_("Add"));
    change_ = MakeButton(this, l.buttons, kTrxChange, N_("Change"));
    MakeButton(this, l.buttons, kTrxDelete, N_("Delete"));
    AddButtonRow(top);
    SetSizerAndFit(top);
    CentreOnParent();
    DisableEdits();

    BindEdits(kTrxList, kTrxAdd, kTrxChange, kTrxDelete);
    EnableEditsOnTyping(kTrxModel, {kTrxFmin, kTrxFmax, kTrxPower, kTrxThreshold, kTrxNoise});
}

// ---------------------------------------------------------------------------------------------
WGDialog::WGDialog(wxWindow* parent)
    : RecordDatabaseDialog(parent, kWaveguideDialogId, Tr("Waveguide Database"),
                           {&kWaveguideDatabase, ReadWaveguideListing, AddWaveguide, ChangeWaveguide, RemoveWaveguide,
                            RemoveDamagedWaveguide, WaveguideFieldTexts, WaveguideFromTexts}) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    const BodyParts l = BuildBody(this, top, list_, kWgList, N_("Waveguide"));
    AddField(
        this, l.fields, kWgModel, N_("Model"),
        ZelNameValidator(tr("Model"), &texts_.name, kNameChars, kModelNameChars, {kWaveguideNameSlot - 1, SdbTextFits}),
        nullptr, kNameChars, 32);
    AddField(this, l.fields, kWgLoss, N_("Loss"), EquipmentRangeValidator(kLossRange, &texts_.loss), N_("dB/100m"),
             kLossChars, 10);
    add_ = MakeButton(this, l.buttons, kWgAdd, N_("Add"));
    change_ = MakeButton(this, l.buttons, kWgChange, N_("Change"));
    MakeButton(this, l.buttons, kWgDelete, N_("Delete"));
    AddButtonRow(top);
    SetSizerAndFit(top);
    CentreOnParent();
    DisableEdits();

    BindEdits(kWgList, kWgAdd, kWgChange, kWgDelete);
    EnableEditsOnTyping(kWgModel, {kWgLoss});
}
