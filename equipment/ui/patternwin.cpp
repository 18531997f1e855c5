/*
 * Connects the core pattern drawings to wxWidgets windows. TViewWnd passes arrays and settings to
 * its PolarView and repaints; TEditWnd passes mouse positions to its PatternEditor, which works on
 * arrays owned by the caller. When the editor reports a change, Changed hands both arrays to the
 * preview, so the two windows stay in step.
 */
#include "equipment/ui/patternwin.h"

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include "platform/ui/wxcanvas.h"

TViewWnd::TViewWnd(wxWindow* parent, int side)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(side, side), wxFULL_REPAINT_ON_RESIZE), view_(side) {
    SetMinSize(wxSize(side, side));
    // wxAutoBufferedPaintDC requires this style. The system then erases nothing, so OnPaint has to
    // fill the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &TViewWnd::OnPaint, this);
}

void TViewWnd::SetPatterns(const PatternArray& co, const PatternArray& cross) {
    view_.SetPatterns(co, cross);
    Refresh(false);
}

void TViewWnd::ClearPatterns() {
    view_.ClearPatterns();
    Refresh(false);
}

void TViewWnd::ShowCrossPolar(bool show) {
    view_.ShowCrossPolar(show);
    Refresh(false);
}

void TViewWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    WxCanvas canvas(dc);
    view_.Paint(canvas);
}

// The preview and each of the displays may be null; they are tested before use.
TEditWnd::TEditWnd(wxWindow* parent, TViewWnd* preview, std::array<wxTextCtrl*, 3> displays)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(kPatternEditWidth, kPatternEditHeight)),
      preview_(preview),
      displays_(displays) {
    SetMinSize(wxSize(kPatternEditWidth, kPatternEditHeight));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TEditWnd::OnPaint, this);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { PointerMoved(e.GetPosition()); });
    // A second quick press arrives as a double click only: it is a press all the same.
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK})
        Bind(type, [this](wxMouseEvent& e) { LeftPressed(e.GetPosition()); });
    for (auto type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK})
        Bind(type, [this](wxMouseEvent& e) { RightPressed(e.GetPosition()); });
}

// The arrays are edited in place and must outlive this window.
void TEditWnd::SetPatterns(PatternArray* co, PatternArray* cross) {
    editor_.SetPatterns(co, cross);
    Changed();
}

// No array changes here, so the preview is only told which one to show and is not handed the data
// again.
void TEditWnd::EditCrossPolar(bool cross) {
    editor_.EditCrossPolar(cross);
    if (preview_) preview_->ShowCrossPolar(cross);
    Refresh(false);
}

void TEditWnd::SetSymmetry(bool symmetry) {
    editor_.SetSymmetry(symmetry);
    Refresh(false);
}

void TEditWnd::LoadPattern(const PatternArray& loaded) {
    if (editor_.Load(loaded)) Changed();
}

void TEditWnd::PointerMoved(wxPoint point) {
    // A disabled window leaves the displays at their last texts.
    if (!IsEnabled()) return;
    const PatternEditor::Move move = editor_.PointerMoved({point.x, point.y});
    const std::string* texts[3] = {&move.texts.degree, &move.texts.value, &move.texts.decibel};
    // ChangeValue, unlike SetValue, raises no text event.
    for (size_t i = 0; i < displays_.size(); ++i)
        if (displays_[i]) displays_[i]->ChangeValue(wxString::FromUTF8(texts[i]->c_str()));
    if (move.repaint) Refresh(false);
}

void TEditWnd::LeftPressed(wxPoint point) {
    if (editor_.LeftPressed({point.x, point.y})) Changed();
}

void TEditWnd::RightPressed(wxPoint point) {
    if (editor_.RightPressed({point.x, point.y})) Changed();
}

void TEditWnd::Changed() {
    // The preview takes references, so both arrays must be set before it can be updated.
    if (preview_ && editor_.Co() && editor_.Cross()) preview_->SetPatterns(*editor_.Co(), *editor_.Cross());
    Refresh(false);
}

// Nothing clears the buffer first, as TViewWnd::OnPaint does, so the editor's drawing has to cover
// the whole window.
void TEditWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    WxCanvas canvas(dc);
    editor_.Paint(canvas);
}
