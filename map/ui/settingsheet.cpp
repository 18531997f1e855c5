/*
 * Runs a tabbed settings dialog whose pages edit private copies, and supplies the widgets they
 * use: a painted sample, a list of pen style names and a dialog for several colours. Pages are
 * added first, and Finish then adds the buttons and sizes the dialog around the tabs. A page
 * counts as shown once it is added first or the notebook reports it selected, and ApplyPages
 * checks and applies shown pages only. OK and Apply both go through ApplyPages. PageChanged turns
 * the Apply button on, and a successful Apply turns it off.
 */
#include "map/ui/settingsheet.h"

#include <wx/bmpbuttn.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "map/ui/choosecolor.h"
#include "platform/prompts.h"
#include "platform/ui/wxcanvas.h"
#include "services/display.h"
#include "services/product.h"
#include "services/ui/help.h"
#include "services/ui/uitext.h"
#include "services/ui/zeldialog.h"

// ---------------------------------------------------------------------------------------------
TSettingsPage::TSettingsPage(TSettingsSheet* sheet, int helpId)
    : wxPanel(sheet->GetBookCtrl()), sheet_(sheet), helpId_(helpId) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

// The transfer runs only after the validators accept, so refused input is not copied out of the
// fields.
bool TSettingsPage::CanClose() { return Validate() && TransferDataFromWindow(); }

// Refresh only queues a repaint, so the sample is drawn later from what the page's copy holds by
// then.
void TSettingsPage::PageChanged(wxWindow* sample) {
    if (sample) sample->Refresh();
    sheet_->EnableApply(true);
}

// ---------------------------------------------------------------------------------------------
TSettingsSheet::TSettingsSheet(wxWindow* parent) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    Create(parent, wxID_ANY, wxString::FromUTF8(MainCaption()));
    // Create makes the book control, so handlers can be bound only now. The first event can still
    // be vetoed; the second comes after the switch and marks the page as shown.
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &TSettingsSheet::OnPageChanging, this);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &TSettingsSheet::OnPageChanged, this);
}

// pages_ and the notebook grow together, so one index serves both. The pages are children of the
// book control, which destroys them; pages_ holds plain pointers.
void TSettingsSheet::AddPage(TSettingsPage* page, const wxString& title) {
    page->shown_ = pages_.empty();  // the first page is open from the start
    pages_.push_back(page);
    GetBookCtrl()->AddPage(page, title, pages_.size() == 1);
}

// With a line height of 16 the padding is 32, so titles 50, 30 and 40 wide give 32 + 82 + 62 + 72
// = 248. On a screen 1920 wide the result stops at 1728.
int TSettingsSheet::TabRowWidth() const {
    // The toolkit sizes a notebook by its pages and scrolls a row of tabs that does not fit:
    // each tab takes its title and a padding of about a line's height on either side.
    const wxBookCtrlBase* book = GetBookCtrl();
    const int padding = 2 * book->GetCharHeight();
    int width = padding;
    for (size_t i = 0; i < book->GetPageCount(); ++i) width += book->GetTextExtent(book->GetPageText(i)).x + padding;
    return std::min(width, wxGetDisplaySize().x * 9 / 10);
}

void TSettingsSheet::Finish() {
    CreateButtons(wxOK | wxCANCEL | wxAPPLY | wxHELP);
    LabelStandardButtons(*this);
    // Wide enough for every tab: tabs scrolled behind arrows hide pages from the user.
    GetBookCtrl()->SetMinSize(wxSize(TabRowWidth(), -1));
    LayoutDialog();
    EnableApply(false);
    // These handlers do not skip the event, so the dialog's built-in OK handling does not close
    // the sheet past a page that refused.
    Bind(wxEVT_BUTTON, &TSettingsSheet::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TSettingsSheet::OnApply, this, wxID_APPLY);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            const int page = CurrentPage();
            if (page >= 0) ShowHelpContext(Page(page)->HelpId());
        },
        wxID_HELP);
}

std::vector<wxString> TSettingsSheet::PageTitles() const {
    std::vector<wxString> titles;
    for (size_t i = 0; i < GetBookCtrl()->GetPageCount(); ++i) titles.push_back(GetBookCtrl()->GetPageText(i));
    return titles;
}

int TSettingsSheet::CurrentPage() const { return GetBookCtrl()->GetSelection(); }

bool TSettingsSheet::ShowPage(int index) {
    if (index < 0 || index >= PageCount()) return false;
    // Asked here as well: a notebook that is not on the screen switches even when vetoed.
    const int current = CurrentPage();
    if (current >= 0 && current != index && !Page(current)->CanClose()) return false;
    // SetSelection sends the page events, so OnPageChanging may ask the current page again, and
    // OnPageChanged marks the new one as shown. A veto shows up as an unchanged selection below.
    GetBookCtrl()->SetSelection(static_cast<size_t>(index));
    return CurrentPage() == index;
}

void TSettingsSheet::OnPageChanging(wxBookCtrlEvent& event) {
    event.Skip();
    const int leaving = event.GetOldSelection();
    // The validators have said why; the user stays on the page.
    if (leaving >= 0 && leaving < PageCount() && !Page(leaving)->CanClose()) event.Veto();
}

