/*
 * Lets the user change how land types, vector layers, map texts and elevation lines are shown, in
 * one modal sheet with a page for each. The three list pages edit private copies of the global
 * entries; the control values always belong to the entry at current_. Choosing another entry
 * validates the controls, stores them into the old copy, then fills them from the new one. Apply
 * stores once more, hands the copies to the globals and asks for a redraw where needed. The
 * elevation page has no copies: its fields wait for Apply, but its switch changes the global map
 * type at once.
 */
#include "map/ui/mapsheet.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <charconv>

#include "map/mapsettings.h"
#include "map/raster.h"
#include "map/ui/choosecolor.h"
#include "map/ui/labeldlg.h"
#include "map/viewstate.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "services/display.h"
#include "services/fieldcheck.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
// Every edit of the sheet takes 9 characters at most.
constexpr int kEditChars = 9;

// The validator may be a temporary, as the callers pass it, because wxWidgets clones it into the
// control. The edit starts empty; the page puts the value in later with ChangeValue.
wxTextCtrl* Edit(wxWindow* parent, const wxValidator& validator) {
    auto* edit = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxSize(90, -1), 0, validator);
    edit->SetMaxLength(kEditChars);
    return edit;
}

// A stored real as its edit shows it: in the field's format unless that would change it, then
// in the fewest decimals that keep it (0.0005 stays 0.0005, not 0.001).
wxString RealText(double value, const char* format) {
    // Store reads the edits back even when the user has not touched them, so a text that rounds
    // the value would change the stored number just by opening and applying the sheet.
    const std::string text = StrPrintf(format, value);
    double back = 0;
    // The comparison is exact on purpose: 2.5 under "%0.2lf" becomes "2.50", reads back as 2.5 and
    // keeps the field's format, while 2.345 comes back with two decimals, differs and goes on to
    // the longer form.
    if (ReadDoubleField(text, back) && back == value) return wxString::FromUTF8(text);
    char buffer[64];
    // Without a precision, to_chars writes the shortest digits that read back to the same double,
    // so 2.345 gives "2.345". Fixed notation keeps exponents out of the edit.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // A text longer than the edit's limit cannot be used: one third needs 18 characters here, so
    // it is left to FormatExact, which is given the limit of 9.
    if (ec == std::errc() && end - buffer <= kEditChars) return wxString::FromUTF8(std::string(buffer, end));
    return wxString::FromUTF8(FormatExact(value, format, kEditChars));
}

wxString WholeText(int32_t value) { return wxString::Format("%d", value); }

// A text that is not a number leaves the stored value.
void ReadReal(const wxTextCtrl* edit, double& value) {
    // Read into a local first, so that a failed reading cannot disturb the stored value.
    double v = 0;
    if (ReadDoubleField(edit->GetValue().utf8_string(), v)) value = v;
}

// Like ReadReal, this checks no range; the limits sit in the edit's validator and count only when
// the page is validated.
void ReadWhole(const wxTextCtrl* edit, int32_t& value) {
    int32_t v = 0;
    if (ReadLongField(edit->GetValue().utf8_string(), v)) value = v;
}

