#pragma once
// A project's opening shows its warnings after the reading: a box in the middle of it would let the
// map view paint a half-read project. While HeldWarnings lives, the boxes that only inform (OK
// alone) are held; questions are asked at once, as the reading needs their answers.
#include <functional>
#include <string>
#include <vector>

#include "platform/prompts.h"

class Run;

class HeldWarnings : public Prompts {
public:
    HeldWarnings();
    // Shows what is still held.
    ~HeldWarnings() override;
    HeldWarnings(const HeldWarnings&) = delete;
    HeldWarnings& operator=(const HeldWarnings&) = delete;
    int Show(const std::string& text, const std::string& caption, unsigned flags) override;
    // Stops holding; shows first (as warnings), then what was held, in the order met.
    void ShowAll(const std::vector<std::string>& first);

private:
    struct Held {
        std::string text, caption;
        unsigned flags;
    };
    Prompts* previous_;
    std::vector<Held> held_;
};

// Runs work (a project's reading, or a new project's set-up) holding the boxes, then shows the
// warnings work gave its Run and the held boxes after them; also when work throws, before the throw
// goes on to the caller, who says why it failed.
void RunHoldingWarnings(const std::function<void(Run&)>& work);
