/*
 * Edits the attributes of a map label, with a second dialog for the label's font. The label dialog
 * works on its own copy: LoadData turns the numbers into strings, TransferDataToWindow sets the
 * controls, and TransferDataFromWindow calls ReadControls to bring them back into the copy.
 * Colours and font have no control that holds them, so their buttons write the copy directly.
 * StoreData is the step that reaches the caller's record, so the controls must be read before it.
 * The font dialog is simpler: its LoadData and StoreData work on the controls themselves, and the
 * caller then fetches the result.
 */
#include "map/ui/labeldlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontenum.h>
#include <wx/gdicmn.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "map/ui/choosecolor.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "services/fieldcheck.h"
#include "services/texts.h"
#include "services/ui/namevalidator.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"
#include "services/ui/zeldialog.h"

namespace {

// Grid cells (row, column) of the eight position buttons 114..121.
constexpr int kButtonCells[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
// Arrows that show which box point touches the connector.
const char* const kButtonMarks[8] = {"\u2196", "\u2191", "\u2197", "\u2190", "\u2192", "\u2199", "\u2193", "\u2198"};
// What a list row takes beside its text's height in the toolkit's themes.
constexpr int kRowPadding = 8;
// The room between the dialog's groups and around them.
constexpr int kGap = 10;
}  // namespace

// The caller's label is held by reference and must outlive the dialog. The constructor builds the
// controls and binds their events; the label's values reach them in TransferDataToWindow.
TZelLabelDialog::TZelLabelDialog(wxWindow* parent, TLabelAttributes& label)
    : ZELDialog(parent, kResourceId, Tr("Label Attributes"), kCentreOnParent), target_(label), work_(label) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->Add(new wxStaticText(this, wxID_ANY, Tr("Text")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The validators of the four edits get pointers to member strings, not to the working copy.
    // LoadData must therefore refill those strings whenever the copy's text or numbers are to be
    // shown.
    text = new wxTextCtrl(this, kTextEdit, "", wxDefaultPosition, wxSize(260, -1), 0,
                          ZelNameValidator(tr("Text"), &text_, kMaxTextChars));
    textRow->Add(text, 1);
    top->Add(textRow, 0, wxEXPAND | wxALL, FromDIP(kGap));

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, Tr("Label shape")));
    shapes = new wxListBox(this, kShapeList, wxDefaultPosition, wxSize(120, -1));
    for (const char* name : kLabelShapeNames) shapes->Append(Tr(name));
    // Every shape shows without scrolling: a row takes the text's height and the theme's padding.
    const int rows = static_cast<int>(shapes->GetCount());
    // With 6 shapes and a text height of 16 pixels at normal scaling, this gives 6 * (16 + 8) + 4
    // = 148 pixels.
    shapes->SetMinSize(wxSize(FromDIP(120), rows * (shapes->GetCharHeight() + FromDIP(kRowPadding)) + FromDIP(4)));
    left->Add(shapes, 0, wxBOTTOM, 6);
    transparent = new wxCheckBox(this, kTransparentCheck, Tr("Transparent"));
    frame = new wxCheckBox(this, kFrameCheck, Tr("Frame"));
    attachment = new wxCheckBox(this, kAttachmentCheck, Tr("Attachment"));
    left->Add(transparent, 0, wxBOTTOM, 4);
    left->Add(frame, 0, wxBOTTOM, 4);
    left->Add(attachment);
    middle->Add(left, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(kGap));

