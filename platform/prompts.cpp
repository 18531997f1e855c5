/*
 * Routes message boxes to the installed Prompts object, by default one that prints to stderr. A
 * ScriptedPrompts installs itself when built and puts its predecessor back when destroyed, so
 * nested ones must end in reverse order. gPrompts is never null, because SetPrompts swaps null for
 * the default.
 */
#include "platform/prompts.h"

#include <cstdio>

namespace {
class StderrPrompts : public Prompts {
public:
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return FirstButton(flags);
    }
};

StderrPrompts gStderrPrompts;
Prompts* gPrompts = &gStderrPrompts;
}  // namespace

Prompts& CurrentPrompts() { return *gPrompts; }
void SetPrompts(Prompts* prompts) { gPrompts = prompts ? prompts : &gStderrPrompts; }

int FirstButton(unsigned flags) {
    switch (flags & kMbButtonMask) {
        case kMbYesNo:
        case kMbYesNoCancel: return kIdYes;
        default: return kIdOk;
    }
}

ScriptedPrompts::ScriptedPrompts() : previous_(&CurrentPrompts()) { SetPrompts(this); }
ScriptedPrompts::~ScriptedPrompts() { SetPrompts(previous_); }

int ScriptedPrompts::Show(const std::string& text, const std::string& caption, unsigned flags) {
    shown.push_back({text, caption, flags});
    if (onShow) {
        // A nested Show may grow the vector and move its elements, which would leave a reference
        // dangling.
        Shown copy = shown.back();  // onShow may show another box
        onShow(copy);
    }
    // Checked after onShow, so the callback can still queue the answer to this box.
    if (answers.empty()) return FirstButton(flags);
    int id = answers.front();
    answers.pop_front();
    return id;
}

std::vector<std::string> ScriptedPrompts::Texts() const {
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.text);
    return out;
}
