#pragma once
// The message boxes through which the program talks to the user. Flags and answers use the
// classic numeric message-box codes, which the program's callers compare against.
#include <deque>
#include <functional>
#include <string>
#include <vector>

enum : unsigned {
    kMbOk = 0,
    kMbOkCancel = 1,
    kMbYesNoCancel = 3,
    kMbYesNo = 4,
    kMbButtonMask = 0x0F,
    kMbIconHand = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
    kMbIconInformation = 0x40,
    kMbIconMask = 0xF0,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Icons are a 4-bit field, not single bits: replaces the icon of flags by icon.
inline unsigned WithIcon(unsigned flags, unsigned icon) { return (flags & ~kMbIconMask) | (icon & kMbIconMask); }

class Prompts {
public:
    virtual ~Prompts() = default;
    // Shows text under caption with the buttons and icon of flags; returns the button pressed.
    virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// The prompts in use; without a window toolkit they print to stderr and take the first button.
Prompts& CurrentPrompts();
void SetPrompts(Prompts* prompts);  // null restores the default

// The first button of a box: OK for OK boxes, Yes for Yes/No boxes.
int FirstButton(unsigned flags);

// Scripted answers for tests: records every box shown and answers from a queue; when the
// queue is empty it answers the first button.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        std::string text;
        std::string caption;
        unsigned flags;
    };
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    int Show(const std::string& text, const std::string& caption, unsigned flags) override;
    void Answer(int id) { answers.push_back(id); }
    std::vector<std::string> Texts() const;

    std::vector<Shown> shown;
    std::deque<int> answers;
    std::function<void(const Shown&)> onShow;  // runs while the box "is open"

private:
    Prompts* previous_;
};
