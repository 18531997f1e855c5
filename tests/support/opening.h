#pragma once
// A project opened in the core tests as the program's Open and New commands open it: the reading's
// warning boxes held until it is over (its questions asked at once), then the opening's own
// warnings, then the held ones, in the order met; also when the opening throws, before the throw
// goes on.
#include <string>
#include <vector>

#include "app/project.h"
#include "platform/prompts.h"
#include "services/messages.h"
#include "services/run.h"

class HeldOpeningWarnings : public Prompts {
public:
    HeldOpeningWarnings() : previous_(&CurrentPrompts()) { SetPrompts(this); }
    ~HeldOpeningWarnings() override { ShowAll({}); }
    HeldOpeningWarnings(const HeldOpeningWarnings&) = delete;
    HeldOpeningWarnings& operator=(const HeldOpeningWarnings&) = delete;
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        if ((flags & kMbButtonMask) != kMbOk) return previous_->Show(text, caption, flags);
        held_.push_back({text, caption, flags});
        return kIdOk;
    }
    void ShowAll(const std::vector<std::string>& first) {
        if (!previous_) return;
        Prompts* prompts = previous_;
        SetPrompts(previous_);
        previous_ = nullptr;
        for (const std::string& text : first) ReportWarning(text, kMbIconExclamation);
        for (const Held& h : held_) prompts->Show(h.text, h.caption, h.flags);
        held_.clear();
    }

private:
    struct Held {
        std::string text, caption;
        unsigned flags;
    };
    Prompts* previous_;
    std::vector<Held> held_;
};

template <class Work>
void OpenAsTheCommandDoes(Work work) {
    QuietRun run;
    HeldOpeningWarnings held;
    try {
        work(run);
    } catch (...) {
        held.ShowAll(run.TakeWarnings());
        throw;
    }
    held.ShowAll(run.TakeWarnings());
}

inline void LoadProjectAsOpened(const std::string& path, Size client = {}) {
    OpenAsTheCommandDoes([&](Run& run) { LoadProject(path, client, run); });
}

inline void StartNewProjectAsOpened() {
    OpenAsTheCommandDoes([](Run& run) { StartNewProject(run); });
}
