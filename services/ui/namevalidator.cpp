/*
 * Guards a text field against characters and lengths its storage cannot take. OnChar stops refused
 * characters as they are typed, and Validate checks the whole text again, since pasted text does
 * not pass through OnChar. The two transfer methods move the text between the field and the
 * caller's string as UTF-8.
 */
#include "services/ui/namevalidator.h"

#include <cstring>

#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/prompts.h"
#include "platform/ui/wxprompts.h"
#include "services/fieldcheck.h"
#include "services/texts.h"

bool IsRefusedNameChar(int ch, NameCharset charset) {
    if (ch == 0 || ch == '\r' || ch == '\n') return true;
    if (charset.controls && ((ch > 0 && ch < 0x20) || ch == 0x7F)) return true;
    // strchr converts its argument to char, so without the upper bound a code such as 0x12C would
    // be cut to 0x2C and taken for a comma. Non-ASCII characters are therefore accepted.
    return ch > 0 && ch < 0x80 && std::strchr(charset.refused, ch) != nullptr;
}

bool IsValidNameText(std::string_view text, NameCharset charset) {
    // Testing single bytes is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
    // above and cannot look like a refused one.
    for (char c : text)
        if (IsRefusedNameChar(static_cast<unsigned char>(c), charset)) return false;
    return true;
}

// The buffer is kept as a bare pointer, so the string must outlive the validator and its clones.
ZelNameValidator::ZelNameValidator(std::string fieldName, std::string* buffer, size_t maxChars, NameCharset charset,
                                   StoredTextSlot slot)
    : name_(std::move(fieldName)), buffer_(buffer), maxChars_(maxChars), charset_(charset), slot_(slot) {
    Bind(wxEVT_CHAR, &ZelNameValidator::OnChar, this);
}

ZelNameValidator::ZelNameValidator(const ZelNameValidator& other)
    : wxValidator(),
      name_(other.name_),
      buffer_(other.buffer_),
      maxChars_(other.maxChars_),
      charset_(other.charset_),
      slot_(other.slot_) {
    Copy(other);
    // Event bindings are not copied with the object, so a clone has to bind its own handler.
    Bind(wxEVT_CHAR, &ZelNameValidator::OnChar, this);
}

void ZelNameValidator::SetWindow(wxWindow* window) {
    wxValidator::SetWindow(window);
    // The limit can be set only here, as the constructor has no window yet.
    if (wxTextEntry* entry = Entry()) entry->SetMaxLength(static_cast<unsigned long>(maxChars_));
}

wxTextEntry* ZelNameValidator::Entry() const { return dynamic_cast<wxTextEntry*>(GetWindow()); }

void ZelNameValidator::OnChar(wxKeyEvent& event) {
    const int ch = static_cast<int>(event.GetUnicodeKey());
    // Keys below the space, such as Backspace, Tab and Enter, and Ctrl or Alt combinations pass
    // on, so editing and shortcuts keep working.
    if (ch != WXK_NONE && ch >= WXK_SPACE && IsRefusedNameChar(ch, charset_) && !event.ControlDown() &&
        !event.AltDown()) {
        if (!IsSilent()) wxBell();
        // Returning without Skip swallows the key.
        return;
    }
    event.Skip();
}

bool ZelNameValidator::Validate(wxWindow* parent) {
    wxTextEntry* entry = Entry();
    // A window that is no text entry has nothing to check and passes.
    if (!entry) return true;
    const std::string text = entry->GetValue().utf8_string();
    std::string message;
    if (!IsValidNameText(text, charset_))
        message = std::string(tr("Wrong format of ")) + name_;
    else if (slot_.fits && !slot_.fits(text, slot_.bytes))
        message = TooLongMessage(name_, slot_.bytes);
    else
        return true;
    {
        wxWindow* owner = parent ? wxGetTopLevelParent(parent) : wxGetTopLevelParent(GetWindow());
        ScopedPromptOwner own(owner);
        CurrentPrompts().Show(message, tr("ZEL Validator"), kMbOk | kMbIconExclamation);
    }
    GetWindow()->SetFocus();
    return false;
}

bool ZelNameValidator::TransferToWindow() {
    if (wxTextEntry* entry = Entry(); entry && buffer_) entry->ChangeValue(wxString::FromUTF8(buffer_->c_str()));
    return true;
}

bool ZelNameValidator::TransferFromWindow() {
    if (wxTextEntry* entry = Entry(); entry && buffer_) *buffer_ = entry->GetValue().utf8_string();
    return true;
}
