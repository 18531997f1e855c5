#pragma once
// Warnings of the path and coverage calculations.
//
// The same text can come for every cell of a coverage (a negative loss, an obstacle the
// diffraction cannot place), deep inside the path code, which knows nothing of the run it works
// for. While a WarningsToRun lives on a thread, the warnings met on that thread go to its Run,
// which keeps each distinct text once in the order first met and hands them to whoever shows
// them after the run. A worker thread of a run opens its own scope.
//
// DeferredPathWarnings collects the texts instead, for the callers that show them themselves;
// outside both a warning is shown at once. The innermost scope of the thread wins.
#include <string>
#include <vector>

class Run;

// Gives tr(msgid) to the thread's innermost scope, or shows it in a warning box outside any.
void PathWarning(const char* msgid);

// The thread's innermost scope of either kind.
class PathWarningScope {
public:
    PathWarningScope();
    virtual ~PathWarningScope();
    PathWarningScope(const PathWarningScope&) = delete;
    PathWarningScope& operator=(const PathWarningScope&) = delete;
    virtual void Add(const char* msgid) = 0;

private:
    PathWarningScope* previous_;
};

// The path warnings met on this thread go to run.
class WarningsToRun : public PathWarningScope {
public:
    explicit WarningsToRun(Run& run) : run_(run) {}
    void Add(const char* msgid) override;

private:
    Run& run_;
};

class DeferredPathWarnings : public PathWarningScope {
public:
    // Stops collecting; texts not yet flushed are dropped.
    ~DeferredPathWarnings() override = default;
    void Add(const char* msgid) override;
    // The distinct msgids collected so far, first met first.
    const std::vector<std::string>& Texts() const { return texts_; }
    // Shows every collected text once (translated) and forgets them.
    void Flush();

private:
    std::vector<std::string> texts_;
};