// A label, the edit and its unit on one row of a grid.
void AddRow(wxFlexGridSizer* grid, wxWindow* parent, const char* label, wxWindow* edit, const char* unit) {
    // A null label or unit still adds an empty text. The grid has three columns and fills them in
    // order, so a left-out cell would shift all the rows after it.
    grid->Add(new wxStaticText(parent, wxID_ANY, label ? Tr(label) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(parent, wxID_ANY, unit ? Tr(unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
}

// The names keep the order of the entries, which makes a list box position usable as an index into
// the page's copies.
template <class Entry>
std::vector<std::string> NamesOf(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& e : entries) names.push_back(e.name);
    return names;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
void TEntryListPage::AddEntryList(wxSizer* top, const char* caption, wxSize size,
                                  const std::vector<std::string>& names) {
    // Has to run before the page's first Fill, which sets the selection in the list created here.
    // The names are appended in the order given, since SelectEntry takes the list position as the
    // entry's index.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, Tr(caption)));
    list = new wxListBox(this, wxID_ANY, wxDefaultPosition, size);
    for (const std::string& name : names) list->Append(wxString::FromUTF8(name));
    column->Add(list, 1, wxEXPAND);
    top->Add(column, 0, wxALL | wxEXPAND, 8);
}

// Returns whether the entry asked for is now the current one. An index outside 0 to count - 1 is
// refused, which covers the -1 of a list without a selection and any index on an empty page.
bool TEntryListPage::SelectEntry(int index, int count) {
    if (index < 0 || index >= count) return false;
    // Choosing the current entry again must not refill the controls, or text typed but not yet
    // stored would be lost.
    if (index == current_) return true;
    // The click has already moved the highlight, so after a failed validation it is put back on
    // the entry whose values are still in the controls. SetSelection sends no event, so this does
    // not come back here.
    if (!Validate()) {
        list->SetSelection(current_);
        return false;
    }
    // The order matters: going from entry 2 to entry 5, Store must still see current_ as 2 to save
    // the old fields there, and Fill must see 5. With current_ changed first, the old fields would
    // overwrite entry 5.
    Store();
    current_ = index;
    Fill();
    return true;
}

// ---------------------------------------------------------------------------------------------
TTerrainPage::TTerrainPage(TSettingsSheet* sheet) : TEntryListPage(sheet, kHelpId) {
    // The clamp keeps the loop within the table if the global count is negative or too large. The
    // page edits these copies, so the global land types stay as they are until Apply.
    for (int i = 0; i < std::clamp(gLandTypeCount, 0, kMaxLandTypes); ++i)
        types_.push_back(gLandTypes[static_cast<size_t>(i)]);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    AddEntryList(top, N_("Terrain type"), wxSize(170, 220), NamesOf(types_));

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    conductivity = Edit(this, ZelDoubleValidator(0, 10, tr("Conductivity")));
    permittivity = Edit(this, ZelDoubleValidator(0, 100, tr("Permittivity")));
    extraHeight = Edit(this, ZelLongValidator(-999, 999, tr("Extra Height")));
    extraLoss = Edit(this, ZelDoubleValidator(-200, 200, tr("Extra Loss")));
    traffic = Edit(this, ZelDoubleValidator(0, 1000, tr("Traffic")));
    AddRow(grid, this, N_("Conductivity"), conductivity, N_("S/m"));
    AddRow(grid, this, N_("Permittivity"), permittivity, N_("relative"));
    AddRow(grid, this, N_("Extra Height"), extraHeight, N_("m"));
    AddRow(grid, this, N_("Extra Loss"), extraLoss, N_("dB"));
    AddRow(grid, this, N_("Traffic"), traffic, N_("Erl/km2"));
    auto* gradeRow = new wxBoxSizer(wxHORIZONTAL);
    grades = Edit(this, ZelLongValidator(kMinTypeGrades, kMaxTypeGrades, tr("Color grade")));
    spin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // Only the arrows' events are used, not the button's position; StepGrades computes the new
    // count itself.
    spin->SetRange(1, 100);
    gradeRow->Add(grades, 0, wxALIGN_CENTER_VERTICAL);
    gradeRow->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, Tr("Grades")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(gradeRow, 0, wxALIGN_CENTER_VERTICAL);
    // Fills the unit column of the grades row, which has no unit.
    grid->AddSpacer(0);
    right->Add(grid, 0, wxBOTTOM, 8);
    visible = new wxCheckBox(this, wxID_ANY, Tr("Visible"));
    right->Add(visible, 0, wxBOTTOM, 8);
    auto* colors = new wxButton(this, wxID_ANY, Tr("Define colors"));
    right->Add(colors, 0, wxBOTTOM, 8);

    auto* samples = new wxFlexGridSizer(3, 2, 8);
    for (const char* name : {N_("Dark"), N_("COLOR"), N_("Light")})
        samples->Add(new wxStaticText(this, wxID_ANY, Tr(name)), 0, wxALIGN_CENTER_HORIZONTAL);
    // The sample painters read the current entry each time they paint, so after a change a Refresh
    // is enough and no colour has to be passed to them.
    darkSample = new TSampleWindow(this, wxSize(40, 24), [this](Canvas& c, const Rect& r) {
        if (!types_.empty()) c.FillRect(r, types_[static_cast<size_t>(current_)].darkColor);
    });
    bandSample = new TSampleWindow(this, wxSize(160, 24), [this](Canvas& c, const Rect& r) {
        if (types_.empty()) return;
        // The table holds the colours of all the land types, and the current type's begin at
        // FirstGradeOf. With first at 12, the third band (j = 2) takes table[14]. Bands beyond the
        // end of the table are left undrawn.
        const std::vector<ColorRef> table = GradeColorTable(types_);
        const int first = FirstGradeOf(types_, current_);
        const std::vector<SampleBand> bands = GradeBands(r.Width(), types_[static_cast<size_t>(current_)].colorGrades);
        for (size_t j = 0; j < bands.size(); ++j)
            if (first + j < table.size())
                c.FillRect({r.left + bands[j].left, r.top, r.left + bands[j].left + bands[j].width, r.bottom},
                           table[first + j]);
    });
    lightSample = new TSampleWindow(this, wxSize(40, 24), [this](Canvas& c, const Rect& r) {
        if (!types_.empty()) c.FillRect(r, types_[static_cast<size_t>(current_)].lightColor);
    });
    samples->Add(darkSample);
    samples->Add(bandSample);
    samples->Add(lightSample);
    right->Add(samples);
    top->Add(right, 1, wxALL, 8);
    SetSizer(top);

    for (wxTextCtrl* e : {conductivity, permittivity, extraHeight, extraLoss})
        e->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { PageChanged(); });
    // The traffic density is stored with the rest, but typing it alone does not enable Apply.
    grades->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnGradesText(); });
    spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { StepGrades(1); });
    spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { StepGrades(-1); });
    // The tick goes straight into the copy; the text fields are left for Store.
    visible->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (types_.empty()) return;
        types_[static_cast<size_t>(current_)].visible = visible->GetValue() ? 1 : 0;
        PageChanged();
    });
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { SelectLandType(e.GetSelection()); });
    colors->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (types_.empty()) return;
        // The dialog gets copies of the two colours, so the entry changes only through SetColors,
        // after DefineColors has returned true.
        const LandType& t = types_[static_cast<size_t>(current_)];
        std::vector<ColorRef> two = {t.darkColor, t.lightColor};
        if (DefineColors(this, {tr("Dark"), tr("Light")}, two)) SetColors(two[0], two[1]);
    });
    // Comes last because Fill touches the list, the edits, the spin button and the samples, which
    // must all exist by then.
    Fill();
}

