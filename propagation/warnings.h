#pragma once
// Warnings of the path and coverage calculations.
//
// The same text can come for every cell of a coverage (a negative loss, an obstacle the
// diffraction cannot place), deep inside the path code, which knows nothing of the work it serves
// and never shows a box. While a WarningsToRun lives on a thread, the warnings met on that thread
// go to its Run, which keeps each distinct text once in the order first met and hands them to
// whoever shows them after the run. A worker thread of a run opens its own scope.
//
// DeferredPathWarnings collects the texts instead, for callers that hand them on themselves. The
// innermost scope of the thread wins; outside both, a warning goes to the thread's WarningScope
// (services/warnscope.h), and without one it is dropped: every command that builds paths opens
// a scope and shows what it collected.
#include <string>
#include <vector>

class Run;

// Gives msgid to the thread's innermost scope.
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
    void Add(const char* msgid) override;
    // The distinct msgids collected so far, first met first.
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
};
