/*
 * Builds the settings sheet for the look of the main window, sites, links, obstacles and traces,
 * with pages chosen by the kind of the current network. The pages defined here work on copies: the
 * constructor takes the current values, the controls and attribute dialogs change only the copy,
 * and the sample window draws from it. Apply alone writes the copy back to the global options or,
 * for traces, to the trace objects. PageChanged reports each edit, with the sample passed along
 * when the edit shows in it. Pages whose settings affect what lies over the cached map layers also
 * request a redraw in Apply.
 */
#include "map/ui/objsheet.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "areas/traces.h"
#include "equipment/standards.h"
#include "map/maplabel.h"
#include "map/ui/choosecolor.h"
#include "map/ui/colorpages.h"
#include "map/ui/icondlg.h"
#include "map/ui/labeldlg.h"
#include "map/viewstate.h"
#include "model/links.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/fieldcheck.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
// Limits width and style for drawing only, so a value still being typed gives a usable pen: a
// width of 0 draws as 1 and 500 as 64. The caller's values stay as they are.
Pen LinePen(ColorRef color, int32_t style, int32_t width) {
    return {color, std::clamp(width, 1, 64), static_cast<PenStyle>(std::clamp(style, 0, 4))};
}

// The connector and label of a sample around the point C, as sites and links draw them.
void SampleLabel(Canvas& c, const TLabelAttributes& label, Point centre) {
    // The label hangs at the far end of the connector, whose position follows from the label's
    // angle and length. The connector is drawn first so that the label lies over it.
    const Point end = LabelConnectorEnd(centre, label.angle, label.length);
    DrawLabelConnector(c, label, centre, end);
    DrawLabel(c, label, end);
}

// Integer halves: a sample of 120 by 80 at the origin gives (60, 40).
Point SampleCentre(const Rect& r) { return {r.left + r.Width() / 2, r.top + r.Height() / 2}; }

// The index counts from 0. Null without a current network or when the object found is not a
// TTrace, so callers must test the result.
TTrace* TraceAt(int index) {
    if (!gCurrentNetwork) return nullptr;
    return dynamic_cast<TTrace*>(gCurrentNetwork->GetTrace(index));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
TINFOPage::TINFOPage(TSettingsSheet* sheet, bool relay)
    : TSettingsPage(sheet, kHelpId),
      relay_(relay),
      background_(gGeneralOptions.infoBackground),
      text_(gGeneralOptions.infoText),
      font_(gGeneralOptions.font),
      legendCode_(gGeneralOptions.currentLegend) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Legend"));
    // Button i stands for entry i of kLegendChoices; Apply and the greying below rely on the same
    // order.
    for (int i = 0; i < kLegendChoiceCount; ++i) {
        // Only the first button starts a group; the others join it, so that checking one clears
        // the rest.
        legend[static_cast<size_t>(i)] =
            new wxRadioButton(box->GetStaticBox(), wxID_ANY, Tr(kLegendChoices[static_cast<size_t>(i)].label),
                              wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        box->Add(legend[static_cast<size_t>(i)], 0, wxALL, 3);
        legend[static_cast<size_t>(i)]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { PageChanged(); });
    }
    // Setting a radio button from code sends no event, so opening the page does not count as a
    // change.
    legend[static_cast<size_t>(LegendChoiceOf(legendCode_))]->SetValue(true);
    // A relay network offers no region results: its other legends stay as they are, greyed.
    if (relay_)
        for (int i = 0; i < kLegendChoiceCount; ++i)
            if (!kLegendChoices[static_cast<size_t>(i)].relay) legend[static_cast<size_t>(i)]->Disable();
    top->Add(box, 0, wxALL, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    scaleBar = new wxCheckBox(this, wxID_ANY, Tr("Scale Bar"));
    scaleBar->SetValue(gGeneralOptions.scaleBar != 0);
    scaleBar->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { PageChanged(); });
    right->Add(scaleBar, 0, wxBOTTOM, 8);
    auto* background = new wxButton(this, wxID_ANY, Tr("Background"));
    background->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The dialog works on a local copy, and background_ changes only when ChooseColor returns
        // true.
        ColorRef c = background_;
        if (ChooseColor(this, c)) SetBackground(c);
    });
    auto* font = new wxButton(this, wxID_ANY, Tr("Font"));
    font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Starts from the page's font and colour, not from the global ones, so reopening the
        // dialog before Apply shows the latest choice.
        TLabelFontDialog dialog(this, font_, text_, wxGetDisplayPPI().y, 14);
        if (dialog.Execute() != kIdOk) return;
        // Runs before the font and colour are read from the dialog below.
        dialog.StoreData();
        SetTextFont(dialog.Font(), dialog.TextColor());
    });
    right->Add(background, 0, wxBOTTOM, 6);
    right->Add(font, 0, wxBOTTOM, 8);
    // The drawing function reads the page's members at each paint, so an edit needs only a repaint
    // to show. It captures the page, which must outlive the window.
    sample = new TSampleWindow(this, wxSize(180, 50), [this](Canvas& c, const Rect& r) {
        c.FillRect(r, background_);
        SelectLogFont(c, font_);
        c.SetTextColor(text_);
        c.SetTextBackground(background_, false);
        const std::string text = tr("Sample text");
        const Size extent = c.TextExtent(text);
        // Centres the text: in a sample 180 wide, a text of 100 starts 40 from the left. A text
        // larger than the sample gets a negative offset and is cut equally on both sides.
        c.Text({r.left + (r.Width() - extent.width) / 2, r.top + (r.Height() - extent.height) / 2}, text);
    });
    right->Add(sample);
    top->Add(right, 1, wxALL, 8);
    SetSizer(top);
}

