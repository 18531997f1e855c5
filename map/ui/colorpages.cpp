/*
 * Each page here edits a private copy of a colour table and writes it back only in Apply. The base
 * constructor receives the colours and labels and creates one sample per colour; the derived
 * constructor then places those samples and wires the "Define colors" buttons to DefineGroup.
 * DefineGroup changes colors_, from which the samples paint themselves. Apply copies colors_ into
 * the table the page was given and requests a redraw. The pages hold that table by reference, so
 * it must outlive them.
 */
#include "map/ui/colorpages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "map/mapsettings.h"
#include "map/viewstate.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "services/fieldcheck.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
const wxSize kSampleSize(30, 18);

// Both ends are included: Numbers(1, 7) gives the seven labels "1" to "7", one for each band
// colour.
std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

// Samples with their labels beside them, one a row, and a "Define colors" button below.
void LabelledColumn(TColorTablePage* page, wxSizer* into, size_t first, size_t count,
                    const std::vector<std::string>& labels, const std::vector<TSampleWindow*>& samples,
                    wxButton* button) {
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    // The index runs over the whole page, not the column: first = 7 and count = 7 place samples 7
    // to 13 with labels "8" to "14". The loop stops early if there are fewer samples, and labels
    // must have an entry for each sample placed.
    for (size_t i = first; i < first + count && i < samples.size(); ++i) {
        grid->Add(samples[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(page, wxID_ANY, Tr(labels[i].c_str())), 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 6);
    if (button) column->Add(button, 0, wxALL, 6);
    into->Add(column, 0, wxALL, 4);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
TColorTablePage::TColorTablePage(TSettingsSheet* sheet, int helpId, std::vector<ColorRef> colors,
                                 std::vector<std::string> labels, int groups)
    : TSettingsPage(sheet, helpId), colors_(std::move(colors)), labels_(std::move(labels)), groups_(groups) {
    // Made in index order, so samples[i] shows colors_[i]; DefineGroup relies on this when it
    // refreshes a group.
    for (size_t i = 0; i < colors_.size(); ++i) samples.push_back(MakeSample(i));
}

TSampleWindow* TColorTablePage::MakeSample(size_t index) {
    // The painter captures the index and not the colour, so it looks up colors_ at each paint and
    // a Refresh is enough to show a new colour. This needs colors_ to keep its length for as long
    // as the samples exist.
    return new TSampleWindow(this, kSampleSize, [this, index](Canvas& c, const Rect& r) {
        c.SetPen({Rgb(0, 0, 0), 1, PenStyle::Solid});
        c.SetBrush({colors_[index], false, -1});
        c.Ellipse(r);
    });
}

bool TColorTablePage::DefineGroup(int group) {
    // A group count of zero is refused here as well, since no group number is then below groups_;
    // the division below relies on that.
    if (group < 0 || group >= groups_ || colors_.empty()) return false;
    // Groups are equal, consecutive runs. With 21 colours in 3 groups per is 7, and group 1 starts
    // at 7 and ends at 13. The number of colours must be a multiple of groups_, or the last ones
    // would belong to no group.
    const size_t per = colors_.size() / static_cast<size_t>(groups_);
    const size_t first = per * static_cast<size_t>(group);
    // The dialog works on a copy of the group's colours, which reaches colors_ only after OK.
    std::vector<ColorRef> part(colors_.begin() + static_cast<std::ptrdiff_t>(first),
                               colors_.begin() + static_cast<std::ptrdiff_t>(first + per));
    std::vector<std::string> names;
    // The labels are kept untranslated and translated at each use, here for the dialog and in
    // LabelledColumn for the page.
    for (size_t i = first; i < first + per; ++i) names.push_back(tr(labels_[i].c_str()));
    // Cancel changes nothing and marks nothing.
    if (!DefineColors(this, names, part)) return false;
    std::copy(part.begin(), part.end(), colors_.begin() + static_cast<std::ptrdiff_t>(first));
    colorsChanged_ = true;  // kept for the sheet's life: every later Apply rebuilds the palette
    PageChanged();
    for (size_t i = first; i < first + per; ++i) samples[i]->Refresh();
    return true;
}

// ---------------------------------------------------------------------------------------------
TLOSPage::TLOSPage(TSettingsSheet* sheet, std::array<ColorRef, 2>& table)
    : TColorTablePage(sheet, kHelpId, {table.begin(), table.end()}, {N_("Line-of-Sight"), N_("Not Line-of-Sight")}, 1),
      table_(table) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* button = new wxButton(this, wxID_ANY, Tr("Define colors"));
    // The page has a single group, so group 0 is the whole table.
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DefineGroup(0); });
    LabelledColumn(this, top, 0, 2, labels_, samples, button);
    SetSizer(top);
}

void TLOSPage::Apply() {
    // The sizes match because colors_ was built from this same table and DefineGroup overwrites
    // elements without adding or removing any.
    std::copy(colors_.begin(), colors_.end(), table_.begin());
    RequestRedraw(colorsChanged_ ? kRedrawPalette : kRedrawResults);
}

