/*
 * Filters typing in a text field, checks the finished text and moves it between the field and a
 * string. The base class does this for a set of accepted characters; the number and coordinate
 * validators supply their set and keep a range or format object. Keys are filtered one at a time
 * in OnChar, but pasted text is not, so Validate has to check the whole value.
 */
#include "services/ui/validators.h"

#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/prompts.h"
#include "platform/ui/wxprompts.h"
#include "services/texts.h"

ZelTextValidator::ZelTextValidator(std::string chars, std::string fieldName, std::string* buffer)
    : chars_(std::move(chars)), name_(std::move(fieldName)), buffer_(buffer) {
    Bind(wxEVT_CHAR, &ZelTextValidator::OnChar, this);
}

ZelTextValidator::ZelTextValidator(const ZelTextValidator& other)
    : wxValidator(), chars_(other.chars_), name_(other.name_), buffer_(other.buffer_) {
    // The base part is default constructed, so Copy fills it in. Event bindings are not copied and
    // are made again; the buffer pointer is shared with the original.
    Copy(other);
    Bind(wxEVT_CHAR, &ZelTextValidator::OnChar, this);
}

wxTextEntry* ZelTextValidator::Entry() const { return dynamic_cast<wxTextEntry*>(GetWindow()); }

bool ZelTextValidator::Accepts(int ch) const {
    // The range is checked before the cast, which could otherwise turn a foreign letter into an
    // accepted one: U+0131 cut to 8 bits is 0x31, the digit 1.
    return ch > 0 && ch < 128 && chars_.find(static_cast<char>(ch)) != std::string::npos;
}

void ZelTextValidator::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Editing and navigation keys and shortcuts (paste, select all) pass untouched.
    if (key < WXK_SPACE || key == WXK_DELETE || key >= WXK_START || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    const int ch = static_cast<int>(event.GetUnicodeKey());
    if (ch == WXK_NONE) {
        event.Skip();
        return;
    }
    const int substitute = Substitute(ch);
    // The substitute is written directly and the event is not skipped, or the typed character
    // would be entered as well.
    if (substitute != ch && Accepts(substitute)) {
        if (wxTextEntry* entry = Entry()) entry->WriteText(wxString(wxUniChar(substitute)));
        return;
    }
    if (Accepts(ch)) {
        event.Skip();
        return;
    }
    if (!IsSilent()) wxBell();
}

bool ZelTextValidator::Validate(wxWindow* parent) {
    wxTextEntry* entry = Entry();
    // A window that is not a text entry has nothing to check and counts as valid.
    if (!entry) return true;
    if (IsValidText(entry->GetValue().utf8_string())) return true;
    {
        wxWindow* owner = parent ? wxGetTopLevelParent(parent) : wxGetTopLevelParent(GetWindow());
        ScopedPromptOwner own(owner);
        CurrentPrompts().Show(Message(), tr("ZEL Validator"), kMbOk | kMbIconExclamation);
    }
    // Focus moves only after the message box has closed, putting the user back in the rejected
    // field.
    GetWindow()->SetFocus();
    return false;
}

bool ZelTextValidator::TransferToWindow() {
    // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look like
    // typing.
    if (wxTextEntry* entry = Entry(); entry && buffer_) entry->ChangeValue(wxString::FromUTF8(buffer_->c_str()));
    return true;
}

bool ZelTextValidator::TransferFromWindow() {
    if (wxTextEntry* entry = Entry(); entry && buffer_) *buffer_ = entry->GetValue().utf8_string();
    return true;
}

ZelUnsignedValidator::ZelUnsignedValidator(uint32_t minimum, uint32_t maximum, std::string fieldName,
                                           std::string* buffer)
    : ZelTextValidator(UnsignedRange::kChars, std::move(fieldName), buffer), range_(minimum, maximum) {}

ZelLongValidator::ZelLongValidator(int32_t minimum, int32_t maximum, std::string fieldName, std::string* buffer)
    : ZelTextValidator(LongRange::kChars, std::move(fieldName), buffer), range_(minimum, maximum) {}

ZelDoubleValidator::ZelDoubleValidator(double minimum, double maximum, std::string fieldName, std::string* buffer)
    : ZelTextValidator(DoubleRange::kChars, std::move(fieldName), buffer), range_(minimum, maximum) {}

ZelCoordinateValidator::ZelCoordinateValidator(bool latitude, std::string fieldName, std::string* buffer)
    : ZelTextValidator(CoordinateFormat::kChars, std::move(fieldName), buffer), format_(latitude) {}