// The sample is passed because the colour shows in it; the legend buttons and the scale bar box
// call PageChanged without it, as the sample does not show them.
void TINFOPage::SetBackground(ColorRef color) {
    background_ = color;
    PageChanged(sample);
}

void TINFOPage::SetTextFont(const LogFont& font, ColorRef color) {
    font_ = font;
    text_ = color;
    PageChanged(sample);
}

void TINFOPage::Apply() {
    // Collects the button states in table order, since LegendCodeOf works on plain flags and not
    // on controls.
    std::array<bool, kLegendChoiceCount> checked{};
    for (size_t i = 0; i < checked.size(); ++i) checked[i] = legend[i]->GetValue();
    gGeneralOptions.infoBackground = background_;
    gGeneralOptions.infoText = text_;
    gGeneralOptions.font = font_;
    gGeneralOptions.scaleBar = scaleBar->GetValue() ? 1 : 0;
    // Besides the button states, LegendCodeOf gets the relay flag and the code the page was opened
    // with, as a relay network may hold a legend whose button is greyed.
    gGeneralOptions.currentLegend = LegendCodeOf(checked, relay_, legendCode_);
    // The legend, the scale bar and the display font are drawn over the cached layers.
    RequestRedraw(kRedrawObjects);
}

// ---------------------------------------------------------------------------------------------
TSitePage::TSitePage(TSettingsSheet* sheet) : TSettingsPage(sheet, kHelpId), work_(gSiteGeneralOptions) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* icon = new wxButton(this, wxID_ANY, Tr("Icon attributes"));
    auto* label = new wxButton(this, wxID_ANY, Tr("Label attributes"));
    icon->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Edits the page's copy. The 1 is the same value the sample passes to DrawSiteIcon, and
        // the obstacle page uses 3 in both places; keep each pair equal.
        EditIconAttributes(this, work_.icon, 1);
        Changed();
    });
    label->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        EditLabelAttributes(this, work_.label);
        Changed();
    });
    buttons->Add(icon, 0, wxBOTTOM, 6);
    buttons->Add(label);
    top->Add(buttons, 0, wxALL, 8);
    sample = new TSampleWindow(this, wxSize(200, 120), [this](Canvas& c, const Rect& r) {
        // The symbol with its whole label inside the sample.
        const Point centre = PreviewAnchor(c, work_.label, r, {work_.icon.size, work_.icon.size});
        // The connector starts at the centre of the symbol, so it is drawn first and the icon then
        // goes over its inner end; the label comes last.
        const Point end = LabelConnectorEnd(centre, work_.label.angle, work_.label.length);
        DrawLabelConnector(c, work_.label, centre, end);
        DrawSiteIcon(c, IconSquare(centre, work_.icon.size), work_.icon, 1, 0);
        DrawLabel(c, work_.label, end);
    });
    top->Add(sample, 0, wxALL, 8);
    SetSizer(top);
}

void TSitePage::Changed() { PageChanged(sample); }

// The look of new sites: the sites that exist keep theirs, so nothing is redrawn.
void TSitePage::Apply() { gSiteGeneralOptions = work_; }