// ---------------------------------------------------------------------------------------------
TLevelsPage::TLevelsPage(TSettingsSheet* sheet, const std::string& title, std::array<int32_t, 6>& levelTable,
                         std::array<ColorRef, 7>& colors)
    : TColorTablePage(sheet, kHelpId, {colors.begin(), colors.end()}, Numbers(1, 7), 1),
      levels_(levelTable),
      table_(colors) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    heading = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(LevelsHeading(title)));
    top->Add(heading, 0, wxALL, 8);
    // The samples from the lowest band to the highest, each level between its two bands.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (size_t i = 0; i < samples.size(); ++i) {
        row->Add(samples[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        // Seven bands have six levels between them, so the last sample, i = 6, has no field after
        // it.
        if (i >= levels.size()) continue;
        // The validator is given no string to fill, so CanClose and Apply read the text of the
        // fields themselves.
        levels[i] = new wxTextCtrl(this, wxID_ANY, wxString::Format("%d", levelTable[i]), wxDefaultPosition,
                                   wxSize(48, -1), 0, ZelLongValidator(-200, 200, StrPrintf("Level[%zu]", i)));
        levels[i]->SetMaxLength(10);
        // Bound after the field has received its initial text, so only later edits mark the page
        // as changed.
        levels[i]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { PageChanged(); });
        row->Add(levels[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    }
    top->Add(row, 0, wxALL, 6);
    auto* button = new wxButton(this, wxID_ANY, Tr("Define colors"));
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DefineGroup(0); });
    top->Add(button, 0, wxALL, 8);
    SetSizer(top);
}

bool TLevelsPage::CanClose() {
    // The base check comes first, so that the order is compared only once each field has passed
    // its own validator.
    if (!TSettingsPage::CanClose()) return false;
    std::array<int32_t, 6> values{};
    for (size_t i = 0; i < levels.size(); ++i) ReadLongField(levels[i]->GetValue().utf8_string(), values[i]);
    if (LevelsAscending(values)) return true;
    ReportWarning(tr("Levels: Invalid order"), kMbIconExclamation);
    return false;
}

void TLevelsPage::Apply() {
    // Nothing is checked here: range and order are held by CanClose alone, which must have passed
    // before the levels are written to the caller's table.
    for (size_t i = 0; i < levels.size(); ++i) ReadLongField(levels[i]->GetValue().utf8_string(), levels_[i]);
    std::copy(colors_.begin(), colors_.end(), table_.begin());
    RequestRedraw(colorsChanged_ ? kRedrawPalette : kRedrawResults);
}

// ---------------------------------------------------------------------------------------------
TBalancePage::TBalancePage(TSettingsSheet* sheet, std::array<ColorRef, 4>& table)
    : TColorTablePage(sheet, kHelpId, {table.begin(), table.end()},
                      {N_("No Service"), N_("Forward only"), N_("Reverse only"), N_("Forward and Reverse")}, 1),
      table_(table) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* button = new wxButton(this, wxID_ANY, Tr("Define colors"));
    // One group again, so the dialog offers all four colours together.
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DefineGroup(0); });
    LabelledColumn(this, top, 0, 4, labels_, samples, button);
    SetSizer(top);
}

void TBalancePage::Apply() {
    // The colours go into the table before the redraw is requested, so that a palette rebuilt from
    // it has the new values.
    std::copy(colors_.begin(), colors_.end(), table_.begin());
    RequestRedraw(kRedrawPalette);
}

// ---------------------------------------------------------------------------------------------
TServicePage::TServicePage(TSettingsSheet* sheet, std::array<ColorRef, 21>& table)
    : TColorTablePage(sheet, kHelpId, {table.begin(), table.end()}, Numbers(1, 21), 3), table_(table) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    for (int group = 0; group < 3; ++group) {
        auto* button = new wxButton(this, wxID_ANY, Tr("Define colors"));
        // group is captured by value because the loop variable is gone by the time the button is
        // clicked. The column and the dialog must cover the same run: for group 2 both start at
        // index 14 and end at 20.
        button->Bind(wxEVT_BUTTON, [this, group](wxCommandEvent&) { DefineGroup(group); });
        LabelledColumn(this, top, static_cast<size_t>(group) * 7, 7, labels_, samples, button);
    }
    SetSizer(top);
}

void TServicePage::Apply() {
    std::copy(colors_.begin(), colors_.end(), table_.begin());
    RequestRedraw(kRedrawPalette);
}

// ---------------------------------------------------------------------------------------------
THandoffPage::THandoffPage(TSettingsSheet* sheet, std::array<ColorRef, 5>& table)
    : TColorTablePage(sheet, kHelpId, {table.begin(), table.end()},
                      {N_("No Handoff"), N_("Soft Handoff"), N_("Soft/Soft Handoff"), N_("Softer Handoff"),
                       N_("Soft/Softer Handoff")},
                      1),
      table_(table) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* button = new wxButton(this, wxID_ANY, Tr("Define colors"));
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DefineGroup(0); });
    // Labels and colours are matched by position alone, so the order of the five names has to
    // follow the order of the table.
    LabelledColumn(this, top, 0, 5, labels_, samples, button);
    SetSizer(top);
}

void THandoffPage::Apply() {
    std::copy(colors_.begin(), colors_.end(), table_.begin());
    RequestRedraw(kRedrawPalette);
}
