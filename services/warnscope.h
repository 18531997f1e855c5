#pragma once
// Warnings met deep in the core by code that cannot know what it works for: an equipment look-up
// that finds its database missing, asked by a drawing, a report or a calculation alike.
//
// While a WarningScope lives on a thread, WarnInScope gives such a text to the innermost one, and
// the code that opened the scope decides what becomes of it: a Run's warnings, shown after the
// run, or the texts that the map view's paint or the map printout's page collect and show once
// they are done. Scopes are per thread (a worker thread opens its own) and nest; the innermost
// one wins.
#include <string>
#include <vector>

class Run;

class WarningScope {
public:
    WarningScope();
    virtual ~WarningScope();
    WarningScope(const WarningScope&) = delete;
    WarningScope& operator=(const WarningScope&) = delete;
    // text: already translated.
    virtual void Add(const std::string& text) = 0;

protected:
    // Gives text to the scope that was the innermost when this one opened (a scope that sorts out
    // what it passes on); false when there was none.
    bool PassOn(const std::string& text) const;

private:
    WarningScope* previous_;
};

// Gives text to the thread's innermost scope; false when the thread has none.
bool WarnInScope(const std::string& text);

// Keeps each distinct text once, first met first.
class CollectedWarnings : public WarningScope {
public:
    void Add(const std::string& text) override;
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
};

// Hands every text to a Run (which keeps each distinct text once).
class RunWarningScope : public WarningScope {
public:
    explicit RunWarningScope(Run& run) : run_(run) {}
    void Add(const std::string& text) override;

private:
    Run& run_;
};
