/*
 * Shows message boxes and turns the button pressed into an answer code. WxPrompts::Show finds an
 * owner window, builds a PromptDialog over it, runs it through RunModal and maps the result with
 * AnswerOf. The owner is the one set by a ScopedPromptOwner, else the front window that an event
 * filter remembers, else the application's top window. The filter is shared by the WxPrompts
 * objects and installed while at least one of them lives.
 */
#include "platform/ui/wxprompts.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "platform/textwrap.h"
#include "platform/ui/modal.h"

namespace {
// A plain pointer that is not cleared when its window dies, so the window must outlive the
// ScopedPromptOwner that names it.
wxWindow* gPromptOwner = nullptr;

// Null counts as unusable, and so does a window that is hidden or already being deleted.
bool Usable(const wxWindow* w) { return w && w->IsShown() && !w->IsBeingDeleted(); }

// Follows the top-level window that the user acts in. It is remembered with the windows that own
// it, nearest first, so that a box shown after a dialog closed stands over the window the dialog
// belonged to.
class FrontWindowTracker : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        const wxEventType t = event.GetEventType();
        const bool input = t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN || t == wxEVT_MIDDLE_DOWN ||
                           t == wxEVT_LEFT_DCLICK || t == wxEVT_RIGHT_DCLICK || t == wxEVT_KEY_DOWN ||
                           t == wxEVT_BUTTON || t == wxEVT_MENU;
        // The cast is valid only after the type test before it. A window that loses the activation
        // is not remembered.
        const bool activated = t == wxEVT_ACTIVATE && static_cast<wxActivateEvent&>(event).GetActive();
        if (input || activated) Remember(WindowOf(event.GetEventObject()));
        // The filter just watches: skipping lets the event go on to its usual handlers.
        return Event_Skip;
    }

    // With a chain of dialog, frame, a dialog that has been hidden or destroyed is passed over and
    // the frame is returned.
    wxWindow* Front() const {
        for (const wxWeakRef<wxWindow>& w : chain_)
            if (Usable(w.get())) return w.get();
        return nullptr;
    }

private:
    static wxWindow* WindowOf(wxObject* object) {
        if (auto* window = wxDynamicCast(object, wxWindow)) return window;
        // A menu is not a window, so it stands for the window it is attached to, else for the
        // frame of its menu bar.
        if (auto* menu = wxDynamicCast(object, wxMenu)) {
            if (wxWindow* window = menu->GetWindow()) return window;
            if (wxMenuBar* bar = menu->GetMenuBar()) return bar->GetFrame();
        }
        return nullptr;
    }

    // Replaces the whole chain. An event from no window, or from one whose top-level window is
    // unusable, leaves the old chain as it was.
    void Remember(wxWindow* window) {
        wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
        if (!wxDynamicCast(top, wxTopLevelWindow) || !Usable(top)) return;
        chain_.clear();
        // Goes from each top-level window to the one that holds its parent, and ends at a window
        // without a parent.
        for (wxWindow* w = top; w; w = w->GetParent() ? wxGetTopLevelParent(w->GetParent()) : nullptr)
            chain_.emplace_back(w);
    }

    // Weak references turn null when their window is destroyed, so Front can test them at any
    // later time.
    std::vector<wxWeakRef<wxWindow>> chain_;
};

FrontWindowTracker gFront;
int gTrackers = 0;  // the WxPrompts alive: the tracker runs while there is one

// The art id of the icon that the flags name, empty for none.
wxString ArtIdOf(unsigned flags) {
    const long style = WxPrompts::StyleOf(flags);
    if (style & wxICON_NONE) return wxString();
    return wxArtProvider::GetMessageBoxIconId(static_cast<int>(style));
}
}  // namespace

// The old owner is saved before the new one is set, so scopes nest; they must end in reverse
// order. A null owner brings back the choice by front window.
ScopedPromptOwner::ScopedPromptOwner(wxWindow* owner) : previous_(gPromptOwner) { gPromptOwner = owner; }
ScopedPromptOwner::~ScopedPromptOwner() { gPromptOwner = previous_; }
wxWindow* CurrentPromptOwner() { return gPromptOwner; }