    auto* numbers = new wxFlexGridSizer(2, 6, 8);
    numbers->Add(new wxStaticText(this, wxID_ANY, Tr("Frame width")), 0, wxALIGN_CENTER_VERTICAL);
    width = new wxTextCtrl(this, kWidthEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                           ZelLongValidator(1, 10, tr("width"), &width_));
    numbers->Add(width);
    numbers->Add(new wxStaticText(this, wxID_ANY, Tr("Length")), 0, wxALIGN_CENTER_VERTICAL);
    length = new wxTextCtrl(this, kLengthEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                            ZelUnsignedValidator(1, 50, tr("length"), &length_));
    numbers->Add(length);
    numbers->Add(new wxStaticText(this, wxID_ANY, Tr("Angle")), 0, wxALIGN_CENTER_VERTICAL);
    angle = new wxTextCtrl(this, kAngleEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                           ZelUnsignedValidator(0, 360, tr("angle"), &angle_));
    numbers->Add(angle);
    auto* centre = new wxBoxSizer(wxVERTICAL);
    centre->Add(numbers, 0, wxBOTTOM, 6);
    font = new wxButton(this, kFontButton, Tr("Font"));
    bkColor = new wxButton(this, kBkColorButton, Tr("BkColor"));
    color = new wxButton(this, kColorButton, Tr("Color"));
    centre->Add(font, 0, wxEXPAND | wxBOTTOM, 4);
    centre->Add(bkColor, 0, wxEXPAND | wxBOTTOM, 4);
    centre->Add(color, 0, wxEXPAND);
    middle->Add(centre, 0, wxRIGHT | wxBOTTOM, FromDIP(kGap));

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Position"));
    auto* grid = new wxGridSizer(3, 3, 2, 2);
    // Grid cells in reading order, row * 3 + column. No button maps to index 4, the centre, so
    // that entry stays null and marks the gap for the loops below.
    std::array<wxWindow*, 9> cells{};
    for (int i = 0; i < 8; ++i) {
        const int id = kFirstPositionButton + i;
        auto* b = new wxToggleButton(box->GetStaticBox(), id, wxString::FromUTF8(kButtonMarks[i]), wxDefaultPosition,
                                     wxDefaultSize, wxBU_EXACTFIT);
        cells[static_cast<size_t>(kButtonCells[i][0] * 3 + kButtonCells[i][1])] = b;
        // Buttons are made in grid order but kept by position. Button 114 (top left) stands at
        // index 6 of kPositionButtons, so it becomes positions[6]; 116 (top right) becomes
        // positions[0]. The iterator stays valid inside the handler because the array is static.
        const auto at = std::find(kPositionButtons.begin(), kPositionButtons.end(), id);
        positions[static_cast<size_t>(at - kPositionButtons.begin())] = b;
        b->Bind(wxEVT_TOGGLEBUTTON, [this, at](wxCommandEvent&) {
            // A toggle button flips when clicked, so a click on the pressed one would leave none
            // pressed. CheckPosition presses it again and releases the others, which makes the
            // eight act as one radio group.
            CheckPosition(static_cast<int>(at - kPositionButtons.begin()));
            MarkChanged();
        });
    }
    // Square buttons as large as the toolkit needs to show an arrow inside its button's frame (a
    // fixed 32 pixels left the theme no room for it).
    int side = FromDIP(32);
    // One side length serves all eight buttons, so the largest best width or height among them
    // decides, with 32 scaled pixels as the least.
    for (wxWindow* w : cells)
        if (w) side = std::max({side, w->GetBestSize().x, w->GetBestSize().y});
    for (wxWindow* w : cells) {
        if (w) {
            w->SetMinSize(wxSize(side, side));
            grid->Add(w);
        } else {
            // wxGridSizer fills its cells in the order of adding. Without the spacer the right
            // arrow would slide into the centre and the bottom row would shift.
            grid->AddSpacer(side);
        }
    }
    box->Add(grid, 0, wxALL, 4);
    middle->Add(box, 0, wxRIGHT | wxBOTTOM, FromDIP(kGap));
    top->Add(middle);

    apply = new wxButton(this, kApplyButton, Tr("Apply"));
    AddButtonRow(top, {apply});
    SetSizerAndFit(top);

    for (wxTextCtrl* edit : {text, width, length, angle})
        edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { MarkChanged(); });
    shapes->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { MarkChanged(); });
    for (wxCheckBox* check : {transparent, frame, attachment})
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { MarkChanged(); });
    font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFont(); });
    // This button edits the background and the next one the frame colour; the text colour belongs
    // to the font dialog. Both write the working copy at once, so ReadControls has nothing to
    // fetch for them.
    bkColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (ChooseColor(this, work_.background)) MarkChanged();
    });
    color->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (ChooseColor(this, work_.frameColor)) MarkChanged();
    });
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    // Fills only the strings bound to the validators, so it can run before the window is
    // initialised.
    LoadData();
}

void TZelLabelDialog::LoadData() {
    text_ = work_.text;
    width_ = StrPrintf("%d", work_.frameWidth);
    length_ = StrPrintf("%d", work_.length);
    angle_ = StrPrintf("%d", work_.angle);
}

