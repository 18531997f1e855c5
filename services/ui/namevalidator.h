#pragma once
// The validator of name and label-text fields. Names end up in comma-separated project lines and
// often in file names, so a field refuses "," and line breaks and, by its character set, more:
// typed, they are not taken; pasted, OK is refused with "Wrong format of <field>". The field holds
// at most a number of characters (not bytes); a field kept in a file's slot of fixed bytes also
// refuses a text that the slot could keep only cut.
#include <string>
#include <string_view>

#include <wx/validate.h>

class wxKeyEvent;
class wxTextEntry;

// What a name field refuses: NUL, CR and LF always, every other control character when
// controls is set, and the printable characters listed.
struct NameCharset {
    const char* refused;
    bool controls;
};
// Names of map objects, which also become file names: "," "/" "\" and line breaks.
inline constexpr NameCharset kObjectNameChars{",/\\", false};
// Equipment model names, which stations refer to in project lines: "," and control characters
// ("1/2" is a common feeder name).
inline constexpr NameCharset kModelNameChars{",", true};
// Free texts (a manufacturer): line breaks only.
inline constexpr NameCharset kFreeTextChars{"", false};

// A field stored in a fixed slot of a file: fits tells whether a text is stored whole in that
// many bytes. A text that would be cut is refused with TooLongMessage.
struct StoredTextSlot {
    size_t bytes = 0;
    bool (*fits)(std::string_view text, size_t bytes) = nullptr;
};

// True when the text holds none of the refused characters.
bool IsValidNameText(std::string_view text, NameCharset charset = kObjectNameChars);
bool IsRefusedNameChar(int ch, NameCharset charset = kObjectNameChars);

class ZelNameValidator : public wxValidator {
public:
    ZelNameValidator(std::string fieldName, std::string* buffer, size_t maxChars,
                     NameCharset charset = kObjectNameChars, StoredTextSlot slot = {});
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
    NameCharset charset_;
    StoredTextSlot slot_;
};
