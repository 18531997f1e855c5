/*
 * Turns calculation pages into panels of a property sheet, building the controls from each page's
 * tables of fields and radio buttons. Texts go round in a circle: ShowTexts fills the edits from
 * the page, and Calculate takes them back, lets the page compute and shows them again on success.
 * The sheet owns the pages while the panels hold only references, which fixes the order of
 * destruction.
 */
#include "propagation/ui/losscalcdlg.h"

#include <new>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/modal.h"
#include "platform/ui/wxprompts.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/zeldialog.h"

// edits_ and radios_ are filled in table order, so position i in edits_ matches page.texts[i], and
// the position in radios_ is the number kept in checkedRadio.
TLossCalcPanel::TLossCalcPanel(wxWindow* parent, LossCalcPage& page) : wxPanel(parent, page.ResourceId()), page_(page) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    const wxSize editSize(GetCharWidth() * 14, -1);
    for (const CalcFieldInfo& f : page.Fields()) {
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(f.label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, f.id, "", wxDefaultPosition, editSize);
        edit->SetMaxLength(29);  // a text buffer of 30 characters with its end
        if (f.result) edit->SetEditable(false);
        grid->Add(edit);
        grid->Add(new wxStaticText(this, wxID_ANY, f.unit ? Tr(f.unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
        edits_.push_back(edit);
    }
    top->Add(grid, 0, wxALL, 10);
    if (!page.Radios().empty()) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr(page.RadioGroup()));
        bool first = true;
        for (const CalcRadioInfo& r : page.Radios()) {
            // Only the first button opens a group; the rest join it, so checking one clears the
            // others.
            auto* radio = new wxRadioButton(box->GetStaticBox(), r.id, Tr(r.label), wxDefaultPosition, wxDefaultSize,
                                            first ? wxRB_GROUP : 0);
            box->Add(radio, 0, wxALL, 4);
            radios_.push_back(radio);
            first = false;
        }
        top->Add(box, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    }
    auto* calculate = new wxButton(this, page.CalculateId(), Tr("Calculate"));
    top->Add(calculate, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizer(top);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Calculate(); }, page.CalculateId());
    ShowTexts();
}

void TLossCalcPanel::ShowTexts() {
    // ChangeValue, unlike SetValue, sends no text event when the page's texts are put in.
    for (size_t i = 0; i < edits_.size(); ++i) edits_[i]->ChangeValue(wxString::FromUTF8(page_.texts[i].c_str()));
    for (size_t r = 0; r < radios_.size(); ++r) radios_[r]->SetValue(static_cast<int>(r) == page_.checkedRadio);
}

// Takes the result fields as well as the inputs. When no button is checked, checkedRadio keeps its
// old value.
void TLossCalcPanel::TakeTexts() {
    for (size_t i = 0; i < edits_.size(); ++i) page_.texts[i] = edits_[i]->GetValue().utf8_string();
    for (size_t r = 0; r < radios_.size(); ++r)
        if (radios_[r]->GetValue()) page_.checkedRadio = static_cast<int>(r);
}

void TLossCalcPanel::Calculate() {
    TakeTexts();
    bool done;
    {
        // The restriction questions stand over the sheet.
        ScopedPromptOwner own(wxGetTopLevelParent(this));
        // The page gets its questions answered through this callback, and only Yes counts as
        // consent. The block ends the prompt ownership before the results are shown.
        done = page_.Calculate([](const std::string& question) { return AskQuestion(question, kMbYesNo) == kIdYes; });
    }
    // If the page gives no result the edits keep what the user typed.
    if (done) ShowTexts();
}

// pages_ is made before the body runs, so each panel can bind to its page. The unique pointers
// keep the page objects in place.
TCustomLossProp::TCustomLossProp(wxWindow* parent) : pages_(MakeLossCalcPages()) {
    Create(parent, wxID_ANY, Tr("Loss calculator"));
    CreateButtons(wxOK | wxCANCEL);
    LabelStandardButtons(*this);
    for (auto& page : pages_) GetBookCtrl()->AddPage(new TLossCalcPanel(GetBookCtrl(), *page), Tr(page->Title()));
    LayoutDialog();
}

TCustomLossProp::~TCustomLossProp() {
    // The panels refer to the pages: they go first.
    GetBookCtrl()->DeleteAllPages();
}

void ShowLossCalculator(wxWindow* parent) {
    // Declared outside the try block so that the sheet lives on for RunModal; the handler covers
    // only its construction.
    std::unique_ptr<TCustomLossProp> sheet;
    try {
        sheet = std::make_unique<TCustomLossProp>(parent);
    } catch (const std::bad_alloc&) {
        ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
        return;
    }
    RunModal(*sheet);
}