// Shows the entry at current_. The edits are set with ChangeValue, which sends no text event;
// SetValue would run the handlers and mark the page changed each time an entry is chosen.
void TTerrainPage::Fill() {
    const bool any = !types_.empty();
    for (wxWindow* w : std::initializer_list<wxWindow*>{conductivity, permittivity, extraHeight, extraLoss, traffic,
                                                        grades, spin, visible})
        w->Enable(any);
    // With no land types there is no entry at current_, so the controls stay disabled and nothing
    // is read. The other methods that index types_ guard against this in the same way or rely on
    // their caller to.
    if (!any) return;
    const LandType& t = types_[static_cast<size_t>(current_)];
    list->SetSelection(current_);
    conductivity->ChangeValue(RealText(t.conductivity, "%0.3lf"));
    permittivity->ChangeValue(RealText(t.permittivity, "%0.2lf"));
    extraHeight->ChangeValue(WholeText(t.extraHeight));
    extraLoss->ChangeValue(RealText(t.extraLoss, "%0.2lf"));
    traffic->ChangeValue(RealText(t.traffic, "%0.4lf"));
    grades->ChangeValue(WholeText(t.colorGrades));
    // The button accepts 1 to 100 only; a stored count outside that still shows unchanged in the
    // edit.
    spin->SetValue(std::clamp(t.colorGrades, 1, 100));
    visible->SetValue(t.visible != 0);
    RefreshSamples();
}

