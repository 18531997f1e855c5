#pragma once
// Message boxes: the program's own box (the icon of its flags beside the text, the buttons below),
// owned by the window in front.
#include <vector>

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "platform/prompts.h"

class wxWindow;

class WxPrompts : public Prompts {
public:
    // Button labels come from the program's own texts.
    struct Labels {
        wxString ok, cancel, yes, no;
    };
    explicit WxPrompts(Labels labels);
    ~WxPrompts() override;
    WxPrompts(const WxPrompts&) = delete;
    WxPrompts& operator=(const WxPrompts&) = delete;
    int Show(const std::string& text, const std::string& caption, unsigned flags) override;

    // The wx style of a box with the given flags (buttons and icon).
    static long StyleOf(unsigned flags);
    // The answer code of a wx result for a box with the given flags.
    static int AnswerOf(int wxResult, unsigned flags);

private:
    Labels labels_;
};

// The box that WxPrompts shows. The toolkit's own message box shows no icon on GTK 3, so the box
// is drawn by the program: the icon of the flags (stop, question, exclamation, information) left
// of the text, which is broken into lines of a reading width (and scrolls when taller than half
// the screen), the buttons right-aligned below.
class PromptDialog : public wxDialog {
public:
    PromptDialog(wxWindow* owner, const wxString& text, const wxString& caption, unsigned flags,
                 const WxPrompts::Labels& labels);
    // The art id of the icon shown (wxART_ERROR, wxART_QUESTION, wxART_WARNING,
    // wxART_INFORMATION), empty when the flags name none.
    const wxString& IconId() const { return iconId_; }
    // The icon's picture; not ok when the box shows none.
    wxBitmap IconBitmap() const;
    // The buttons' ids, in their order.
    std::vector<int> ButtonIds() const;
    // The lines of the text as shown, and the width they are broken at (pixels).
    const std::vector<wxString>& TextLines() const { return lines_; }
    int WrapWidth() const { return wrapWidth_; }
    // Average characters of the widest line.
    static constexpr int kWrapChars = 64;

private:
    std::vector<wxString> lines_;
    int wrapWidth_ = 0;
    wxString iconId_;
    wxWindow* icon_ = nullptr;
    std::vector<int> buttons_;
};

// While one lives, the boxes belong to owner (for example a dialog that refuses its input), so
// that they stand above it rather than behind it; otherwise to the window in front.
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

// The window that a box belongs to now: the owner of a living ScopedPromptOwner; else the
// top-level window the user last acted in (a click, a key, a button, a menu or tool command, or
// its activation), when it is still shown, else the nearest shown window that owned it; else the
// application's top window. A question asked from a window over the main frame (a trace profile,
// a report, a sheet) thus stands over that window instead of hiding behind it.
wxWindow* PromptOwner();