void TSettingsSheet::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    const int page = event.GetSelection();
    if (page >= 0 && page < PageCount()) Page(page)->shown_ = true;
}

bool TSettingsSheet::ApplyPages() {
    // Everything is checked before anything is applied: a refusal leaves every setting as it was.
    for (int i = 0; i < PageCount(); ++i) {
        TSettingsPage* page = Page(i);
        if (!page->shown_ || page->CanClose()) continue;
        // ChangeSelection sends no page events, so the page now in front cannot veto the switch.
        // The refusing page is already marked as shown, so nothing is lost by that.
        GetBookCtrl()->ChangeSelection(static_cast<size_t>(i));
        return false;
    }
    // CanClose has also transferred the fields of these pages, so Apply works on current values.
    for (TSettingsPage* page : pages_)
        if (page->shown_) page->Apply();
    return true;
}

bool TSettingsSheet::ApplyEnabled() const {
    const wxWindow* apply = FindWindow(wxID_APPLY);
    return apply && apply->IsEnabled();
}

// Does nothing until Finish has created the button, so a page may report changes earlier.
void TSettingsSheet::EnableApply(bool enable) {
    if (wxWindow* apply = FindWindow(wxID_APPLY)) apply->Enable(enable);
}

void TSettingsSheet::OnOk(wxCommandEvent&) {
    if (PressSheetOk(*this) == wxID_OK) EndModal(wxID_OK);
}

void TSettingsSheet::OnApply(wxCommandEvent&) { PressSheetApply(*this); }

int PressSheetOk(TSettingsSheet& sheet) { return sheet.ApplyPages() ? wxID_OK : 0; }

// After a refusal Apply stays enabled, so the user can correct the field and press it again.
int PressSheetApply(TSettingsSheet& sheet) {
    if (!sheet.ApplyPages()) return 0;
    sheet.EnableApply(false);
    return wxID_OK;
}

// ---------------------------------------------------------------------------------------------
wxArrayString LineStyleNames() {
    wxArrayString names;
    for (const LineStyleData& s : gLineStyles) names.Add(Tr(s.name));
    return names;
}

TSampleWindow::TSampleWindow(wxWindow* parent, wxSize size, Painter paint)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, size), paint_(std::move(paint)) {
    SetMinSize(size);
    // With this style the system does not erase the background, so the paint handler must clear
    // the whole window before calling the painter.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        const wxSize s = GetClientSize();
        WxCanvas canvas(dc);
        if (paint_) paint_(canvas, {0, 0, s.x, s.y});
    });
}

// ---------------------------------------------------------------------------------------------
namespace {
constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 18;

wxBitmap SwatchBitmap(ColorRef color) {
    wxBitmap bitmap(kSwatchWidth, kSwatchHeight);
    wxMemoryDC dc(bitmap);
    dc.SetBrush(wxBrush(ToWx(color)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, kSwatchWidth, kSwatchHeight);
    // The bitmap is released from the drawing context before it is handed on, as a bitmap still
    // selected there may not be usable elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
}  // namespace

// The dialog keeps a reference to the caller's colours, which must outlive it, and edits a copy.
// Rows are made once, one for each colour; a missing label becomes its number, so the second
// unlabelled colour shows "2".
TDefineColorsDialog::TDefineColorsDialog(wxWindow* parent, const wxString& title,
                                         const std::vector<std::string>& labels, std::vector<ColorRef>& colors)
    : ZELDialog(parent, wxID_ANY, title, kCentreOnParent), target_(colors), work_(colors) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    for (size_t i = 0; i < work_.size(); ++i) {
        const std::string label = i < labels.size() ? labels[i] : std::to_string(i + 1);
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* swatch = new wxBitmapButton(this, wxID_ANY, SwatchBitmap(work_[i]));
        swatch->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
            // The chooser works on a copy, so cancelling it leaves the working colour alone.
            ColorRef c = work_[i];
            if (ChooseColor(this, c)) SetColor(i, c);
        });
        swatches.push_back(swatch);
        grid->Add(swatch);
    }
    top->Add(grid, 0, wxALL, 10);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_CENTER, 6);
    LabelStandardButtons(*this);
    SetSizerAndFit(top);
    LoadData();
}

// Redraws from the working copy, not from the caller's colours, so edits survive a second call.
void TDefineColorsDialog::LoadData() {
    for (size_t i = 0; i < work_.size(); ++i) ShowSwatch(i);
}

void TDefineColorsDialog::StoreData() { target_ = work_; }

void TDefineColorsDialog::SetColor(size_t index, ColorRef color) {
    if (index >= work_.size()) return;
    work_[index] = color;
    ShowSwatch(index);
}

void TDefineColorsDialog::ShowSwatch(size_t index) {
    if (index < swatches.size()) swatches[index]->SetBitmapLabel(SwatchBitmap(work_[index]));
}

bool DefineColors(wxWindow* parent, const std::vector<std::string>& labels, std::vector<ColorRef>& colors) {
    TDefineColorsDialog dialog(parent, Tr("Define colors"), labels, colors);
    if (dialog.Execute() != kIdOk) return false;
    dialog.StoreData();
    return true;
}