// ---------------------------------------------------------------------------------------------
TObstaclePage::TObstaclePage(TSettingsSheet* sheet) : TSettingsPage(sheet, kHelpId), work_(gObstacleGeneral) {
    // The working copy is the icon attributes alone, as an obstacle has no label settings here.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* icon = new wxButton(this, wxID_ANY, Tr("Icon attributes"));
    icon->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        EditIconAttributes(this, work_, 3);
        Changed();
    });
    top->Add(icon, 0, wxALL, 8);
    sample = new TSampleWindow(this, wxSize(120, 80), [this](Canvas& c, const Rect& r) {
        // Without a label to make room for, the symbol simply sits in the middle of the sample.
        DrawSiteIcon(c, IconSquare(SampleCentre(r), work_.size), work_, 3, 0);
    });
    top->Add(sample, 0, wxALL, 8);
    SetSizer(top);
}

void TObstaclePage::Changed() { PageChanged(sample); }

// Replaces the general obstacle look as a whole and requests no redraw.
void TObstaclePage::Apply() { gObstacleGeneral = work_; }

// ---------------------------------------------------------------------------------------------
TLinkPage::TLinkPage(TSettingsSheet* sheet) : TSettingsPage(sheet, kHelpId), work_(gLineGeneral) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, Tr("Line style")));
    style = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, LineStyleNames());
    // A stored style outside the list shows as the nearest entry, but work_.style keeps its value
    // until the user chooses another.
    style->SetSelection(std::clamp(work_.style, 0, kLineStyleCount - 1));
    left->Add(style, 0, wxBOTTOM, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, Tr("Thickness:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The field name keeps its blanks: the message reads " Line thickness  must be in the range 1 - 10".
    thickness = new wxTextCtrl(this, wxID_ANY, wxString::Format("%d", work_.width), wxDefaultPosition, wxSize(60, -1),
                               0, ZelLongValidator(1, 10, tr(" Line thickness ")));
    thickness->SetMaxLength(10);
    row->Add(thickness);
    left->Add(row, 0, wxBOTTOM, 8);
    auto* color = new wxButton(this, wxID_ANY, Tr("Line color"));
    auto* label = new wxButton(this, wxID_ANY, Tr("Label attributes"));
    left->Add(color, 0, wxBOTTOM, 6);
    left->Add(label);
    top->Add(left, 0, wxALL, 8);
    sample = new TSampleWindow(this, wxSize(200, 120), [this](Canvas& c, const Rect& r) {
        // A link across the sample with its label hanging from its middle, both inside the sample.
        const Point middle = PreviewAnchor(c, work_.label, r, {0, std::clamp(work_.width, 1, 64)});
        // The anchor was computed for an object of no width and the line's thickness in height,
        // limited as in LinePen, so that the label clears the line as drawn.
        c.SetPen(LinePen(work_.color, work_.style, work_.width));
        c.Line({r.left, middle.y}, {r.right, middle.y});
        SampleLabel(c, work_.label, middle);
    });
    top->Add(sample, 0, wxALL, 8);
    SetSizer(top);

    // The handlers are bound after the controls have got their starting values, so filling them
    // does not report a change.
    style->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // GetSelection gives -1 when nothing is selected; that becomes style 0.
        work_.style = std::max(0, style->GetSelection());
        PageChanged(sample);
    });
    thickness->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Read into a local, so a text that cannot be read leaves the last good width in place. A
        // number out of range, such as 50, is taken here and only LinePen limits it for the
        // sample.
        int32_t width = 0;
        if (ReadLongField(thickness->GetValue().utf8_string(), width)) work_.width = width;
        PageChanged(sample);
    });
    color->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ColorRef c = work_.color;
        if (ChooseColor(this, c)) SetColor(c);
    });
    label->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        EditLabelAttributes(this, work_.label);
        PageChanged(sample);
    });
}

void TLinkPage::SetColor(ColorRef color) {
    work_.color = color;
    PageChanged(sample);
}

// Copies member by member, so anything else in gLineGeneral keeps its value. A setting added to
// this page must be added here too. No redraw is requested.
void TLinkPage::Apply() {
    gLineGeneral.style = work_.style;
    gLineGeneral.width = work_.width;
    gLineGeneral.color = work_.color;
    gLineGeneral.label = work_.label;
}