// The base class goes first and the reset of the changed state last: wxTextCtrl::SetValue sends
// wxEVT_TEXT, so filling the edits can run MarkChanged, and Apply would start enabled.
bool TZelLabelDialog::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    // A stored shape outside the list selects no row. ReadControls then finds no selection and
    // keeps the stored number.
    shapes->SetSelection(work_.shape >= 0 && work_.shape < static_cast<int>(shapes->GetCount()) ? work_.shape
                                                                                                : wxNOT_FOUND);
    transparent->SetValue(work_.transparent != 0);
    frame->SetValue(work_.frame != 0);
    attachment->SetValue(work_.connector != 0);
    // A position outside 0..7 matches no button, so all are released and CheckedPosition gives -1,
    // which ReadControls also takes as "keep the stored one".
    CheckPosition(work_.position);
    changed_ = false;
    apply->Disable();
    return true;
}

int TZelLabelDialog::CheckedPosition() const {
    for (size_t p = 0; p < positions.size(); ++p)
        if (positions[p]->GetValue()) return static_cast<int>(p);
    return -1;
}

// Sets all eight buttons, so at most one is pressed afterwards. SetValue sends no toggle event, so
// this doesn't mark the dialog as changed.
void TZelLabelDialog::CheckPosition(int position) {
    for (size_t p = 0; p < positions.size(); ++p) positions[p]->SetValue(static_cast<int>(p) == position);
}

// Reads the controls themselves, not the validators' strings. It changes the working copy alone;
// the caller's label waits for StoreData.
void TZelLabelDialog::ReadControls() {
    work_.text = text->GetValue().utf8_string();
    // A shape or position from a file that no control shows stays when nothing is chosen.
    if (const int s = shapes->GetSelection(); s != wxNOT_FOUND) work_.shape = s;
    work_.transparent = transparent->GetValue() ? 1 : 0;
    work_.frame = frame->GetValue() ? 1 : 0;
    work_.connector = attachment->GetValue() ? 1 : 0;
    int32_t value = 0;
    // A field that can't be read leaves its number in the copy as it was. The shared variable is
    // used only after a successful read, so one field's value can't leak into another.
    if (ReadLongField(width->GetValue().utf8_string(), value)) work_.frameWidth = value;
    if (ReadLongField(length->GetValue().utf8_string(), value)) work_.length = value;
    if (ReadLongField(angle->GetValue().utf8_string(), value)) work_.angle = value;
    if (const int p = CheckedPosition(); p >= 0) work_.position = p;
}

// The base class can refuse, and then the working copy keeps its former values.
bool TZelLabelDialog::TransferDataFromWindow() {
    if (!ZELDialog::TransferDataFromWindow()) return false;
    ReadControls();
    return true;
}

void TZelLabelDialog::StoreData() {
    // The reserved number and the visible flag are not the dialog's to change.
    TLabelAttributes copy = work_;
    // Both fields are taken from the caller's record as it is now, not from the copy made when the
    // dialog opened.
    copy.reserved = target_.reserved;
    copy.visible = target_.visible;
    target_ = copy;
}

// The order matters: StoreData copies the working record, which holds the current texts and ticks
// only after TransferDataFromWindow. When a check fails, the button stays enabled and the caller's
// label is untouched.
void TZelLabelDialog::Apply() {
    // Apply takes only what OK would take: the same checks, with their messages.
    if (!Validate() || !TransferDataFromWindow()) return;
    apply->Disable();
    changed_ = false;
    StoreData();
    // The parent may be null; otherwise its repaint shows the new label while the dialog is still
    // open.
    if (GetParent()) GetParent()->Refresh();
}

void TZelLabelDialog::MarkChanged() {
    changed_ = true;
    apply->Enable();
}

// The font dialog has its own copy of font and colour. StoreData must run before Font() and
// TextColor() are read, or they would give back the old font. The result goes into the working
// copy, so cancelling the label dialog still drops it.
void TZelLabelDialog::ChooseFont() {
    TLabelFontDialog dialog(this, work_.font, work_.textColor, wxGetDisplayPPI().y);
    if (dialog.Execute() != kIdOk) return;
    dialog.StoreData();
    work_.font = dialog.Font();
    work_.textColor = dialog.TextColor();
    MarkChanged();
}

int EditLabelAttributes(wxWindow* parent, TLabelAttributes& label) {
    TZelLabelDialog dialog(parent, label);
    if (dialog.Execute() == kIdOk) dialog.StoreData();
    return kIdOk;
}

// ---------------------------------------------------------------------------------------------
int LogFontPoints(int storedHeight, int screenDpiY) {
    if (screenDpiY <= 0) screenDpiY = 96;
    // The sign is dropped, so -13 and 13 give the same size. Widening first matters for INT_MIN,
    // whose magnitude doesn't fit an int; it is then cut to INT_MAX. At 96 dpi a height of 13
    // gives 13 * 72 / 96 = 9.75, rounded to 10 points.
    const long long magnitude = std::llabs(static_cast<long long>(storedHeight));
    return MulDiv(static_cast<int>(std::min<long long>(magnitude, INT_MAX)), 72, screenDpiY);
}

