/*
 * Edits the four pattern tables of an antenna on a working copy. EditAntennaPattern expands the
 * record into an EditedPatterns, runs the dialog on it and writes the copy back only after OK. In
 * between, the dialog holds no pattern data of its own: each tab's edit window gets pointers into
 * the copy and changes it in place, then passes the result to the preview beside it. The check
 * boxes and the file loader act on the edit window of their tab, and both tabs write to the same
 * three readout fields.
 */
#include "equipment/ui/pateditdlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "equipment/dgmfile.h"
#include "equipment/ui/patternwin.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/product.h"
#include "services/ui/filedialog.h"
#include "services/ui/help.h"
#include "services/ui/uitext.h"

namespace {
constexpr int kHelpContext = 211;
}

// The edit windows keep pointers into patterns, so the caller's object must outlive the dialog.
TEditDlg::TEditDlg(wxWindow* parent, EditedPatterns& patterns)
    : wxDialog(parent, kPatternDialogId, Tr("Edit antenna pattern"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    // The pointer's place, shown under the tabs of both planes.
    std::array<wxTextCtrl*, 3> displays{};
    auto* readout = new wxBoxSizer(wxHORIZONTAL);
    // The order matters, not the ids: TEditWnd::PointerMoved fills the displays by position as
    // degree, value, decibel. Index 1 is therefore the value field (id 17) and index 2 the dB
    // field (id 16).
    const std::pair<int, const char*> display[] = {
        {kPatternDegree, N_("Degree")}, {kPatternValue, N_("Value")}, {kPatternDecibel, N_("dB")}};
    for (size_t i = 0; i < 3; ++i) {
        readout->Add(new wxStaticText(this, wxID_ANY, Tr(display[i].second)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        displays[i] = new wxTextCtrl(this, display[i].first, "", wxDefaultPosition, wxSize(GetCharWidth() * 9, -1),
                                     wxTE_READONLY);
        readout->Add(displays[i], 0, wxRIGHT, 12);
    }

    tabs_ = new wxNotebook(this, kPatternTabs);
    struct TabSpec {
        const char* title;
        int symmetryId;
        int crossId;
        const char* crossLabel;
        PatternArray* co;
        PatternArray* cross;
    };
    // The position in this table is also the index into pages_ and the notebook page number, so it
    // has to agree with PatternTab: 0 is horizontal, 1 is vertical.
    const TabSpec specs[2] = {
        {N_("Horizontal"), kPatternSymmetryH, kPatternCrossH, N_("Cross Polarization"), &patterns.horizontalCo,
         &patterns.horizontalCross},
        {N_("Vertical"), kPatternSymmetryV, kPatternCrossV, N_("Cross polarization"), &patterns.verticalCo,
         &patterns.verticalCross},
    };
    for (int t = 0; t < 2; ++t) {
        const TabSpec& tab = specs[t];
        Page& page = pages_[static_cast<size_t>(t)];
        auto* panel = new wxPanel(tabs_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* boxes = new wxBoxSizer(wxHORIZONTAL);
        page.symmetry = new wxCheckBox(panel, tab.symmetryId, Tr("Apply symmetry"));
        // Setting the box from code raises no wxEVT_CHECKBOX, so the edit window hears nothing of
        // it; the box must agree with the symmetry a new editor starts with.
        page.symmetry->SetValue(true);
        page.cross = new wxCheckBox(panel, tab.crossId, Tr(tab.crossLabel));
        boxes->Add(page.symmetry, 0, wxRIGHT, 20);
        boxes->Add(page.cross);
        sizer->Add(boxes, 0, wxALL, 6);
        auto* drawings = new wxBoxSizer(wxHORIZONTAL);
        // The preview is created first because the edit window takes its pointer; the sizer still
        // puts the edit window on the left.
        page.preview = new TViewWnd(panel);
        page.edit = new TEditWnd(panel, page.preview, displays);
        drawings->Add(page.edit, 0, wxALL, 2);
        drawings->Add(page.preview, 0, wxALL, 2);
        sizer->Add(drawings, 0, wxALL, 4);
        panel->SetSizer(sizer);
        tabs_->AddPage(panel, Tr(tab.title), t == kHorizontalTab);
        page.edit->SetPatterns(tab.co, tab.cross);
        // The handlers refer to an element of the member array pages_, not to a local of this
        // loop, so the reference stays valid as long as the dialog does.
        page.symmetry->Bind(wxEVT_CHECKBOX,
                            [&page](wxCommandEvent&) { page.edit->SetSymmetry(page.symmetry->GetValue()); });
        page.cross->Bind(wxEVT_CHECKBOX,
                         [&page](wxCommandEvent&) { page.edit->EditCrossPolar(page.cross->GetValue()); });
    }
    top->Add(tabs_, 0, wxALL | wxEXPAND, 10);
    top->Add(readout, 0, wxLEFT | wxRIGHT, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, kPatternLoad, Tr("Load from file")));
    row->AddStretchSpacer();
    row->Add(new wxButton(this, wxID_OK, Tr("Ok")), 0, wxRIGHT, 6);
    row->Add(new wxButton(this, wxID_CANCEL, Tr("Cancel")), 0, wxRIGHT, 6);
    row->Add(new wxButton(this, wxID_HELP, Tr("Help")));
    top->Add(row, 0, wxALL | wxEXPAND, 10);
    // Fitting measures the children, so it comes after the last one is added, and centring needs
    // the final size.
    SetSizerAndFit(top);
    CentreOnParent();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LoadFromFile(); }, kPatternLoad);
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpContext(kHelpContext); }, wxID_HELP);
}

// The notebook reports -1 when no page is selected; that maps to the horizontal tab, so the result
// can index pages_ without a further check.
int TEditDlg::CurrentTab() const { return tabs_->GetSelection() == kVerticalTab ? kVerticalTab : kHorizontalTab; }

// Cancelling the file dialog or a failed read returns before the edit window is touched, so the
// edited array keeps its values. Which array of the tab is replaced depends on its cross
// polarization box.
void TEditDlg::LoadFromFile() {
    ZelFileDialog dialog(this, wxString::FromUTF8(kProductName),
                         wxString::FromUTF8(GetDirectory(DirKind::Equipment).c_str()), wxEmptyString,
                         Tr("Pattern files (*.dgm)|*.dgm;*.DGM|All Files (*.*)|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (RunModal(dialog) != wxID_OK) return;
    const DgmResult read = ReadDgmFile(dialog.ChosenPath().utf8_string());
    if (read.status != DgmStatus::Ok) {
        ReportWarning(DgmMessage(read));
        return;
    }
    pages_[static_cast<size_t>(CurrentTab())].edit->LoadPattern(read.values);
}

int EditAntennaPattern(wxWindow* parent, Antenna_Data& antenna) {
    // Declared before the dialog so that it is destroyed after it, since the edit windows point
    // into it. Any result other than wxID_OK drops this copy and leaves the antenna as it was.
    EditedPatterns patterns = ExpandAntennaForEditing(antenna);
    TEditDlg dialog(parent, patterns);
    if (RunModal(dialog) != wxID_OK) return kIdCancel;
    StoreEditedPatterns(patterns, antenna);
    return kIdOk;
}