// Called before another entry is shown and from Apply. A field that cannot be read keeps the value
// the entry had.
void TTerrainPage::Store() {
    if (types_.empty()) return;
    LandType& t = types_[static_cast<size_t>(current_)];
    ReadReal(conductivity, t.conductivity);
    ReadReal(permittivity, t.permittivity);
    ReadWhole(extraHeight, t.extraHeight);
    ReadReal(extraLoss, t.extraLoss);
    ReadReal(traffic, t.traffic);
    // The count shown was taken when it was typed or stepped; checked against the budget again
    // it could only shrink where the land types' total already lies above the budget.
    int32_t n = 0;
    // AcceptedGradeCount may return nothing for a number it refuses; the entry then keeps its
    // previous count although the edit shows another.
    if (ReadLongField(grades->GetValue().utf8_string(), n) && n != t.colorGrades)
        if (const std::optional<int> taken = AcceptedGradeCount(n, OtherGradesTotal(types_, current_)))
            t.colorGrades = *taken;
    t.visible = visible->GetValue() ? 1 : 0;
}

bool TTerrainPage::SelectLandType(int index) { return SelectEntry(index, static_cast<int>(types_.size())); }

// Runs at each keystroke, so half-typed text is normal: an empty field or a refused number returns
// early and leaves the stored count alone until the text becomes usable.
void TTerrainPage::OnGradesText() {
    if (types_.empty()) return;
    int32_t n = 0;
    if (!ReadLongField(grades->GetValue().utf8_string(), n)) return;
    // If a typed 60 comes back as 40, the edit is changed to 40, the button is set to 40 and 40 is
    // stored. The edit is corrected with ChangeValue, so the handler does not call itself.
    const std::optional<int> taken = AcceptedGradeCount(n, OtherGradesTotal(types_, current_));
    if (!taken) return;
    // Too many for what the other land types leave: the field shows what is left, and that is taken.
    if (*taken != n) grades->ChangeValue(WholeText(*taken));
    spin->SetValue(std::clamp(*taken, 1, 100));
    TakeGrades(*taken);
}

void TTerrainPage::StepGrades(int step) {
    if (types_.empty()) return;
    // Kept for the comparison at the end: a step that lands on the stored count, as at a limit,
    // neither repaints the samples nor marks the page changed.
    const int stored = types_[static_cast<size_t>(current_)].colorGrades;
    // A step starts from the number in the edit, even one not stored yet. The stored count is the
    // fallback, which relies on ReadLongField leaving n alone when the text is no number.
    int32_t n = stored;
    ReadLongField(grades->GetValue().utf8_string(), n);
    const int stepped = SteppedGradeCount(n, step, OtherGradesTotal(types_, current_));
    grades->ChangeValue(WholeText(stepped));
    // The spin button keeps the position its arrow gave it: only the direction of a step counts,
    // and setting the button from inside its own event would leave it out of step with itself.
    if (stepped != stored) TakeGrades(stepped);
}

// The common end of typing and stepping. It checks nothing: the caller makes sure that there is a
// current entry and that the count fits what the other types leave.
void TTerrainPage::TakeGrades(int count) {
    types_[static_cast<size_t>(current_)].colorGrades = count;
    RefreshSamples();
    PageChanged();
}

void TTerrainPage::SetColors(ColorRef dark, ColorRef light) {
    if (types_.empty()) return;
    types_[static_cast<size_t>(current_)].darkColor = dark;
    types_[static_cast<size_t>(current_)].lightColor = light;
    RefreshSamples();
    PageChanged();
}

void TTerrainPage::RefreshSamples() {
    for (wxWindow* w :
         {static_cast<wxWindow*>(darkSample), static_cast<wxWindow*>(bandSample), static_cast<wxWindow*>(lightSample)})
        w->Refresh();
}

