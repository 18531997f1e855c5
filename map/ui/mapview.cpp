#include "map/ui/mapview.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

TMapWindow::TMapWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TMapWindow::OnPaint, this);
}

void TMapWindow::SetBlank(bool blank) {
    blank_ = blank;
    Refresh(false);
}

void TMapWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.Clear();
    if (blank_ && firstPaint_) {
        // Never run dialogs inside a paint: the action runs after the paint has finished.
        auto action = std::move(firstPaint_);
        firstPaint_ = nullptr;
        CallAfter([action] { action(); });
    }
}