// ---------------------------------------------------------------------------------------------
TTraceObjPage::TTraceObjPage(TSettingsSheet* sheet) : TSettingsPage(sheet, kHelpId) {
    // Without a network the list holds only the default entry.
    const int count = gCurrentNetwork ? gCurrentNetwork->GetTraceCount() : 0;
    // Entry 0 is the default for traces and entry i + 1 belongs to trace i: three traces give four
    // entries, and entry 2 is trace 1. The list box, SelectEntry and Apply all use this numbering.
    entries_.resize(static_cast<size_t>(count) + 1);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 200));
    list->Append(Tr("Default"));
    for (int i = 0; i < count; ++i) {
        const TStuff* trace = gCurrentNetwork->GetTrace(i);
        // The name in the trace's data record comes first, then the object's own name; a missing
        // trace still gets a line with an empty name, so that list positions and entries stay in
        // step.
        const std::string name = !trace ? std::string() : trace->Data() ? trace->Data()->name : trace->GetName();
        list->Append(wxString::FromUTF8(TraceEntryText(i + 1, name)));
    }
    top->Add(list, 0, wxALL, 8);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, Tr("Line style")));
    style = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, LineStyleNames());
    right->Add(style, 0, wxBOTTOM, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, Tr("Thickness:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Starts empty; Fill writes the width of the selected entry.
    thickness = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(60, -1));
    thickness->SetMaxLength(10);
    row->Add(thickness);
    right->Add(row, 0, wxBOTTOM, 8);
    visible = new wxCheckBox(this, wxID_ANY, Tr("Visible"));
    visible->SetValue(true);
    right->Add(visible, 0, wxBOTTOM, 8);
    auto* color = new wxButton(this, wxID_ANY, Tr("Color"));
    right->Add(color, 0, wxBOTTOM, 8);
    sample = new TSampleWindow(this, wxSize(160, 30), [this](Canvas& c, const Rect& r) {
        // Nothing is drawn while no entry is selected.
        const Entry* e = Current();
        if (!e) return;
        c.SetPen(LinePen(e->color, e->style, e->width));
        c.Line({r.left, r.top + 2}, {r.right, r.top + 2});
    });
    right->Add(sample);
    top->Add(right, 1, wxALL, 8);
    SetSizer(top);

    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { SelectEntry(e.GetSelection()); });
    // One handler for style, thickness and visibility. Store must come first, because the sample
    // is painted from the entry and not from the controls.
    auto changed = [this](wxCommandEvent&) {
        Store();
        PageChanged(sample);
    };
    style->Bind(wxEVT_CHOICE, changed);
    thickness->Bind(wxEVT_TEXT, changed);
    visible->Bind(wxEVT_CHECKBOX, changed);
    color->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // With no entry selected there is nothing to colour, so the dialog is not opened.
        if (Entry* e = Current()) {
            ColorRef c = e->color;
            if (ChooseColor(this, c)) SetColor(c);
        }
    });
}

// Null when the selection is out of range. The pointer goes into entries_, which is sized once in
// the constructor, so it stays valid while the page lives.
TTraceObjPage::Entry* TTraceObjPage::Current() {
    return current_ >= 0 && current_ < static_cast<int>(entries_.size()) ? &entries_[static_cast<size_t>(current_)]
                                                                         : nullptr;
}

// Loads an entry from its trace the first time it is selected, then fills the controls. Entries
// never selected stay unloaded and unchanged, and Apply passes over them.
void TTraceObjPage::SelectEntry(int index) {
    // Also catches the -1 that a list box reports for no selection.
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    // Every entry keeps its own edits: changing the selection loses nothing.
    current_ = index;
    Entry& e = entries_[static_cast<size_t>(index)];
    if (!e.loaded) {
        // Entry 0 has no trace and takes its values from gTraceGeneral, and so does an entry whose
        // trace is not found.
        const TTrace* trace = index > 0 ? TraceAt(index - 1) : nullptr;
        const TTraceViewMode& mode = trace ? trace->ViewMode() : gTraceGeneral;
        e.color = mode.color;
        e.style = mode.style;
        e.width = mode.width;
        // What the map draws by is the trace's own flag.
        e.visible = trace ? (trace->IsVisible() ? 1 : 0) : mode.visible;
        // Keeps a second selection from reading the trace again over edits not yet applied.
        e.loaded = true;
    }
    Fill();
}

