/*
 * Builds the calculator form and recomputes its boxes whenever an edit or the unit changes. One
 * index ties an edit together across kEditIds, EditValidator, texts_ and edits_, and a second one
 * does so for the boxes. LoadData puts the defaults into the edits; from then on each change event
 * runs UpdatePowers, which rereads the whole form through StoreData and writes the boxes from the
 * resulting set. ready_ holds these updates back while the form is being filled.
 */
#include "equipment/ui/cdmaparamdlg.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

// The position is the index used throughout this code: index 0 is control 129 and index 17, the PN
// offset, is control 138. Moving an entry gives its control the validator and the value of another
// field.
const std::array<int, kCdmaEditCount> TCDMAParameters::kEditIds = {129, 134, 154, 153, 152, 151, 150, 148, 147,
                                                                   146, 145, 144, 143, 142, 141, 140, 139, 138,
                                                                   137, 155, 135, 128, 133, 132, 131, 130};
// Box indices are separate from edit indices, because some edits have no box. The constructor
// pairs them: edit 10, for instance, goes with box 6, control 111.
const std::array<int, kCdmaBoxCount> TCDMAParameters::kBoxIds = {105, 106, 107, 108, 109, 110, 111, 112, 113,
                                                                 114, 115, 116, 117, 118, 119, 120, 121};

namespace {
// The field validators of the edits, in the order of kEditIds; null: no check (PN offset). The
// field names are empty: a refusal reads " must be in the range a - b".
std::unique_ptr<wxValidator> EditValidator(size_t index, std::string* buffer) {
    auto u = [&](uint32_t lo, uint32_t hi) { return std::make_unique<ZelUnsignedValidator>(lo, hi, "", buffer); };
    auto l = [&](int32_t lo, int32_t hi) { return std::make_unique<ZelLongValidator>(lo, hi, "", buffer); };
    auto d = [&](double lo, double hi) { return std::make_unique<ZelDoubleValidator>(lo, hi, "", buffer); };
    switch (index) {
        case 0: return u(1, 255);
        case 1: return l(-120, 90);
        case 9: return d(-99.9, 99.9);
        // With no validator this edit is neither checked on OK nor filled by TransferDataToWindow,
        // so LoadData sets it itself.
        case 17: return nullptr;
        case 18: return d(0, 255);
        case 19: return l(-8, 7);
        case 20: return u(0, 7);
        case 21: return l(-16, 15);
        case 22: return u(0, 31);
        case 23: return u(0, 15);
        case 24:
        case 25: return u(0, 7);
        // Covers indices 2 to 8 and 10 to 16.
        default: return u(0, 255);
    }
}

// The edits of the two ratios take a sign, digits and a decimal: eleven characters.
bool IsRatio(size_t index) { return index == 9 || index == 18; }
}  // namespace