// The result is negative for positive points: 10 points at 96 dpi are 13.33 pixels, stored as -13.
// A resolution of zero or less counts as 96, as in LogFontPoints.
int LogFontHeightOfPoints(int points, int screenDpiY) { return -MulDiv(points, screenDpiY > 0 ? screenDpiY : 96, 72); }

// The largest size is forced into 4..20, so 30 becomes 20 and 2 becomes 4. LoadData and StoreData
// clamp between kMinPoints and this value, and std::clamp needs its lower bound not above its
// upper one.
TLabelFontDialog::TLabelFontDialog(wxWindow* parent, const LogFont& font, ColorRef textColor, int screenDpiY,
                                   int maxPoints)
    : ZELDialog(parent, wxID_ANY, Tr("Font"), kCentreOnParent),
      font_(font),
      color_(textColor),
      dpi_(screenDpiY),
      maxPoints_(std::clamp(maxPoints, kMinPoints, kMaxPoints)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    fields->Add(new wxStaticText(this, wxID_ANY, Tr("Font")), 0, wxALIGN_CENTER_VERTICAL);
    wxArrayString names = wxFontEnumerator::GetFacenames();
    names.Sort();
    faces = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    fields->Add(faces, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, Tr("Size")), 0, wxALIGN_CENTER_VERTICAL);
    points = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, kMinPoints,
                            maxPoints_, 8);
    fields->Add(points);
    top->Add(fields, 0, wxALL | wxEXPAND, 6);
    bold = new wxCheckBox(this, wxID_ANY, Tr("Bold"));
    italic = new wxCheckBox(this, wxID_ANY, Tr("Italic"));
    underline = new wxCheckBox(this, wxID_ANY, Tr("Underline"));
    strikeout = new wxCheckBox(this, wxID_ANY, Tr("Strikeout"));
    for (wxCheckBox* c : {bold, italic, underline, strikeout}) top->Add(c, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    colorButton = new wxButton(this, wxID_ANY, Tr("Color"));
    // The chosen colour goes into the dialog's own member, not the caller's; ChooseFont reads it
    // only after OK.
    colorButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseColor(this, color_); });
    top->Add(colorButton, 0, wxALL, 6);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_CENTER, 6);
    LabelStandardButtons(*this);
    SetSizerAndFit(top);
    // Unlike the label dialog's LoadData, this one writes to the controls, so they must all exist
    // by now.
    LoadData();
}

void TLabelFontDialog::LoadData() {
    const wxString face = wxString::FromUTF8(font_.face);
    int at = faces->FindString(face);
    if (at == wxNOT_FOUND && !face.empty())
        at = static_cast<int>(faces->Append(face));  // keep a face this system lacks
    // An empty face name that isn't in the list leaves nothing selected, and StoreData then keeps
    // the stored name.
    faces->SetSelection(at);
    points->SetValue(std::clamp(LogFontPoints(font_.height, dpi_), kMinPoints, maxPoints_));
    bold->SetValue(font_.weight >= 600);
    italic->SetValue(font_.italic != 0);
    underline->SetValue(font_.underline != 0);
    strikeout->SetValue(font_.strikeOut != 0);
}

// Rounding shows why an untouched size is left alone: at 96 dpi a height of -14 shows as 11
// points, and 11 points would be written back as -15. The comparison repeats the clamping of
// LoadData, so a 30-point font shown as 20 also keeps its height unless the number is changed.
void TLabelFontDialog::StoreData() {
    if (faces->GetSelection() != wxNOT_FOUND) font_.face = faces->GetStringSelection().utf8_string();
    // Unchanged sizes and weights keep their stored numbers (no rounding drift at every OK).
    if (points->GetValue() != std::clamp(LogFontPoints(font_.height, dpi_), kMinPoints, maxPoints_))
        font_.height = LogFontHeightOfPoints(points->GetValue(), dpi_);
    // A weight of 900 stays 900 while the box remains ticked, and 500 stays 500 while it remains
    // clear. Only a switched box writes 700 or 400.
    if (bold->GetValue() != (font_.weight >= 600)) font_.weight = bold->GetValue() ? 700 : 400;
    font_.italic = italic->GetValue() ? 1 : 0;
    font_.underline = underline->GetValue() ? 1 : 0;
    font_.strikeOut = strikeout->GetValue() ? 1 : 0;
}