wxWindow* PromptOwner() {
    if (gPromptOwner) return gPromptOwner;
    // With no filter running the chain is no longer kept up to date, so it is not asked.
    if (gTrackers > 0)
        if (wxWindow* front = gFront.Front()) return front;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// ---------------------------------------------------------------------------------------------
PromptDialog::PromptDialog(wxWindow* owner, const wxString& text, const wxString& caption, unsigned flags,
                           const WxPrompts::Labels& labels)
    : wxDialog(owner, wxID_ANY, caption), iconId_(ArtIdOf(flags)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    if (!iconId_.empty()) {
        icon_ = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(iconId_, wxART_MESSAGE_BOX));
        body->Add(icon_, 0, wxALIGN_TOP | wxRIGHT, FromDIP(12));
    }
    // A long text (a deep directory, a file of garbage) is broken into lines of a reading width,
    // never wider than most of the screen.
    const wxSize display = wxGetDisplaySize();
    // On a display 1920 pixels wide the limit is at most 1280.
    wrapWidth_ = std::min(GetCharWidth() * kWrapChars, display.x * 2 / 3);
    const TextWidth widthOf = [this](std::string_view piece) {
        return GetTextExtent(wxString::FromUTF8(piece.data(), piece.size())).x;
    };
    wxString shown;
    for (const std::string& line : WrapText(text.utf8_string(), wrapWidth_, widthOf)) {
        if (!lines_.empty()) shown += '\n';
        lines_.push_back(wxString::FromUTF8(line));
        shown += lines_.back();
    }
    // A text taller than half the screen scrolls, so that the buttons stay on the screen.
    const int most = display.y / 2;
    auto* label = new wxStaticText(this, wxID_ANY, wxString());
    // SetLabelText shows an ampersand as it is, where the constructor's label would take it as a
    // mnemonic mark.
    label->SetLabelText(shown);
    const wxSize labelSize = label->GetBestSize();
    if (labelSize.y > most) {
        auto* scroller = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
        // The label was made on the dialog to be measured; it must become the scroller's child to
        // move with it.
        label->Reparent(scroller);
        auto* inside = new wxBoxSizer(wxVERTICAL);
        inside->Add(label);
        scroller->SetSizer(inside);
        scroller->SetScrollRate(0, GetCharHeight());
        // The bar's width is added because there is no sideways scrolling: without it the bar
        // would cover the ends of the longest lines.
        scroller->SetMinSize(wxSize(labelSize.x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), most));
        body->Add(scroller, 1, wxEXPAND);
    } else {
        body->Add(label, 1, wxALIGN_CENTER_VERTICAL);
    }
    top->Add(body, 1, wxEXPAND | wxALL, FromDIP(12));

    struct Button {
        int id;
        const wxString* label;
    };
    // The order matters: the first button becomes the default one, and the last decides what
    // Escape answers.
    std::vector<Button> buttons;
    switch (flags & kMbButtonMask) {
        case kMbOkCancel: buttons = {{wxID_OK, &labels.ok}, {wxID_CANCEL, &labels.cancel}}; break;
        case kMbYesNoCancel:
            buttons = {{wxID_YES, &labels.yes}, {wxID_NO, &labels.no}, {wxID_CANCEL, &labels.cancel}};
            break;
        case kMbYesNo: buttons = {{wxID_YES, &labels.yes}, {wxID_NO, &labels.no}}; break;
        default: buttons = {{wxID_OK, &labels.ok}}; break;
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    wxButton* first = nullptr;
    for (const Button& b : buttons) {
        auto* button = new wxButton(this, b.id, *b.label);
        // The button's id becomes the result of the modal run. It is copied into the handler,
        // which outlives the local list.
        button->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { EndModal(id); });
        row->Add(button, 0, wxLEFT, FromDIP(6));
        buttons_.push_back(b.id);
        if (!first) first = button;
    }
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    // Escape and the window's close button answer as Cancel would; a box without Cancel takes No,
    // or OK when OK is all it has.
    const int last = buttons_.back();
    SetEscapeId(last == wxID_CANCEL ? wxID_CANCEL : last == wxID_NO ? wxID_NO : wxID_OK);
    SetAffirmativeId(buttons_.front());
    first->SetDefault();
    first->SetFocus();
    // Fitting comes after the sizers are filled and before centring, which needs the final size.
    SetSizerAndFit(top);
    CentreOnParent();
}

wxBitmap PromptDialog::IconBitmap() const {
    // A box without an icon has a null icon_, the cast then gives null, and the result is an empty
    // bitmap.
    auto* bitmap = wxDynamicCast(icon_, wxStaticBitmap);
    return bitmap ? bitmap->GetBitmap() : wxBitmap();
}

std::vector<int> PromptDialog::ButtonIds() const { return buttons_; }

// ---------------------------------------------------------------------------------------------
WxPrompts::WxPrompts(Labels labels) : labels_(std::move(labels)) {
    // Only the first object adds the filter and only the last one removes it, so it is never
    // installed twice.
    if (gTrackers++ == 0) wxEvtHandler::AddFilter(&gFront);
}

WxPrompts::~WxPrompts() {
    if (--gTrackers == 0) wxEvtHandler::RemoveFilter(&gFront);
}

// Unknown buttons fall back to OK and an unknown icon to none. PromptDialog chooses its buttons by
// a switch of its own, so a new kind of box must be added to both.
long WxPrompts::StyleOf(unsigned flags) {
    long style = 0;
    switch (flags & kMbButtonMask) {
        case kMbOkCancel: style = wxOK | wxCANCEL; break;
        case kMbYesNoCancel: style = wxYES_NO | wxCANCEL; break;
        case kMbYesNo: style = wxYES_NO; break;
        default: style = wxOK; break;
    }
    switch (flags & kMbIconMask) {
        case kMbIconHand: style |= wxICON_ERROR; break;
        case kMbIconQuestion: style |= wxICON_QUESTION; break;
        case kMbIconExclamation: style |= wxICON_WARNING; break;
        case kMbIconInformation: style |= wxICON_INFORMATION; break;
        default: style |= wxICON_NONE; break;
    }
    return style;
}

int WxPrompts::AnswerOf(int wxResult, unsigned flags) {
    switch (wxResult) {
        case wxID_OK: return kIdOk;
        case wxID_YES: return kIdYes;
        case wxID_NO: return kIdNo;
        case wxID_CANCEL:
            // A Yes/No box closed by the window manager counts as No.
            return (flags & kMbButtonMask) == kMbYesNo ? kIdNo : kIdCancel;
        // Any other result, such as the 0 of a refused OK, counts as Cancel, even for a box
        // without that button.
        default: return kIdCancel;
    }
}

int WxPrompts::Show(const std::string& text, const std::string& caption, unsigned flags) {
    PromptDialog dlg(PromptOwner(), wxString::FromUTF8(text.c_str()), wxString::FromUTF8(caption.c_str()), flags,
                     labels_);
    return AnswerOf(RunModal(dlg), flags);
}
