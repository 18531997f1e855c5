#pragma once
// The warnings of the paths a link analysis builds, handed to the analysis's Run.
//
// The path calculations and the equipment look-ups hand their warnings to the thread's warning
// scope (propagation/warnings.h). While a PathWarningsToRun lives, those warnings are collected,
// and go to the run in the order they were met, together with the analysis's own warnings given through Warn: the run
// keeps each distinct text once and the command shows them after the analysis, before what it
// threw. Scopes nest: an inner scope first hands the outer one's warnings over, so the order
// stays the order met.
#include <cstddef>

#include "propagation/warnings.h"
#include "services/run.h"

class PathWarningsToRun {
public:
    explicit PathWarningsToRun(Run& run);
    // Hands over what is left (also when the analysis throws).
    ~PathWarningsToRun();
    PathWarningsToRun(const PathWarningsToRun&) = delete;
    PathWarningsToRun& operator=(const PathWarningsToRun&) = delete;

    // The path warnings met so far, then tr(msgid).
    void Warn(const char* msgid);

private:
    void HandOver();

    Run& run_;
    PathWarningsToRun* outer_;
    DeferredPathWarnings deferred_;
    size_t handed_ = 0;
};