// Store comes first, because the fields of the entry on show may not have reached its copy yet.
void TTerrainPage::Apply() {
    Store();
    bool palette = false;
    for (size_t i = 0; i < types_.size() && i < gLandTypes.size(); ++i) {
        // The comparison needs the old global values, so it must come before the assignment. One
        // land type that changes the palette is enough for a redraw, and later ones cannot clear
        // the flag.
        palette |= LandTypeChangesPalette(gLandTypes[i], types_[i]);
        gLandTypes[i] = types_[i];
    }
    // Asked for once after the loop, and only if needed: an edit that LandTypeChangesPalette does
    // not count causes no redraw.
    if (palette) RequestRedraw(kRedrawPalette);
}

// ---------------------------------------------------------------------------------------------
TVectObjPage::TVectObjPage(TSettingsSheet* sheet) : TEntryListPage(sheet, kHelpId) {
    for (const auto& layer : gVectorLayers)
        if (layer) entries_.push_back(*layer);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    AddEntryList(top, N_("Vector item"), wxSize(200, 220), NamesOf(entries_));
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, Tr("Line style")));
    style = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, LineStyleNames());
    right->Add(style, 0, wxBOTTOM, 8);
    visible = new wxCheckBox(this, wxID_ANY, Tr("Visible"));
    right->Add(visible, 0, wxBOTTOM, 8);
    auto* widthRow = new wxBoxSizer(wxHORIZONTAL);
    widthRow->Add(new wxStaticText(this, wxID_ANY, Tr("Thickness:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    width = Edit(this, ZelLongValidator(0, 10, tr("Width")));
    widthRow->Add(width);
    right->Add(widthRow, 0, wxBOTTOM, 8);
    auto* color = new wxButton(this, wxID_ANY, Tr("Color"));
    right->Add(color, 0, wxBOTTOM, 8);
    // Draws with the pen made from the copy, so the sample shows settings that have not been
    // applied yet.
    sample = new TSampleWindow(this, wxSize(160, 30), [this](Canvas& c, const Rect& r) {
        if (entries_.empty()) return;
        c.SetPen(VectorLayerPen(entries_[static_cast<size_t>(current_)]));
        c.Line({r.left, r.top + 2}, {r.right, r.top + 2});
    });
    right->Add(sample);
    top->Add(right, 1, wxALL, 8);
    SetSizer(top);

    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { SelectLayer(e.GetSelection()); });
    visible->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        Store();
        PageChanged();
    });
    // Shared by the width and the line style. Store must come before PageChanged, since the sample
    // is painted from the entry and not from the controls.
    auto drawn = [this](wxCommandEvent&) {
        Store();
        PageChanged(sample);
    };
    width->Bind(wxEVT_TEXT, drawn);
    style->Bind(wxEVT_CHOICE, drawn);
    color->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (entries_.empty()) return;
        // A local copy, so the entry keeps its colour unless ChooseColor returns true.
        ColorRef c = entries_[static_cast<size_t>(current_)].color;
        if (ChooseColor(this, c)) SetColor(c);
    });
    Fill();
}

void TVectObjPage::Fill() {
    if (entries_.empty()) return;
    const TGeneralVectViewMode& e = entries_[static_cast<size_t>(current_)];
    list->SetSelection(current_);
    // A style outside the list is shown as the nearest one, so -1 selects the first. The next
    // Store then writes the selected style into the entry.
    style->SetSelection(std::clamp(e.style, 0, kMaxVectorPenStyle));
    visible->SetValue(e.visible != 0);
    width->ChangeValue(WholeText(e.width));
    sample->Refresh();
}

void TVectObjPage::Store() {
    if (entries_.empty()) return;
    TGeneralVectViewMode& e = entries_[static_cast<size_t>(current_)];
    e.visible = visible->GetValue() ? 1 : 0;
    ReadWhole(width, e.width);  // an empty or non-numeric width keeps the previous one
    // Without a selection the index is -1, which must not get into the entry as a style.
    if (style->GetSelection() != wxNOT_FOUND) e.style = style->GetSelection();
}

bool TVectObjPage::SelectLayer(int index) { return SelectEntry(index, static_cast<int>(entries_.size())); }

