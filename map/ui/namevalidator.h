#pragma once
// The validator of name and label-text fields. Names end up in comma-separated project lines and
// in file names, so the field refuses ",", line breaks, "/", "\" and NUL: typed, they are not
// taken; pasted, OK is refused with "Wrong format of <field>". The field holds at most a number
// of characters (not bytes).
#include <string>
#include <string_view>

#include <wx/validate.h>

class wxKeyEvent;
class wxTextEntry;

// True when the text holds none of the refused characters.
bool IsValidNameText(std::string_view text);
bool IsRefusedNameChar(int ch);

class ZelNameValidator : public wxValidator {
public:
    ZelNameValidator(std::string fieldName, std::string* buffer, size_t maxChars);
    ZelNameValidator(const ZelNameValidator& other);
    wxObject* Clone() const override { return new ZelNameValidator(*this); }

    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;
    void SetWindow(wxWindow* window) override;

private:
    void OnChar(wxKeyEvent& event);
    wxTextEntry* Entry() const;

    std::string name_;
    std::string* buffer_;
    size_t maxChars_;
};
