#pragma once
// Warnings of the path and coverage calculations.
//
// Outside a coverage run a warning is shown at once, as the link analyses expect. Inside a run
// the same text can come for every cell (a negative loss, an obstacle the diffraction cannot
// place), which would be thousands of modal boxes: while a DeferredPathWarnings object lives the
// texts are collected instead, and Flush shows each distinct text once, in the order first met.
#include <string>
#include <vector>

// Shows tr(msgid) in a warning box, or collects it while a run collects.
void PathWarning(const char* msgid);

class DeferredPathWarnings {
public:
    DeferredPathWarnings();
    // Stops collecting; texts not yet flushed are dropped.
    ~DeferredPathWarnings();
    DeferredPathWarnings(const DeferredPathWarnings&) = delete;
    DeferredPathWarnings& operator=(const DeferredPathWarnings&) = delete;

    void Add(const char* msgid);
    // The distinct msgids collected so far, first met first.
    const std::vector<std::string>& Texts() const { return texts_; }
    // Shows every collected text once (translated) and forgets them.
    void Flush();

private:
    std::vector<std::string> texts_;
    DeferredPathWarnings* previous_;
};