// Copies the entry to the controls; Store goes the other way. None of the calls used here sends a
// change event, so showing an entry does not mark it as changed.
void TTraceObjPage::Fill() {
    const Entry* e = Current();
    if (!e) return;
    list->SetSelection(current_);
    // A style outside the list shows as the nearest entry, and the next Store puts that shown
    // value into the entry.
    style->SetSelection(std::clamp(e->style, 0, kLineStyleCount - 1));
    // ChangeValue sends no text event. SetValue would run Store at once, while the check box still
    // shows the previous entry, and would save that state into this one.
    thickness->ChangeValue(wxString::Format("%d", e->width));
    visible->SetValue(e->visible != 0);
    sample->Refresh();
}

// Reads all three controls whichever of them changed, and marks the entry for Apply. The colour
// has no control to read, so SetColor writes it directly.
void TTraceObjPage::Store() {
    Entry* e = Current();
    if (!e) return;
    if (style->GetSelection() != wxNOT_FOUND) e->style = style->GetSelection();
    ReadLongField(thickness->GetValue().utf8_string(), e->width);  // a text that is no number keeps it
    e->visible = visible->GetValue() ? 1 : 0;
    e->changed = true;
}

// Sets the changed flag itself, as Store is not called on this path.
void TTraceObjPage::SetColor(ColorRef color) {
    Entry* e = Current();
    if (!e) return;
    e->color = color;
    e->changed = true;
    PageChanged(sample);
}

void TTraceObjPage::Apply() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // Traces the user did not edit are left alone, so applying a change of the default does
        // not spread to them.
        if (!e.changed) continue;
        TTrace* trace = i > 0 ? TraceAt(static_cast<int>(i) - 1) : nullptr;
        // Without this test the edits of a trace that is no longer found would land in
        // gTraceGeneral, because the next line takes the default when trace is null.
        if (i > 0 && !trace) continue;
        TTraceViewMode& mode = trace ? trace->ViewMode() : gTraceGeneral;
        mode.color = e.color;
        mode.style = e.style;
        mode.width = e.width;
        mode.visible = e.visible;
        // Both flags, as hiding a trace clears both: the map draws and hits by the record's.
        if (trace) trace->GetData().visible = e.visible;
    }
    // One request after the loop serves all entries, since traces are drawn over the cached
    // layers.
    RequestRedraw(kRedrawObjects);
}

// ---------------------------------------------------------------------------------------------
int ObjectParametersSheet(wxWindow* view) {
    // A failed load can leave the project without a current network: nothing to set then.
    if (!gCurrentNetwork) return wxID_CANCEL;
    const int kind = gCurrentNetwork->GetData().kind;
    // A reference, so the pages below are given the members of the global options and not of a
    // copy.
    GeneralOptions& o = gGeneralOptions;
    TSettingsSheet sheet(view);
    sheet.AddPage(new TINFOPage(&sheet, kind == kRelay), Tr("Main window"));
    sheet.AddPage(new TSitePage(&sheet), Tr("Site"));
    if (kind == kRelay) sheet.AddPage(new TLinkPage(&sheet), Tr("Link"));
    sheet.AddPage(new TObstaclePage(&sheet), Tr("Obstacle"));
    sheet.AddPage(new TLOSPage(&sheet, o.losColors), Tr("LOS"));
    sheet.AddPage(new TLevelsPage(&sheet, "Signal", o.signalLevels, o.signalColors), Tr("Signal"));
    // The results for regions have no place in a relay network, whose links have their own page
    // instead.
    if (kind != kRelay) {
        sheet.AddPage(new TLevelsPage(&sheet, "C/I", o.ciLevels, o.ciColors), Tr("C/I"));
        sheet.AddPage(new TLevelsPage(&sheet, "ERP", o.erpLevels, o.erpColors), Tr("ERP"));
        sheet.AddPage(new TBalancePage(&sheet, o.balanceColors), Tr("Balance"));
        sheet.AddPage(new TServicePage(&sheet, o.serviceColors), Tr("Service"));
    }
    if (kind == kCellular || kind == kCDMA) sheet.AddPage(new THandoffPage(&sheet, o.handoffColors), Tr("Handoff"));
    // Offered only when there is at least one trace, although the page could show its default
    // entry alone.
    if (kind != kRelay && gCurrentNetwork->GetTraceCount() >= 1) sheet.AddPage(new TTraceObjPage(&sheet), Tr("Traces"));
    // Called once all pages are added and before the sheet is run.
    sheet.Finish();
    const int result = RunModal(sheet);
    // Done whatever the result. The paint it causes carries out the redraws the pages requested in
    // Apply; the background need not be erased for it.
    if (view) view->Refresh(false);
    return result;
}
