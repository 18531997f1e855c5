#include "services/ui/progresswin.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

#include "services/texts.h"
#include "services/ui/uitext.h"

namespace {}  // namespace

MyButton::MyButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size)
    : wxButton(parent, id, label, pos, size) {}

void MyButton::ProcessQueued() {
    if (m_pendingEvents && !m_pendingEvents->IsEmpty()) static_cast<wxEvtHandler*>(this)->ProcessPendingEvents();
}

PercentGauge::PercentGauge(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PercentGauge::OnPaint, this);
}

void PercentGauge::SetPercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == percent_) return;
    percent_ = percent;
    Refresh(false);
}

wxString PercentGauge::Text() const { return wxString::FromUTF8(ProgressText(percent_)); }

void PercentGauge::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour bar = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // The bar inside a margin of one pixel.
    const wxRect inner(1, 1, std::max(size.x - 2, 0), std::max(size.y - 2, 0));
    const wxRect filled(inner.x, inner.y, inner.width * percent_ / 100, inner.height);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(bar));
    if (filled.width > 0) dc.DrawRectangle(filled);
    // The percentage in the middle: dark over the empty part, light over the bar.
    const wxString text = Text();
    const wxSize extent = dc.GetTextExtent(text);
    const wxPoint at((size.x - extent.x) / 2, (size.y - extent.y) / 2);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawText(text, at);
    if (filled.width > 0) {
        wxDCClipper clip(dc, filled);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        dc.DrawText(text, at);
    }
}

TProgress::TProgress(wxWindow* parent, const wxString& title, int32_t low, int32_t high) : model_(low, high) {
    wxWindow* owner = parent ? wxGetTopLevelParent(parent) : nullptr;
    wxPoint pos = wxDefaultPosition;
    if (parent) {
        const wxSize client = parent->GetClientSize();
        const Point p = ProgressOrigin({client.x, client.y});
        pos = parent->ClientToScreen(wxPoint(0, 0)) + wxPoint(p.x, p.y);
    }
    long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLIP_CHILDREN | wxFRAME_TOOL_WINDOW;
    if (owner) style |= wxFRAME_FLOAT_ON_PARENT;
    frame_ = new wxFrame(owner, wxID_ANY, title, pos, wxSize(250, 100), style);
    // Its commands are its own: the Cancel button's id must not reach the main window's
    // command table (where the same number is a menu command).
    frame_->SetExtraStyle(frame_->GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    frame_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));
    gauge_ = new PercentGauge(frame_, kGaugeId, wxPoint(10, 18), wxSize(220, 20));
    button_ = new MyButton(frame_, kCancelId, Tr("Cancel"), wxPoint(80, 50), wxSize(80, 20));
    // The theme's buttons may need more height than 20 pixels: the window grows to hold it.
    const int buttonHeight = std::max(20, button_->GetBestSize().y);
    button_->SetSize(80, buttonHeight);
    frame_->SetClientSize(250, std::max(100 - 25, 50 + buttonHeight + 10));
    if (parent) frame_->Move(pos);

    frame_->Bind(wxEVT_BUTTON, &TProgress::OnCancel, this, kCancelId);
    frame_->Bind(wxEVT_CLOSE_WINDOW, &TProgress::OnClose, this);
    frame_->Show();
    // Until the computation ends only this window takes input.
    disabler_ = std::make_unique<wxWindowDisabler>(frame_);
    frame_->Update();
}

TProgress::~TProgress() {
    disabler_.reset();
    frame_->Unbind(wxEVT_BUTTON, &TProgress::OnCancel, this, kCancelId);
    frame_->Unbind(wxEVT_CLOSE_WINDOW, &TProgress::OnClose, this);
    frame_->Destroy();
}

void TProgress::SetTitle(const wxString& title) {
    if (frame_ && frame_->GetTitle() != title) frame_->SetTitle(title);
}

void TProgress::OnCancel(wxCommandEvent&) { CmCancel(); }

void TProgress::OnClose(wxCloseEvent& event) {
    // The computation still holds the window: closing it means Cancel.
    if (event.CanVeto()) event.Veto();
    CmCancel();
}

void TProgress::Show() {
    // Let the window's events through (a click on Cancel, the close box) and repaint what needs
    // it; the other windows are disabled, so nothing else can start meanwhile.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> temporary;
    if (!loop && wxTheApp) {
        temporary.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = temporary.get();
    }
    if (loop) loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    // Events queued for the window itself (as the classic step took the window's messages).
    button_->ProcessQueued();
    gauge_->SetPercent(model_.Percent());
    gauge_->Update();
}