TCDMAParameters::TCDMAParameters(wxWindow* parent)
    : ZELDialog(parent, kResourceId, Tr("CDMA Parameters"), kCentreOnParent) {
    // Creates the edit and records it in edits_. The constructor must call this once for each
    // index, since the loops over edits_ use the pointers without a check.
    auto makeEdit = [&](wxWindow* owner, size_t index) {
        auto* e = new wxTextCtrl(owner, kEditIds[index], "", wxDefaultPosition, wxSize(70, -1));
        // SetValidator stores a clone, so the original may be freed at the end of the statement.
        // The clone goes on using the buffer in texts_, which is why that is a member.
        if (std::unique_ptr<wxValidator> v = EditValidator(index, &texts_[index])) e->SetValidator(*v);
        e->SetMaxLength(IsRatio(index) ? 11 : 3);
        edits_[index] = e;
        return e;
    };
    auto makeBox = [&](wxWindow* owner, size_t index) {
        auto* b = new wxTextCtrl(owner, kBoxIds[index], "", wxDefaultPosition, wxSize(100, -1), wxTE_READONLY);
        // Boxes are output only: StoreData does not read them.
        b->Enable(false);
        boxes_[index] = b;
        return b;
    };
    // A row of a caption, an edit and its box (or a unit, or nothing).
    auto row = [&](wxWindow* owner, wxFlexGridSizer* g, const char* caption, size_t edit, int box,
                   const char* unit = nullptr) {
        // Adds three cells for the three columns of the grids it is used with. A box index of -1
        // puts the unit in the third cell, or an empty text that keeps the columns aligned.
        g->Add(new wxStaticText(owner, wxID_ANY, Tr(caption)), 0, wxALIGN_CENTER_VERTICAL);
        g->Add(makeEdit(owner, edit));
        if (box >= 0)
            g->Add(makeBox(owner, static_cast<size_t>(box)));
        else
            g->Add(new wxStaticText(owner, wxID_ANY, unit ? Tr(unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
    };

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* calibration = new wxStaticBoxSizer(new wxStaticBox(this, 101, Tr("Calibration")), wxHORIZONTAL);
    wxWindow* cb = calibration->GetStaticBox();
    // Two columns filled row by row: first both captions, then both edits beneath them.
    auto* cg = new wxFlexGridSizer(2, 4, 8);
    // Each caption over the box that holds what it names.
    cg->Add(new wxStaticText(cb, wxID_ANY, Tr("Relative Value")));
    cg->Add(new wxStaticText(cb, wxID_ANY, Tr("Referencing Power")));
    cg->Add(makeEdit(cb, 0));
    cg->Add(makeEdit(cb, 1));
    calibration->Add(cg, 0, wxALL, 4);
    auto* units = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group, and the two buttons created next join it, so the three exclude
    // one another. Another radio button created in between would become part of the group.
    dbm = new wxRadioButton(cb, kDbmRadio, Tr("dBm"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    milliwatt = new wxRadioButton(cb, kMilliwattRadio, Tr("mW"));
    watt = new wxRadioButton(cb, kWattRadio, Tr("W"));
    for (wxRadioButton* r : {dbm, milliwatt, watt}) units->Add(r, 0, wxALL, 2);
    calibration->Add(units, 0, wxALL, 4);
    top->Add(calibration, 0, wxALL | wxEXPAND, 6);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* forward = new wxStaticBoxSizer(new wxStaticBox(this, 102, Tr("Forward Channel")), wxVERTICAL);
    wxWindow* fb = forward->GetStaticBox();
    auto* fg = new wxFlexGridSizer(3, 4, 8);
    row(fb, fg, N_("Code Length"), 2, -1);
    row(fb, fg, N_("Pilot Gain"), 3, 0);
    row(fb, fg, N_("Paging Gain"), 4, 1);
    row(fb, fg, N_("Sync Gain"), 5, 2);
    forward->Add(fg, 0, wxALL, 4);
    auto* traffic = new wxStaticBoxSizer(new wxStaticBox(fb, 157, Tr("Traffic Gain")), wxVERTICAL);
    wxWindow* tb = traffic->GetStaticBox();
    auto* tg = new wxFlexGridSizer(3, 4, 8);
    row(tb, tg, N_("Max"), 6, 3);
    row(tb, tg, N_("Start"), 7, 4);
    row(tb, tg, N_("Min"), 8, 5);
    traffic->Add(tg, 0, wxALL, 4);
    forward->Add(traffic, 0, wxALL | wxEXPAND, 4);
    // A second grid, because the traffic box stands between the two halves of the forward channel.
    // The edit and box indices simply run on.
    auto* fg2 = new wxFlexGridSizer(3, 4, 8);
    row(fb, fg2, N_("Min Pilot Total Power Ratio"), 9, -1, N_("dB"));
    row(fb, fg2, N_("Tadd"), 10, 6);
    row(fb, fg2, N_("Tdrop"), 11, 7);
    row(fb, fg2, N_("Ttdrop"), 12, 8);
    row(fb, fg2, N_("Tcomp"), 13, 9);
    row(fb, fg2, N_("SRC_WIN.A"), 14, 10);
    row(fb, fg2, N_("SRC_WIN.N"), 15, 11);
    row(fb, fg2, N_("SRC_WIN.R"), 16, 12);
    row(fb, fg2, N_("PN Offset"), 17, 13);
    forward->Add(fg2, 0, wxALL, 4);
    columns->Add(forward, 0, wxALL, 6);

    auto* reverse = new wxStaticBoxSizer(new wxStaticBox(this, 158, Tr("Reverse Channel")), wxVERTICAL);
    wxWindow* rb = reverse->GetStaticBox();
    auto* rg = new wxFlexGridSizer(3, 4, 8);
    row(rb, rg, N_("Eb/No"), 18, -1, N_("dB"));
    row(rb, rg, N_("Nom_Power"), 19, 14);
    row(rb, rg, N_("Power_Step"), 20, 15);
    row(rb, rg, N_("Init_Power"), 21, 16);
    row(rb, rg, N_("Acc_Chan"), 22, -1);
    row(rb, rg, N_("Bkoff"), 23, -1);
    row(rb, rg, N_("Pam_Size"), 24, -1);
    row(rb, rg, N_("Max_Cap_SZ"), 25, -1);
    reverse->Add(rg, 0, wxALL, 4);
    columns->Add(reverse, 0, wxALL, 6);
    top->Add(columns);
    AddButtonRow(top);
    SetSizerAndFit(top);

    // One edit can affect several boxes, so every change recomputes the whole form instead of its
    // own row.
    for (wxTextCtrl* e : edits_) e->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdatePowers(); });
    for (wxRadioButton* r : {dbm, milliwatt, watt})
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdatePowers(); });
    // Must come last, as it uses the edits, the boxes and the radio buttons. Called from a
    // constructor, the virtual function resolves to this class's own version.
    LoadData();
}

void TCDMAParameters::LoadData() {
    set_ = CDMAParameterSet();
    texts_ = CdmaTexts(set_);
    // While the form is half filled, an event must not reach StoreData, which would overwrite set_
    // with a mixture of old and new fields.
    ready_ = false;
    (set_.unit == kCdmaDbm ? dbm : set_.unit == kCdmaMilliwatt ? milliwatt : watt)->SetValue(true);
    // The PN offset has no validator to carry its text.
    edits_[17]->ChangeValue(wxString::FromUTF8(texts_[17].c_str()));
    // Writes texts_ into the edits that have a validator.
    TransferDataToWindow();
    ready_ = true;
    // The fields were set without their change events: the boxes are filled once here.
    UpdatePowers();
}

// Reads the controls directly, past the validators and texts_, so half-typed or out-of-range text
// reaches ReadCdmaTexts too. That lets the boxes follow the typing; the ranges are checked on OK.
void TCDMAParameters::StoreData() {
    CdmaEditTexts texts;
    for (size_t i = 0; i < kCdmaEditCount; ++i) texts[i] = edits_[i]->GetValue().utf8_string();
    // dBm is the fallback when neither of the other two buttons is set.
    const int32_t unit = watt->GetValue() ? kCdmaWatt : milliwatt->GetValue() ? kCdmaMilliwatt : kCdmaDbm;
    set_ = ReadCdmaTexts(texts, unit);
}

void TCDMAParameters::UpdatePowers() {
    if (!ready_) return;
    StoreData();
    const auto boxes = PowerBoxTexts(set_);
    // Without a result the boxes keep their last texts, although set_ already holds the new input.
    if (!boxes) return;
    // ChangeValue sends no text event, unlike SetValue.
    for (size_t i = 0; i < kCdmaBoxCount; ++i) boxes_[i]->ChangeValue(wxString::FromUTF8((*boxes)[i].c_str()));
}
