#pragma once
// Message boxes over wxMessageDialog, owned by the application's top window.
#include <wx/string.h>

#include "platform/prompts.h"

class wxWindow;

class WxPrompts : public Prompts {
public:
    // Button labels come from the program's own texts.
    struct Labels {
        wxString ok, cancel, yes, no;
    };
    explicit WxPrompts(Labels labels) : labels_(std::move(labels)) {}
    int Show(const std::string& text, const std::string& caption, unsigned flags) override;

    // The wx style of a box with the given flags (buttons and icon).
    static long StyleOf(unsigned flags);
    // The answer code of a wx result for a box with the given flags.
    static int AnswerOf(int wxResult, unsigned flags);

private:
    Labels labels_;
};

// While one lives, the boxes belong to owner (for example a dialog that refuses its input), so
// that they stand above it rather than behind it; otherwise to the application's top window.
class ScopedPromptOwner {
public:
    explicit ScopedPromptOwner(wxWindow* owner);
    ~ScopedPromptOwner();
    ScopedPromptOwner(const ScopedPromptOwner&) = delete;
    ScopedPromptOwner& operator=(const ScopedPromptOwner&) = delete;

private:
    wxWindow* previous_;
};
wxWindow* CurrentPromptOwner();