void TVectObjPage::SetColor(ColorRef color) {
    if (entries_.empty()) return;
    entries_[static_cast<size_t>(current_)].color = color;
    PageChanged(sample);
}

void TVectObjPage::Apply() {
    Store();
    // By list position: names and files stay.
    for (size_t i = 0; i < entries_.size() && i < gVectorLayers.size(); ++i) {
        if (!gVectorLayers[i]) continue;
        gVectorLayers[i]->color = entries_[i].color;
        gVectorLayers[i]->style = entries_[i].style;
        gVectorLayers[i]->width = entries_[i].width;
        gVectorLayers[i]->visible = entries_[i].visible;
    }
    // Asked for at each Apply, without the comparison the terrain page makes.
    RequestRedraw(kRedrawVectors);
}

// ---------------------------------------------------------------------------------------------
TTextPage::TTextPage(TSettingsSheet* sheet) : TEntryListPage(sheet, kHelpId) {
    for (const auto& layer : gTextLayers)
        if (layer) entries_.push_back(*layer);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    AddEntryList(top, N_("Text item"), wxSize(200, 160), NamesOf(entries_));
    auto* right = new wxBoxSizer(wxVERTICAL);
    visible = new wxCheckBox(this, wxID_ANY, Tr("Visible"));
    right->Add(visible, 0, wxBOTTOM, 8);
    auto* font = new wxButton(this, wxID_ANY, Tr("Font"));
    right->Add(font, 0, wxBOTTOM, 8);
    sample = new TSampleWindow(this, wxSize(200, 60), [this](Canvas& c, const Rect& r) {
        if (entries_.empty()) return;
        const TMapText& e = entries_[static_cast<size_t>(current_)];
        // The font has to be selected before the extent is measured, or the name would be centred
        // by the size it has in another font.
        SelectLogFont(c, e.font);
        c.SetTextColor(e.color);
        c.SetTextBackground(0, false);
        const Size extent = c.TextExtent(e.name);
        // Centres the name: an extent of 80 by 20 in a rectangle of 200 by 60 starts 60 to the
        // right and 20 down. A name 240 wide starts at -20 and sticks out equally on both sides.
        c.Text({r.left + (r.Width() - extent.width) / 2, r.top + (r.Height() - extent.height) / 2}, e.name);
    });
    right->Add(sample);
    top->Add(right, 1, wxALL, 8);
    SetSizer(top);

    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { SelectLayer(e.GetSelection()); });
    visible->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        Store();
        PageChanged();
    });
    font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (entries_.empty()) return;
        const TMapText& e = entries_[static_cast<size_t>(current_)];
        // The entry is not touched while the dialog is open; the chosen font and colour reach it
        // through SetTextFont, and only after OK.
        TLabelFontDialog dialog(this, e.font, e.color, wxGetDisplayPPI().y, 14);
        if (dialog.Execute() != kIdOk) return;
        dialog.StoreData();
        SetTextFont(dialog.Font(), dialog.TextColor());
    });
    Fill();
}

void TTextPage::Fill() {
    if (entries_.empty()) return;
    list->SetSelection(current_);
    visible->SetValue(entries_[static_cast<size_t>(current_)].visible != 0);
    sample->Refresh();
}

// Only the tick has to be collected here, because SetTextFont writes font and colour into the copy
// directly.
void TTextPage::Store() {
    if (!entries_.empty()) entries_[static_cast<size_t>(current_)].visible = visible->GetValue() ? 1 : 0;
}

bool TTextPage::SelectLayer(int index) { return SelectEntry(index, static_cast<int>(entries_.size())); }

void TTextPage::SetTextFont(const LogFont& font, ColorRef color) {
    if (entries_.empty()) return;
    entries_[static_cast<size_t>(current_)].font = font;
    entries_[static_cast<size_t>(current_)].color = color;
    PageChanged(sample);
}

void TTextPage::Apply() {
    Store();
    for (size_t i = 0; i < entries_.size() && i < gTextLayers.size(); ++i) {
        if (!gTextLayers[i]) continue;
        gTextLayers[i]->font = entries_[i].font;
        gTextLayers[i]->color = entries_[i].color;
        gTextLayers[i]->visible = entries_[i].visible;
    }
    // Labels are drawn over the cached layers at every paint.
    RequestRedraw(kRedrawObjects);
}

