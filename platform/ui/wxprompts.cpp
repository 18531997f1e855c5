#include "platform/ui/wxprompts.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "platform/ui/modal.h"

namespace {
wxWindow* gPromptOwner = nullptr;
}

ScopedPromptOwner::ScopedPromptOwner(wxWindow* owner) : previous_(gPromptOwner) { gPromptOwner = owner; }
ScopedPromptOwner::~ScopedPromptOwner() { gPromptOwner = previous_; }
wxWindow* CurrentPromptOwner() { return gPromptOwner; }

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
        default: return kIdCancel;
    }
}

int WxPrompts::Show(const std::string& text, const std::string& caption, unsigned flags) {
    wxWindow* owner = gPromptOwner ? gPromptOwner : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    wxMessageDialog dlg(owner, wxString::FromUTF8(text.c_str()), wxString::FromUTF8(caption.c_str()), StyleOf(flags));
    dlg.SetYesNoCancelLabels(labels_.yes, labels_.no, labels_.cancel);
    dlg.SetOKCancelLabels(labels_.ok, labels_.cancel);
    return AnswerOf(RunModal(dlg), flags);
}
