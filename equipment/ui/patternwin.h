#pragma once
// The windows of the antenna pattern drawings: the polar view of the antenna dialog and the
// pattern editor's preview, and the editor's cartesian edit window. Each paints its core drawing
// (equipment/polarview.h, equipment/patedit.h) through a WxCanvas.
#include <array>
#include <functional>

#include <wx/window.h>

#include "equipment/patedit.h"
#include "equipment/polarview.h"

class wxTextCtrl;

class TViewWnd : public wxWindow {
public:
    TViewWnd(wxWindow* parent, int side = kPolarViewSide);
    void SetPatterns(const PatternArray& co, const PatternArray& cross);
    void ClearPatterns();
    void ShowCrossPolar(bool show);
    const PolarView& View() const { return view_; }

private:
    void OnPaint(wxPaintEvent& event);
    PolarView view_;
};

// The edit window of one plane: the mouse sets (left) and removes (right) points of the array it
// edits; the three displays show where the pointer is, and the preview follows every change.
class TEditWnd : public wxWindow {
public:
    TEditWnd(wxWindow* parent, TViewWnd* preview, std::array<wxTextCtrl*, 3> displays);

    void SetPatterns(PatternArray* co, PatternArray* cross);
    void EditCrossPolar(bool cross);
    void SetSymmetry(bool symmetry);
    // Replaces the edited array by a loaded pattern.
    void LoadPattern(const PatternArray& loaded);

    // What the mouse does, from a window point (used by the event handlers and by tests).
    void PointerMoved(wxPoint point);
    void LeftPressed(wxPoint point);
    void RightPressed(wxPoint point);

private:
    void OnPaint(wxPaintEvent& event);
    void Changed();

    PatternEditor editor_;
    TViewWnd* preview_;
    std::array<wxTextCtrl*, 3> displays_;
};