// ---------------------------------------------------------------------------------------------
TElevationPage::TElevationPage(TSettingsSheet* sheet) : TSettingsPage(sheet, kHelpId) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    onOff = new wxCheckBox(this, wxID_ANY, Tr("On/Off"));
    top->Add(onOff, 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    step = Edit(this, ZelLongValidator(1, 1000, tr("Elevation step")));
    minimum = Edit(this, ZelLongValidator(0, 10000, tr("Min line")));
    maximum = Edit(this, ZelLongValidator(0, 10000, tr("Max line")));
    AddRow(grid, this, N_("Step"), step, N_("m"));
    AddRow(grid, this, N_("Min. height"), minimum, N_("m"));
    AddRow(grid, this, N_("Max. height"), maximum, N_("m"));
    top->Add(grid, 0, wxALL, 8);
    SetSizer(top);
    // The fields are filled before the handlers are bound, and ChangeValue sends no event anyway,
    // so opening the page does not mark it changed.
    onOff->SetValue((gMapType & kElevationLinesBit) != 0);
    step->ChangeValue(WholeText(gElevationStep));
    minimum->ChangeValue(WholeText(gElevationMin));
    maximum->ChangeValue(WholeText(gElevationMax));
    for (wxTextCtrl* e : {step, minimum, maximum}) e->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { PageChanged(); });
    onOff->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Toggle(onOff->GetValue()); });
}

// Also sets the box, so that a caller other than the box's own handler keeps the two in step.
// SetValue sends no event and so cannot call this again.
void TElevationPage::Toggle(bool on) {
    onOff->SetValue(on);
    // Only the elevation line bit is set or cleared; the other bits of the map type stay. If the
    // bit already stands as wanted, no raster redraw is asked for.
    const int32_t type = on ? (gMapType | kElevationLinesBit) : (gMapType & ~kElevationLinesBit);
    if (type != gMapType) {
        gMapType = type;
        // The raster carries the lines: the map shows the switch at once (Cancel keeps it).
        RequestRedraw(kRedrawRaster);
    }
    PageChanged();
}

void TElevationPage::Apply() {
    // The locals start with the values in force, so a field that cannot be read leaves its setting
    // as it was.
    int32_t s = gElevationStep, lo = gElevationMin, hi = gElevationMax;
    ReadWhole(step, s);
    ReadWhole(minimum, lo);
    ReadWhole(maximum, hi);
    // After a click on the box Toggle has already set this bit, and writing it again changes
    // nothing.
    gMapType = onOff->GetValue() ? (gMapType | kElevationLinesBit) : (gMapType & ~kElevationLinesBit);
    gElevationStep = s;
    gElevationMin = lo;
    gElevationMax = hi;
    RequestRedraw(kRedrawPalette);
}

// ---------------------------------------------------------------------------------------------
int MapParametersSheet(wxWindow* view) {
    // The sheet lives on the stack and is gone when this function returns; the pages are created
    // with new and given the sheet as they are built.
    TSettingsSheet sheet(view);
    sheet.AddPage(new TTerrainPage(&sheet), Tr("Terrain"));
    // The pages for vectors and texts appear only if their layer lists have elements. These may
    // all be null, which leaves a page without entries; that is why its methods test for an empty
    // list.
    if (!gVectorLayers.empty()) sheet.AddPage(new TVectObjPage(&sheet), Tr("Vector"));
    if (!gTextLayers.empty()) sheet.AddPage(new TTextPage(&sheet), Tr("Map text"));
    sheet.AddPage(new TElevationPage(&sheet), Tr("Elevation lines"));
    sheet.Finish();
    // Blocks until the sheet is closed, so the refresh below comes after the pages' last changes,
    // and it is made whatever the result.
    const int result = RunModal(sheet);
    // The pages have asked for what they changed; the view repaints from there.
    if (view) view->Refresh(false);
    return result;
}
