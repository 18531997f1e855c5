#pragma once
// Warnings of the path and coverage calculations.
//
// The same text can come for every cell of a coverage (a negative loss, an obstacle the
// diffraction cannot place), deep inside the path code, which knows nothing of the work it serves
// and never shows a box. A path warning goes to the thread's innermost warning scope
// (services/warnscope.h), the same scopes that take the equipment look-ups' warnings, so what a
// piece of work meets arrives in the order met:
// - while a WarningsToRun lives on a thread, the texts go to its Run, which keeps each distinct
//   text once and hands them to whoever shows them after the run (a worker thread of a run opens
//   its own);
// - DeferredPathWarnings keeps them (each distinct text once, first met first) for callers that
//   hand them on themselves.
// Outside every scope a warning is dropped: every command that builds paths opens a scope and
// shows what it collected.
#include "services/warnscope.h"

// Gives tr(msgid) to the thread's innermost warning scope.
void PathWarning(const char* msgid);

using WarningsToRun = RunWarningScope;
using DeferredPathWarnings = CollectedWarnings;
